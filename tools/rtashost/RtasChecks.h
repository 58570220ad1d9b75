#pragma once
// The checks the headless RTAS host runs on one instance: audio through the render routine
// in host-sized blocks (output bit for bit equal to the input, nothing written past the
// block, the input left alone), the host controls (master bypass and the edition's discrete
// controls moved and read back), and the chunks (saved, restored and read back equal; a
// damaged record must not break the instance). Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/rtashost/RtasModule.h"
#include "tools/vsthost/TestSignal.h"

namespace RtasHost {

struct CheckResult {
    bool passed = false;
    std::string message;             // the first failure, or a summary
    std::vector<std::string> notes;  // findings that are no failure
};

// Host block sizes used when none are given: small, odd, the library's 4096, and longer.
std::vector<int32_t> DefaultBlockSizes();

// Input channel c of the instance is fed from input[c % input.size()]. Runs every block
// once with outputs starting as copies of the inputs and once without.
CheckResult RunAudio(RtasInstance& instance, const EffectTypeDescription& type, const VstHost::Audio& input,
                     const std::vector<int32_t>& blockSizes);

CheckResult RunControls(RtasInstance& instance, const EffectTypeDescription& type);

CheckResult RunChunks(RtasInstance& instance);

}  // namespace RtasHost
