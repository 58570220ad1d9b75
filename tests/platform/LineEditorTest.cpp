#include "platform/text/LineEditor.h"

#include <gtest/gtest.h>

namespace {

using Text::LineEditor;
namespace Key = Text::Key;

TEST(LineEditorTest, TypingReplacesTheInitialSelection) {
    LineEditor editor("-12.0", 64);
    EXPECT_TRUE(editor.IsAllSelected());
    editor.HandleKey('3', "3");
    editor.HandleKey('.', ".");
    editor.HandleKey('5', "5");
    EXPECT_EQ(editor.GetText(), "3.5");
    editor.HandleKey(Key::kLeft, "");
    editor.HandleKey(Key::kBackSpace, "");
    EXPECT_EQ(editor.GetText(), "35");
    editor.HandleKey(Key::kHome, "");
    editor.HandleKey(Key::kDelete, "");
    EXPECT_EQ(editor.GetText(), "5");
    EXPECT_EQ(editor.HandleKey(Key::kReturn, "\r"), LineEditor::Outcome::Confirmed);
    EXPECT_EQ(editor.HandleKey(Key::kEscape, "\x1b"), LineEditor::Outcome::Cancelled);
}

TEST(LineEditorTest, KeepsAtMostTheLimitAndNoControlCharacters) {
    LineEditor editor(std::string(70, 'a'), 64);
    EXPECT_EQ(editor.GetText().size(), 64u);
    editor.HandleKey(Key::kEnd, "");
    editor.HandleKey('b', "b");
    EXPECT_EQ(editor.GetText().size(), 64u);
    LineEditor fresh("", 4);
    fresh.HandleKey('x',
                    "x\t\x7f"
                    "yz!");
    EXPECT_EQ(fresh.GetText(), "xyz!");
    EXPECT_EQ(fresh.HandleKey(0xFFE1 /* shift */, ""), LineEditor::Outcome::Editing);
    EXPECT_EQ(fresh.GetText(), "xyz!");
}

}  // namespace
