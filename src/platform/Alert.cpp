/*
 * Routes alerts to one process-wide presenter held in an atomic pointer, and writes to stderr when
 * none is installed. It also counts live plug-in instances, so the last one to end asks the
 * presenter to close its windows.
 */
#include "platform/Alert.h"

#include <atomic>
#include <cstdio>

namespace Platform {

namespace {

std::atomic<AlertPresenter*> gPresenter{nullptr};
std::atomic<int> gInstances{0};

const char* IconWord(AlertIcon icon) {
    switch (icon) {
        case AlertIcon::Exclamation: return "warning";
        case AlertIcon::Information: return "information";
        case AlertIcon::Stop: return "error";
        case AlertIcon::None: break;
    }
    return "message";
}

}  // namespace

AlertPresenter* SetAlertPresenter(AlertPresenter* presenter) { return gPresenter.exchange(presenter); }

void RemoveAlertPresenter(AlertPresenter* presenter) {
    AlertPresenter* expected = presenter;
    // Clears only if presenter is still the installed one, so a newer presenter is left in place.
    gPresenter.compare_exchange_strong(expected, nullptr);
}

AlertInstanceUse::AlertInstanceUse() { gInstances.fetch_add(1); }

AlertInstanceUse::~AlertInstanceUse() {
    // fetch_sub returns the count before this decrement, so 1 means this was the last instance.
    if (gInstances.fetch_sub(1) != 1) return;
    if (AlertPresenter* presenter = gPresenter.load()) {
        try {
            // Any throw is swallowed, because an exception escaping a destructor would terminate
            // the process.
            presenter->CloseWindows();
        } catch (...) {
            // Nothing is left to close with.
        }
    }
}

void ShowAlert(const std::string& title, const std::string& text, AlertIcon icon) {
    if (AlertPresenter* presenter = gPresenter.load()) {
        presenter->Show(title, text, icon);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n%s\n", IconWord(icon), title.c_str(), text.c_str());
    std::fflush(stderr);
}

}  // namespace Platform
