/*
 * Posts synthetic button, motion and key events to a window over the sender's own display
 * connection, syncing after each event so it reaches the server before the call returns. When
 * XOpenDisplay fails, every call returns without sending anything.
 */
#include "support/X11InputSender.h"

#include <X11/Xlib.h>

namespace {

void Send(Display* display, unsigned long window, XEvent& e, long mask) {
    e.xany.display = display;
    // Propagation is on, and the mask picks which listeners the event reaches.
    XSendEvent(display, window, True, mask, &e);
    // XSync returns only after the server has handled the request, so the event has been sent by
    // the time the caller's next step runs.
    XSync(display, False);
}

}  // namespace

X11InputSender::X11InputSender() : mDisplay(XOpenDisplay(nullptr)) {}

X11InputSender::~X11InputSender() {
    if (mDisplay != nullptr) XCloseDisplay(mDisplay);
}

void X11InputSender::Button(unsigned long window, bool press, int button, int x, int y, unsigned state) {
    // No display means the press or release is dropped without any report.
    if (mDisplay == nullptr) return;
    XEvent e{};
    e.xbutton.type = press ? ButtonPress : ButtonRelease;
    e.xbutton.window = window;
    e.xbutton.button = static_cast<unsigned>(button);
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.state = state;
    e.xbutton.same_screen = True;
    Send(mDisplay, window, e, press ? ButtonPressMask : ButtonReleaseMask);
}

void X11InputSender::Move(unsigned long window, int x, int y, unsigned state) {
    if (mDisplay == nullptr) return;
    XEvent e{};
    e.xmotion.type = MotionNotify;
    e.xmotion.window = window;
    e.xmotion.x = x;
    e.xmotion.y = y;
    e.xmotion.state = state;
    e.xmotion.same_screen = True;
    Send(mDisplay, window, e, PointerMotionMask);
}

void X11InputSender::Key(unsigned long window, unsigned long keysym) {
    if (mDisplay == nullptr) return;
    XEvent e{};
    e.xkey.type = KeyPress;
    e.xkey.window = window;
    // A keysym that no key produces gives keycode 0, which is sent as it is; no modifier state is
    // set.
    e.xkey.keycode = XKeysymToKeycode(mDisplay, static_cast<KeySym>(keysym));
    e.xkey.same_screen = True;
    Send(mDisplay, window, e, KeyPressMask);
}
