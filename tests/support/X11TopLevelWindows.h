#pragma once
// The top-level windows on the test's X server, seen from a connection of the test's own:
// finding them by title (the virtual server runs no window manager, so they are children
// of the root window), and closing them as a window manager or xkill would. Every wait is
// bounded, so that a window that never comes (or never goes) fails the test instead of
// holding it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

class X11TopLevelWindows {
public:
    X11TopLevelWindows() : mDisplay(XOpenDisplay(nullptr)) {}
    ~X11TopLevelWindows() {
        if (mDisplay != nullptr) XCloseDisplay(mDisplay);
    }
    X11TopLevelWindows(const X11TopLevelWindows&) = delete;
    X11TopLevelWindows& operator=(const X11TopLevelWindows&) = delete;

    bool IsOpen() const { return mDisplay != nullptr; }

    // The viewable top-level windows whose title starts with prefix, oldest first. A window
    // that goes meanwhile is no error of the test's.
    std::vector<Window> Titled(const std::string& prefix) {
        if (mDisplay == nullptr) return {};
        XSync(mDisplay, False);
        const XErrorHandler previous = XSetErrorHandler(&IgnoreError);
        std::vector<Window> found = Titled(mDisplay, prefix);
        XSync(mDisplay, False);
        XSetErrorHandler(previous);
        return found;
    }
    // The same on a connection the caller holds, with the handler the caller has in place (a
    // test host's own, which must stay the process's all along).
    static std::vector<Window> Titled(Display* display, const std::string& prefix) {
        std::vector<Window> found;
        XSync(display, False);
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return found;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, children[i], &attributes) == 0) continue;
            if (attributes.map_state != IsViewable) continue;
            char* name = nullptr;
            if (XFetchName(display, children[i], &name) == 0 || name == nullptr) continue;
            if (std::string(name).rfind(prefix, 0) == 0) found.push_back(children[i]);
            XFree(name);
        }
        if (children != nullptr) XFree(children);
        return found;
    }

    // Waits (at most about ten seconds) until exactly count such windows are shown.
    bool WaitForCount(const std::string& prefix, std::size_t count) {
        return WaitUntil([&] { return Titled(prefix).size() == count; });
    }
    // The one window with that title, once it is shown; 0 when none came.
    Window WaitForOne(const std::string& prefix) {
        Window window = 0;
        WaitUntil([&] {
            const std::vector<Window> windows = Titled(prefix);
            window = windows.size() == 1 ? windows.front() : 0;
            return window != 0;
        });
        return window;
    }

    // The window manager's close button for a window that takes part in WM_DELETE_WINDOW.
    void RequestClose(Window window) { RequestClose(mDisplay, window); }
    // What xkill -id does: the server closes the connection of the window's client.
    void KillClientOf(Window window) { KillClientOf(mDisplay, window); }
    // The same from a connection the caller holds (a test host's own).
    static void RequestClose(Display* display, Window window) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &e);
        XSync(display, False);
    }
    static void KillClientOf(Display* display, Window window) {
        XKillClient(display, window);
        XSync(display, False);
    }
    // A key press sent to the window (Return closes an alert on any version of it).
    void PressReturn(Window window) {
        XEvent e{};
        e.xkey.type = KeyPress;
        e.xkey.window = window;
        e.xkey.keycode = XKeysymToKeycode(mDisplay, 0xff0d);  // Return
        e.xkey.same_screen = True;
        XSendEvent(mDisplay, window, True, KeyPressMask, &e);
        XSync(mDisplay, False);
    }

    // Polls done every few milliseconds, for at most about ten seconds.
    static bool WaitUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000; ++i) {
            if (done()) return true;
            usleep(5000);
        }
        return done();
    }

private:
    static int IgnoreError(Display*, XErrorEvent*) { return 0; }

    Display* mDisplay;
};
