#pragma once
// Real pointer and keyboard input through the server's test extension (XTest): the server
// moves its pointer, presses buttons and keys, and delivers the events (crossing and focus
// events included) as it would for a person. Used by the tests that run under Xvfb.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

class X11ServerInput {
public:
    X11ServerInput() : mDisplay(XOpenDisplay(nullptr)) {
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        mAvailable = mDisplay != nullptr && XTestQueryExtension(mDisplay, &event, &error, &major, &minor);
    }
    ~X11ServerInput() {
        if (mDisplay != nullptr) XCloseDisplay(mDisplay);
    }
    X11ServerInput(const X11ServerInput&) = delete;
    X11ServerInput& operator=(const X11ServerInput&) = delete;

    bool IsAvailable() const { return mAvailable; }
    Display* GetDisplay() const { return mDisplay; }

    // Moves the pointer to (x, y) of the window.
    void MoveTo(unsigned long window, int x, int y) {
        int rootX = 0;
        int rootY = 0;
        ::Window child = 0;
        XTranslateCoordinates(mDisplay, window, DefaultRootWindow(mDisplay), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), rootX, rootY, CurrentTime);
        XSync(mDisplay, False);
    }
    void Click(unsigned button) {
        XTestFakeButtonEvent(mDisplay, button, True, CurrentTime);
        XTestFakeButtonEvent(mDisplay, button, False, CurrentTime);
        XSync(mDisplay, False);
    }
    // Presses and releases the key of the symbol; it goes to the window with the focus.
    void Type(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(mDisplay, symbol);
        XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
        XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
        XSync(mDisplay, False);
    }

private:
    Display* mDisplay;
    bool mAvailable = false;
};
