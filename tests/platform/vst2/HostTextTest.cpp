/*
 * Tests CopyHostText and ReadHostText, the bounded string helpers between effect and host. Copying
 * keeps at most bufferBytes - 1 characters and always ends them with a terminator inside the
 * buffer, while a zero size or a null destination writes nothing. Reading stops at a terminator or
 * at the limit, whichever comes first, and gives an empty string for null.
 */
#include "platform/vst2/HostText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct CopyCase {
    const char* text;
    std::size_t bufferBytes;
    const char* expected;
};

TEST(HostText, CopyAlwaysTerminatesAndNeverWritesPastTheBuffer) {
    const CopyCase cases[] = {
        {"", 8, ""},
        {"abc", 8, "abc"},
        {"abcdefg", 8, "abcdefg"},   // exactly fills: 7 characters + NUL
        {"abcdefgh", 8, "abcdefg"},  // one too many: cut, still terminated
        {"abcdefghijklmnop", 8, "abcdefg"},
        {"abc", 1, ""},
    };
    for (const CopyCase& c : cases) {
        char buffer[32];
        // Filling with 'X' exposes any byte written at or past bufferBytes.
        std::memset(buffer, 'X', sizeof buffer);
        Vst2::CopyHostText(buffer, c.text, c.bufferBytes);
        EXPECT_STREQ(buffer, c.expected) << c.text << " into " << c.bufferBytes;
        // Bytes from bufferBytes to the end must still be 'X'; for the 8-byte cases the terminator
        // lands at index 7 at the latest.
        for (std::size_t i = c.bufferBytes; i < sizeof buffer; ++i) {
            ASSERT_EQ(buffer[i], 'X') << "wrote past the buffer for " << c.text;
        }
    }
}

TEST(HostText, CopyIntoNothingWritesNothing) {
    char buffer[4] = {'X', 'X', 'X', 'X'};
    Vst2::CopyHostText(buffer, "abc", 0);
    EXPECT_EQ(std::string(buffer, 4), "XXXX");
    // A null destination is skipped without writing, even with a nonzero size.
    Vst2::CopyHostText(nullptr, "abc", 16);  // must not crash
}

TEST(HostText, ReadStopsAtTheLimitWithoutATerminator) {
    const char unterminated[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    // The limit of 4 stops the read before the unterminated end of the 6-byte array.
    EXPECT_EQ(Vst2::ReadHostText(unterminated, 4), "abcd");
    EXPECT_EQ(Vst2::ReadHostText("ab", 4), "ab");
    EXPECT_EQ(Vst2::ReadHostText(nullptr, 4), "");
}

}  // namespace
