// The VST effect driven as a host drives it: through the entry and the effect record.

#include "hosts/vst/effect/VSTPlugin.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/meta/VSTPluginMetaClassInterface.h"
#include "hosts/vst/HostValues.h"
#include "hosts/vst/editor/VSTEditor.h"
#include "hosts/vst/effect/VstEntry.h"
#include "platform/vst2/Opcodes.h"
#include "support/ErrorRecorder.h"
#include "support/TestCore.h"
#include "support/TestMetaClass.h"

namespace {

using Vst2::AEffect;

// How the test edition behaves; set before an effect is created.
struct EditionSetup {
    TestMetaClassSettings settings;
    // The first configuration, {2, 2}, is the one the core receives (see
    // NewEffectDescribesTheEdition). The mono entry lets tests check effFlagsCanMono.
    std::vector<IOConfig> configs{{2, 2}, {1, 1}};
    // Make builds a SizedCore, None makes CreateCore return null, and Throw throws. For both
    // failures CreateVstEffect must return null.
    enum class CoreResult { Make, None, Throw } core = CoreResult::Make;
    EditorSize editorSize{0, 0};  // empty: the core builds no editor frames
};
// Global because the factory function takes no arguments. SetUp resets it; tests change it before
// Create, since the meta class reads it when it is constructed and when it creates the core.
EditionSetup gSetup;

class SizedCore : public TestCore {
public:
    using TestCore::TestCore;
    // The editor only exists when this size has both dimensions above zero (see
    // HasAnEditorOnlyWhenTheCoreHasAnEditorSize).
    void GetEditorSize(EditorSize& size) override { size = gSetup.editorSize; }
};

class VstTestMetaClass : public VstPluginMetaClassBase<TestMetaClass> {
public:
    VstTestMetaClass() : VstPluginMetaClassBase<TestMetaClass>(gSetup.settings) {}
    PluginCore* CreateCore(PluginPlatform* platform, const IOConfig& config) override {
        switch (gSetup.core) {
            case EditionSetup::CoreResult::None: return nullptr;
            case EditionSetup::CoreResult::Throw: throw std::runtime_error("no core");
            default: return new SizedCore(platform, config);
        }
    }
    void GetIOConfigurations(std::vector<IOConfig>& configs) override { configs = gSetup.configs; }
    // Comes from settings.name, which TextsAreCutToTheirBuffersAndTerminated sets to 80 characters
    // to test truncation.
    std::string GetProductName() override { return gSetup.settings.name; }
    int32_t GetPlugCategory() override { return 3; }
    int32_t GetUniqueID() override { return 0x31373832; }  // '1782'
};

HVWPluginMetaClass* CreateVstTestMetaClass() { return new VstTestMetaClass(); }

// A scripted host.
struct Host {
    // Records every opcode the effect sends, for Count. Version and product string come from the
    // static fields; an empty product answers 0.
    static intptr_t Callback(AEffect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
        sOpcodes.push_back(opcode);
        switch (opcode) {
            case Vst2::audioMasterVersion: return sVersion;
            case Vst2::audioMasterGetProductString:
                std::strcpy(static_cast<char*>(ptr), sProduct.c_str());
                return sProduct.empty() ? 0 : 1;
            // Only pin 1 is reported unconnected, so after a resume that asked the host, pin 1
            // reads false while pin 0 reads true.
            case Vst2::audioMasterPinConnected: return index == 1 ? 1 : 0;  // pin 1 unconnected
            // Keeps the index and the value the effect reported, so tests can check which value
            // reached the host.
            case Vst2::audioMasterAutomate: sAutomated.push_back({index, opt}); return 0;
            default: return 0;
        }
    }
    // Called by SetUp, and by each pass of a loop that changes the product string, so Count only
    // sees calls made since then.
    static void Reset() {
        sVersion = 2400;
        sProduct = "Test Host";
        sOpcodes.clear();
        sAutomated.clear();
    }
    static int Count(int32_t opcode) {
        int n = 0;
        for (int32_t o : sOpcodes) {
            n += o == opcode ? 1 : 0;
        }
        return n;
    }
    static inline intptr_t sVersion = 2400;
    // Empty until Reset sets "Test Host"; SetUp always calls Reset first.
    static inline std::string sProduct;
    static inline std::vector<int32_t> sOpcodes;
    static inline std::vector<std::pair<int32_t, float>> sAutomated;
};

class VSTPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        // gSetup is reset before the factory is installed, so no settings from an earlier test
        // leak in.
        gSetup = EditionSetup();
        gSetup.settings.numPrograms = 3;
        Host::Reset();
        HVWPluginMetaClass::SetFactory(&CreateVstTestMetaClass);
    }
    void TearDown() override {
        Close();
        // Every effect, including one whose creation failed, must release its meta class, leaving
        // the count at 0.
        EXPECT_EQ(HVWPluginMetaClass::GetReferenceCount(), 0);
    }

    AEffect* Create() {
        mEffect = VstAdapter::CreateVstEffect(&Host::Callback);
        return mEffect;
    }
    void Close() {
        if (mEffect != nullptr) {
            Dispatch(Vst2::effClose);
            // Nulling mEffect lets a test call Close itself and TearDown call it again without
            // dispatching to a closed effect.
            mEffect = nullptr;
        }
    }
    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f) {
        return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
    }
    VstAdapter::VSTPlugin* Plugin() {
        return static_cast<VstAdapter::VSTPlugin*>(Vst2::AudioEffect::FromRecord(mEffect));
    }
    TestCore* Core() { return static_cast<TestCore*>(Plugin()->GetCore()); }
    std::string Text(int32_t opcode, int32_t index = 0) {
        char buffer[128];
        // The buffer is pre-filled with 'X' and read up to the first NUL within 128 bytes. A
        // missing terminator therefore shows up as trailing Xs, and an untouched buffer as 128 Xs.
        std::memset(buffer, 'X', sizeof buffer);
        Dispatch(opcode, index, 0, buffer);
        return std::string(buffer, strnlen(buffer, sizeof buffer));
    }

    AEffect* mEffect = nullptr;
};

