#pragma once
// One host meter that an edition asks the RTAS adapter to declare.

#include <cstdint>
#include <string>

struct HostMeterRecord {
    int32_t meterId = 0;  // handed to PluginCore::GetHostMeterValue
    int32_t kind = 0;     // 0, 1 or 2
    int32_t flag = 0;     // 0 or 1
    std::string name;
};
