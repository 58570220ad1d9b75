#include "framework/plugin/ErrorDisplay.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<ErrorDisplayHandler> gHandler{nullptr};

void FallbackAlert(const char* caption, const char* message, int32_t number, int32_t severity)
{
    std::fprintf(stderr, "Halvane Audio Works: %s %s (%d, severity %d)\n", caption ? caption : "",
                 message ? message : "", static_cast<int>(number), static_cast<int>(severity));
}

}  // namespace

void ErrorDisplay(PluginCore* core, const char* caption, const char* message, int32_t number,
                  int32_t severity)
{
    try {
        ErrorDisplayHandler handler = gHandler.load(std::memory_order_acquire);
        if (handler != nullptr && handler(core, caption, message, number, severity)) {
            return;
        }
    } catch (...) {
        // A handler that fails falls back to the alert, as an editor that cannot
        // show the error frame does.
    }
    FallbackAlert(caption, message, number, severity);
}

ErrorDisplayHandler SetErrorDisplayHandler(ErrorDisplayHandler handler)
{
    return gHandler.exchange(handler, std::memory_order_acq_rel);
}
