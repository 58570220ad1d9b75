// Keys on a real X server (Xvfb; skipped without one): the key symbol and the text a key
// press gives the window, through the server's keymap, modifiers included; characters
// beyond ASCII in UTF-8, and what the editors' 8-bit edit box takes of them (a character
// Windows-1252 lacks types nothing there); a keymap the desktop changes while the window is
// open (keys the default keymap lacks are put on free key codes for the test); keys typed
// (through the server's test extension) before the window reads any: in the layout group
// locked at the time, and in the keymap of the time even when it changed since.
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/Windows1252.h"
#include "platform/x11/X11Window.h"
#include "support/X11SpareKeys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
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
        XkbLockGroup(desktop, XkbUseCoreKbd, 0);
        XSetInputFocus(desktop, PointerRoot, RevertToPointerRoot, CurrentTime);
        spareKeys.reset();
        XCloseDisplay(desktop);
    }

    // A new window, which reads the keymap as it opens, with the keyboard focus.
    void ReopenWindow() {
        window.reset();
        window = std::make_unique<Platform::X11Window>(0, 40, 20, "keys");
        XSetInputFocus(desktop, window->GetWindowId(), RevertToPointerRoot, CurrentTime);
        XSync(desktop, False);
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
    // A key pressed and released as a person types it: the server fills in the state.
    void Type(KeyCode code) {
        XTestFakeKeyEvent(desktop, code, True, CurrentTime);
        XTestFakeKeyEvent(desktop, code, False, CurrentTime);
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

// A key of a French and of a German layout: its unshifted and shifted symbols in each, and
// the text it types unshifted (UTF-8).
struct LayoutKey {
    KeySym french[2];
    KeySym german[2];
    std::string frenchText;
    std::string germanText;
};
const std::vector<LayoutKey> kLayoutKeys = {
    {{XK_ampersand, XK_1}, {XK_1, XK_exclam}, "&", "1"},
    {{XK_eacute, XK_2}, {XK_2, XK_quotedbl}, "\xC3\xA9", "2"},
    {{XK_EuroSign, XK_EuroSign}, {XK_slash, XK_7}, "\xE2\x82\xAC", "/"},
};

TEST_F(X11KeyboardTest, KeysTypedInTheSecondLayoutBeforeTheWindowReadsAnyComeInThatLayout) {
    std::vector<KeyCode> codes;
    for (const LayoutKey& k : kLayoutKeys) {
        codes.push_back(spareKeys->Map({k.french[0], k.french[1], k.german[0], k.german[1]}));
        ASSERT_NE(codes.back(), 0);
    }
    ASSERT_TRUE(XkbLockGroup(desktop, XkbUseCoreKbd, 1));
    XSync(desktop, False);
    ReopenWindow();
    for (KeyCode code : codes) Type(code);
    for (const LayoutKey& k : kLayoutKeys) {
        SCOPED_TRACE(k.germanText);
        Platform::WindowEvent key;
        ASSERT_TRUE(NextKey(key));
        EXPECT_EQ(key.keySymbol, k.german[0]);
        EXPECT_EQ(key.text, k.germanText);
    }
}

TEST_F(X11KeyboardTest, KeysTypedBeforeAKeymapChangeTheWindowHasNotReadYetComeInTheOldKeymap) {
    std::vector<KeyCode> codes;
    for (const LayoutKey& k : kLayoutKeys) {
        codes.push_back(spareKeys->Map({k.french[0], k.french[1]}));
        ASSERT_NE(codes.back(), 0);
    }
    ReopenWindow();
    for (KeyCode code : codes) Type(code);
    for (std::size_t i = 0; i < codes.size(); ++i)
        spareKeys->Remap(codes[i], {kLayoutKeys[i].german[0], kLayoutKeys[i].german[1]});
    for (KeyCode code : codes) Type(code);
    for (const bool german : {false, true}) {
        for (const LayoutKey& k : kLayoutKeys) {
            SCOPED_TRACE(german ? k.germanText : k.frenchText);
            Platform::WindowEvent key;
            ASSERT_TRUE(NextKey(key));
            EXPECT_EQ(key.keySymbol, german ? k.german[0] : k.french[0]);
            EXPECT_EQ(key.text, german ? k.germanText : k.frenchText);
        }
    }
}

// The window takes a change while no key waits; a key typed after it, and a later change,
// wait together: the key reads in the keymap of the first change, not in the later one.
TEST_F(X11KeyboardTest, AKeymapChangeTheWindowTakesWithoutKeysHoldsForTheKeysTypedBeforeTheNextChange) {
    const LayoutKey& k = kLayoutKeys[0];
    const KeyCode code = spareKeys->Map({k.german[0], k.german[1]});
    ASSERT_NE(code, 0);
    ReopenWindow();
    spareKeys->Remap(code, {k.french[0], k.french[1]});
    window->Sync();  // the change's events are queued on the window's connection now
    Platform::WindowEvent event;
    while (window->NextEvent(event)) {
    }
    Type(code);
    spareKeys->Remap(code, {k.german[0], k.german[1]});
    ASSERT_TRUE(NextKey(event));
    EXPECT_EQ(event.keySymbol, k.french[0]);
    EXPECT_EQ(event.text, k.frenchText);
}

}  // namespace
