#pragma once
// A connection to the X server, held open for as long as the object lives. A plain X
// server (Xvfb without -noreset) resets when its last client leaves, and a connection
// opened during the reset fails; a tool that opens and closes windows over its run keeps
// one of these open from the start, so the server stays up, and asks it whether there is
// a display at all instead of probing with a connection it closes.
//
// Threads: made and destroyed on one thread; the connection is only held, never used.

namespace Platform {

class X11Connection {
public:
    // Opens the display DISPLAY names; IsOpen is false when there is none.
    X11Connection();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    bool IsOpen() const { return mDisplay != nullptr; }

private:
    void* mDisplay;  // the Xlib Display
};

}  // namespace Platform
