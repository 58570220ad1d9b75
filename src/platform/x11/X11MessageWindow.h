#pragma once
// A small modal window on the X server: a title, a wrapped text, an optional
// one-line entry, and an OK button. Return or a click on OK closes it with
// OK; Escape closes it cancelled. Used for alerts (X11AlertPresenter) and to
// ask for a typed path when no file chooser is installed (PromptForText).
//
// Threads: the GUI thread. RunModal blocks until the window is closed.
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
    static constexpr std::int32_t kWidth = 320;
    static constexpr std::int32_t kHeight = 120;

    X11MessageWindow(const std::string& title, const std::string& text, bool withEntry,
                     const std::string& entryText = std::string());
    ~X11MessageWindow();
    X11MessageWindow(const X11MessageWindow&) = delete;
    X11MessageWindow& operator=(const X11MessageWindow&) = delete;

    unsigned long GetWindowId() const;
    // Handles the queued events without waiting.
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
};

// Shows alerts as a line on stderr and a modal window.
class X11AlertPresenter : public AlertPresenter {
public:
    void Show(const std::string& title, const std::string& text, AlertIcon icon) override;
};

// An unattended host (nobody there to close a modal window, e.g. a headless
// test host under a virtual display) sets this environment variable to any
// value: alerts then stay lines on stderr.
constexpr const char* kAlertsOnStderrVariable = "KVL_ALERTS_ON_STDERR";

// Installs an X11AlertPresenter (process-wide, never freed) when a display
// is available and kAlertsOnStderrVariable is not set; answers whether it did.
bool InstallX11AlertPresenterIfDisplay();

// Asks for a line of text in a modal window; false when cancelled or when no
// display is available.
bool PromptForText(const std::string& question, std::string& text);

// The same question in a window that does not wait: each Poll handles the window's
// queued events, and the choice's path is the confirmed text. Null when no display
// is available.
std::unique_ptr<FileChoice> BeginTextPrompt(const std::string& question, const std::string& text);

}  // namespace Platform
