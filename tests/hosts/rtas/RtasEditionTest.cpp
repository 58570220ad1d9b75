// The six real editions (a `Kavrel` with its services) through the simulated
// host: types, audio bit for bit, the master bypass, the own chunk, the view,
// gestures reported as touch and release, and the faults mended on the test
// core staying mended here.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "editions/common/EditionMetaClasses.h"
#include "framework/core/FourCharCode.h"
#include "framework/gui/Frame.h"
#include "framework/gui/HeadlessWindowContext.h"
#include "framework/meta/HVWPluginMetaClass.h"
#include "hosts/rtas/HVWGroup.h"
#include "hosts/rtas/HVWPTPluginView.h"
#include "hosts/rtas/HVWPTPluginViewBridge.h"
#include "hosts/rtas/HVWPTProcessAS.h"
#include "hosts/rtas/HVWPluginControl_Discrete.h"
#include "hosts/rtas/RTASEntry.h"
#include "hosts/rtas/RtasEnvironment.h"
#include "hosts/rtas/RtasTypeCodes.h"
#include "hosts/rtas/SimulatedRtasHost.h"
#include "platform/rtas/DAEError.h"
#include "platform/rtas/PlugInView.h"
#include "product/meta/EditionInfo.h"

namespace {

// A frame that takes the mouse on a press, as the editions' sliders and buttons do.
class GestureFrame : public Frame {
public:
    // The frame is placed at the origin, ten by ten, under the given parent, and it carries the
    // given id.
    GestureFrame(Frame* parent, std::int32_t id) : Frame(parent, 0, 0, 10, 10, 0, id) {}
    // Press and Release only capture and release the mouse. The gesture test checks that this pair
    // alone produces no touch report.
    void Press() { CaptureMouse(); }
    void Release() { ReleaseMouse(); }
};

// Each test runs once for every edition in kAllEditions, as set up by the instantiation at the end
// of the file, with that edition installed for RTAS.
class RtasEdition : public testing::TestWithParam<Edition> {
protected:
    void SetUp() override {
        // The edition must be installed before Open. RtasEditionOpen shows that an edition
        // installed for another format makes the open fail.
        InstallEditionMetaClass(GetParam(), HostFormat::RTAS);
        ASSERT_EQ(mHost.Open(), RtasErr::kNoErr);
        // Every edition is instantiated as the stereo type at 48 kHz. The mono type is declared
        // but never instantiated here.
        mInstance = mHost.NewInstance(kStRT, 48000.0);
        ASSERT_NE(mInstance, nullptr);
        // The first callback appends each automated control and value to the host's automation
        // list. The second records each touch and release pair in mTouches, which the gesture test
        // reads.
        mInstance->SetHostListener({[this](int32_t c, int32_t v) { mHost.mAutomation.emplace_back(c, v); },
                                    [this](int32_t c, bool t) { mTouches.emplace_back(c, t); }});
    }
    void TearDown() override {
        // The view is handed back to the host while the instance still exists. Clearing the
        // factory afterwards leaves the next parameter with no edition installed.
        if (mView != nullptr) mInstance->HostDeleteView(mView);
        mInstance.reset();
        mHost.Close();
        HVWPluginMetaClass::SetFactory(nullptr);
    }
    // Through the instance's process object, tests reach the core, the master bypass and the chunk
    // calls directly, without going through the host.
    HVWPTProcessAS& Process() { return Adapter(*mInstance); }
    std::vector<uint8_t> Chunk() {
        std::vector<uint8_t> record;
        // A failed fetch counts as a test failure, but the record is still returned, possibly
        // empty.
        EXPECT_EQ(mInstance->HostGetChunk(kOwnChunk, record), RtasErr::kNoErr);
        return record;
    }
    // The record's programs text; every save numbers its archive objects anew,
    // so the numbers are left out.
    static std::string Text(const std::vector<uint8_t>& record) {
        // The first 56 bytes are the record's header. A record shorter than that yields an empty
        // text, and so does a header with nothing after it.
        if (record.size() < 56) return std::string();
        // Group 1 keeps the prefix and the digits after it become '#'. For example, <obj id="12"
        // becomes <obj id="#", and type="ptr">7 becomes type="ptr">#.
        static const std::regex kObjectNumbers(R"((<obj id="|type="ptr">)[0-9]+)");
        return std::regex_replace(std::string(record.begin() + 56, record.end()), kObjectNumbers, "$1#");
    }

