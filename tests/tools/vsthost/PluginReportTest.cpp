/*
 * Checks two text helpers. FourCharText reads a 32-bit id from its most significant byte down and
 * shows non-printable bytes as '?'. FlagNames names the set flags in order, gives "none" for zero
 * and prints unnamed bits in hex.
 */
#include "tools/vsthost/PluginReport.h"

#include <gtest/gtest.h>

#include "platform/vst2/AEffect.h"

namespace {

TEST(PluginReport, FourCharTextReadsTheMostSignificantByteFirst) {
    const struct {
        int32_t id;
        const char* text;
    } cases[] = {
        {0x37383763, "787c"},
        {0x31373832, "1782"},
        {static_cast<int32_t>(0x8041FF00u), "?A??"},
        {0, "????"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VstHost::FourCharText(c.id), c.text);
    }
}

TEST(PluginReport, FlagNames) {
    EXPECT_EQ(VstHost::FlagNames(0), "none");
    EXPECT_EQ(VstHost::FlagNames(Vst2::effFlagsCanReplacing | Vst2::effFlagsProgramChunks),
              "can-replacing program-chunks");
    // Bit 9 has no name here, so it shows up as its hex value after the named flag.
    EXPECT_EQ(VstHost::FlagNames(Vst2::effFlagsHasEditor | (1 << 9)), "has-editor other:0x200");
}

}  // namespace
