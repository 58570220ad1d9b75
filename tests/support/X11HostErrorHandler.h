#pragma once
// Stands for a host's own X error handler while it lives: counts the errors that reach it
// and tells whether it is still the process's handler (a plug-in may put its own in place
// only for a moment). Used by the tests that run under Xvfb.
#include <X11/Xlib.h>

class X11HostErrorHandler {
public:
    X11HostErrorHandler() : mPrevious(XSetErrorHandler(&Count)) { sErrors = 0; }
    ~X11HostErrorHandler() { XSetErrorHandler(mPrevious); }
    X11HostErrorHandler(const X11HostErrorHandler&) = delete;
    X11HostErrorHandler& operator=(const X11HostErrorHandler&) = delete;

    int Errors() const { return sErrors; }
    bool IsInstalled() const {
        const XErrorHandler current = XSetErrorHandler(&Count);
        XSetErrorHandler(current);
        return current == &Count;
    }

private:
    static int Count(Display*, XErrorEvent*) {
        ++sErrors;
        return 0;
    }
    static inline int sErrors = 0;
    XErrorHandler mPrevious;
};
