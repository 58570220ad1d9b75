#pragma once
// A host's top-level window, made with plain Xlib as a host makes its own: editors open into
// it, alerts are stacked against it. Mapped (and the server synced) on construction; it
// takes the keyboard focus when the window manager gives it (WM_HINTS input). Used by the
// tests that run under Xvfb.
//
// Visual::kArgb makes it as a compositing toolkit makes its windows: with a 32-bit
// true-colour (ARGB) visual and a colormap of its own. IsMade is false when the screen has no
// such visual.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

class X11HostWindow {
public:
    enum class Visual { kScreens, kArgb };

    X11HostWindow(Display* display, const char* title, int width = 640, int height = 480,
                  Visual visual = Visual::kScreens)
        : mDisplay(display), mWindow(Create(display, width, height, visual, mColormap)) {
        if (mWindow == 0) return;
        XStoreName(display, mWindow, title);
        XWMHints hints{};
        hints.flags = InputHint;
        hints.input = True;
        XSetWMHints(display, mWindow, &hints);
        Map();
    }
    ~X11HostWindow() {
        if (mWindow != 0) XDestroyWindow(mDisplay, mWindow);
        if (mColormap != 0) XFreeColormap(mDisplay, mColormap);
        XSync(mDisplay, False);
    }
    X11HostWindow(const X11HostWindow&) = delete;
    X11HostWindow& operator=(const X11HostWindow&) = delete;

    bool IsMade() const { return mWindow != 0; }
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
    static Window Create(Display* display, int width, int height, Visual visual, Colormap& colormap) {
        const int screen = DefaultScreen(display);
        const Window root = DefaultRootWindow(display);
        const auto w = static_cast<unsigned>(width);
        const auto h = static_cast<unsigned>(height);
        if (visual == Visual::kScreens) {
            return XCreateSimpleWindow(display, root, 0, 0, w, h, 0, BlackPixel(display, screen),
                                       WhitePixel(display, screen));
        }
        XVisualInfo info{};
        if (XMatchVisualInfo(display, screen, 32, TrueColor, &info) == 0) return 0;
        colormap = XCreateColormap(display, root, info.visual, AllocNone);
        XSetWindowAttributes attributes{};
        attributes.colormap = colormap;
        attributes.border_pixel = 0;
        attributes.background_pixel = 0xFF808080;  // opaque grey
        return XCreateWindow(display, root, 0, 0, w, h, 0, 32, InputOutput, info.visual,
                             CWColormap | CWBorderPixel | CWBackPixel, &attributes);
    }

    Display* mDisplay;
    Colormap mColormap = 0;
    Window mWindow;
};
