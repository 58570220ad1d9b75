#pragma once
// The state of a single-line text editor: the text (at most a given number
// of bytes), the caret, and whether all of it is selected (as it is when
// editing starts, so typing replaces it). Keys arrive as key symbols with the
// characters they type, in the editor's encoding.
//
// Encodings: the editors' 8-bit one (a byte is a character), or UTF-8 (the file system's
// text), where the caret, BackSpace, Delete, Left and Right move over whole characters
// and a byte that is not UTF-8 is a unit of its own, kept as it is (Utf8.h). Control
// characters are never inserted.
//
// Threads: GUI thread. No allocation beyond the text itself.
#include <cstdint>
#include <string>
#include <string_view>

namespace Text {

// Key symbols the editor understands (the X11 values).
namespace Key {
inline constexpr std::uint32_t kBackSpace = 0xFF08;
inline constexpr std::uint32_t kReturn = 0xFF0D;
inline constexpr std::uint32_t kEscape = 0xFF1B;
inline constexpr std::uint32_t kHome = 0xFF50;
inline constexpr std::uint32_t kLeft = 0xFF51;
inline constexpr std::uint32_t kRight = 0xFF53;
inline constexpr std::uint32_t kEnd = 0xFF57;
inline constexpr std::uint32_t kKeypadEnter = 0xFF8D;
inline constexpr std::uint32_t kDelete = 0xFFFF;
}  // namespace Key

class LineEditor {
public:
    enum class Outcome { Editing, Confirmed, Cancelled };
    enum class Encoding { kEightBit, kUtf8 };

    // selectAll: typing first replaces the text; otherwise the caret is at its end. A text
    // longer than maxLength is cut to it (in UTF-8, to the last whole unit that fits).
    LineEditor(std::string text, std::size_t maxLength, bool selectAll = true, Encoding encoding = Encoding::kEightBit);

    // typed: the characters the key produces (may be empty).
    Outcome HandleKey(std::uint32_t keySymbol, const std::string& typed);

    const std::string& GetText() const { return mText; }
    std::size_t GetCaret() const { return mCaret; }
    bool IsAllSelected() const { return mAllSelected; }

private:
    void Insert(const std::string& typed);
    // The length of the unit (a character, or a lone byte) of text at pos.
    std::size_t UnitAt(std::string_view text, std::size_t pos) const;
    std::size_t UnitBefore(std::size_t pos) const;
    bool IsControl(std::string_view unit) const;

    std::string mText;
    std::size_t mMaxLength;
    Encoding mEncoding;
    std::size_t mCaret;
    bool mAllSelected;
};

}  // namespace Text
