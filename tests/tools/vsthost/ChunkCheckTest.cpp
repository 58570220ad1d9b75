/*
 * Checks that VstHost::RenumberObjectIds rewrites each archive object id to 1, 2, 3… in the order
 * the ids first appear, and rewrites the pointer attributes that name those ids to match. Every
 * other number is left as it is, and so are empty and cut-short ids. The result is that two saves
 * of one state compare byte for byte.
 */
#include "tools/vsthost/ChunkCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The function works on byte buffers, so the text goes through std::vector<char> both ways.
std::string Renumber(const std::string& text) {
    const auto out = VstHost::RenumberObjectIds(std::vector<char>(text.begin(), text.end()));
    return std::string(out.begin(), out.end());
}

TEST(ChunkCheck, ObjectIdsAreRenumberedInOrderOfAppearance) {
    // Leading zeros go as well: "0000000023" becomes "1". A pointer to 9, which no object in the
    // text carries, keeps its value.
    const struct {
        const char* given;
        const char* expected;
    } cases[] = {
        {"no archive at all 123", "no archive at all 123"},
        {"<obj id=\"0000000023\" name=\"a\">", "<obj id=\"1\" name=\"a\">"},
        {"<obj id=\"7\"><obj id=\"5\"><att type=\"ptr\">7</att><att type=\"ptr\">9</att>",
         "<obj id=\"1\"><obj id=\"2\"><att type=\"ptr\">1</att><att type=\"ptr\">9</att>"},
        {"<att name=\"n\" type=\"i\">23</att><obj id=\"23\">",  // only ids and pointers change
         "<att name=\"n\" type=\"i\">23</att><obj id=\"1\">"},
        {"<obj id=\"\">", "<obj id=\"\">"},
        {"<obj id=\"12", "<obj id=\"12"},  // cut short: left alone
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Renumber(c.given), c.expected) << c.given;
    }
    // Two saves of one state compare equal; a real change still shows.
    EXPECT_EQ(Renumber("<obj id=\"1\"><att>5</att>"), Renumber("<obj id=\"40\"><att>5</att>"));
    EXPECT_NE(Renumber("<obj id=\"1\"><att>5</att>"), Renumber("<obj id=\"40\"><att>6</att>"));
}

}  // namespace
