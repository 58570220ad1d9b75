#pragma once
// What a key press on one of our connections means: the key symbol (X11 values, as
// Text::Key names them) and the text it types, in UTF-8 (an edit box of the editors' 8-bit
// encoding converts it: Text::Windows1252FromUtf8), through the server's keymap as read by
// the keyboard extension (xkbcommon).
//
// The keyboard is made with its window's connection, and sets the extension up and reads
// the keymap right then (a few round trips per window opening):
// - the server puts the layout group (state bits 13-14) into the key events it sends a
//   connection only once the extension is set up on it; keys sent before would all read in
//   the first layout;
// - keys that wait in the queue before the window reads any are read in the keymap of the
//   time they were typed, not in one the desktop put in place since.
// Keymap changes (the core MappingNotify, the extension's NewKeyboardNotify and MapNotify)
// are taken in their place among the keys: the keymap is read again as soon as the change
// event is taken from the queue, so the keys queued before it read in the old keymap and
// those after it in the new one. One change brings several such events; the first reads the
// keymap, and the others, which the server sent before that read began (their sequence
// numbers tell), are already reflected in it and read nothing.
// While the keymap cannot be read every key types nothing; the next change tries again.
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
    // Sets the extension up on the connection and reads the keymap (see above).
    explicit X11Keyboard(xcb_connection_t* connection);
    ~X11Keyboard();
    X11Keyboard(const X11Keyboard&) = delete;
    X11Keyboard& operator=(const X11Keyboard&) = delete;

    // keycode and state as a key press event gives them. A control character types
    // nothing; so does every key while the keymap cannot be read.
    void Translate(std::uint8_t keycode, std::uint16_t state, std::uint32_t& keySymbol, std::string& text);

    // True for an event that changes the keyboard mapping; the keymap is read again now
    // unless the event is already reflected in it.
    bool TakeMappingChange(const xcb_generic_event_t& event);

private:
    bool SetUp();
    void Load();
    void Forget();

    xcb_connection_t* mConnection;
    std::uint8_t mFirstEvent = 0;  // the extension's first event code; 0 until it is set up
    std::uint32_t mReadAfter = 0;  // the last request before the latest keymap read
    xkb_context* mContext = nullptr;
    xkb_keymap* mKeymap = nullptr;
    xkb_state* mState = nullptr;
};

}  // namespace Platform
