#pragma once
// The plug-in library's error exception and the result codes that pass between
// the host, the library and the plug-in. 16-bit codes, 0 is success.

#include <cstdint>
#include <exception>

namespace RtasErr {
constexpr int16_t kNoErr = 0;
constexpr int16_t kGroupNotCreated = -7003;    // NewPlugIn could not create its group
constexpr int16_t kRequestNotHandled = -7304;  // default answer of the request hook
constexpr int16_t kUnexpected = -7401;         // any failure without a code of its own
constexpr int16_t kBadIndex = -7405;           // a host index outside what exists
constexpr int16_t kBadChunk = -7406;           // a chunk record too short or too large
constexpr int16_t kNotOpen = -7407;            // the library is not open
}  // namespace RtasErr

// Thrown by library and plug-in code with a code the host understands.
class CDAEError : public std::exception {
public:
    explicit CDAEError(int16_t code) noexcept : mCode(code) {}
    int16_t GetCode() const noexcept { return mCode; }
    const char* what() const noexcept override { return "plug-in library error"; }

private:
    int16_t mCode;
};
