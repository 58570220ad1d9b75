// The headless host against the pass-through test plug-in, loaded as a host loads it;
// faults switched on in the plug-in must be caught by the host's checks.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/vst2/Opcodes.h"
#include "tools/vsthost/AudioCheck.h"
#include "tools/vsthost/ChunkCheck.h"
#include "tools/vsthost/PluginModule.h"
#include "tools/vsthost/PluginReport.h"
#include "tools/vsthost/WavInput.h"

namespace {

using VstHost::PluginModule;
using VstHost::SignalKind;

// Sets KVL_PASSTHROUGH_FAULT for the effects created while it lives.
class FaultScope {
public:
    // A null fault leaves the environment as it was, but the destructor unsets the variable either
    // way.
    explicit FaultScope(const char* fault) {
        if (fault != nullptr) {
            // The third argument 1 overwrites any value already set, so each case sees only its
            // own fault.
            setenv("KVL_PASSTHROUGH_FAULT", fault, 1);
        }
    }
    ~FaultScope() { unsetenv("KVL_PASSTHROUGH_FAULT"); }
};

// EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning void.
// The callers ASSERT on the returned pointer.
std::unique_ptr<PluginModule> LoadPassThrough() {
    std::string error;
    auto plugin = PluginModule::Load(KVL_PASSTHROUGH_PLUGIN, &error);
    EXPECT_TRUE(plugin) << error;
    return plugin;
}

TEST(PassThroughHost, ReportShowsWhatTheHostSees) {
    auto plugin = LoadPassThrough();
    ASSERT_TRUE(plugin);
    EXPECT_EQ(plugin->EntryName(), "VSTPluginMain");
    const std::string report = VstHost::DescribePlugin(*plugin);
    // Each fragment is searched for on its own, so the report's line order and its other lines are
    // free. 1802924148 is 'kvpt' read as a big-endian 32-bit number: 0x6B767074.
    for (const char* line : {"effect name: KVL Pass Through\n", "vendor: Halvane Audio Works\n",
                             "unique id: 'kvpt' (1802924148)\n", "inputs: 2\n", "outputs: 2\n",
                             "flags: 0x38 can-mono can-replacing program-chunks\n", "category: 3 (analysis)\n",
                             "  0: Level = 50 [%] value 0.5", "  0: Default\n", "1in1out=1 1in2out=-1 2in2out=1"}) {
        EXPECT_NE(report.find(line), std::string::npos) << line << "\nin\n" << report;
    }
}

TEST(PassThroughHost, EverySignalPassesBitForBitInAnyBlockSize) {
    auto plugin = LoadPassThrough();
    ASSERT_TRUE(plugin);
    for (SignalKind kind : VstHost::AllSignalKinds()) {
        // Two channels of 9000 frames at 48 kHz, run once with separate buffers and once in place.
        const auto input = VstHost::MakeSignal(kind, 2, 9000, 48000.0);
        for (bool inPlace : {false, true}) {
            VstHost::AudioRunSettings settings;
            settings.announcedBlockSize = 512;
            settings.inPlace = inPlace;
            const auto result = VstHost::RunAudio(*plugin, input, settings);
            EXPECT_TRUE(result.passed) << VstHost::SignalName(kind) << ": " << result.message;
            EXPECT_EQ(result.frames, 9000);
        }
    }
    // A mono signal feeds both inputs.
    VstHost::AudioRunSettings settings;
    // The sizes are used in order and the rest of the input still runs: 3005 = 3000 + 1 + 4,
    // giving the three blocks expected below.
    settings.blockSizes = {3000, 1};
    // One channel, fed to a plug-in that reports two inputs.
    const auto mono = VstHost::MakeSignal(SignalKind::Noise, 1, 3005, 48000.0);
    const auto result = VstHost::RunAudio(*plugin, mono, settings);
    EXPECT_TRUE(result.passed) << result.message;
    EXPECT_EQ(result.blocks, 3);  // 3000, 1, then the last 4 frames
}

TEST(PassThroughHost, AudioFaultsAreCaught) {
    // Each fault is paired with a signal that can show it. Negating silence would change nothing,
    // so negate runs on a sine, and flushing denormals only shows on a denormal signal.
    const struct {
        const char* fault;
        SignalKind signal;
        const char* message;
    } cases[] = {
        {"negate", SignalKind::Sine, "output 1 differs from the input"},
        {"silent", SignalKind::Silence, "output 0 differs from the input at frame 0"},
        {"overrun", SignalKind::Noise, "written past the end"},
        {"write-input", SignalKind::Sine, "input 0 was written"},
        {"flush-denormals", SignalKind::Denormal, "differs from the input at frame 0"},
    };
    for (const auto& c : cases) {
        // The fault must be in the environment before the effect is created, so the scope opens
        // first. It is declared before the plug-in, so it also ends after the plug-in is gone.
        FaultScope fault(c.fault);
        auto plugin = LoadPassThrough();
        ASSERT_TRUE(plugin);
        // {} runs with default AudioRunSettings.
        const auto result = VstHost::RunAudio(*plugin, VstHost::MakeSignal(c.signal, 2, 2000, 48000.0), {});
        EXPECT_FALSE(result.passed) << c.fault;
        EXPECT_NE(result.message.find(c.message), std::string::npos) << c.fault << ": " << result.message;
    }
}

TEST(PassThroughHost, ChunksComeBackAndChunkFaultsAreCaught) {
    const struct {
        const char* fault;
        bool passes;
        const char* message;
    } cases[] = {
        {nullptr, true, "saved and restored"},
        {"refuse-chunk", false, "bank chunk: the plug-in refused its own chunk"},
        {"accept-any-chunk", false, "bank chunk: an empty chunk was accepted"},
    };
    for (const auto& c : cases) {
        FaultScope fault(c.fault);
        auto plugin = LoadPassThrough();
        ASSERT_TRUE(plugin);
        const auto result = VstHost::RunChunkCheck(*plugin);
        // Both the verdict and the message are checked, so a failure for some other reason does
        // not count as the expected one.
        EXPECT_EQ(result.passed, c.passes) << result.message;
        EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
        // Only the plug-in that takes anything answers a damaged chunk as taken.
        EXPECT_EQ(result.notes.size(), c.fault != nullptr && std::string(c.fault) == "accept-any-chunk" ? 1u : 0u);
    }
}

TEST(PassThroughHost, ChunkCarriesTheState) {
    auto plugin = LoadPassThrough();
    ASSERT_TRUE(plugin);
    Vst2::AEffect* effect = plugin->Effect();
    // Set, save, change, restore: getting 0.25 back shows that the chunk carried the value and the
    // restore did not just keep the current one.
    effect->setParameter(effect, 0, 0.25f);
    void* data = nullptr;
    // In VST2 an index of 1 asks for a program chunk rather than a bank chunk. The return value is
    // the size, and data receives a pointer to the plug-in's buffer.
    const intptr_t size = plugin->Dispatch(Vst2::effGetChunk, 1, 0, &data);
    ASSERT_GT(size, 0);
    // The buffer belongs to the plug-in, so its bytes are copied before the state changes.
    std::string saved(static_cast<const char*>(data), static_cast<std::size_t>(size));
    effect->setParameter(effect, 0, 0.75f);
    // effSetChunk takes the size in its value argument; 1 means the chunk was taken.
    EXPECT_EQ(plugin->Dispatch(Vst2::effSetChunk, 1, size, saved.data()), 1);
    EXPECT_EQ(effect->getParameter(effect, 0), 0.25f);
}

TEST(PassThroughHost, LoadFailuresAreReported) {
    std::string error;
    EXPECT_FALSE(PluginModule::Load("/nonexistent/plug.so", &error));
    bool noEffect = true;
    // The third argument tells whether the library loaded but gave no effect; a file that cannot
    // be loaded must leave it false.
    EXPECT_FALSE(PluginModule::Load("/nonexistent/plug.so", &error, &noEffect));
    EXPECT_NE(error.find("cannot load"), std::string::npos) << error;
    EXPECT_FALSE(noEffect);  // a missing file is an error, not an edition without a core
    {
        // This fault makes the entry point return no effect, which Load must report with noEffect
        // set to true.
        FaultScope fault("no-effect");
        bool noEffect = false;
        EXPECT_FALSE(PluginModule::Load(KVL_PASSTHROUGH_PLUGIN, &error, &noEffect));
        EXPECT_NE(error.find("returned no effect"), std::string::npos) << error;
        EXPECT_TRUE(noEffect);
    }
}

// A temporary file name, removed when the scope ends.
class TempPath {
public:
    // The process id keeps test processes that run at the same time off one file. gtest's TempDir
    // ends with a separator, so plain concatenation is enough.
    explicit TempPath(const char* suffix)
        : mPath(std::string(::testing::TempDir()) + "kvl_vsthost_" + std::to_string(getpid()) + suffix) {}
    ~TempPath() { std::remove(mPath.c_str()); }
    const std::string& Get() const { return mPath; }

private:
    std::string mPath;
};

TEST(PassThroughHost, WavFilesRunThroughThePlugIn) {
    TempPath path(".wav");
    // Four stereo frames, interleaved left then right. NaN, the denormal 1e-40, infinity and -0.0
    // are the values a lossy path would change.
    const float frames[] = {
        0.5f,  -0.5f, std::numeric_limits<float>::quiet_NaN(), 1e-40f, std::numeric_limits<float>::infinity(), -0.0f,
        0.25f, 0.125f};
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.Get().c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    // sf_writef_float counts frames, not samples: 4 frames of 2 channels use all 8 values.
    ASSERT_EQ(sf_writef_float(file, frames, 4), 4);
    sf_close(file);

    VstHost::WavData wav;
    std::string error;
    ASSERT_TRUE(VstHost::ReadWav(path.Get(), &wav, &error)) << error;
    EXPECT_EQ(wav.sampleRate, 44100.0);
    ASSERT_EQ(wav.channels.size(), 2u);
    // channels is indexed channel first, then frame. Frame 1 left is NaN, and frame 2 right is
    // -0.0, whose sign bit must survive the read.
    EXPECT_EQ(wav.channels[0][0], 0.5f);
    EXPECT_EQ(wav.channels[1][0], -0.5f);
    EXPECT_TRUE(std::isnan(wav.channels[0][1]));
    EXPECT_TRUE(std::signbit(wav.channels[1][2]));

    auto plugin = LoadPassThrough();
    ASSERT_TRUE(plugin);
    VstHost::AudioRunSettings settings;
    // Blocks of 3 over 4 frames leave a last block of 1.
    settings.blockSizes = {3};
    const auto result = VstHost::RunAudio(*plugin, wav.channels, settings);
    EXPECT_TRUE(result.passed) << result.message;
}

TEST(PassThroughHost, UnreadableAudioFilesAreRefused) {
    TempPath path(".wav");
    FILE* file = std::fopen(path.Get().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // A RIFF tag with no valid header after it, so the file exists but cannot be read as WAV.
    std::fputs("RIFF not really", file);
    std::fclose(file);
    VstHost::WavData wav;
    std::string error;
    EXPECT_FALSE(VstHost::ReadWav(path.Get(), &wav, &error));
    // error holds the message from the last failed read, the missing file.
    EXPECT_FALSE(VstHost::ReadWav("/nonexistent.wav", &wav, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
