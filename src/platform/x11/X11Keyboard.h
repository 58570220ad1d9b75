#pragma once
// What a key press on one of our connections means: the key symbol (X11 values, as
// Text::Key names them) and the text it types, in UTF-8 (an edit box of the editors' 8-bit
// encoding converts it: Text::Windows1252FromUtf8). The server's
// keymap is read through the keyboard extension (xkbcommon) at the first key, not before,
// so windows that are never typed into never pay for it, and read again after the server
// tells of a mapping change.
//
// Threads: belongs to one connection and the thread that reads its events.
#include <xcb/xcb.h>

#include <cstdint>
#include <string>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace Platform {

class X11Keyboard {
public:
    explicit X11Keyboard(xcb_connection_t* connection) : mConnection(connection) {}
    ~X11Keyboard();
    X11Keyboard(const X11Keyboard&) = delete;
    X11Keyboard& operator=(const X11Keyboard&) = delete;

    // keycode and state as a key press event gives them. A control character types
    // nothing; so does every key while the keymap cannot be read.
    void Translate(std::uint8_t keycode, std::uint16_t state, std::uint32_t& keySymbol, std::string& text);

    // True for an event that changes the keyboard mapping (the core MappingNotify or an
    // event of the keyboard extension): the keymap is read again at the next key.
    bool TakeMappingChange(std::uint8_t responseType);

private:
    bool Load();
    void Forget();

    xcb_connection_t* mConnection;
    bool mTried = false;  // a failed load is not retried until the mapping changes
    std::uint8_t mFirstEvent = 0;
    xkb_context* mContext = nullptr;
    xkb_keymap* mKeymap = nullptr;
    xkb_state* mState = nullptr;
};

}  // namespace Platform
