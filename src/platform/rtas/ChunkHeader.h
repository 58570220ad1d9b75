#pragma once
// A chunk record as the library stores it with the host's project: a 56-byte
// header (total size first) followed by the chunk's data. A record is always
// handed around as one contiguous block of at least kChunkHeaderSize bytes whose
// size field the library has checked against the block it holds.

#include <cstddef>
#include <cstdint>

struct ChunkRecordHeader {
    int32_t size = 0;  // header plus data, in bytes
    int32_t version = 1;
    int32_t manufacturerId = 0;
    int32_t typeId = 0;  // plug-in ID of the effect type
    int32_t chunkId = 0;
    int32_t reserved = 0;
    char name[32] = {};  // NUL-terminated
};

constexpr int32_t kChunkHeaderSize = 56;
static_assert(sizeof(ChunkRecordHeader) == kChunkHeaderSize, "chunk header layout");

// The data of a record starts right after the header.
inline uint8_t* ChunkData(ChunkRecordHeader* record) { return reinterpret_cast<uint8_t*>(record) + kChunkHeaderSize; }
inline const uint8_t* ChunkData(const ChunkRecordHeader* record) {
    return reinterpret_cast<const uint8_t*>(record) + kChunkHeaderSize;
}
