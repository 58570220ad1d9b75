#pragma once
// The bytes of the editors' font file (Liberation Sans Regular), built into the library.
// Read-only; any thread.

#include <cstddef>

namespace Text {
extern const unsigned char kEmbeddedSansFont[];
extern const std::size_t kEmbeddedSansFontSize;
}  // namespace Text
