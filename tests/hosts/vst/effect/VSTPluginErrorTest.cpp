// The VST effect when its core fails: what the host is answered and what the
// user is told, for the chunk, sample rate, block size, suspend and resume; and the
// line on stderr for a failure the host is not told of.

#include <gtest/gtest.h>

#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/meta/VSTPluginMetaClassInterface.h"
#include "hosts/vst/QuietHost.h"
#include "hosts/vst/effect/VSTPlugin.h"
#include "hosts/vst/effect/VstEntry.h"
#include "platform/vst2/Opcodes.h"
#include "support/ErrorRecorder.h"
#include "support/TestCore.h"
#include "support/TestMetaClass.h"

namespace {

using Vst2::AEffect;

}  // namespace

// gtest uses this PrintTo to print a ShownError, so a failing comparison of error lists shows each
// entry as {caption, message, number, severity}.
void PrintTo(const ShownError& e, std::ostream* out) {
    *out << "{\"" << e.caption << "\", \"" << e.message << "\", " << e.number << ", " << e.severity << "}";
}

namespace {

// Chooses what FailingCore's operations throw. None lets every call through, OutOfMemory throws
// std::bad_alloc and Other a std::runtime_error; the tests expect the effect to show a different
// caption for each of the two.
enum class Failure { None, OutOfMemory, Other };

// A core whose host-facing operations fail as the test chooses.
class FailingCore : public TestCore {
public:
    using TestCore::TestCore;
    // Set by the test between calls and read by Fail on every overridden call, so a failure stays
    // in force until the test sets None again.
    Failure mFailure = Failure::None;

    // Fail runs before the base call, so a throw leaves no saved data behind; the effect must then
    // answer the host 0 and null its data pointer.
    int32_t GetChunk(void** data, bool preset) override {
        Fail();
        return TestCore::GetChunk(data, preset);
    }
    void SetSampleRate(float rate) override {
        Fail();
        TestCore::SetSampleRate(rate);
    }
    void SetBlockSize(int32_t size) override {
        Fail();
        TestCore::SetBlockSize(size);
    }
    void Suspend() override {
        Fail();
        TestCore::Suspend();
    }
    void Resume() override {
        Fail();
        TestCore::Resume();
    }
    float GetParameter(const ParameterDescriptor& descriptor) override {
        Fail();
        return TestCore::GetParameter(descriptor);
    }
    // Throws before TestCore writes any output. The audio-thread test expects this failure to stay
    // silent during processReplacing and to be reported only by a later dispatcher call.
    void Process(float** inputs, float** outputs, int32_t frames, bool accumulate, ProcessMode mode) override {
        Fail();
        TestCore::Process(inputs, outputs, frames, accumulate, mode);
    }

private:
    // Checked once per call and throws again on every call while mFailure is set. With None it
    // returns, and the override goes on into TestCore.
    void Fail() const {
        if (mFailure == Failure::OutOfMemory) throw std::bad_alloc();
        if (mFailure == Failure::Other) throw std::runtime_error("core failure");
    }
};

// The edition handed out by the factory in these tests. Its only core is a FailingCore, with the
// single stereo configuration {2, 2}.
class FailingMetaClass : public VstPluginMetaClassBase<TestMetaClass> {
public:
    FailingMetaClass() : VstPluginMetaClassBase<TestMetaClass>(TestMetaClassSettings{}) {}
    PluginCore* CreateCore(PluginPlatform* platform, const IOConfig& config) override {
        return new FailingCore(platform, config);
    }
    void GetIOConfigurations(std::vector<IOConfig>& configs) override { configs = {{2, 2}}; }
    int32_t GetPlugCategory() override { return 3; }
    int32_t GetUniqueID() override { return 0x31373832; }
};

// Installed by SetUp before CreateVstEffect, because the effect asks the factory for its meta
// class while it is being created.
HVWPluginMetaClass* CreateFailingMetaClass() { return new FailingMetaClass(); }

class VSTPluginErrors : public ::testing::Test {
protected:
    void SetUp() override {
        HVWPluginMetaClass::SetFactory(&CreateFailingMetaClass);
        mEffect = VstAdapter::CreateVstEffect(&QuietHost);
        ASSERT_NE(mEffect, nullptr);
    }
    void TearDown() override {
        // The failure is cleared first so that closing the effect does not itself run into a
        // thrown failure.
        Core().mFailure = Failure::None;
        Dispatch(Vst2::effClose);
        HVWPluginMetaClass::SetFactory(nullptr);
    }
    // Always passes index 0. The chunk test calls the dispatcher directly, because there the index
    // carries the preset flag.
    intptr_t Dispatch(int32_t opcode, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f) {
        return mEffect->dispatcher(mEffect, opcode, 0, value, ptr, opt);
    }
    VstAdapter::VSTPlugin& Plugin() {
        return *static_cast<VstAdapter::VSTPlugin*>(Vst2::AudioEffect::FromRecord(mEffect));
    }
    // The static_cast holds because the factory installed in SetUp only ever creates FailingCore.
    FailingCore& Core() { return *static_cast<FailingCore*>(Plugin().GetCore()); }

