/*
 * Table test of SplitString, which fills a vector with the pieces of a text cut at any of the
 * delimiter characters, and keeps empty pieces only when asked to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/system/SplitString.h"

struct SplitCase {
    const char* text;
    const char* delimiters;
    bool keepEmpty;
    std::vector<std::string> expected;
};

TEST(SplitString, Table) {
    const SplitCase cases[] = {
        {"a;;b;", ";", false, {"a", "b"}},
        {"a;;b;", ";", true, {"a", "", "b", ""}},
        {";", ";", false, {}},
        {";", ";", true, {"", ""}},
        {"", ";", true, {}},
        {nullptr, ";", true, {}},
        {"abc", ";", false, {"abc"}},
        {"a b,c", " ,", false, {"a", "b", "c"}},
        {"Off;0", ";", false, {"Off", "0"}},
    };
    for (const SplitCase& c : cases) {
        // The stale entry shows that SplitString replaces the vector's contents rather than
        // appending to them. ";" with keepEmpty gives one empty piece on each side of the
        // delimiter, while "" or null gives no pieces at all.
        std::vector<std::string> out = {"stale"};
        SplitString(c.text, c.delimiters, &out, c.keepEmpty);
        EXPECT_EQ(out, c.expected) << (c.text != nullptr ? c.text : "(null)") << " keep " << c.keepEmpty;
    }
}
