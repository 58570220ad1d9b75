#pragma once
// A child window on an X server: the editor's window inside the host's
// window (or a top-level window when no parent is given), shown from an RGB
// surface, with its events read without blocking. An optional inner window
// holds the in-place edit box and takes the keyboard focus.
//
// While a mouse button is held the server keeps delivering motion and the
// release to this window even outside it (implicit grab), with coordinates
// relative to the window (so they may be negative or beyond its size).
//
// The host may destroy its window (and so this one) while the window is in
// use. The window notices (the server's destroy notice, or a request that finds
// the window gone) and from then on sends nothing to it: IsGone answers true,
// NextEvent finds no events, the other calls do nothing.
//
// The window speaks XCB on a connection of its own: the errors of its requests come
// back to the call that made them (checked requests), so none reaches the host, and
// nothing process-wide (Xlib's error handlers, which belong to the host) is touched.
// A lost connection (a window manager or xkill killing the window's client, or the
// server going away) ends the window only, never the process: the window is gone from
// then on, as above. A top-level window takes part in WM_DELETE_WINDOW: the window
// manager's close button arrives as a kCloseRequest event.
//
// The window draws with a visual of its own (X11Visual: the screen's root visual when it is
// usable), so it shows the same picture in any host window, also one with a 32-bit ARGB
// visual, and on a screen of 10 bits a channel. A screen without a usable visual (16 bits per
// pixel and nothing deeper) has no window: construction fails.
//
// When the server refuses a picture for another reason than the window's going (the window
// cannot draw: BadMatch, BadAlloc, BadGC ...), the window records why (HasFailed,
// GetFailure) and sends no more pictures; the rest goes on as before.
//
// Threads: one thread (the host's GUI thread) uses a window; each window has
// its own server connection. Construction throws std::runtime_error when no
// display can be opened or the window cannot be made.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/raster/RasterTypes.h"
#include "platform/raster/Surface.h"

namespace Platform {

struct WindowEvent {
    // kCaptureLost: another client grabbed the pointer; no release will come.
    // kCloseRequest: the window manager asks a top-level window to close.
    enum class Kind { kExpose, kPress, kRelease, kMotion, kKey, kFocusOut, kCaptureLost, kCloseRequest, kOther };
    // Modifier and button bits of `state` (the X11 values).
    static constexpr std::uint32_t kShift = 1u << 0;
    static constexpr std::uint32_t kControl = 1u << 2;
    static constexpr std::uint32_t kButton1 = 1u << 8;
    static constexpr std::uint32_t kButton3 = 1u << 10;

    Kind kind = Kind::kOther;
    bool inEditBox = false;  // the event belongs to the edit box window
    std::int32_t x = 0;      // pointer, relative to the editor window
    std::int32_t y = 0;
    std::int32_t button = 0;  // 1 left, 2 middle, 3 right, 4/5 wheel
    std::uint32_t state = 0;  // modifiers and buttons held before the event
    std::uint32_t keySymbol = 0;
    std::string text;  // what a key types, in UTF-8 (X11Keyboard)
    Raster::Box area;  // Expose: the area to repaint
};

class X11Window {
public:
    // The message of the construction failure when no display can be opened.
    static constexpr const char* kNoDisplay = "no X display";
    // The message of the construction failure when the screen has no visual to draw with.
    static constexpr const char* kNoUsableVisual = "the X display has fewer than 24 bits per pixel";

    // True when a display can be opened (DISPLAY set and a server answers).
    static bool IsDisplayAvailable();

    // parent: the host's X11 window id, or 0 for a top-level window. className: the
    // window's WM_CLASS (none when empty). A parent that does not exist is a failure
    // (std::runtime_error), not an X error that ends the process.
    // aboveOthers (top-level windows only): a dialog the window manager keeps above the
    // other windows (_NET_WM_WINDOW_TYPE_DIALOG, _NET_WM_STATE_ABOVE), as an alert is.
    X11Window(unsigned long parent, std::int32_t width, std::int32_t height, const std::string& title,
              const std::string& className = std::string(), bool aboveOthers = false);
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    unsigned long GetWindowId() const;
    // The window was destroyed by someone else (with the host's window), or its
    // connection to the server is lost.
    bool IsGone() const;
    // The server refused to draw the window's pictures: nothing more is drawn. GetFailure
    // says why (empty while the window draws).
    bool HasFailed() const;
    const std::string& GetFailure() const;
    unsigned long GetEditWindowId() const;  // 0 while no edit box is open
    // The graphics context the pictures are drawn with (a test frees it from another
    // connection to have the server refuse them).
    unsigned long GetGraphicsContextId() const;

    // The next pending event, without waiting; false when none is queued.
    bool NextEvent(WindowEvent& event);
    // Copies the box of the surface (window coordinates) to the window.
    void Present(const Raster::Surface& surface, const Raster::Box& box);
    // Pointer position relative to the window, and the modifier/button state.
    void QueryPointer(std::int32_t& x, std::int32_t& y, std::uint32_t& state) const;

    // The edit box: an inner window over box, focused for typing.
    void OpenEditBox(const Raster::Box& box);
    void CloseEditBox();
    void PresentEditBox(const Raster::Surface& surface);
    // Sends what is still queued to the server (each call above already waits for the
    // server's answers to its requests).
    void Flush();

    // Places the window at (x, y) of its parent.
    void Move(std::int32_t x, std::int32_t y);
    // The size of the parent window's area; false (and 0 x 0) when the
    // parent cannot be asked (a window id that names no window).
    bool QueryParentSize(std::int32_t& width, std::int32_t& height) const;
    // Ends a pointer grab this connection holds (the implicit grab of a held
    // button included), so another window (a dialog) gets the mouse.
    void ReleasePointer();
    // What the window shows now, children included, as an RGB surface of its
    // size; false when the server cannot give it (e.g. not viewable).
    bool Capture(Raster::Surface& out) const;
    // Waits until the server has handled every request sent so far.
    void Sync();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace Platform
