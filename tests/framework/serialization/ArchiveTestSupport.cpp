/*
 * Replaces generated object ids in archive text so saved texts compare.
 */
#include "ArchiveTestSupport.h"

#include <regex>

namespace ArchiveTest {

std::string MaskIds(const std::string& text) {
    return std::regex_replace(text, std::regex("<obj id=\"[0-9]+\""), "<obj id=\"ID\"");
}

}  // namespace ArchiveTest
