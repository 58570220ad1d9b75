#include "framework/plugin/ErrorDisplay.h"

#include <atomic>

#include "framework/system/ErrorAlert.h"

namespace {

std::atomic<ErrorDisplayHandler> gHandler{nullptr};

}  // namespace

void ErrorDisplay(EditorCoreInterface* core, const char* caption, const char* message, int32_t number,
                  int32_t severity) {
    ErrorDisplayThrough(gHandler.load(std::memory_order_acquire), core, caption, message, number, severity);
}

void ErrorDisplayThrough(ErrorDisplayHandler handler, EditorCoreInterface* core, const char* caption,
                         const char* message, int32_t number, int32_t severity) {
    try {
        if (handler != nullptr && handler(core, caption, message, number, severity)) {
            return;
        }
    } catch (...) {
        // A handler that fails falls back to the alert, as an editor that cannot
        // show the error frame does.
    }
    try {
        ShowErrorAlert(core, caption != nullptr ? caption : "", message, number, severity);
    } catch (...) {
        // Nothing is left to show the error with.
    }
}

ErrorDisplayHandler SetErrorDisplayHandler(ErrorDisplayHandler handler) {
    return gHandler.exchange(handler, std::memory_order_acq_rel);
}
