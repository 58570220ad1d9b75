// Keys on a real X server (Xvfb; skipped without one): the key symbol and the text a key
// press gives the window, through the server's keymap, modifiers included; characters
// beyond ASCII in UTF-8, and what the editors' 8-bit edit box takes of them (a character
// Windows-1252 lacks types nothing there); and a keymap the desktop changes while the
// window is open (keys the default keymap lacks are put on free key codes for the test).
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/Windows1252.h"
#include "platform/x11/X11Window.h"
#include "support/X11SpareKeys.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

class X11KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Platform::X11Window::IsDisplayAvailable()) GTEST_SKIP() << "no X display";
        desktop = XOpenDisplay(nullptr);
        ASSERT_NE(desktop, nullptr);
        spareKeys.emplace(desktop);
        window = std::make_unique<Platform::X11Window>(0, 40, 20, "keys");
    }
    void TearDown() override {
        if (desktop == nullptr) return;
        spareKeys.reset();
        XCloseDisplay(desktop);
    }

    void Press(KeyCode code, unsigned state) {
        XEvent e{};
        e.xkey.type = KeyPress;
        e.xkey.display = desktop;
        e.xkey.window = window->GetWindowId();
        e.xkey.keycode = code;
        e.xkey.state = state;
        e.xkey.same_screen = True;
        XSendEvent(desktop, window->GetWindowId(), True, KeyPressMask, &e);
        XSync(desktop, False);
    }
    // The next key the window reads (a bounded wait).
    bool NextKey(Platform::WindowEvent& key) {
        for (int i = 0; i < 5000; ++i) {
            while (window->NextEvent(key)) {
                if (key.kind == Platform::WindowEvent::Kind::kKey) return true;
            }
            usleep(1000);
        }
        return false;
    }

    Display* desktop = nullptr;
    std::unique_ptr<Platform::X11Window> window;
    std::optional<X11SpareKeys> spareKeys;
};

struct KeyCase {
    KeySym lower;  // the key's symbols; NoSymbol: a key of the server's own keymap
    KeySym upper;
    KeySym pressed;  // the key of the server's keymap that has this symbol
    unsigned state;
    std::uint32_t symbol;
    std::string text;      // UTF-8
    std::string eightBit;  // what the editors' edit box gets
};

TEST_F(X11KeyboardTest, AKeyGivesItsSymbolAndTextWithTheModifiersHeldAlsoAfterTheKeymapChanges) {
    // The first key reads the keymap; the cases after it change the keymap on the way.
    const std::vector<KeyCase> cases = {
        {NoSymbol, NoSymbol, XK_a, 0, XK_a, "a", "a"},
        {NoSymbol, NoSymbol, XK_a, ShiftMask, XK_A, "A", "A"},
        {NoSymbol, NoSymbol, XK_a, LockMask, XK_A, "A", "A"},
        {NoSymbol, NoSymbol, XK_a, ControlMask, XK_a, "", ""},  // a control character is no text
        {NoSymbol, NoSymbol, XK_7, 0, XK_7, "7", "7"},
        {NoSymbol, NoSymbol, XK_minus, 0, XK_minus, "-", "-"},
        {NoSymbol, NoSymbol, XK_Return, 0, XK_Return, "", ""},
        {NoSymbol, NoSymbol, XK_BackSpace, 0, XK_BackSpace, "", ""},
        {NoSymbol, NoSymbol, XK_Left, 0, XK_Left, "", ""},
        {XK_eacute, XK_Eacute, NoSymbol, 0, XK_eacute, "\xC3\xA9", "\xE9"},
        {XK_eacute, XK_Eacute, NoSymbol, ShiftMask, XK_Eacute, "\xC3\x89", "\xC9"},
        {XK_EuroSign, XK_EuroSign, NoSymbol, 0, XK_EuroSign, "\xE2\x82\xAC", "\x80"},      // Windows-1252's own range
        {XK_Cyrillic_zhe, XK_Cyrillic_ZHE, NoSymbol, 0, XK_Cyrillic_zhe, "\xD0\xB6", ""},  // not in Windows-1252
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "symbol 0x" << std::hex << c.symbol << " state " << c.state);
        const KeyCode code =
            c.pressed != NoSymbol ? XKeysymToKeycode(desktop, c.pressed) : spareKeys->Map(c.lower, c.upper);
        ASSERT_NE(code, 0);
        Press(code, c.state);
        Platform::WindowEvent key;
        ASSERT_TRUE(NextKey(key));
        EXPECT_EQ(key.keySymbol, c.symbol);
        EXPECT_EQ(key.text, c.text);
        EXPECT_EQ(Text::Windows1252FromUtf8(key.text), c.eightBit);
        EXPECT_EQ(key.state, c.state);
    }
}

}  // namespace