    // ConfigHome points XDG_CONFIG_HOME at a fresh temporary folder, and NoDisplay removes
    // DISPLAY. Because they are declared before mHost, both are in place before the host is built
    // and are restored only after it is destroyed.
    ConfigHome mConfig;
    NoDisplay mNoDisplay;
    SimulatedRtasHost mHost;
    SimulatedRtasHost::Instance mInstance{nullptr, {nullptr}};
    // This stays null unless a test opens a view, and TearDown deletes it only in that case.
    CPlugInView* mView = nullptr;
    std::vector<std::pair<int32_t, bool>> mTouches;
};

TEST_P(RtasEdition, DeclaresItsTypesNamesAndOwnChunk) {
    const EditionInfo& info = GetEditionInfo(GetParam());
    // The stereo code always comes first. The mono code follows only when the edition's info says
    // it has a mono configuration.
    std::vector<int32_t> expected{kStRT};
    if (info.hasMonoConfiguration) expected.push_back(kMnRT);
    EXPECT_EQ(mHost.TypeCodes(), expected);
    const HVWGroup* group = GetPlugInGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetManufacturerNames(), "Halvane Audio Works\nHVW");
    EXPECT_EQ(group->GetManufacturerID(), FourCharCode("Halv"));
    EXPECT_EQ(mHost.Type(kStRT)->GetPlugInID(), info.rtasPlugInId);
    EXPECT_TRUE(Process().IsOwnChunkDeclared());
    EXPECT_TRUE(mInstance->IsChunkRegistered(kOwnChunk));
    // Control numbers start at 1: control 1 is the master bypass "bypa" and control 2 is "ctaa".
    ASSERT_EQ(mInstance->GetNumControls(), 2);
    EXPECT_EQ(mInstance->GetControl(1)->GetID(), FourCharCode("bypa"));
    EXPECT_EQ(mInstance->GetControl(2)->GetID(), FourCharCode("ctaa"));
}

TEST_P(RtasEdition, PassesAudioBitForBitAlsoBypassedAndBeyondTheBlockSize) {
    // 10000 frames is more than twice the 4096-frame block size reported in the concurrent test,
    // so the render must span several blocks.
    const int32_t frames = 10000;
    RenderBuffers buffers(2, 2, frames);
    // The first eight samples of each channel are these special values. A byte comparison catches
    // a NaN or a -0.0 that changed on the way, which == would not.
    const float special[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::denorm_min(),
                             -0.0f,
                             1e-40f,
                             std::numeric_limits<float>::max(),
                             1.0f};
    for (size_t c = 0; c < 2; ++c) {
        for (size_t i = 0; i < static_cast<size_t>(frames); ++i) {
            // From sample 8 on, each channel is a sine shifted by its channel index, so the two
            // channels differ.
            buffers.in[c][i] = i < 8 ? special[i] : std::sin(0.01f * static_cast<float>(i) + static_cast<float>(c));
        }
    }
    // Both bypass values must pass the audio unchanged. The process must report the bypass as
    // value != 0.
    for (int32_t bypass : {0, 1}) {
        ASSERT_EQ(mInstance->HostSetControlValue(1, bypass), RtasErr::kNoErr);
        EXPECT_EQ(Process().GetMasterBypass(), bypass != 0);
        for (bool copyFirst : {false, true}) {
            // The output is prefilled with 7.0f so that any frame the render leaves unwritten
            // fails the memcmp.
            for (auto& channel : buffers.out) std::fill(channel.begin(), channel.end(), 7.0f);
            int32_t written = 0;
            ASSERT_EQ(Render(*mInstance, buffers, frames, copyFirst, &written), RtasErr::kNoErr);
            EXPECT_EQ(written, frames);
            for (size_t c = 0; c < 2; ++c) {
                // memcmp compares raw bytes, so NaN payloads and the sign of zero are part of the
                // check.
                EXPECT_EQ(std::memcmp(buffers.in[c].data(), buffers.out[c].data(), sizeof(float) * frames), 0)
                    << "channel " << c << " bypass " << bypass << " copy " << copyFirst;
            }
        }
    }
}

