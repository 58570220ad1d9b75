/*
 * Bounds the reading and writing of NUL-terminated host texts.
 */
#include "platform/vst2/HostText.h"

#include <cstring>

namespace Vst2 {

void CopyHostText(char* dest, std::string_view text, std::size_t bufferBytes) noexcept {
    if (dest == nullptr || bufferBytes == 0) {
        return;
    }
    // One byte is kept for the NUL: 30 characters into 25 bytes copies 24 of them and writes the
    // NUL at dest[24].
    const std::size_t count = text.size() < bufferBytes - 1 ? text.size() : bufferBytes - 1;
    if (count > 0) {
        std::memcpy(dest, text.data(), count);
    }
    dest[count] = '\0';
}

std::string_view ReadHostText(const char* text, std::size_t maxBytes) noexcept {
    if (text == nullptr) {
        return {};
    }
    return std::string_view(text, strnlen(text, maxBytes));
}

}  // namespace Vst2