    // Collects what the effect shows the user. Each case clears the list before it starts, so
    // messages from earlier cases do not count.
    ErrorRecorder mErrors;
    AEffect* mEffect = nullptr;
};

// The core's own save failure and a core that throws: the host gets 0 and no
// data, the user one message.
TEST_F(VSTPluginErrors, GetChunkFailureAnswersZeroWithoutDataAndTellsTheUser) {
    // saveThrows makes TestCore's own save fail while mFailure stays None. The other two cases
    // throw from Fail before the save is reached.
    const struct {
        const char* what;
        Failure failure;
        bool saveThrows;
        ShownError message;
    } cases[] = {
        // The core reports its own failure (its text ends with a full stop) ...
        {"save fails", Failure::None, true, {"Unable to save settings.", "An unknown error occurred.", 0, 2}},
        // ... the effect what escapes the core.
        {"out of memory",
         Failure::OutOfMemory,
         false,
         {"There is insufficient memory available to save settings.", "", 0, 2}},
        {"core throws", Failure::Other, false, {"Unable to save settings.", "An unknown error occurred", 0, 2}},
    };
    for (const auto& c : cases) {
        mErrors.mErrors.clear();
        Core().mFailure = c.failure;
        Core().mSaveThrows = c.saveThrows;
        // Both the bank chunk (0) and the preset chunk (1) are asked for, so each case expects its
        // message twice.
        for (intptr_t preset : {0, 1}) {
            int marker = 0;
            // data starts out pointing at a local marker, so finding it null afterwards proves the
            // effect cleared it rather than leaving it untouched.
            void* data = &marker;
            EXPECT_EQ(mEffect->dispatcher(mEffect, Vst2::effGetChunk, static_cast<int32_t>(preset), 0, &data, 0.0f), 0)
                << c.what;
            EXPECT_EQ(data, nullptr) << c.what;
        }
        EXPECT_EQ(mErrors.mErrors, (std::vector<ShownError>{c.message, c.message})) << c.what;
    }
}

TEST_F(VSTPluginErrors, SampleRateAndBlockSizeFailuresAreReportedAndKeepTheToldValue) {
    const struct {
        Failure failure;
        const char* caption;
    } cases[] = {{Failure::OutOfMemory, "There is insufficient memory available."},
                 {Failure::Other, "An unknown error has occurred."}};
    // The values change between cases (48000 then 49000, 256 then 512). If the second case
    // repeated the first case's kept values, the effect would skip the core and report nothing.
    float rate = 48000.0f;
    intptr_t size = 256;
    for (const auto& c : cases) {
        mErrors.mErrors.clear();
        Core().mFailure = c.failure;
        Dispatch(Vst2::effSetSampleRate, 0, nullptr, rate);
        Dispatch(Vst2::effSetBlockSize, size);
        const ShownError shown{c.caption, "", 0, 2};
        // Two messages: one for the rate and one for the block size.
        EXPECT_EQ(mErrors.mErrors, (std::vector<ShownError>{shown, shown})) << c.caption;
        EXPECT_EQ(Plugin().GetSampleRate(), rate) << "the rate told is kept";
        EXPECT_EQ(Plugin().GetBlockSize(), size) << "the block size told is kept";
        // The same values again count as told: nothing reaches the core, nothing is reported.
        mErrors.mErrors.clear();
        Dispatch(Vst2::effSetSampleRate, 0, nullptr, rate);
        Dispatch(Vst2::effSetBlockSize, size);
        EXPECT_TRUE(mErrors.mErrors.empty()) << c.caption;
        rate += 1000.0f;
        size *= 2;
    }
}

TEST_F(VSTPluginErrors, SuspendAndResumeFailuresAreReportedAndKeepTheProcessingFlag) {
    const struct {
        Failure failure;
        const char* caption;
    } cases[] = {{Failure::OutOfMemory, "There is insufficient memory available."},
                 {Failure::Other, "An unknown error occurred."}};
    for (const auto& c : cases) {
        // Each case starts suspended with no failure, so the resume that follows is a real change
        // of state.
        Core().mFailure = Failure::None;
        Dispatch(Vst2::effMainsChanged, 0);
        mErrors.mErrors.clear();
        Core().mFailure = c.failure;
        Dispatch(Vst2::effMainsChanged, 1);  // resume fails: still suspended
        EXPECT_FALSE(Plugin().IsProcessing()) << c.caption;
        Core().mFailure = Failure::None;
        // A clean resume comes first, and is asserted, so the failing suspend below starts from
        // processing.
        Dispatch(Vst2::effMainsChanged, 1);
        ASSERT_TRUE(Plugin().IsProcessing());
        Core().mFailure = c.failure;
        Dispatch(Vst2::effMainsChanged, 0);  // suspend fails: still processing
        EXPECT_TRUE(Plugin().IsProcessing()) << c.caption;
        const ShownError shown{c.caption, "", 0, 2};
        // One message for the failed resume and one for the failed suspend; the successful calls
        // in between add none.
        EXPECT_EQ(mErrors.mErrors, (std::vector<ShownError>{shown, shown})) << c.caption;
    }
}

}  // namespace