TEST_F(VSTPluginTest, NewEffectDescribesTheEdition) {
    ASSERT_NE(Create(), nullptr);
    EXPECT_EQ(mEffect->flags, Vst2::effFlagsCanReplacing | Vst2::effFlagsProgramChunks | Vst2::effFlagsCanMono);
    EXPECT_EQ(mEffect->numInputs, 2);
    EXPECT_EQ(mEffect->numOutputs, 2);
    EXPECT_EQ(mEffect->numPrograms, 3);
    EXPECT_EQ(mEffect->numParams, 2);
    EXPECT_EQ(mEffect->uniqueID, 0x31373832);
    // These are the defaults the core has before the host has told it any rate or block size.
    EXPECT_EQ(Core()->GetSampleRate(), 44100.0f);
    EXPECT_EQ(Core()->GetBlockSize(), 2048);
    EXPECT_EQ(*Core()->GetIOConfiguration(), (IOConfig{2, 2}));
    EXPECT_EQ(Core()->mSuspends, 1);  // once before the host's first resume
    EXPECT_STREQ(Plugin()->GetHostName(), "Test Host");
    EXPECT_EQ(Dispatch(Vst2::effGetPlugCategory), 3);
    EXPECT_EQ(Text(Vst2::effGetVendorString), "Halvane Audio Works");
    EXPECT_EQ(Text(Vst2::effGetEffectName), "KVL Test");
}

TEST_F(VSTPluginTest, NoEffectForAHostWithoutVersion) {
    Host::sVersion = 0;
    EXPECT_EQ(Create(), nullptr);
    // With version 0 creation stops before the product string is asked for. A null callback also
    // yields no effect.
    EXPECT_EQ(Host::Count(Vst2::audioMasterGetProductString), 0);  // nothing was created
    EXPECT_EQ(VstAdapter::CreateVstEffect(nullptr), nullptr);
}

// One failed creation must not stop every later creation in the process.
TEST_F(VSTPluginTest, AFailedCreationDoesNotPoisonLaterOnes) {
    for (auto failure : {EditionSetup::CoreResult::None, EditionSetup::CoreResult::Throw}) {
        gSetup.core = failure;
        EXPECT_EQ(Create(), nullptr);
        // A failed creation must give back its meta class reference and leave later creations
        // working.
        EXPECT_EQ(HVWPluginMetaClass::GetReferenceCount(), 0);
        gSetup.core = EditionSetup::CoreResult::Make;
        ASSERT_NE(Create(), nullptr);
        Close();
    }
    // An edition that offers no I/O configuration yields no effect.
    gSetup.configs.clear();
    EXPECT_EQ(Create(), nullptr);
}

