#pragma once
// The editor window's size in pixels.

#include <cstdint>

struct EditorSize {
    int32_t width = 0;
    int32_t height = 0;
};