namespace {

// The audio thread writes nothing: its failure is told by the next dispatcher call, once.
TEST_F(VSTPluginErrors, AudioThreadFailureIsToldByTheNextDispatcherCall) {
    std::vector<float> left(8, 0.5f), right(8, 0.5f);
    float* channels[2] = {left.data(), right.data()};
    Core().mFailure = Failure::Other;
    // Two failing processReplacing calls must leave stderr empty: the audio thread writes nothing
    // itself.
    testing::internal::CaptureStderr();
    mEffect->processReplacing(mEffect, channels, channels, 8);
    mEffect->processReplacing(mEffect, channels, channels, 8);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStderr();
    Dispatch(Vst2::effEditIdle);
    mEffect->processReplacing(mEffect, channels, channels, 8);
    // processReplacing fails again between the two idles, yet the text must appear only once in
    // the whole capture, so a repeated failure of the same call is not told again here.
    Dispatch(Vst2::effEditIdle);
    const std::string told = testing::internal::GetCapturedStderr();
    const size_t at = told.find("'processReplacing' failed");
    EXPECT_NE(at, std::string::npos) << told;
    EXPECT_EQ(told.find("'processReplacing' failed", at + 1), std::string::npos) << told;
}

// getParameter may come on the audio thread too: it answers 0 and is told later.
TEST_F(VSTPluginErrors, GetParameterFailureAnswersZeroAndIsToldLater) {
    Core().mFailure = Failure::Other;
    testing::internal::CaptureStderr();
    // The effect answers 0.0f when the core throws, and prints nothing at this point.
    EXPECT_EQ(mEffect->getParameter(mEffect, 0), 0.0f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    // The deferred getParameter failure is printed by the next dispatcher call, here an editor
    // idle.
    Dispatch(Vst2::effEditIdle);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("'getParameter' failed"), std::string::npos) << told;
}

}  // namespace
