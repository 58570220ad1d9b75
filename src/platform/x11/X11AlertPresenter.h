#pragma once
// Alerts as a line on stderr and a small window on the X server that never holds the
// caller: Show writes the line and hands the message to the alert thread, which shows one
// window at a time on a connection of its own until the user closes it (OK, Return,
// Escape or the window manager's close button), with the icon of its kind. A message
// identical (title, text and icon) to the one shown or to one waiting is merged with it;
// at most kMaxWaiting messages wait, later ones stay lines on stderr.
//
// CloseWindows closes the window shown, drops the waiting messages and joins the thread;
// the last plug-in instance's end calls it (AlertInstanceUse), and so does the destructor,
// so no thread of the plug-in outlives its code. A later Show starts a new thread.
//
// Threads: Show and CloseWindows from any thread; the window lives on the alert thread.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/Alert.h"

namespace Platform {

class X11AlertPresenter : public AlertPresenter {
public:
    static constexpr std::size_t kMaxWaiting = 8;

    X11AlertPresenter() = default;
    ~X11AlertPresenter() override;
    X11AlertPresenter(const X11AlertPresenter&) = delete;
    X11AlertPresenter& operator=(const X11AlertPresenter&) = delete;

    void Show(const std::string& title, const std::string& text, AlertIcon icon) override;
    void CloseWindows() override;

private:
    struct Message {
        std::string title;
        std::string text;
        AlertIcon icon{};
        bool operator==(const Message&) const = default;
    };

    void Run(std::uint64_t generation);
    // Shows one message until it is closed or the thread's generation ends.
    void ShowWindow(const Message& message, std::uint64_t generation);
    // Takes the next message; false when the generation ended.
    bool NextMessage(std::uint64_t generation, Message& message);

    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<Message> mWaiting;
    std::optional<Message> mShown;  // the message of the window on the display
    std::uint64_t mGeneration = 0;  // CloseWindows ends the thread of the current one
    std::thread mThread;
};

// An unattended host (nobody there to close a window, e.g. a headless test host under a
// virtual display) sets this environment variable to a value other than "0" or empty:
// alerts then stay lines on stderr.
constexpr const char* kAlertsOnStderrVariable = "KVL_ALERTS_ON_STDERR";

// True when kAlertsOnStderrVariable asks for stderr only.
bool AlertsOnStderrOnly();

// Installs an X11AlertPresenter (one per plug-in library, freed when it unloads) when a
// display is available and alerts are not on stderr only; answers whether it did.
bool InstallX11AlertPresenterIfDisplay();

}  // namespace Platform