TEST_P(RtasEdition, TheOwnChunkRoundTripsAndComesBackAfterADamagedOne) {
    const std::vector<uint8_t> saved = Chunk();
    ASSERT_GT(saved.size(), 56u);
    // The edition's name must appear in the text part of the saved record.
    EXPECT_NE(Text(saved).find(GetEditionInfo(GetParam()).name), std::string::npos);
    ASSERT_EQ(mInstance->HostSetChunk(kOwnChunk, saved.data(), static_cast<int32_t>(saved.size())), RtasErr::kNoErr);
    const std::vector<uint8_t> again = Chunk();
    // The texts are compared instead of the bytes, because each save numbers the archive objects
    // anew.
    EXPECT_TRUE(Text(again) == Text(saved));

    // Half a text inside a well-formed record does no harm, and the host learns
    // that it was not taken; the saved chunk then restores the state.
    std::vector<uint8_t> damaged(saved.begin(), saved.begin() + 56 + static_cast<long>((saved.size() - 56) / 2));
    const auto size = static_cast<int32_t>(damaged.size());
    // The record's first int32 is overwritten with the cut length. The header therefore agrees
    // with the bytes given, and only the text is damaged.
    std::memcpy(damaged.data(), &size, sizeof size);
    EXPECT_EQ(mInstance->HostSetChunk(kOwnChunk, damaged.data(), size), RtasErr::kBadChunk);
    ASSERT_EQ(mInstance->HostSetChunk(kOwnChunk, saved.data(), static_cast<int32_t>(saved.size())), RtasErr::kNoErr);
    EXPECT_TRUE(Text(Chunk()) == Text(saved));

    // The copy into a record sized for less stays inside it.
    std::vector<int32_t> words(16, 0);
    auto* record = reinterpret_cast<ChunkRecordHeader*>(words.data());
    record->size = 60;
    EXPECT_EQ(Process().GetChunk(kOwnChunk, record), RtasErr::kBadChunk);
    EXPECT_EQ(words[15], 0);
}

TEST_P(RtasEdition, ControlNumbersOutsideTheControlsAndTextsOutsideTheirRoomAreRefused) {
    // Only controls 1 and 2 exist, so -1 and 3 are refused with kBadIndex. The algorithm update
    // answers 0 for indices such as -5 and 99.
    EXPECT_EQ(mInstance->HostSetControlValue(-1, 1), RtasErr::kBadIndex);
    EXPECT_EQ(mInstance->HostSetControlValue(3, 1), RtasErr::kBadIndex);
    EXPECT_EQ(Process().UpdateControlValueInAlgorithm(-5), 0);
    EXPECT_EQ(Process().UpdateControlValueInAlgorithm(99), 0);
    auto& reset = dynamic_cast<HVWPluginControl_Discrete&>(*mInstance->GetControl(2));
    char text[8];
    // The buffer is prefilled with 'x', so a text left without its terminator would show up as a
    // longer strlen.
    std::memset(text, 'x', sizeof text);
    // The second argument bounds the text. With 1 the result is exactly one character, and with 3
    // it is at most three.
    reset.GetValueString(text, 1, 1);
    EXPECT_EQ(std::strlen(text), 1u);
    std::memset(text, 'x', sizeof text);
    reset.GetValueString(text, 3, 0);
    EXPECT_LE(std::strlen(text), 3u);
}

TEST_P(RtasEdition, ASecondInitialisationClosesTheOldCoreAndKeepsWorking) {
    HostCoreInterface* first = Process().GetCore();
    ASSERT_NE(first, nullptr);
    // The view is opened against a port so that there is an editor to be closed by the
    // re-initialisation below.
    mView = mInstance->HostCreateView();
    ASSERT_NE(mView, nullptr);
    HostPort port{0, 0, 0};
    mView->SetPortOrigin(&port);
    ASSERT_EQ(mInstance->HostSetViewPort(&port), RtasErr::kNoErr);
    ASSERT_TRUE(dynamic_cast<HVWPTPluginViewBridge&>(*mView).IsViewOpen());
    // Initialising again at 44.1 kHz replaces the core created at 48 kHz in SetUp.
    ASSERT_EQ(mInstance->HostInitialize(44100.0), RtasErr::kNoErr);
    // The editor of the old core is closed with it; the host still owns the view.
    EXPECT_FALSE(dynamic_cast<HVWPTPluginViewBridge&>(*mView).IsViewOpen());
    EXPECT_FALSE(Process().IsEditorOpen());
    // Idling the view and clearing its port must still work after its editor has gone with the old
    // core.
    mView->Idle();
    mView->SetPortOrigin(nullptr);
    EXPECT_NE(Process().GetCore(), first);
    EXPECT_EQ(Process().GetSampleRate(), 44100.0);
    // 4097 frames is one past 4096, so index 4096 lands in a second block. The marked sample there
    // must come out unchanged from the new core.
    RenderBuffers buffers(2, 2, 4097);
    buffers.in[0][4096] = 0.5f;
    ASSERT_EQ(Render(*mInstance, buffers, 4097), RtasErr::kNoErr);
    EXPECT_EQ(buffers.out[0][4096], 0.5f);
}

