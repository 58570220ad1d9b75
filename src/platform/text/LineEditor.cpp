#include "platform/text/LineEditor.h"

namespace Text {

LineEditor::LineEditor(std::string text, std::size_t maxLength, bool selectAll)
    : mText(std::move(text)), mMaxLength(maxLength), mCaret(0), mAllSelected(selectAll) {
    if (mText.size() > mMaxLength) mText.resize(mMaxLength);
    mCaret = mText.size();
}

void LineEditor::Insert(const std::string& typed) {
    for (char c : typed) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) continue;  // control characters are not text
        if (mText.size() >= mMaxLength) return;
        mText.insert(mCaret, 1, c);
        ++mCaret;
    }
}

LineEditor::Outcome LineEditor::HandleKey(std::uint32_t keySymbol, const std::string& typed) {
    switch (keySymbol) {
        case Key::kReturn:
        case Key::kKeypadEnter: return Outcome::Confirmed;
        case Key::kEscape: return Outcome::Cancelled;
        case Key::kBackSpace:
            if (mAllSelected) {
                mText.clear();
                mCaret = 0;
            } else if (mCaret > 0) {
                mText.erase(--mCaret, 1);
            }
            break;
        case Key::kDelete:
            if (mAllSelected) {
                mText.clear();
                mCaret = 0;
            } else if (mCaret < mText.size()) {
                mText.erase(mCaret, 1);
            }
            break;
        case Key::kLeft:
            if (!mAllSelected && mCaret > 0) --mCaret;
            if (mAllSelected) mCaret = 0;
            break;
        case Key::kRight:
            if (mCaret < mText.size()) ++mCaret;
            if (mAllSelected) mCaret = mText.size();
            break;
        case Key::kHome: mCaret = 0; break;
        case Key::kEnd: mCaret = mText.size(); break;
        default:
            if (typed.empty()) return Outcome::Editing;  // modifiers and the like
            if (mAllSelected) {
                mText.clear();
                mCaret = 0;
            }
            mAllSelected = false;
            Insert(typed);
            return Outcome::Editing;
    }
    mAllSelected = false;
    return Outcome::Editing;
}

}  // namespace Text
