#pragma once
// Saves and restores a plug-in's chunk (bank and preset) and checks that the state comes
// back: the chunk read after restoring equals the one saved. Also offers the plug-in a
// damaged chunk and an empty one, which must be refused without changing the state.
// Main thread only.

#include <string>

#include "tools/vsthost/PluginModule.h"

namespace VstHost {

struct ChunkCheckResult {
  bool passed = false;
  std::string message;  // the first failure, or a summary
};

ChunkCheckResult RunChunkCheck(const PluginModule& plugin);

}  // namespace VstHost
