#pragma once
// One meter that a process declares to the host: what the host shows next to
// its own channel meters. Values are 32-bit integers, full scale 2^31.

#include <cstdint>
#include <string>

struct HostMeterDescription {
    std::string name;
    int32_t kind = 0;
    int32_t flag = 0;
};
