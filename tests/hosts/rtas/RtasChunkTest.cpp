// Chunks through the simulated host: the own chunk holding the core's programs
// text after the library header, the library's controls chunk, and records
// that are too short, inconsistent or too small for the text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/core/FourCharCode.h"
#include "hosts/rtas/HVWPTProcessAS.h"
#include "hosts/rtas/RtasTestEdition.h"
#include "hosts/rtas/RtasTypeCodes.h"
#include "hosts/rtas/SimulatedRtasHost.h"
#include "platform/rtas/DAEError.h"
#include "support/ErrorRecorder.h"

namespace {

// Copying rather than casting lets the header be read from a byte vector of any alignment; the
// record must hold at least sizeof header bytes.
ChunkRecordHeader Header(const std::vector<uint8_t>& record) {
    ChunkRecordHeader header;
    std::memcpy(&header, record.data(), sizeof header);
    return header;
}

// Installs the gain-parameter test edition, opens the simulated host and makes two instances, so a
// chunk taken from the first can be set into the second. Members are destroyed in reverse order,
// so the instances and the host go before the edition scope ends.
class RtasChunks : public testing::Test {
protected:
    void SetUp() override {
        mScope.emplace(WithGainParameter());
        ASSERT_EQ(mHost.Open(), RtasErr::kNoErr);
        mFirst = mHost.NewInstance(kStRT);
        mSecond = mHost.NewInstance(kStRT);
        ASSERT_NE(mFirst, nullptr);
        ASSERT_NE(mSecond, nullptr);
    }
    // Reaches the test core behind an instance through its adapter.
    RtasTestCore& Core(SimulatedRtasHost::Instance& instance) { return *AsTestCore(Adapter(*instance).GetCore()); }

