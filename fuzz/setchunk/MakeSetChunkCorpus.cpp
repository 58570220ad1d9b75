// Writes the seed corpus of fuzz_setchunk: chunks that the core itself builds
// (presets and banks, one- and three-program editions), each prefixed with the
// fuzzer's selector byte. Usage: fuzz_setchunk_corpus <directory>

#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz/setchunk/FuzzEdition.h"

namespace {

void WriteSeed(const std::string& path, char selector, const void* data, int32_t size) {
    std::ofstream file(path, std::ios::binary);
    file.put(selector);
    file.write(static_cast<const char*>(data), size);
}

void WriteSeeds(const std::string& directory, bool single) {
    FuzzEdition edition(single ? 1 : 3, !single);
    auto core = edition.CreateCore();
    for (int32_t program = 0; program < core->GetNumPrograms(); ++program) {
        core->SetCurrentProgram(program);
        core->mState.mCount = 10 + program;
        core->mState.mGain = -3.25 * program;
        core->mState.mLabel = "program " + std::to_string(program);
    }
    const char base = single ? 2 : 0;
    const std::string prefix = directory + (single ? "/single-" : "/bank-");
    void* data = nullptr;
    int32_t size = core->GetChunk(&data, true);
    WriteSeed(prefix + "preset.chunk", static_cast<char>(base | 1), data, size);
    size = core->GetChunk(&data, false);
    WriteSeed(prefix + "bank.chunk", base, data, size);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    WriteSeeds(argv[1], false);
    WriteSeeds(argv[1], true);
    return 0;
}
