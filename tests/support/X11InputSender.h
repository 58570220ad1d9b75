#pragma once
// Sends input events to an X11 window from a connection of its own, as the server would
// deliver them (XSendEvent): presses, releases, moves, keys and a pointer grab by another
// client. Used by the tests that run under Xvfb.
//
// The connection may fail (XOpenDisplay finds no server): then every call sends nothing and
// fails the running test saying so, and GetDisplay gives nullptr (check HasDisplay first).
#include <gtest/gtest.h>

#include <X11/Xlib.h>

class X11InputSender {
public:
    X11InputSender() : mDisplay(XOpenDisplay(nullptr)) {}
    ~X11InputSender() {
        if (mDisplay != nullptr) XCloseDisplay(mDisplay);
    }
    X11InputSender(const X11InputSender&) = delete;
    X11InputSender& operator=(const X11InputSender&) = delete;

    bool HasDisplay() const { return mDisplay != nullptr; }
    Display* GetDisplay() const { return mDisplay; }

    void Button(unsigned long window, bool press, int button, int x, int y, unsigned state = 0) {
        XEvent e{};
        e.xbutton.type = press ? ButtonPress : ButtonRelease;
        e.xbutton.window = window;
        e.xbutton.button = static_cast<unsigned>(button);
        e.xbutton.x = x;
        e.xbutton.y = y;
        e.xbutton.state = state;
        e.xbutton.same_screen = True;
        Send(window, e, press ? ButtonPressMask : ButtonReleaseMask);
    }
    void Move(unsigned long window, int x, int y, unsigned state) {
        XEvent e{};
        e.xmotion.type = MotionNotify;
        e.xmotion.window = window;
        e.xmotion.x = x;
        e.xmotion.y = y;
        e.xmotion.state = state;
        e.xmotion.same_screen = True;
        Send(window, e, PointerMotionMask);
    }
    void Key(unsigned long window, KeySym symbol) {
        if (!CheckDisplay()) return;
        KeyByCode(window, XKeysymToKeycode(mDisplay, symbol));
    }
    // A key by its code (one that X11SpareKeys put a symbol on, say).
    void KeyByCode(unsigned long window, unsigned code) {
        XEvent e{};
        e.xkey.type = KeyPress;
        e.xkey.window = window;
        e.xkey.keycode = code;
        e.xkey.same_screen = True;
        Send(window, e, KeyPressMask);
    }
    // Where the window sits in its parent, and the parent.
    void Geometry(unsigned long window, int& x, int& y, unsigned long& parent) {
        x = 0;
        y = 0;
        parent = 0;
        if (!CheckDisplay()) return;
        ::Window root = 0;
        ::Window parentWindow = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(mDisplay, window, &root, &parentWindow, &children, &count);
        if (children != nullptr) XFree(children);
        XWindowAttributes attributes{};
        XGetWindowAttributes(mDisplay, window, &attributes);
        x = attributes.x;
        y = attributes.y;
        parent = parentWindow;
    }
    // Another client grabbed the pointer while it was over the window at (x, y).
    void PointerGrabbedElsewhere(unsigned long window, int x, int y) {
        XEvent e{};
        e.xcrossing.type = LeaveNotify;
        e.xcrossing.window = window;
        e.xcrossing.mode = NotifyGrab;
        e.xcrossing.detail = NotifyAncestor;
        e.xcrossing.x = x;
        e.xcrossing.y = y;
        e.xcrossing.same_screen = True;
        Send(window, e, LeaveWindowMask);
    }

private:
    bool CheckDisplay() const {
        if (mDisplay == nullptr) ADD_FAILURE() << "X11InputSender: no X display (XOpenDisplay failed), nothing sent";
        return mDisplay != nullptr;
    }
    void Send(unsigned long window, XEvent& e, long mask) {
        if (!CheckDisplay()) return;
        e.xany.display = mDisplay;
        XSendEvent(mDisplay, window, True, mask, &e);
        XSync(mDisplay, False);
    }
    Display* mDisplay;
};
