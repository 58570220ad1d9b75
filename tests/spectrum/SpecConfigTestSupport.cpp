/*
 * Edits configuration text by locating `from` once with std::string::find; a miss records a
 * non-fatal EXPECT failure and returns the text unaltered.
 */
#include "SpecConfigTestSupport.h"

#include <gtest/gtest.h>

namespace SpecConfigTest {

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t pos = text.find(from);
    EXPECT_NE(pos, std::string::npos) << "missing: " << from;
    if (pos != std::string::npos) text.replace(pos, from.size(), to);
    return text;
}

}  // namespace SpecConfigTest
