/*
 * HandleKey maps each key to an outcome: Return, keypad Enter and Escape end editing, caret and
 * deletion keys act on the text, and other keys with typed text go through Insert at the caret.
 * UnitAt and UnitBefore give the byte length of the unit at or before a position, so moves and
 * deletions step over whole units.
 */
#include "platform/text/LineEditor.h"

#include "platform/text/Utf8.h"

namespace Text {

LineEditor::LineEditor(std::string text, std::size_t maxLength, bool selectAll, Encoding encoding)
    : mText(std::move(text)), mMaxLength(maxLength), mEncoding(encoding), mCaret(0), mAllSelected(selectAll) {
    if (mText.size() > mMaxLength) {
        // Keeps whole units while the next one still fits; in UTF-8 with maxLength 2, "aé" (three
        // bytes) is cut to "a" rather than to "a" plus half of é.
        std::size_t kept = 0;
        while (kept < mText.size() && kept + UnitAt(mText, kept) <= mMaxLength) kept += UnitAt(mText, kept);
        mText.resize(kept);
    }
    mCaret = mText.size();
}

std::size_t LineEditor::UnitAt(std::string_view text, std::size_t pos) const {
    return mEncoding == Encoding::kUtf8 ? DecodeUtf8(text, pos).length : 1;
}

std::size_t LineEditor::UnitBefore(std::size_t pos) const {
    return mEncoding == Encoding::kUtf8 ? pos - PreviousUtf8Unit(mText, pos) : 1;
}

bool LineEditor::IsControl(std::string_view unit) const {
    if (mEncoding == Encoding::kEightBit) {
        const auto byte = static_cast<unsigned char>(unit[0]);
        return byte < 0x20 || byte == 0x7F;
    }
    // C0, DEL and C1; a byte that is not UTF-8 is text (a file name may hold it).
    const Utf8Unit decoded = DecodeUtf8(unit, 0);
    const char32_t c = decoded.codePoint;
    // For example, U+0085 written as two bytes is a control, but a lone 0x85 byte is kept.
    return decoded.valid && (c < 0x20 || (c >= 0x7F && c < 0xA0));
}

void LineEditor::Insert(const std::string& typed) {
    for (std::size_t pos = 0; pos < typed.size();) {
        const std::string_view unit(typed.data() + pos, UnitAt(typed, pos));
        pos += unit.size();
        if (IsControl(unit)) continue;  // control characters are not text
        // Stops at the first unit that would pass maxLength, dropping it and everything after it;
        // a skipped control does not end the loop.
        if (mText.size() + unit.size() > mMaxLength) return;
        mText.insert(mCaret, unit);
        mCaret += unit.size();
    }
}

LineEditor::Outcome LineEditor::HandleKey(std::uint32_t keySymbol, const std::string& typed) {
    switch (keySymbol) {
        case Key::kReturn:
        case Key::kKeypadEnter: return Outcome::Confirmed;
        case Key::kEscape: return Outcome::Cancelled;
        case Key::kBackSpace:
            // With all selected, BackSpace and Delete clear the whole text rather than one unit.
            if (mAllSelected) {
                mText.clear();
                mCaret = 0;
            } else if (mCaret > 0) {
                const std::size_t length = UnitBefore(mCaret);
                mCaret -= length;
                mText.erase(mCaret, length);
            }
            break;
        case Key::kDelete:
            if (mAllSelected) {
                mText.clear();
                mCaret = 0;
            } else if (mCaret < mText.size()) {
                mText.erase(mCaret, UnitAt(mText, mCaret));
            }
            break;
        case Key::kLeft:
            // With all selected, Left goes to the start and Right to the end instead of stepping
            // one unit.
            if (!mAllSelected && mCaret > 0) mCaret -= UnitBefore(mCaret);
            if (mAllSelected) mCaret = 0;
            break;
        case Key::kRight:
            if (mCaret < mText.size()) mCaret += UnitAt(mText, mCaret);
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
    // Every key that leaves the switch ends select-all, even one that changed nothing.
    mAllSelected = false;
    return Outcome::Editing;
}

}  // namespace Text