TEST_F(VSTPluginTest, TextsAreCutToTheirBuffersAndTerminated) {
    gSetup.settings.name = std::string(80, 'n');
    ASSERT_NE(Create(), nullptr);
    // 80 characters exceed both buffers; each text keeps its buffer size minus one character,
    // leaving room for the terminator.
    EXPECT_EQ(Text(Vst2::effGetEffectName), std::string(Vst2::kEffectNameBytes - 1, 'n'));
    EXPECT_EQ(Text(Vst2::effGetProductString), std::string(Vst2::kProductStringBytes - 1, 'n'));
    // A one-program name is the edition name; three programs are "User Config n".
    Dispatch(Vst2::effSetProgramName, 0, 0, const_cast<char*>("a program name far longer than 24"));
    EXPECT_EQ(Text(Vst2::effGetProgramName),
              std::string("a program name far longer than 24").substr(0, Vst2::kProgramNameBytes - 1));
    // Names count from 1, so index 1 is "User Config 2".
    EXPECT_EQ(Text(Vst2::effGetProgramNameIndexed, 1), "User Config 2");
    // Index 3 equals numPrograms and is out of range. This index answers 0 even with a null
    // buffer, as does -1.
    EXPECT_EQ(Dispatch(Vst2::effGetProgramNameIndexed, 3, 0, nullptr), 0);
    char buffer[32];
    EXPECT_EQ(Dispatch(Vst2::effGetProgramNameIndexed, 3, 0, buffer), 0);
    EXPECT_EQ(Dispatch(Vst2::effGetProgramNameIndexed, -1, 0, buffer), 0);
}

TEST_F(VSTPluginTest, BlockSizesReachTheCoreNormalisedAndOnce) {
    ASSERT_NE(Create(), nullptr);
    const struct {
        intptr_t given;
        // -512 becomes 512 and 0 becomes 1024. INT32_MIN and 2^40 are both clamped to
        // kMaxBlockSize.
        int32_t core;
    } cases[] = {{-512, 512},
                 {0, 1024},
                 {INT32_MIN, HostAudioPath::kMaxBlockSize},
                 {intptr_t{1} << 40, HostAudioPath::kMaxBlockSize},
                 {64, 64}};
    for (const auto& c : cases) {
        Dispatch(Vst2::effSetBlockSize, 0, c.given);
        EXPECT_EQ(Core()->GetBlockSize(), c.core) << c.given;
    }
    Core()->mHooks.clear();
    Dispatch(Vst2::effSetBlockSize, 0, 64);
    // -64 normalises to 64, which is already the core's size, so neither call reaches the core and
    // mHooks stays empty.
    Dispatch(Vst2::effSetBlockSize, 0, -64);
    EXPECT_TRUE(Core()->mHooks.empty());
}

TEST_F(VSTPluginTest, UnusableSampleRatesNeverReachTheCore) {
    ASSERT_NE(Create(), nullptr);
    Core()->mHooks.clear();
    // NaN, both infinities, zero and a negative rate are all refused before the core.
    for (float rate : {std::nanf(""), INFINITY, -INFINITY, 0.0f, -48000.0f}) {
        Dispatch(Vst2::effSetSampleRate, 0, 0, nullptr, rate);
    }
    Dispatch(Vst2::effSetSampleRate, 0, 0, nullptr, 44100.0f);  // the current rate: nothing
    EXPECT_TRUE(Core()->mHooks.empty());
    EXPECT_EQ(Core()->GetSampleRate(), 44100.0f);
    Dispatch(Vst2::effSetSampleRate, 0, 0, nullptr, 96000.0f);
    EXPECT_EQ(Core()->GetSampleRate(), 96000.0f);
    EXPECT_EQ(Plugin()->GetSampleRate(), 96000.0);
}