TEST_P(RtasEdition, TheViewOpensAndClosesAndAMouseGestureTouchesNoParameter) {
    mView = mInstance->HostCreateView();
    ASSERT_NE(mView, nullptr);
    // The port names window 42. With DISPLAY removed, the view still opens, and its window context
    // is the headless one.
    HostPort port{42, 0, 0};
    mView->SetPortOrigin(&port);
    ASSERT_EQ(mInstance->HostSetViewPort(&port), RtasErr::kNoErr);
    auto& bridge = dynamic_cast<HVWPTPluginViewBridge&>(*mView);
    ASSERT_TRUE(bridge.IsViewOpen());
    auto& view = dynamic_cast<HVWPTPluginView&>(*bridge.GetView());
    EXPECT_NE(dynamic_cast<HeadlessWindowContext*>(view.GetWindowContext()), nullptr);
    EXPECT_NE(view.GetMainFrame(), nullptr);
    EXPECT_EQ(mInstance->HostIdle(), RtasErr::kNoErr);
    // The whole view rectangle is redrawn while the editor is open.
    mView->UpdateRect(mView->GetRect());

    // No frame edits a host parameter (the master alarm reset is the host's
    // alone): a drag in the editor is no touch of a control.
    auto* frame = new GestureFrame(view.GetMainFrame(), FourCharCode("gest"));
    frame->Press();
    frame->Release();
    // Capturing and releasing the mouse in the editor must report no touch to the host listener.
    EXPECT_TRUE(mTouches.empty());

    // A null port closes the view. The host still owns mView, and TearDown deletes it.
    ASSERT_EQ(mInstance->HostSetViewPort(nullptr), RtasErr::kNoErr);
    EXPECT_FALSE(bridge.IsViewOpen());
    mView->SetPortOrigin(nullptr);
}

TEST(RtasEditionOpen, AnEditionInstalledForAnotherFormatIsRefusedAndLeavesNoGroup) {
    ConfigHome config;
    for (Edition edition : kAllEditions) {
        // The edition is installed for VST, so the RTAS open is refused with kUnexpected. No group
        // is created and no meta-class reference is left.
        InstallEditionMetaClass(edition, HostFormat::VST);
        EXPECT_EQ(WinPlugInOpen(), RtasErr::kUnexpected);
        EXPECT_EQ(GetPlugInGroup(), nullptr);
        EXPECT_EQ(HVWPluginMetaClass::GetReferenceCount(), 0);
        InstallEditionMetaClass(edition, HostFormat::RTAS);
        // The same edition installed for RTAS opens, and the close returns the group to null and
        // the count to 0, so the next edition starts clean.
        ASSERT_EQ(WinPlugInOpen(), RtasErr::kNoErr);
        EXPECT_NE(GetPlugInGroup(), nullptr);
        EXPECT_EQ(WinPlugInClose(), RtasErr::kNoErr);
        EXPECT_EQ(GetPlugInGroup(), nullptr);
        EXPECT_EQ(HVWPluginMetaClass::GetReferenceCount(), 0);
    }
    // Clearing the factory leaves no edition installed for later tests.
    HVWPluginMetaClass::SetFactory(nullptr);
}

// gtest parameter names may hold only letters, digits and underscores. Keeping alphanumerics only
// turns a name such as "A-B 2" into "AB2".
std::string EditionName(const testing::TestParamInfo<Edition>& info) {
    std::string name = GetEditionInfo(info.param).name;
    std::string out;
    for (char c : name) {
        // The cast to unsigned char keeps std::isalnum defined for chars with the top bit set.
        if (std::isalnum(static_cast<unsigned char>(c))) out += c;
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(AllEditions, RtasEdition, testing::ValuesIn(kAllEditions), EditionName);

}  // namespace
