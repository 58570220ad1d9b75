#pragma once
// Sends input to an X11 window from a display connection of its own, as the server
// would: button presses and releases, pointer motion and key presses. Each event is
// flushed to the server before the call returns. Needs an X display (the tests skip
// themselves without one); Xlib stays out of this header, so its macros do not leak.

class X11InputSender {
public:
    X11InputSender();
    ~X11InputSender();
    X11InputSender(const X11InputSender&) = delete;
    X11InputSender& operator=(const X11InputSender&) = delete;

    // state: the modifier and button mask held during the event.
    void Button(unsigned long window, bool press, int button, int x, int y, unsigned state = 0);
    void Move(unsigned long window, int x, int y, unsigned state);
    // keysym: an X key symbol (XK_Return, XK_a, ...).
    void Key(unsigned long window, unsigned long keysym);

private:
    struct _XDisplay* mDisplay;
};