TEST_F(VSTPluginTest, ProgramChangesAreCheckedAndWaitForAnotherHostThread) {
    ASSERT_NE(Create(), nullptr);
    // 3 equals numPrograms, and 2^40 does not fit an int32. Each bad value leaves program 0 in
    // place.
    for (intptr_t bad : {intptr_t{3}, intptr_t{-1}, intptr_t{INT32_MIN}, intptr_t{1} << 40}) {
        Dispatch(Vst2::effSetProgram, 0, bad);
        EXPECT_EQ(Dispatch(Vst2::effGetProgram), 0) << bad;
        EXPECT_EQ(Core()->GetCurrentProgram(), 0) << bad;
    }
    Dispatch(Vst2::effSetProgram, 0, 2);
    EXPECT_EQ(Core()->GetCurrentProgram(), 2);
    // With no editor open the change is applied at once, leaving nothing pending.
    EXPECT_FALSE(Plugin()->HasPendingLoads());

    // Another host thread holds the effect lock and no editor is open: the change waits for
    // the lock instead of being left for an editor that will not come.
    std::promise<void> locked;
    std::promise<void> release;
    std::thread other([&] {
        Plugin()->LockPlugin(false);
        locked.set_value();
        release.get_future().wait();
        Plugin()->UnlockPlugin();
    });
    locked.get_future().wait();
    // The change thread may reach the lock before or after release is set. Either way, after both
    // joins the program must be 1 and nothing may be left pending.
    std::thread change([&] { Dispatch(Vst2::effSetProgram, 0, 1); });
    release.set_value();
    other.join();
    change.join();
    EXPECT_EQ(Core()->GetCurrentProgram(), 1);
    EXPECT_EQ(Dispatch(Vst2::effGetProgram), 1);
    EXPECT_FALSE(Plugin()->HasPendingLoads());
}

TEST_F(VSTPluginTest, HasAnEditorOnlyWhenTheCoreHasAnEditorSize) {
    // One zero dimension (320x0) already counts as no editor.
    for (EditorSize size : {EditorSize{0, 0}, EditorSize{320, 0}, EditorSize{320, 200}}) {
        gSetup.editorSize = size;
        ASSERT_NE(Create(), nullptr);
        const bool expected = size.width > 0 && size.height > 0;
        EXPECT_EQ((mEffect->flags & Vst2::effFlagsHasEditor) != 0, expected) << size.width << "x" << size.height;
        EXPECT_EQ(Plugin()->GetEditor() != nullptr, expected);
        Vst2::ERect* rect = nullptr;
        // With an editor the effect answers 1 and points rect at its own rectangle. Without one it
        // answers 0 and leaves rect null.
        EXPECT_EQ(Dispatch(Vst2::effEditGetRect, 0, 0, &rect), expected ? 1 : 0);
        if (expected) {
            ASSERT_NE(rect, nullptr);
            EXPECT_EQ(rect->top, 0);
            EXPECT_EQ(rect->left, 0);
            EXPECT_EQ(rect->bottom, 200);
            EXPECT_EQ(rect->right, 320);
        } else {
            EXPECT_EQ(rect, nullptr);
            EXPECT_EQ(Dispatch(Vst2::effEditOpen), 0);
        }
        EXPECT_FALSE(Plugin()->IsEditorOpen());
        Close();
    }
}

TEST_F(VSTPluginTest, SetChunkAnswersWhetherTheCoreTookIt) {
    ASSERT_NE(Create(), nullptr);
    for (int32_t preset : {0, 1}) {
        void* data = nullptr;
        const intptr_t size = Dispatch(Vst2::effGetChunk, preset, 0, &data);
        ASSERT_GT(size, 0);
        std::vector<char> saved(static_cast<char*>(data), static_cast<char*>(data) + size);
        EXPECT_EQ(Dispatch(Vst2::effSetChunk, preset, size, saved.data()), 1);
        char garbage[] = "certainly not a settings text";
        // Foreign bytes and a zero size both answer 0.
        EXPECT_EQ(Dispatch(Vst2::effSetChunk, preset, sizeof garbage, garbage), 0);
        EXPECT_EQ(Dispatch(Vst2::effSetChunk, preset, 0, garbage), 0);
        // Ours by its signature, but its settings cannot be read: the user is told why, the
        // host that nothing was taken.
        std::string damaged(saved.begin(), saved.end());
        const std::string end = "</obj_archive>";
        // Every closing archive tag is removed, so the chunk still starts like a saved one but its
        // settings cannot be read.
        for (std::size_t at = damaged.find(end); at != std::string::npos; at = damaged.find(end, at)) {
            damaged.erase(at, end.size());
        }
        // Created just before the damaged load, so the caption checked is the one that load
        // produced.
        ErrorRecorder errors;
        EXPECT_EQ(Dispatch(Vst2::effSetChunk, preset, static_cast<intptr_t>(damaged.size()), damaged.data()), 0);
        ASSERT_FALSE(errors.mErrors.empty());
        EXPECT_EQ(errors.mErrors.back().caption, "Unable to load settings.");
    }
}

