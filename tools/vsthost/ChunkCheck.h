#pragma once
// Saves and restores a plug-in's chunk (bank and preset) and checks that the state comes
// back: the chunk read after restoring equals the one saved. Also offers the plug-in an
// empty chunk, which must be refused, and a damaged one, whose acceptance is noted; neither
// may change the state.
// Main thread only.

#include <string>
#include <vector>

#include "tools/vsthost/PluginModule.h"

namespace VstHost {

struct ChunkCheckResult {
    bool passed = false;
    std::string message;             // the first failure, or a summary
    std::vector<std::string> notes;  // findings that are no failure
};

ChunkCheckResult RunChunkCheck(const PluginModule& plugin);

// The chunk with the object ids of our settings archives ('<obj id="N"' and pointer
// attributes naming them) renumbered 1, 2, ... in order of appearance, since every save
// numbers its objects anew. Anything else is returned unchanged.
std::vector<char> RenumberObjectIds(const std::vector<char>& chunk);

}  // namespace VstHost
