#pragma once
// A host's top-level window, made with plain Xlib as a host makes its own: editors open into
// it, alerts are stacked against it. Mapped (and the server synced) on construction; it
// takes the keyboard focus when the window manager gives it (WM_HINTS input). Used by the
// tests that run under Xvfb.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

class X11HostWindow {
public:
    X11HostWindow(Display* display, const char* title, int width = 640, int height = 480)
        : mDisplay(display),
          mWindow(XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), 0, BlackPixel(display, DefaultScreen(display)),
                                      WhitePixel(display, DefaultScreen(display)))) {
        XStoreName(display, mWindow, title);
        XWMHints hints{};
        hints.flags = InputHint;
        hints.input = True;
        XSetWMHints(display, mWindow, &hints);
        Map();
    }
    ~X11HostWindow() {
        XDestroyWindow(mDisplay, mWindow);
        XSync(mDisplay, False);
    }
    X11HostWindow(const X11HostWindow&) = delete;
    X11HostWindow& operator=(const X11HostWindow&) = delete;

    Window Id() const { return mWindow; }
    void Map() {
        XMapWindow(mDisplay, mWindow);
        XSync(mDisplay, False);
    }
    bool IsShown() const {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(mDisplay, mWindow, &attributes) != 0 && attributes.map_state == IsViewable;
    }

private:
    Display* mDisplay;
    Window mWindow;
};
