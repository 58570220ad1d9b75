#pragma once
// A small top-level window on the X server: a title, a wrapped text, an optional
// one-line entry, and an OK button; an alert may show its kind's icon at its left, with
// the text beside it. An alert is as tall as its wrapped text needs (up to kMaxHeight;
// text beyond it is cut off above the button). Return or a click on OK closes it with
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

#include "platform/Alert.h"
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
    // The prompt's size, and the smallest alert's (an alert with an icon is wider).
    static constexpr std::int32_t kWidth = 320;
    static constexpr std::int32_t kHeight = 120;
    static constexpr std::int32_t kMaxHeight = 600;

    // icon: the alert's icon, none by default (AlertIcon{}: None is also a macro of the X
    // headers); a window with an entry shows none.
    X11MessageWindow(const std::string& title, const std::string& text, bool withEntry,
                     const std::string& entryText = std::string(), AlertIcon icon = AlertIcon{});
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
    // Where things go in the window.
    struct Layout {
        std::int32_t width = 0;
        std::int32_t height = 0;
        Raster::Box icon;      // empty without an icon
        Raster::Box text;      // the first line's baseline at its top
        Raster::Box textClip;  // what the text may cover
        Raster::Box ok;
    };
    static Layout LayOut(const std::string& text, bool withEntry, AlertIcon icon);
    void Paint();

    Layout mLayout;
    AlertIcon mIcon;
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
