// Host state loads kept for the editor: in the host's order, later program changes and
// chunks of the same kind replacing the ones directly before them.
#include "hosts/vst/effect/HostStateLoads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using VstAdapter::HostStateLoad;
using VstAdapter::HostStateLoads;

// "p<n>" for a program change, "b:<text>" / "s:<text>" for a bank / preset chunk.
std::vector<std::string> Describe(const std::vector<HostStateLoad>& loads) {
    std::vector<std::string> out;
    for (const HostStateLoad& load : loads) {
        if (load.kind == HostStateLoad::Kind::kProgram) {
            out.push_back("p" + std::to_string(load.program));
        } else {
            out.push_back(std::string(load.isPreset ? "s:" : "b:") + std::string(load.bytes.begin(), load.bytes.end()));
        }
    }
    return out;
}

TEST(HostStateLoads, KeepTheHostsOrderAndOnlyWhatStillCounts) {
    HostStateLoads loads;
    EXPECT_TRUE(loads.IsEmpty());
    EXPECT_EQ(loads.GetLastProgram(), -1);
    loads.AddProgram(1);
    loads.AddProgram(2);  // replaces 1
    loads.AddChunk("bank1", 5, false);
    loads.AddChunk("bank2", 5, false);  // replaces bank1
    loads.AddChunk("pre1", 4, true);    // a preset after a bank: both count
    loads.AddProgram(0);
    loads.AddChunk(nullptr, 0, true);  // an empty chunk is kept (the core refuses it)
    EXPECT_FALSE(loads.IsEmpty());
    EXPECT_EQ(loads.GetLastProgram(), 0);
    EXPECT_EQ(Describe(loads.TakeAll()), (std::vector<std::string>{"p2", "b:bank2", "s:pre1", "p0", "s:"}));
    EXPECT_TRUE(loads.IsEmpty());
    EXPECT_TRUE(loads.TakeAll().empty());
}

}  // namespace
