#pragma once
// Splits text at any of the delimiter characters into out (emptied first).
// Empty tokens are kept only when keepEmpty is set; a trailing delimiter then
// gives an empty last token. Null or empty text gives no token. Any thread.

#include <string>
#include <vector>

void SplitString(const char* text, const char* delimiters, std::vector<std::string>* out, bool keepEmpty);
