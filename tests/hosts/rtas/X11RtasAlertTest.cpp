// A damaged own chunk through the RTAS adapter, with a display and KVL_ALERTS_ON_STDERR
// unset as on any desktop: the host is answered at once, as with alerts on stderr, while
// the alert window shows; closing or killing that window leaves the plug-in working.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "editions/common/EditionMetaClasses.h"
#include "framework/meta/HVWPluginMetaClass.h"
#include "hosts/rtas/RtasEnvironment.h"
#include "hosts/rtas/RtasTypeCodes.h"
#include "hosts/rtas/SimulatedRtasHost.h"
#include "platform/Alert.h"
#include "platform/rtas/DAEError.h"
#include "platform/x11/X11AlertPresenter.h"
#include "platform/x11/X11Window.h"
#include "support/PromptCall.h"
#include "support/X11TopLevelWindows.h"

namespace {

// Title by which the alert windows are found on the display.
constexpr const char* kRtasAlertTitle = "Halvane Audio Works:";

class X11RtasAlerts : public testing::Test {
protected:
    // Skips without a display. Otherwise it installs the real level-meter edition rather than the
    // test edition, and swaps in the X11 presenter after saving the current one.
    void SetUp() override {
        if (!Platform::X11Window::IsDisplayAvailable()) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(mServer.IsOpen());
        InstallEditionMetaClass(Edition::LevelMeter, HostFormat::RTAS);
        mPrevious = Platform::SetAlertPresenter(nullptr);
        ASSERT_TRUE(Platform::InstallX11AlertPresenterIfDisplay());
        ASSERT_EQ(mHost.Open(), RtasErr::kNoErr);
        mInstance = mHost.NewInstance(kStRT, 48000.0);
        ASSERT_NE(mInstance, nullptr);
    }
    // The instance is released before Close, because its deleter goes through the routine table
    // that Close drops. The presenter and factory are put back last.
    void TearDown() override {
        mInstance.reset();
        mHost.Close();
        Platform::SetAlertPresenter(mPrevious);
        HVWPluginMetaClass::SetFactory(nullptr);
    }
    std::vector<uint8_t> Chunk() {
        std::vector<uint8_t> record;
        EXPECT_EQ(mInstance->HostGetChunk(kOwnChunk, record), RtasErr::kNoErr);
        return record;
    }
    std::intptr_t SetChunk(const std::vector<uint8_t>& record) {
        return mInstance->HostSetChunk(kOwnChunk, record.data(), static_cast<int32_t>(record.size()));
    }
    // The record with half of its settings text: well-formed, but the text cannot be read.
    static std::vector<uint8_t> Damaged(const std::vector<uint8_t>& saved) {
        // Keeps the first 56 bytes plus half of the rest, then writes the new total size into the
        // first four bytes in native byte order. For example, a 156-byte record becomes 56 + 50 =
        // 106 bytes with 106 stored at its start.
        std::vector<uint8_t> damaged(saved.begin(), saved.begin() + 56 + static_cast<long>((saved.size() - 56) / 2));
        const auto size = static_cast<int32_t>(damaged.size());
        std::memcpy(damaged.data(), &size, sizeof size);
        return damaged;
    }

    ConfigHome mConfig;
    X11TopLevelWindows mServer;
    SimulatedRtasHost mHost;
    SimulatedRtasHost::Instance mInstance{nullptr, {nullptr}};
    Platform::AlertPresenter* mPrevious = nullptr;
};

TEST_F(X11RtasAlerts, ADamagedChunkIsAnsweredAtOnceWhileItsAlertShowsAndClosingItLeavesThePluginWorking) {
    const std::vector<uint8_t> saved = Chunk();
    // The record must be longer than 56 bytes, or Damaged would have nothing to halve.
    ASSERT_GT(saved.size(), 56u);
    const std::vector<uint8_t> damaged = Damaged(saved);
    // With no presenter installed, the damaged chunk is rejected without opening any window, and
    // that result is the reference the windowed runs below must match.
    Platform::AlertPresenter* const windows = Platform::SetAlertPresenter(nullptr);
    const std::intptr_t onStderr = SetChunk(damaged);
    Platform::SetAlertPresenter(windows);
    EXPECT_EQ(onStderr, RtasErr::kBadChunk);

    // The first pass closes the alert with a request and the second kills its client; each must
    // leave no alert window with that title behind.
    for (const bool kill : {false, true}) {
        // The windowed call must give the same result as the run without a presenter, here
        // kBadChunk.
        EXPECT_EQ(AnsweredPromptly(mServer, kRtasAlertTitle, [&] { return SetChunk(damaged); }), onStderr);
        const Window alert = mServer.WaitForOne(kRtasAlertTitle);
        ASSERT_NE(alert, 0u) << "no alert window on the display";
        if (kill) {
            mServer.KillClientOf(alert);
        } else {
            mServer.RequestClose(alert);
        }
        EXPECT_TRUE(mServer.WaitForCount(kRtasAlertTitle, 0)) << (kill ? "killed" : "closed");
    }
    // Restoring the saved record, then writing back a freshly read one, shows that chunks still
    // load and save after both alerts are gone.
    EXPECT_EQ(SetChunk(saved), RtasErr::kNoErr);
    EXPECT_EQ(SetChunk(Chunk()), RtasErr::kNoErr);
}

}  // namespace
