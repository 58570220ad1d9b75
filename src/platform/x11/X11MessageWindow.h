#pragma once
// A small top-level window on the X server: a title, a wrapped text, an optional
// one-line entry, and an OK button. Return or a click on OK closes it with
// OK; Escape closes it cancelled. The window manager's close button closes an
// alert with OK and an entry cancelled; a window whose connection is lost (its
// client killed) or that was destroyed ends cancelled, and never the process.
// Used for alerts (X11AlertPresenter) and to ask for a typed path when no file
// chooser is installed (BeginTextPrompt, PromptForText). An alert (no entry) asks the
// window manager to keep it above the other windows, as a dialog; it takes no keyboard
// grab. The prompt is an ordinary top-level window.
//
// Threads: one thread uses a window (it has its own server connection).
// RunModal blocks until the window is closed.
// Failures: construction throws std::runtime_error without a display.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/FileDialog.h"
#include "platform/raster/Surface.h"

namespace Text {
class LineEditor;
}

namespace Platform {

class X11Window;

class X11MessageWindow {
public:
    enum class Result { Open, Ok, Cancelled };
    static constexpr std::int32_t kWidth = 320;
    static constexpr std::int32_t kHeight = 120;

    X11MessageWindow(const std::string& title, const std::string& text, bool withEntry,
                     const std::string& entryText = std::string());
    ~X11MessageWindow();
    X11MessageWindow(const X11MessageWindow&) = delete;
    X11MessageWindow& operator=(const X11MessageWindow&) = delete;

    unsigned long GetWindowId() const;
    // Handles the queued events without waiting, at most a poll's share of them
    // (X11EventBudget); the rest stay queued, in order, for the next call. The window is
    // painted once, at the end, when the entry changed.
    Result ProcessPendingEvents();
    // Waits for events until the window is closed.
    Result RunModal();
    std::string GetEntryText() const;
    const Raster::Surface& GetSurface() const { return mSurface; }

private:
    void Paint();

    std::unique_ptr<X11Window> mWindow;
    std::string mText;
    std::unique_ptr<Text::LineEditor> mEntry;
    Raster::Surface mSurface;
    Result mResult;
    bool mEventsLeft;  // the last poll's share was spent before the queue was empty
};

// Asks for a line of text in a modal window; false when cancelled or when no
// display is available.
bool PromptForText(const std::string& question, std::string& text);

// The same question in a window that does not wait: each Poll handles the window's
// queued events, and the choice's path is the confirmed text. Null when no display
// is available.
std::unique_ptr<FileChoice> BeginTextPrompt(const std::string& question, const std::string& text);

}  // namespace Platform
