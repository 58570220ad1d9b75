#pragma once
// Four-character codes: message classes and codes, parameter, plug-in and
// chunk identifiers. The first character sits in the most significant byte;
// codes are stored and compared as signed 32-bit integers.

#include <cstdint>

constexpr int32_t FourCharCode(const char (&text)[5]) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
                                static_cast<uint32_t>(static_cast<unsigned char>(text[3])));
}
