#pragma once
// Copying texts into buffers that the host owns.

#include <cstddef>
#include <string_view>

namespace Vst2 {

// Writes at most bufferBytes - 1 characters of text into dest and always terminates it
// with a NUL, so a text that fills the buffer is cut rather than left unterminated.
// Nothing is written when dest is null or bufferBytes is 0. Never writes more than
// bufferBytes bytes. Any thread.
void CopyHostText(char* dest, std::string_view text, std::size_t bufferBytes) noexcept;

// Reads a NUL-terminated text from the host, looking at no more than maxBytes bytes
// (a missing terminator ends the text there). A null pointer gives the empty text.
std::string_view ReadHostText(const char* text, std::size_t maxBytes) noexcept;

}  // namespace Vst2