    std::optional<RtasTestEditionScope> mScope;
    SimulatedRtasHost mHost;
    SimulatedRtasHost::Instance mFirst{nullptr, {nullptr}};
    SimulatedRtasHost::Instance mSecond{nullptr, {nullptr}};
};

TEST_F(RtasChunks, TheOwnChunkCarriesTheProgramsTextBetweenInstances) {
    Core(mFirst).mState.mLevel = 7;
    Core(mFirst).mState.mLabel = "seven";
    std::vector<uint8_t> record;
    ASSERT_EQ(mFirst->HostGetChunk(kOwnChunk, record), RtasErr::kNoErr);
    // The first 56 bytes are the record header, and the header's size field counts the whole
    // record; the core's text follows the header.
    ASSERT_GT(record.size(), 56u);
    const ChunkRecordHeader header = Header(record);
    EXPECT_EQ(header.size, static_cast<int32_t>(record.size()));
    EXPECT_EQ(header.chunkId, kOwnChunk);
    EXPECT_STREQ(header.name, "Kavrel Chunk v1");
    const std::string text(record.begin() + 56, record.end());
    EXPECT_NE(text.find("<obj_archive type=\"HVW Plugin Settings (Halvane Audio Works)\">"), std::string::npos) << text;

    const int32_t loads = Core(mSecond).mLoads;
    // A rise in mLoads shows the second core actually read the text, not just that the call
    // returned no error.
    ASSERT_EQ(mSecond->HostSetChunk(kOwnChunk, record.data(), static_cast<int32_t>(record.size())), RtasErr::kNoErr);
    EXPECT_GT(Core(mSecond).mLoads, loads);
    EXPECT_EQ(Core(mSecond).mState.mLevel, 7);
    EXPECT_EQ(Core(mSecond).mState.mLabel, "seven");
}

TEST_F(RtasChunks, AHeaderOnlyRecordLoadsNothingAndIsAnsweredAsNotTaken) {
    // A record whose size field says 56 is a header with no text. It is answered with kBadChunk,
    // and the core keeps level 3.
    std::vector<uint8_t> record(56, 0);
    const int32_t size = 56;
    std::memcpy(record.data(), &size, sizeof size);
    Core(mSecond).mState.mLevel = 3;
    EXPECT_EQ(mSecond->HostSetChunk(kOwnChunk, record.data(), 56), RtasErr::kBadChunk);
    EXPECT_EQ(Core(mSecond).mState.mLevel, 3);
}

TEST_F(RtasChunks, BrokenRecordsAreRefused) {
    std::vector<uint8_t> record;
    ASSERT_EQ(mFirst->HostGetChunk(kOwnChunk, record), RtasErr::kNoErr);
    const int32_t size = static_cast<int32_t>(record.size());
    // Shorter than a header; a size field that disagrees with the bytes given.
    EXPECT_EQ(mSecond->HostSetChunk(kOwnChunk, record.data(), 20), RtasErr::kBadChunk);
    EXPECT_EQ(mSecond->HostSetChunk(kOwnChunk, record.data(), size - 1), RtasErr::kBadChunk);
    // A null pointer with a plausible size is refused as well.
    EXPECT_EQ(mSecond->HostSetChunk(kOwnChunk, nullptr, size), RtasErr::kBadChunk);
    // A chunk nobody registered.
    EXPECT_EQ(mSecond->HostSetChunk(FourCharCode("what"), record.data(), size), RtasErr::kBadIndex);
    EXPECT_EQ(mSecond->HostGetChunk(FourCharCode("what"), record), RtasErr::kBadIndex);
    // None of the refused records reached the core's loading.
    EXPECT_EQ(Core(mSecond).mLoads, 0);
}

TEST_F(RtasChunks, AChunkWhoseSettingsCannotBeLoadedIsAnsweredAsNotTaken) {
    std::vector<uint8_t> record;
    ASSERT_EQ(mFirst->HostGetChunk(kOwnChunk, record), RtasErr::kNoErr);
    std::string text(record.begin() + 56, record.end());
    const std::string end = "</obj_archive>";
    // Removing every closing tag leaves settings that cannot be loaded. Rewriting the size field
    // below keeps the framing valid, so only the text is at fault.
    for (std::size_t at = text.find(end); at != std::string::npos; at = text.find(end, at)) {
        text.erase(at, end.size());
    }
    std::copy(text.begin(), text.end(), record.begin() + 56);
    record.resize(56 + text.size());
    const int32_t size = static_cast<int32_t>(record.size());
    std::memcpy(record.data(), &size, sizeof size);
    // The recorder must exist before the call so that it captures the error reported while
    // loading.
    ErrorRecorder errors;
    EXPECT_EQ(mSecond->HostSetChunk(kOwnChunk, record.data(), size), RtasErr::kBadChunk);
    ASSERT_FALSE(errors.mErrors.empty());
    EXPECT_EQ(errors.mErrors.back().caption, "Unable to load settings.");
}

TEST_F(RtasChunks, ATextLongerThanTheRecordIsNotWrittenPastIt) {
    // The record was sized for a shorter text than the core now gives.
    std::vector<int32_t> words(16 + 1, 0);
    // Seventeen int32 words give 68 bytes, room for the 56-byte header plus 12, but the size field
    // claims only 60. GetChunk must refuse, keep the size at 60 and leave word 14, the first text
    // bytes at offset 56, untouched.
    auto* record = reinterpret_cast<ChunkRecordHeader*>(words.data());
    record->size = 56 + 4;
    EXPECT_EQ(Adapter(*mFirst).GetChunk(kOwnChunk, record), RtasErr::kBadChunk);
    EXPECT_EQ(record->size, 60);
    EXPECT_EQ(words[14], 0);
}

TEST_F(RtasChunks, TheControlsChunkRestoresControlsAndTellsTheCore) {
    // Control 3 is the continuous gain. Setting control 1 to 1 turns on master bypass, as the
    // GetMasterBypass check below shows.
    auto& gain = dynamic_cast<CPluginControl_Continuous&>(*mFirst->GetControl(3));
    ASSERT_EQ(mFirst->HostSetControlValue(3, gain.ContinuousToControl(7.5)), RtasErr::kNoErr);
    ASSERT_EQ(mFirst->HostSetControlValue(1, 1), RtasErr::kNoErr);
    std::vector<uint8_t> record;
    ASSERT_EQ(mFirst->HostGetChunk(kControlsChunkId, record), RtasErr::kNoErr);
    EXPECT_EQ(Header(record).chunkId, kControlsChunkId);

    ASSERT_EQ(mSecond->HostSetChunk(kControlsChunkId, record.data(), static_cast<int32_t>(record.size())),
              RtasErr::kNoErr);
    // Restoring the controls calls the core's controls-chunk hook once, and also applies the gain
    // of 7.5 under the 'gain' code.
    EXPECT_EQ(Core(mSecond).mControlsChunks, 1);
    EXPECT_EQ(mSecond->GetControl(3)->GetValue(), mFirst->GetControl(3)->GetValue());
    EXPECT_TRUE(Adapter(*mSecond).GetMasterBypass());
    ASSERT_FALSE(Core(mSecond).mApplied.empty());
    EXPECT_EQ(Core(mSecond).mApplied.back().first, FourCharCode("gain"));
    EXPECT_NEAR(Core(mSecond).mApplied.back().second, 7.5f, 1e-5f);

    // A control count larger than the record holds is refused.
    const int32_t huge = 1000;
    // The control count sits in the first four bytes after the header.
    std::memcpy(record.data() + 56, &huge, sizeof huge);
    EXPECT_EQ(mSecond->HostSetChunk(kControlsChunkId, record.data(), static_cast<int32_t>(record.size())),
              RtasErr::kBadChunk);
}

// With declaresChunk false, the host does not know the own chunk and answers kBadIndex, while the
// library's controls chunk still works.
TEST(RtasChunkDeclaration, AnEditionWithoutItsOwnChunkKeepsOnlyTheControls) {
    RtasTestEditionSettings settings;
    settings.declaresChunk = false;
    RtasTestEditionScope scope(settings);
    SimulatedRtasHost host;
    ASSERT_EQ(host.Open(), RtasErr::kNoErr);
    auto instance = host.NewInstance(kStRT);
    ASSERT_NE(instance, nullptr);
    EXPECT_FALSE(Adapter(*instance).IsOwnChunkDeclared());
    std::vector<uint8_t> record;
    EXPECT_EQ(instance->HostGetChunk(kOwnChunk, record), RtasErr::kBadIndex);
    EXPECT_EQ(instance->HostGetChunk(kControlsChunkId, record), RtasErr::kNoErr);
}

}  // namespace
