#pragma once
// A connection to the X server (XCB), held open for as long as the object lives. Each of
// our windows has one of its own; nothing of it is process-wide, and a lost connection
// shows as the connection's error state (xcb_connection_has_error), never ending the
// process.
//
// A plain X server (Xvfb without -noreset) resets when its last client leaves, and a
// connection opened during the reset fails; a tool that opens and closes windows over its
// run keeps one of these open from the start, so the server stays up, and asks it whether
// there is a display at all instead of probing with a connection it closes.
//
// Threads: one thread uses a connection.
#include <xcb/xcb.h>

namespace Platform {

class X11Connection {
public:
    // Opens the display DISPLAY names; IsOpen is false when there is none.
    X11Connection();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    bool IsOpen() const { return mConnection != nullptr; }
    // The connection (null when not open) and its default screen.
    xcb_connection_t* Get() const { return mConnection; }
    const xcb_screen_t* Screen() const { return mScreen; }

private:
    xcb_connection_t* mConnection = nullptr;
    const xcb_screen_t* mScreen = nullptr;
};

}  // namespace Platform
