#include "tools/vsthost/ChunkCheck.h"

#include <string>
#include <vector>

#include "platform/vst2/Opcodes.h"

namespace VstHost {
namespace {

// Reads a chunk; empty when the plug-in gives none. The bytes are copied at once: the
// plug-in's buffer is only valid until its next call.
std::vector<char> ReadChunk(const PluginModule& plugin, bool preset) {
  void* data = nullptr;
  const intptr_t size = plugin.Dispatch(Vst2::effGetChunk, preset ? 1 : 0, 0, &data);
  if (size <= 0 || data == nullptr) {
    return {};
  }
  const char* bytes = static_cast<const char*>(data);
  return std::vector<char>(bytes, bytes + size);
}

intptr_t WriteChunk(const PluginModule& plugin, bool preset, std::vector<char> bytes) {
  return plugin.Dispatch(Vst2::effSetChunk, preset ? 1 : 0, static_cast<intptr_t>(bytes.size()),
                         bytes.empty() ? nullptr : bytes.data());
}

std::string CheckOne(const PluginModule& plugin, bool preset) {
  const std::string kind = preset ? "preset" : "bank";
  const std::vector<char> saved = ReadChunk(plugin, preset);
  if (saved.empty()) {
    return kind + " chunk: the plug-in gave none";
  }
  if (WriteChunk(plugin, preset, saved) == 0) {
    return kind + " chunk: the plug-in refused its own chunk";
  }
  if (ReadChunk(plugin, preset) != saved) {
    return kind + " chunk: restoring it did not give the same chunk back";
  }
  std::vector<char> damaged(saved.begin(), saved.begin() + static_cast<long>(saved.size() / 2));
  damaged.insert(damaged.begin(), {'\x01', '\xff', 'x'});
  if (WriteChunk(plugin, preset, damaged) != 0) {
    return kind + " chunk: a damaged chunk was accepted";
  }
  if (WriteChunk(plugin, preset, {}) != 0) {
    return kind + " chunk: an empty chunk was accepted";
  }
  if (ReadChunk(plugin, preset) != saved) {
    return kind + " chunk: a refused chunk changed the state";
  }
  return {};
}

}  // namespace

ChunkCheckResult RunChunkCheck(const PluginModule& plugin) {
  ChunkCheckResult result;
  if ((plugin.Effect()->flags & Vst2::effFlagsProgramChunks) == 0) {
    result.passed = true;
    result.message = "programs are not chunks; nothing to check";
    return result;
  }
  for (bool preset : {false, true}) {
    const std::string failure = CheckOne(plugin, preset);
    if (!failure.empty()) {
      result.message = failure;
      return result;
    }
  }
  result.passed = true;
  result.message = "bank and preset chunks saved and restored; damaged and empty chunks refused";
  return result;
}

}  // namespace VstHost
