#pragma once
// The window context of an editor shown in an X11 window: a child of the
// host's window, drawn from a back buffer that frames paint into and copied
// to the window after each pass. The editor's idle (HostIdle) calls Idle,
// which reads the window's events and routes them (presses to the UI root,
// moves and releases to the capturer or the root, also outside the window
// while a button is held), runs the 30 ms timer, repaints invalidated areas
// through the paint handler and shows what was drawn.
//
// A host holds the effect's lock around an idle, so one idle handles a bounded
// share of the events (Platform::X11EventBudget: 64 events or 5 ms of them); the
// rest wait in the connection's queue, in order, for the next idle.
// The timer, painting and showing run in every idle all the same.
//
// The in-place edit box is an inner window with the keyboard focus: at most
// 64 characters; Enter hands the text to the proxy, Escape and a loss of
// focus (also a left press elsewhere) end the edit without a value. Keys
// change the box's text; the box is drawn and shown once, at the end of the
// idle that handled them.
//
// Threads: GUI thread only.
// Ownership: owns its X11 window, back buffer and the open edit box's proxy.
// A pointer grab by another client in the middle of a drag (a lost capture)
// ends the drag as a release where the pointer was last seen.
//
// When the host destroys its window while the editor is open, the next idle
// notices: a drag ends, an open edit ends without a value, and the context
// stops drawing and running the timer (IsWindowGone) until it is deleted.
//
// Host window contexts (VST, RTAS) give a window class (WindowClassRegistry.h):
// registered with the first live context, counted while the context lives.
//
// Failures: construction throws AppFrame::ResAlloc when the window class cannot
// be registered, no display can be opened or the window cannot be made (also
// when the parent window does not exist, or the screen has no visual to draw with);
// nothing of the attempt is left. When the server later refuses to draw the window
// (Platform::X11Window::HasFailed), the idle that notices tells the user once, as the
// alert (an error frame in the editor could not be seen), and the editor goes on
// without pictures.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/gui/WinWindowContext.h"
#include "framework/gui/WindowClassRegistry.h"
#include "platform/raster/Canvas.h"
#include "platform/raster/Surface.h"

namespace Platform {
class X11Window;
struct WindowEvent;
}  // namespace Platform
namespace Text {
class LineEditor;
}

// The window class of a host's contexts and the source file and lines that a failure
// reports (AppFrame::ResAlloc). An empty name: no class.
struct X11WindowClass {
    std::string name;
    const char* sourceFile = "X11WindowContext";
    std::int32_t classLine = 0;
    std::int32_t windowLine = 0;
};

class X11WindowContext : public WinWindowContext {
public:
    static constexpr std::uint64_t kTimerMilliseconds = 30;
    static constexpr std::size_t kEditMaxCharacters = 64;

    using PaintHandler = std::function<void(const Rect& area)>;

    using WindowClass = X11WindowClass;

    // parentWindow: the host's X11 window id (0: a top-level window).
    X11WindowContext(MouseCapturer* root, const Rect& bounds, unsigned long parentWindow,
                     const WindowClass& windowClass = WindowClass{});
    ~X11WindowContext() override;

    // Redraws an area of the window (the UI root's Draw in a flushing scope).
    void SetPaintHandler(PaintHandler handler) { mPaint = std::move(handler); }

    // Reads and routes the window's events (a bounded share of them), runs the 30 ms
    // timer (only while the context is live in its window class), repaints and shows
    // what was drawn.
    void Idle();
    // The host destroyed the window: nothing is drawn any more.
    bool IsWindowGone() const;
    bool IsLiveInWindowClass() const { return mClassUse.GetClassName().empty() || mClassUse.IsLive(); }

    void OpenTextEditor(const Rect& area, const char* text, TextEditDialogUserProxy* proxy) override;
    bool HasWindow() const override;

    unsigned long GetWindowId() const;
    unsigned long GetEditWindowId() const;
    const Raster::Surface& GetSurface() const { return mSurface; }
    Platform::X11Window& GetX11Window() const { return *mWindow; }

protected:
    // Where the edit box of a text frame's area goes, in window coordinates:
    // (left - 1, top - 2) to (right - 1, bottom + 2) unless a host says otherwise.
    virtual Raster::Box EditBoxFor(const Rect& area) const;
    // At most this many of the typed characters are handed over on Enter.
    virtual std::size_t DeliveredTextLimit() const { return kEditMaxCharacters; }

    void QueryKeys(bool& control, bool& shift) override;
    Point QueryPointer() override;
    void InvalidateWindowArea(const Rect& r) override;

private:
    void HandleEvents();
    void Handle(const Platform::WindowEvent& event);
    void HandleEditKey(const Platform::WindowEvent& event);
    void FinishEdit(bool confirmed);
    void DrawEditBox();
    void PaintInvalidArea();
    void PresentIfDrawn();
    void PresentEditBoxIfChanged();
    void LoseWindow();
    void ReportDrawingFailureOnce();

    WindowClassUse mClassUse;  // before the window: outlives a failed construction
    std::unique_ptr<Platform::X11Window> mWindow;
    Raster::Surface mSurface;
    Raster::Canvas mCanvas;
    PaintHandler mPaint;
    Rect mInvalid;
    Point mLastPointer;
    std::int32_t mPresentedPasses;
    std::uint64_t mLastTimer;
    std::unique_ptr<Text::LineEditor> mEditor;
    Raster::Surface mEditSurface;
    bool mEditBoxChanged;  // keys or an expose since the box was last shown
    bool mDrawingFailureReported;
};
