#include "platform/x11/X11Keyboard.h"

// xcb's keyboard-extension header names a field "explicit", a C++ keyword.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include "platform/text/Utf8.h"

namespace Platform {

X11Keyboard::X11Keyboard(xcb_connection_t* connection) : mConnection(connection) { Load(); }

X11Keyboard::~X11Keyboard() { Forget(); }

void X11Keyboard::Forget() {
    if (mState != nullptr) xkb_state_unref(mState);
    if (mKeymap != nullptr) xkb_keymap_unref(mKeymap);
    if (mContext != nullptr) xkb_context_unref(mContext);
    mState = nullptr;
    mKeymap = nullptr;
    mContext = nullptr;
}

bool X11Keyboard::SetUp() {
    if (mFirstEvent != 0) return true;
    std::uint8_t firstEvent = 0;
    if (!xkb_x11_setup_xkb_extension(mConnection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &firstEvent, nullptr)) {
        return false;
    }
    // Tell of layout and mapping changes; sent at once, as a window may send nothing more
    // before the first change.
    const std::uint16_t changes = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    xcb_xkb_select_events(mConnection, XCB_XKB_ID_USE_CORE_KBD, changes, 0, changes, 0xFF, 0xFF, nullptr);
    xcb_flush(mConnection);
    mFirstEvent = firstEvent;
    return true;
}

void X11Keyboard::Load() {
    Forget();
    // Every change event the server sends from here on may be missing from what is read.
    mReadAfter = xcb_no_operation(mConnection).sequence;
    if (!SetUp()) return;
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(mConnection);
    if (device < 0) return;
    // The keymap comes from the server: no include paths or environment names are needed.
    mContext = xkb_context_new(
        static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (mContext != nullptr)
        mKeymap = xkb_x11_keymap_new_from_device(mContext, mConnection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (mKeymap != nullptr) mState = xkb_state_new(mKeymap);
    if (mState == nullptr) Forget();
}

void X11Keyboard::Translate(std::uint8_t keycode, std::uint16_t state, std::uint32_t& keySymbol, std::string& text) {
    keySymbol = 0;
    text.clear();
    if (mState == nullptr) return;
    // The event's state names the modifiers and the group as they were at the press: the
    // keymap read from the server numbers its first eight modifiers as the core bits.
    xkb_state_update_mask(mState, state & 0xFFu, 0, 0, 0, 0, (state >> 13) & 0x3u);
    keySymbol = xkb_state_key_get_one_sym(mState, keycode);
    const std::uint32_t character = xkb_state_key_get_utf32(mState, keycode);
    // Control characters (Return, BackSpace, a letter with Control) are keys, not text.
    if (character < 0x20 || (character >= 0x7F && character < 0xA0)) return;
    Text::AppendUtf8(character, text);
}

bool X11Keyboard::TakeMappingChange(const xcb_generic_event_t& event) {
    const std::uint8_t type = event.response_type & 0x7Fu;  // without the bit of an event another client sent
    const bool change = type == XCB_MAPPING_NOTIFY || (mFirstEvent != 0 && type == mFirstEvent);
    if (!change) return false;
    // An event names the last request of ours the server had handled when it sent it.
    const bool reflected = static_cast<std::int32_t>(event.full_sequence - mReadAfter) <= 0;
    if (!reflected) Load();
    return true;
}

}  // namespace Platform
