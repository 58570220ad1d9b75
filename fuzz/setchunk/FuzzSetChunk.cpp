// Feeds arbitrary bytes to PluginCore::SetChunk, as a preset and as a bank, then
// builds a chunk again from whatever state resulted.
//
// Input layout: byte 0 bit 0 selects preset (1) or bank (0); bit 1 selects a
// one-program edition without a program bank (1) or a three-program edition
// with one (0). The remaining bytes are the chunk, handed over in a buffer of
// exactly that size so that any read beyond it is caught.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/plugin/ErrorDisplay.h"
#include "fuzz/setchunk/FuzzEdition.h"

namespace {

bool Discard(EditorCoreInterface*, const char*, const char*, int32_t, int32_t) { return true; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    SetErrorDisplayHandler(&Discard);
    const bool preset = (data[0] & 1) != 0;
    const bool single = (data[0] & 2) != 0;
    std::vector<char> chunk(data + 1, data + size);

    FuzzEdition edition(single ? 1 : 3, !single);
    std::unique_ptr<FuzzCore> core = edition.CreateCore();
    core->SetChunk(chunk.empty() ? nullptr : chunk.data(), static_cast<int32_t>(chunk.size()), preset);
    for (int32_t program = 0; program < core->GetNumPrograms(); ++program) {
        core->SetCurrentProgram(program);
    }
    void* out = nullptr;
    core->GetChunk(&out, preset);
    return 0;
}