TEST_F(VSTPluginTest, ChannelCapabilities) {
    const struct {
        std::vector<IOConfig> configs;
        const char* text;
        intptr_t answer;
    } cases[] = {
        {{{2, 2}, {1, 1}}, "2in2out", 1}, {{{2, 2}, {1, 1}}, "1in1out", 1}, {{{2, 2}, {1, 1}}, "1in2out", -1},
        {{{2, 2}}, "1in1out", -1},        {{{2, 2}}, "2in2out", 1},         {{{2, 2}}, "receiveVstEvents", 0},
    };
    for (const auto& c : cases) {
        gSetup.configs = c.configs;
        ASSERT_NE(Create(), nullptr);
        EXPECT_EQ(Dispatch(Vst2::effCanDo, 0, 0, const_cast<char*>(c.text)), c.answer) << c.text;
        // Every case here offers {2, 2} and has the mono flag; a lone {1, 1} configuration does
        // not, and also gives one input.
        EXPECT_EQ((mEffect->flags & Vst2::effFlagsCanMono) != 0, true);
        Close();
    }
    gSetup.configs = {{1, 1}};
    ASSERT_NE(Create(), nullptr);
    EXPECT_EQ(mEffect->flags & Vst2::effFlagsCanMono, 0);
    EXPECT_EQ(mEffect->numInputs, 1);
}

TEST_F(VSTPluginTest, ParametersAreMappedBetweenHostAndCore) {
    ASSERT_NE(Create(), nullptr);
    Core()->mParameterValue = 5.0f;  // 'gain' runs from -10 to 10
    // Parameter 1 spans -10 to 10, so a core value of 5 maps to (5 + 10) / 20 = 0.75.
    EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, 1), 0.75f);
    // Index 2 equals numParams and is out of range, as is -1; both answer 0.
    EXPECT_EQ(mEffect->getParameter(mEffect, 2), 0.0f);  // no such parameter
    EXPECT_EQ(mEffect->getParameter(mEffect, -1), 0.0f);
    EXPECT_EQ(Text(Vst2::effGetParamName, 0), "P");
    EXPECT_EQ(Text(Vst2::effGetParamDisplay, 1), "5.0");
    EXPECT_EQ(Text(Vst2::effGetParamLabel, 1), "");
    EXPECT_EQ(Dispatch(Vst2::effCanBeAutomated, 0), 1);
    EXPECT_EQ(Dispatch(Vst2::effCanBeAutomated, 9), 0);
    // An unknown parameter leaves the host's display buffer as it was.
    char buffer[16] = "unchanged";
    Dispatch(Vst2::effGetParamDisplay, 7, 0, buffer);
    EXPECT_STREQ(buffer, "unchanged");

    // The host is told the value the core holds, whatever value was passed.
    Plugin()->AutomateParameter(1, -10.0f);
    // Index 5 does not exist, so only the first call reaches the host. That call reports 0.75, the
    // core's value, not the mapping of -10, which would be 0.
    Plugin()->AutomateParameter(5, 0.0f);
    ASSERT_EQ(Host::sAutomated.size(), 1u);
    EXPECT_EQ(Host::sAutomated[0].first, 1);
    EXPECT_FLOAT_EQ(Host::sAutomated[0].second, 0.75f);
}

TEST_F(VSTPluginTest, LongHostBlocksReachTheCoreInPieces) {
    ASSERT_NE(Create(), nullptr);
    Dispatch(Vst2::effSetBlockSize, 0, 64);
    Dispatch(Vst2::effMainsChanged, 0, 1);
    std::vector<float> left(1000);
    std::vector<float> right(1000);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = static_cast<float>(i);
        // Every seventh right sample is NaN. memcmp compares bytes, so the pass-through check
        // holds for the NaNs, which == would reject.
        right[i] = i % 7 == 0 ? std::nanf("") : -static_cast<float>(i);
    }
    // Filled with 9.0 so any frame the effect left unwritten would show.
    std::vector<float> outLeft(1000, 9.0f);
    std::vector<float> outRight(1000, 9.0f);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    Core()->mProcessCalls.clear();
    mEffect->processReplacing(mEffect, in, out, 1000);
    EXPECT_EQ(std::memcmp(outLeft.data(), left.data(), 1000 * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(outRight.data(), right.data(), 1000 * sizeof(float)), 0);
    // 1000 frames = 15 pieces of 64 + 40, so 16 core calls. The second call starts at frame 64,
    // whose left sample is 64.0.
    ASSERT_EQ(Core()->mProcessCalls.size(), 16u);  // 15 x 64 + 40
    EXPECT_EQ(Core()->mProcessCalls[1].firstInput, 64.0f);
    EXPECT_EQ(Core()->mProcessCalls.back().frames, 40);
}

