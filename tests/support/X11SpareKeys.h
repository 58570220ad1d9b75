#pragma once
// Keys the server's keymap lacks (é, €, Cyrillic letters...), put on key codes that carry no
// symbol, for a test that types them; taken off again when the object goes. The test plays
// the desktop here, through its own Xlib connection (which must outlive this object).
#include <X11/Xlib.h>

#include <vector>

class X11SpareKeys {
public:
    explicit X11SpareKeys(Display* display) : mDisplay(display) {}
    ~X11SpareKeys() {
        for (KeyCode code : mMapped) {
            KeySym none[2] = {NoSymbol, NoSymbol};
            XChangeKeyboardMapping(mDisplay, code, 2, none, 1);
        }
        XSync(mDisplay, False);
    }
    X11SpareKeys(const X11SpareKeys&) = delete;
    X11SpareKeys& operator=(const X11SpareKeys&) = delete;

    // Puts the two symbols (unshifted, shifted) on a key code that has none; 0 when no code is free.
    KeyCode Map(KeySym lower, KeySym upper) { return Map(std::vector<KeySym>{lower, upper}); }
    // The same with any number of symbols: unshifted and shifted of the first group, then of
    // the second, and so on.
    KeyCode Map(const std::vector<KeySym>& symbols) {
        int first = 0;
        int last = 0;
        XDisplayKeycodes(mDisplay, &first, &last);
        int perCode = 0;
        KeySym* map = XGetKeyboardMapping(mDisplay, static_cast<KeyCode>(first), last - first + 1, &perCode);
        KeyCode spare = 0;
        for (int code = last; code >= first && spare == 0; --code) {
            bool empty = true;
            for (int i = 0; i < perCode; ++i) empty = empty && map[(code - first) * perCode + i] == NoSymbol;
            bool taken = false;
            for (KeyCode used : mMapped) taken = taken || used == code;
            if (empty && !taken) spare = static_cast<KeyCode>(code);
        }
        XFree(map);
        if (spare == 0) return 0;
        Remap(spare, symbols);
        mMapped.push_back(spare);
        return spare;
    }
    // Puts other symbols on a key code this object mapped (the desktop changing its keymap).
    void Remap(KeyCode code, std::vector<KeySym> symbols) {
        XChangeKeyboardMapping(mDisplay, code, static_cast<int>(symbols.size()), symbols.data(), 1);
        XSync(mDisplay, False);
    }

private:
    Display* mDisplay;
    std::vector<KeyCode> mMapped;
};
