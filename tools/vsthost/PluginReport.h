#pragma once
// What a host sees of a plug-in, as text: names, unique ID, version, channels, flags,
// category, parameters (name, display text, label) and programs. Main thread only.

#include <cstdint>
#include <string>

#include "tools/vsthost/PluginModule.h"

namespace VstHost {

// The unique ID as four characters, first character from the most significant byte;
// characters outside printable ASCII show as '?'.
std::string FourCharText(int32_t id);

// The flag names of an effect record's flags, separated by spaces ("none" for 0).
std::string FlagNames(int32_t flags);

// The full report, one item per line.
std::string DescribePlugin(const PluginModule& plugin);

}  // namespace VstHost
