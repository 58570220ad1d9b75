/*
 * Tests the memory helpers: CallocZeroed returns zero-filled storage that FreeMemory releases,
 * FreeMemory also takes null, and CopyBlock copies a count of bytes and returns that count.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "framework/win32/Memory.h"

TEST(Memory, CallocZeroedGivesZeroBytes) {
    auto* bytes = static_cast<unsigned char*>(CallocZeroed(33));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 33; ++i) {
        EXPECT_EQ(bytes[i], 0);
    }
    FreeMemory(bytes);
    FreeMemory(nullptr);
}

TEST(Memory, CopyBlockCopiesExactlyCountBytesAtAnyAlignment) {
    // Counts around 4 and 8 mix whole words with odd tails, and offsets 1 and 3 give unaligned
    // starts; the 0xEE fill exposes any byte written outside the range from offset to offset +
    // count.
    for (unsigned count : {0u, 1u, 3u, 4u, 7u, 8u, 13u}) {
        for (unsigned offset : {0u, 1u, 3u}) {
            unsigned char source[32];
            unsigned char destination[32];
            for (int i = 0; i < 32; ++i) {
                source[i] = static_cast<unsigned char>(i + 1);
                destination[i] = 0xEE;
            }
            EXPECT_EQ(CopyBlock(source + offset, destination + offset, count), count);
            for (unsigned i = 0; i < 32; ++i) {
                const bool inside = i >= offset && i < offset + count;
                EXPECT_EQ(destination[i], inside ? source[i] : 0xEE) << count << "/" << offset << "/" << i;
            }
        }
    }
}
