/*
 * Alerts are queued under mMutex and shown one at a time on a thread of their own. Show always
 * writes the line to stderr, drops duplicates and overflow, and starts the thread when none is
 * held. The thread loops through NextMessage and ShowWindow. mGeneration works as the thread's
 * stop token: CloseWindows increments it, clears the state and takes the thread out under the
 * lock, then notifies and joins.
 */
#include "platform/x11/X11AlertPresenter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/x11/X11MessageWindow.h"
#include "platform/x11/X11Window.h"

namespace Platform {

namespace {

// How often the shown window reads its events.
constexpr std::chrono::milliseconds kPollPeriod{10};

}  // namespace

X11AlertPresenter::~X11AlertPresenter() {
    RemoveAlertPresenter(this);
    CloseWindows();
}

void X11AlertPresenter::Show(const std::string& title, const std::string& text, AlertIcon icon) {
    std::fprintf(stderr, "%s\n%s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
    Message message{title, text, icon};
    std::lock_guard<std::mutex> lock(mMutex);
    // A message equal to the one shown or to one waiting is merged by returning here.
    if (mShown == message) return;
    for (const Message& waiting : mWaiting) {
        if (waiting == message) return;
    }
    if (mWaiting.size() >= kMaxWaiting) return;  // the line on stderr stands
    mWaiting.push_back(std::move(message));
    if (!mThread.joinable()) {
        const std::uint64_t generation = mGeneration;
        // The generation captured now is the one a later CloseWindows must change to end this
        // thread.
        mThread = std::thread([this, generation] { Run(generation); });
    }
    mWake.notify_all();
}

void X11AlertPresenter::CloseWindows() {
    std::thread ending;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        ++mGeneration;
        mWaiting.clear();
        mShown.reset();
        ending = std::move(mThread);
    }
    mWake.notify_all();
    // The join happens outside the lock, because the alert thread needs mMutex to see the new
    // generation.
    if (ending.joinable()) ending.join();
}

void X11AlertPresenter::Run(std::uint64_t generation) {
    Message message;
    while (NextMessage(generation, message)) {
        ShowWindow(message, generation);
        std::lock_guard<std::mutex> lock(mMutex);
        if (mGeneration == generation) mShown.reset();  // also when no window could be shown
    }
}

bool X11AlertPresenter::NextMessage(std::uint64_t generation, Message& message) {
    std::unique_lock<std::mutex> lock(mMutex);
    mWake.wait(lock, [&] { return mGeneration != generation || !mWaiting.empty(); });
    if (mGeneration != generation) return false;
    message = std::move(mWaiting.front());
    mWaiting.pop_front();
    // mShown is set under the same lock as the pop, so a racing Show finds the message in one
    // place or the other.
    mShown = message;
    return true;
}

void X11AlertPresenter::ShowWindow(const Message& message, std::uint64_t generation) {
    try {
        X11MessageWindow window(message.title, message.text, false, std::string(), message.icon);
        std::unique_lock<std::mutex> lock(mMutex);
        while (mGeneration == generation) {
            // The lock is released while the window handles its events, so Show and CloseWindows
            // are not held up by the X server.
            lock.unlock();
            const X11MessageWindow::Result result = window.ProcessPendingEvents();
            lock.lock();
            if (result != X11MessageWindow::Result::Open) {
                // Forgotten before the window leaves the screen: the same message raised
                // once the user sees it gone is shown again, not merged with it.
                if (mGeneration == generation) mShown.reset();
                break;
            }
            // Wakes at most one poll period later, or at once when CloseWindows notifies.
            mWake.wait_for(lock, kPollPeriod, [&] { return mGeneration != generation; });
        }
    } catch (const std::exception&) {
        // No window could be shown: the line on stderr stands.
    }
}

bool AlertsOnStderrOnly() {
    const char* value = std::getenv(kAlertsOnStderrVariable);
    // Unset, "" or "0" gives false; "1" or "no" gives true.
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

bool InstallX11AlertPresenterIfDisplay() {
    if (AlertsOnStderrOnly() || !X11Window::IsDisplayAvailable()) return false;
    // Constructed once on the first call that gets here; later calls install the same object
    // again.
    static X11AlertPresenter presenter;
    SetAlertPresenter(&presenter);
    return true;
}

}  // namespace Platform