TEST_F(VSTPluginTest, PinsAreAskedAtResumeExceptOfDigitalPerformer) {
    for (const char* host : {"Test Host", "MOTU Digital Performer 11"}) {
        Host::sProduct = host;
        ASSERT_NE(Create(), nullptr);
        // Pins are asked only for "Test Host"; the other product string is the one
        // IsHostDigitalPerformer recognises.
        const bool asked = std::string(host) == "Test Host";
        EXPECT_EQ(Plugin()->IsHostDigitalPerformer(), !asked);
        // Before the first resume every existing pin counts as connected.
        EXPECT_TRUE(Plugin()->IsInputConnected(1));  // before the first resume
        Dispatch(Vst2::effMainsChanged, 0, 1);
        EXPECT_TRUE(Plugin()->IsProcessing());
        EXPECT_TRUE(Plugin()->IsInputConnected(0));
        EXPECT_EQ(Plugin()->IsInputConnected(1), !asked);
        EXPECT_EQ(Plugin()->IsOutputConnected(1), !asked);
        EXPECT_FALSE(Plugin()->IsInputConnected(2));  // no such pin
        EXPECT_FALSE(Plugin()->IsInputConnected(-1));
        // Two inputs and two outputs are asked once each at resume, giving 4 calls; the other host
        // is never asked.
        EXPECT_EQ(Host::Count(Vst2::audioMasterPinConnected), asked ? 4 : 0);
        Dispatch(Vst2::effMainsChanged, 0, 0);
        EXPECT_FALSE(Plugin()->IsProcessing());
        Close();
        // Cleared between passes so the next pass's Count only sees its own calls.
        Host::sOpcodes.clear();
    }
}

TEST_F(VSTPluginTest, LatencyIsTheRecordsInitialDelay) {
    ASSERT_NE(Create(), nullptr);
    // SetLatency only writes initialDelay. SetLatencyAndNotify also sends audioMasterIOChanged,
    // exactly once.
    Plugin()->SetLatency(128);
    EXPECT_EQ(mEffect->initialDelay, 128);
    EXPECT_EQ(Host::Count(Vst2::audioMasterIOChanged), 0);
    Plugin()->SetLatencyAndNotify(256);
    EXPECT_EQ(Plugin()->GetLatency(), 256);
    EXPECT_EQ(Host::Count(Vst2::audioMasterIOChanged), 1);
}

TEST(VstPlatformCapability, AnswersForTheVstBuild) {
    // Of the three values asked, only 2 answers true.
    EXPECT_TRUE(VstAdapter::VstPlatformCapability(2));
    EXPECT_FALSE(VstAdapter::VstPlatformCapability(3));
    EXPECT_FALSE(VstAdapter::VstPlatformCapability(4));
    EXPECT_EQ(VstAdapter::GetPlatformCapabilityQuery(), &VstAdapter::VstPlatformCapability);
}

}  // namespace

namespace {

TEST_F(VSTPluginTest, AnEditorWithoutAHostWindowDrawsInMemoryAndIdles) {
    for (const char* product : {"Test Host", "sonicWORX Studio"}) {
        // Reset on each pass so Count(audioMasterIdle) only sees this product's calls.
        Host::Reset();
        Host::sProduct = product;
        gSetup.editorSize = EditorSize{160, 90};
        ASSERT_NE(Create(), nullptr);
        EXPECT_EQ(Dispatch(Vst2::effEditOpen), 1);  // no window: drawn in memory
        EXPECT_TRUE(Plugin()->IsEditorOpen());
        EXPECT_TRUE(Core()->IsEditorOpen());
        // An editor-only parameter reaches the core at the editor's idle.
        mEffect->setParameter(mEffect, 0, 1.0f);
        Dispatch(Vst2::effEditIdle);
        EXPECT_TRUE(Plugin()->GetEditor()->HasPaintedOnce());
        ASSERT_EQ(Core()->mChanged.size(), 1u) << product;
        EXPECT_EQ(Core()->mChanged[0].first, kTestResetId);
        // Each idle asks the host for idle time, except of sonicWORX.
        const bool asks = std::string(product) == "Test Host";
        EXPECT_EQ(Host::Count(Vst2::audioMasterIdle) > 0, asks) << product;
        Dispatch(Vst2::effEditClose);
        EXPECT_FALSE(Plugin()->IsEditorOpen());
        Close();
    }
}

}  // namespace
