#pragma once
// One input/output configuration of an edition: channel counts, inputs then
// outputs. An edition lists its configurations in order of preference.

#include <cstdint>

struct IOConfig {
    int32_t inputs = 0;
    int32_t outputs = 0;

    friend bool operator==(const IOConfig&, const IOConfig&) = default;
};
