// What a plug-in reports about the chunks the host damages on purpose is noted as expected
// and kept off standard error.

#include <gtest/gtest.h>

#include <string>

#include "tools/vsthost/ChunkCheck.h"
#include "tools/vsthost/PluginModule.h"
#include "tools/vsthost/StderrCapture.h"

namespace {

TEST(ChunkMessages, TheMessagesOnDamagedChunksAreNotedAsExpected) {
    std::string error;
    auto plugin = VstHost::PluginModule::Load(KVL_EDITOR_TEST_PLUGIN, &error);
    ASSERT_TRUE(plugin) << error;
    plugin->Dispatch(0 /* open */);
    VstHost::StderrCapture outer;
    const auto result = VstHost::RunChunkCheck(*plugin);
    const std::string leaked = outer.Finish();
    EXPECT_TRUE(result.passed) << result.message;
    EXPECT_EQ(leaked, "");
    bool noted = false;
    for (const std::string& note : result.notes) {
        if (note.rfind("expected: the plug-in's message on the damaged bank chunk: ", 0) == 0) noted = true;
    }
    EXPECT_TRUE(noted);
}

TEST(ChunkMessages, CaptureGivesBackWhatWasWritten) {
    VstHost::StderrCapture capture;
    std::fputs("to standard error\n", stderr);
    EXPECT_EQ(capture.Finish(), "to standard error\n");
    EXPECT_EQ(capture.Finish(), "");
}

}  // namespace
