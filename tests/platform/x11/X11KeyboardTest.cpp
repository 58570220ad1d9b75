// Keys on a real X server (Xvfb; skipped without one): the key symbol and the text a key
// press gives the window, through the server's keymap, modifiers included; characters
// beyond ASCII in the editors' 8-bit encoding; and a keymap the desktop changes while the
// window is open (keys the default keymap lacks are put on free key codes for the test);
// keys typed (through the server's test extension) before the window reads any: in the
// layout group locked at the time, and in the keymap of the time even when it changed since.
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/x11/X11Window.h"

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
        window = std::make_unique<Platform::X11Window>(0, 40, 20, "keys");
    }
    void TearDown() override {
        if (desktop == nullptr) return;
        XkbLockGroup(desktop, XkbUseCoreKbd, 0);
        XSetInputFocus(desktop, PointerRoot, RevertToPointerRoot, CurrentTime);
        for (KeyCode code : mapped) {
            KeySym none[2] = {NoSymbol, NoSymbol};
            XChangeKeyboardMapping(desktop, code, 2, none, 1);
        }
        XSync(desktop, False);
        XCloseDisplay(desktop);
    }

    // Puts the symbols (unshifted and shifted of the first group, then of the second) on a
    // key code that has none.
    KeyCode MapSpareKey(std::vector<KeySym> symbols) {
        int first = 0;
        int last = 0;
        XDisplayKeycodes(desktop, &first, &last);
        int perCode = 0;
        KeySym* map = XGetKeyboardMapping(desktop, static_cast<KeyCode>(first), last - first + 1, &perCode);
        KeyCode spare = 0;
        for (int code = last; code >= first && spare == 0; --code) {
            bool empty = true;
            for (int i = 0; i < perCode; ++i) empty = empty && map[(code - first) * perCode + i] == NoSymbol;
            bool taken = false;
            for (KeyCode used : mapped) taken = taken || used == code;
            if (empty && !taken) spare = static_cast<KeyCode>(code);
        }
        XFree(map);
        if (spare == 0) return 0;
        Remap(spare, symbols);
        mapped.push_back(spare);
        return spare;
    }
    void Remap(KeyCode code, std::vector<KeySym> symbols) {
        XChangeKeyboardMapping(desktop, code, static_cast<int>(symbols.size()), symbols.data(), 1);
        XSync(desktop, False);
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
    std::vector<KeyCode> mapped;
};

struct KeyCase {
    KeySym lower;  // the key's symbols; NoSymbol: a key of the server's own keymap
    KeySym upper;
    KeySym pressed;  // the key of the server's keymap that has this symbol
    unsigned state;
    std::uint32_t symbol;
    std::string text;
};

TEST_F(X11KeyboardTest, AKeyGivesItsSymbolAndTextWithTheModifiersHeldAlsoAfterTheKeymapChanges) {
    // The first key reads the keymap; the cases after it change the keymap on the way.
    const std::vector<KeyCase> cases = {
        {NoSymbol, NoSymbol, XK_a, 0, XK_a, "a"},
        {NoSymbol, NoSymbol, XK_a, ShiftMask, XK_A, "A"},
        {NoSymbol, NoSymbol, XK_a, LockMask, XK_A, "A"},
        {NoSymbol, NoSymbol, XK_a, ControlMask, XK_a, "\x01"},  // a control character, which no edit box takes
        {NoSymbol, NoSymbol, XK_7, 0, XK_7, "7"},
        {NoSymbol, NoSymbol, XK_minus, 0, XK_minus, "-"},
        {NoSymbol, NoSymbol, XK_Return, 0, XK_Return, "\r"},
        {NoSymbol, NoSymbol, XK_BackSpace, 0, XK_BackSpace, "\b"},
        {NoSymbol, NoSymbol, XK_Left, 0, XK_Left, ""},
        {XK_eacute, XK_Eacute, NoSymbol, 0, XK_eacute, "\xE9"},
        {XK_eacute, XK_Eacute, NoSymbol, ShiftMask, XK_Eacute, "\xC9"},
        {XK_EuroSign, XK_EuroSign, NoSymbol, 0, XK_EuroSign, "\x80"},          // Windows-1252's own range
        {XK_Cyrillic_zhe, XK_Cyrillic_ZHE, NoSymbol, 0, XK_Cyrillic_zhe, ""},  // not in the encoding
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "symbol 0x" << std::hex << c.symbol << " state " << c.state);
        const KeyCode code =
            c.pressed != NoSymbol ? XKeysymToKeycode(desktop, c.pressed) : MapSpareKey({c.lower, c.upper});
        ASSERT_NE(code, 0);
        Press(code, c.state);
        Platform::WindowEvent key;
        ASSERT_TRUE(NextKey(key));
        EXPECT_EQ(key.keySymbol, c.symbol);
        EXPECT_EQ(key.text, c.text);
        EXPECT_EQ(key.state, c.state);
    }
}

// A key of a French and of a German layout: its unshifted and shifted symbols in each, and
// the text it types unshifted.
struct LayoutKey {
    KeySym french[2];
    KeySym german[2];
    std::string frenchText;
    std::string germanText;
};
const std::vector<LayoutKey> kLayoutKeys = {
    {{XK_ampersand, XK_1}, {XK_1, XK_exclam}, "&", "1"},
    {{XK_eacute, XK_2}, {XK_2, XK_quotedbl}, "\xE9", "2"},
    {{XK_EuroSign, XK_EuroSign}, {XK_slash, XK_7}, "\x80", "/"},
};

TEST_F(X11KeyboardTest, KeysTypedInTheSecondLayoutBeforeTheWindowReadsAnyComeInThatLayout) {
    std::vector<KeyCode> codes;
    for (const LayoutKey& k : kLayoutKeys) {
        codes.push_back(MapSpareKey({k.french[0], k.french[1], k.german[0], k.german[1]}));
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
        codes.push_back(MapSpareKey({k.french[0], k.french[1]}));
        ASSERT_NE(codes.back(), 0);
    }
    ReopenWindow();
    for (KeyCode code : codes) Type(code);
    for (std::size_t i = 0; i < codes.size(); ++i)
        Remap(codes[i], {kLayoutKeys[i].german[0], kLayoutKeys[i].german[1]});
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
    const KeyCode code = MapSpareKey({k.german[0], k.german[1]});
    ASSERT_NE(code, 0);
    ReopenWindow();
    Remap(code, {k.french[0], k.french[1]});
    window->Sync();  // the change's events are queued on the window's connection now
    Platform::WindowEvent event;
    while (window->NextEvent(event)) {
    }
    Type(code);
    Remap(code, {k.german[0], k.german[1]});
    ASSERT_TRUE(NextKey(event));
    EXPECT_EQ(event.keySymbol, k.french[0]);
    EXPECT_EQ(event.text, k.frenchText);
}

}  // namespace
