/*
 * Thin wrappers over calloc and free, plus a byte copy that moves four bytes at a time.
 */
#include "framework/win32/Memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

void* CallocZeroed(unsigned n) { return std::calloc(1, n); }

void FreeMemory(void* pointer) { std::free(pointer); }

unsigned CopyBlock(const void* source, void* destination, unsigned count) {
    const unsigned char* from = static_cast<const unsigned char*>(source);
    unsigned char* to = static_cast<unsigned char*>(destination);
    const unsigned words = count / 4;
    for (unsigned i = 0; i < words; ++i) {
        uint32_t word;  // memcpy: the addresses need not be aligned
        std::memcpy(&word, from + 4 * i, 4);
        std::memcpy(to + 4 * i, &word, 4);
    }
    // The tail covers count % 4 bytes: count 10 copies two words (bytes 0 to 7), then bytes 8 and
    // 9.
    for (unsigned i = words * 4; i < count; ++i) {
        to[i] = from[i];
    }
    return count;
}
