/*
 * Tests the single-line editor used for typed entry. Text given at construction starts fully
 * selected unless turned off, so the first key typed replaces it. HandleKey takes a key symbol
 * together with the text it types and returns whether editing goes on, was confirmed or was
 * cancelled. The byte limit and the dropping of control characters apply both to the initial text
 * and to typing. In UTF-8 mode the caret and the deleting keys move over whole characters, and the
 * caret counts bytes.
 */
#include "platform/text/LineEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Text::LineEditor;
namespace Key = Text::Key;

TEST(LineEditorTest, TypingReplacesTheInitialSelection) {
    LineEditor editor("-12.0", 64);
    EXPECT_TRUE(editor.IsAllSelected());
    // The first key replaces the whole selected "-12.0", so "3.5" is all that remains.
    editor.HandleKey('3', "3");
    editor.HandleKey('.', ".");
    editor.HandleKey('5', "5");
    EXPECT_EQ(editor.GetText(), "3.5");
    editor.HandleKey(Key::kLeft, "");
    // Left moves the caret from the end to before "5", so BackSpace removes the dot and leaves
    // "35".
    editor.HandleKey(Key::kBackSpace, "");
    EXPECT_EQ(editor.GetText(), "35");
    editor.HandleKey(Key::kHome, "");
    editor.HandleKey(Key::kDelete, "");
    EXPECT_EQ(editor.GetText(), "5");
    EXPECT_EQ(editor.HandleKey(Key::kReturn, "\r"), LineEditor::Outcome::Confirmed);
    EXPECT_EQ(editor.HandleKey(Key::kEscape, "\x1b"), LineEditor::Outcome::Cancelled);
}

TEST(LineEditorTest, KeepsAtMostTheLimitAndNoControlCharacters) {
    // The 70-character initial text is cut to the 64-byte limit, and a key typed at the end is
    // then dropped.
    LineEditor editor(std::string(70, 'a'), 64);
    EXPECT_EQ(editor.GetText().size(), 64u);
    editor.HandleKey(Key::kEnd, "");
    editor.HandleKey('b', "b");
    EXPECT_EQ(editor.GetText().size(), 64u);
    LineEditor fresh("", 4);
    // Of "x", tab, DEL and "yz!", the tab and DEL are dropped, leaving four bytes that exactly
    // fill the limit of 4.
    fresh.HandleKey('x',
                    "x\t\x7f"
                    "yz!");
    EXPECT_EQ(fresh.GetText(), "xyz!");
    // A key with a symbol but no typed text, here shift, changes nothing and leaves the editor in
    // Editing.
    EXPECT_EQ(fresh.HandleKey(0xFFE1 /* shift */, ""), LineEditor::Outcome::Editing);
    EXPECT_EQ(fresh.GetText(), "xyz!");
}

// A path in UTF-8: the caret, BackSpace, Delete, Left and Right move over whole characters
// (2, 3 and 4 bytes); a byte that is not UTF-8 is kept and is one unit; the limit counts
// bytes and never lets a character in by halves.
TEST(LineEditorTest, InUtf8TheKeysMoveOverWholeCharactersAndKeepBytesThatAreNotUtf8) {
    using KeyPress = std::pair<std::uint32_t, std::string>;
    const KeyPress left{Key::kLeft, ""}, right{Key::kRight, ""}, home{Key::kHome, ""};
    const KeyPress back{Key::kBackSpace, ""}, del{Key::kDelete, ""};
    // Symbol 0 with text stands for plain typing of that text.
    const auto type = [](const char* text) { return KeyPress{0, text}; };
    // caret is a byte offset: in the first case "/d" plus a two-byte character plus "/" makes 5
    // bytes with the caret at the end, and in the limit case "abcd" with limit 5 refuses a
    // two-byte character rather than keep 1 of its 2 bytes.
    const struct {
        const char* name;
        std::string initial;
        std::size_t limit;
        std::vector<KeyPress> keys;
        std::string text;
        std::size_t caret;
    } cases[] = {
        {"types two-byte", "/d", 1023, {type("\xC3\xA9"), type("/")}, "/d\xC3\xA9/", 5},
        {"types Cyrillic, not a C1 control", "/", 1023, {type("\xD0\xB6\xC2\x85")}, "/\xD0\xB6", 3},
        {"left and right over two-byte", "a\xC3\xA9/", 1023, {left, left, back, right, right}, "\xC3\xA9/", 3},
        {"backspace over three-byte", "a\xE2\x82\xAC", 1023, {back}, "a", 1},
        {"delete over three-byte", "a\xE2\x82\xAC/", 1023, {home, right, del}, "a/", 1},
        {"left over four-byte", "\xF0\x9F\x98\x80", 1023, {left, type("x")}, "x\xF0\x9F\x98\x80", 1},
        {"backspace over four-byte", "x\xF0\x9F\x98\x80", 1023, {back}, "x", 1},
        {"bytes not UTF-8 kept when typing after them", "/\xE9/", 1023, {type("\xC3\xA9")}, "/\xE9/\xC3\xA9", 5},
        {"bytes not UTF-8 are single units", "/\xE9\x80/", 1023, {left, left, back, right}, "/\x80/", 2},
        {"a cut sequence is single bytes", "a\xE2\x82", 1023, {back, left}, "a\xE2", 1},
        {"overlong and surrogate forms are bytes", "\xC0\xAF\xED\xA0\x80", 1023, {back, back}, "\xC0\xAF\xED", 3},
        {"delete a lone byte", "\xFF/", 1023, {home, del}, "/", 0},
        {"limit counts bytes", "abc", 5, {type("\xC3\xA9"), type("x")}, "abc\xC3\xA9", 5},
        {"no half character at the limit", "abcd", 5, {type("\xC3\xA9")}, "abcd", 4},
        {"a long proposal is cut to whole characters", "abcd\xC3\xA9", 5, {}, "abcd", 4},
    };
    for (const auto& c : cases) {
        // With false, the initial text is not selected: in the first case typing is appended to
        // "/d" instead of replacing it.
        LineEditor editor(c.initial, c.limit, false, LineEditor::Encoding::kUtf8);
        for (const auto& [symbol, typed] : c.keys) editor.HandleKey(symbol, typed);
        EXPECT_EQ(editor.GetText(), c.text) << c.name;
        // The caret is checked after each case's keys, so a key that split a character would show
        // up here as an odd offset.
        EXPECT_EQ(editor.GetCaret(), c.caret) << c.name;
    }
}

}  // namespace
