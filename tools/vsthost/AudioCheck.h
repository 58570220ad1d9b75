#pragma once
// Runs audio through a plug-in in host-sized blocks and checks that the output equals the
// input bit for bit (the suite's plug-ins pass audio through unchanged), that the plug-in
// leaves its input buffers alone and writes nothing past the block. Main thread only (it
// stands in for both of the host's threads, one call at a time).

#include <cstdint>
#include <string>
#include <vector>

#include "tools/vsthost/PluginModule.h"
#include "tools/vsthost/TestSignal.h"

namespace VstHost {

struct AudioRunSettings {
    double sampleRate = 48000.0;
    int32_t announcedBlockSize = 512;  // told to the plug-in with the block-size opcode
    std::vector<int32_t> blockSizes;   // host blocks, used in turn; may exceed the announced size
    bool inPlace = false;              // outputs share the input buffers
};

struct AudioRunResult {
    bool passed = false;
    int64_t blocks = 0;
    int64_t frames = 0;
    std::string message;  // the first failure, or a summary when passed
};

// The host block sizes used when none are given: the announced size, tiny and odd sizes,
// and sizes longer than the announced one.
std::vector<int32_t> DefaultBlockSizes(int32_t announcedBlockSize);

// Opens the plug-in's processing (sample rate, block size, mains on), runs input through it
// and closes processing again (mains off). Input channel c feeds plug-in input
// c % input.size(). Uses processReplacing when the plug-in can replace, else the
// accumulating process on zeroed outputs.
AudioRunResult RunAudio(const PluginModule& plugin, const Audio& input, const AudioRunSettings& settings);

}  // namespace VstHost
