/*
 * Splits a C string in one pass, cutting at each character found in the delimiter set.
 */
#include "framework/system/SplitString.h"

#include <cstring>

void SplitString(const char* text, const char* delimiters, std::vector<std::string>* out, bool keepEmpty) {
    if (out == nullptr) {
        return;
    }
    out->clear();
    if (text == nullptr || text[0] == '\0') {
        return;
    }
    const char* set = delimiters != nullptr ? delimiters : "";
    const char* tokenStart = text;
    const char* p = text;
    for (; *p != '\0'; ++p) {
        if (std::strchr(set, *p) == nullptr) {
            continue;
        }
        if (p > tokenStart || keepEmpty) {
            out->emplace_back(tokenStart, p);
        }
        tokenStart = p + 1;
    }
    // "a,,b," split at "," gives a and b; with keepEmpty it gives a, "", b and "".
    if (p > tokenStart || keepEmpty) {
        out->emplace_back(tokenStart, p);
    }
}
