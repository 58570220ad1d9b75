// Host parameter changes, their delivery on the GUI thread, and notifications
// of the plug-in's own changes to the host.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>

#include "support/FakePluginPlatform.h"
#include "support/TestCore.h"
#include "support/TestMetaClass.h"

namespace {

using Calls = std::vector<std::pair<int32_t, float>>;

// Reset() and Gain() look up descriptors by ID in the meta class of the current scope. That scope
// is declared first, so it exists when the core is built.
class PluginCoreParametersTest : public ::testing::Test {
protected:
    const ParameterDescriptor& Reset() { return *mMeta.Get()->GetParameterById(kTestResetId); }
    const ParameterDescriptor& Gain() { return *mMeta.Get()->GetParameterById(kTestGainId); }

    TestMetaClassScope mMeta;
    FakePluginPlatform mPlatform;
    TestCore mCore{&mPlatform, IOConfig{2, 2}};
};

// Host changes are only queued. Delivery hands over the last value, 3, once, and a second delivery
// with nothing new makes no call.
TEST_F(PluginCoreParametersTest, AcceptedHostChangesAreDeliveredOnceWithTheLatestValue) {
    mCore.SetParameter(Gain(), 1.0f);
    mCore.SetParameter(Gain(), 2.0f);
    mCore.SetParameter(Gain(), 3.0f);
    EXPECT_TRUE(mCore.mChanged.empty()) << "nothing before the GUI thread's delivery";
    mCore.DeliverParameterChanges();
    EXPECT_EQ(mCore.mChanged, (Calls{{kTestGainId, 3.0f}}));
    mCore.DeliverParameterChanges();
    EXPECT_EQ(mCore.mChanged.size(), 1u) << "no change, no call";
    EXPECT_EQ(mCore.GetNotifyDepth().Get(), 0);
}

// After 4 is delivered, changing to 5 and back to 4 leaves a value equal to the delivered one, so
// nothing more is delivered.
TEST_F(PluginCoreParametersTest, ChangeBackToTheDeliveredValueIsNotDelivered) {
    mCore.SetParameter(Gain(), 4.0f);
    mCore.DeliverParameterChanges();
    mCore.SetParameter(Gain(), 5.0f);
    mCore.SetParameter(Gain(), 4.0f);
    mCore.DeliverParameterChanges();
    EXPECT_EQ(mCore.mChanged, (Calls{{kTestGainId, 4.0f}}));
}

// A refused change is still applied but never queued for delivery.
TEST_F(PluginCoreParametersTest, RefusedChangesAreNotQueued) {
    mCore.mAccept = false;
    mCore.SetParameter(Gain(), 4.0f);
    mCore.DeliverParameterChanges();
    EXPECT_EQ(mCore.mApplied, (Calls{{kTestGainId, 4.0f}}));
    EXPECT_TRUE(mCore.mChanged.empty());
}

// The second NaN is not folded into the first: two changes give two deliveries, and the last value
// is still NaN.
TEST_F(PluginCoreParametersTest, NaNHostValueIsDeliveredEveryTimeTheCountMoves) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    mCore.SetParameter(Gain(), nan);
    mCore.DeliverParameterChanges();
    mCore.SetParameter(Gain(), nan);
    mCore.DeliverParameterChanges();
    ASSERT_EQ(mCore.mChanged.size(), 2u);
    EXPECT_TRUE(std::isnan(mCore.mChanged[1].second));
}

// With the editor closed, a host change to the editor-only reset is neither applied nor delivered,
// and the notify cache keeps 1.0, so a repeat notification is skipped. Once the editor is open,
// the change goes through.
TEST_F(PluginCoreParametersTest, EditorOnlyParameterIsIgnoredWhileTheEditorIsClosed) {
    mCore.NotifyParameterChanged(kTestResetId, 1.0f, false);
    ASSERT_EQ(mPlatform.mAutomations.size(), 1u);
    mCore.SetParameter(Reset(), 0.0f);  // editor closed: not applied, cache kept
    mCore.DeliverParameterChanges();
    EXPECT_TRUE(mCore.mApplied.empty());
    EXPECT_TRUE(mCore.mChanged.empty());
    mCore.NotifyParameterChanged(kTestResetId, 1.0f, false);
    EXPECT_EQ(mPlatform.mAutomations.size(), 1u) << "cache entry still holds 1.0";

    mPlatform.mEditorOpen = true;
    mCore.SetParameter(Reset(), 1.0f);
    mCore.DeliverParameterChanges();
    EXPECT_EQ(mCore.mChanged, (Calls{{kTestResetId, 1.0f}}));
}

TEST_F(PluginCoreParametersTest, NotificationsSkipRepeatsUnlessForcedOrAfterAHostChange) {
    mCore.NotifyParameterChanged(kTestGainId, 2.0f, false);
    mCore.NotifyParameterChanged(kTestGainId, 2.0f, false);
    EXPECT_EQ(mPlatform.mAutomations, (Calls{{1, 2.0f}}));
    mCore.NotifyParameterChanged(kTestGainId, 2.0f, true);
    EXPECT_EQ(mPlatform.mAutomations.size(), 2u);
    mCore.SetParameter(Gain(), 7.0f);
    mCore.NotifyParameterChanged(kTestGainId, 2.0f, false);
    EXPECT_EQ(mPlatform.mAutomations.size(), 3u);
}

// Reset is clamped to its top of 1 and gain to its bottom of -10.
TEST_F(PluginCoreParametersTest, NotifiedValuesAreClampedToTheRange) {
    mCore.NotifyParameterChanged(kTestResetId, 5.0f, false);
    mCore.NotifyParameterChanged(kTestGainId, -50.0f, false);
    EXPECT_EQ(mPlatform.mAutomations, (Calls{{0, 1.0f}, {1, -10.0f}}));
}

// Unknown IDs and indices 2 and -1 do nothing, and reading unknown index 7 gives 0. Index 1 is
// gain.
TEST_F(PluginCoreParametersTest, UnknownParametersAreIgnored) {
    mCore.NotifyParameterChanged(FourCharCode("zzzz"), 1.0f, true);
    mCore.SetParameterByIndex(2, 1.0f);
    mCore.SetParameterByIndex(-1, 1.0f);
    EXPECT_TRUE(mPlatform.mAutomations.empty());
    EXPECT_TRUE(mCore.mApplied.empty());
    mCore.mParameterValue = 0.25f;
    EXPECT_EQ(mCore.GetParameterByIndex(7), 0.0f);
    EXPECT_EQ(mCore.GetParameterByIndex(1), 0.25f);
    mCore.SetParameterByIndex(1, 3.0f);
    EXPECT_EQ(mCore.mApplied, (Calls{{kTestGainId, 3.0f}}));
}

// A notification made from inside the change callback during delivery is dropped unless updates
// are forced. Forced, a gain of 3 is notified as 4. Lowering the force twice stops at 0.
TEST_F(PluginCoreParametersTest, NotificationFromInsideDeliveryNeedsForcing) {
    mCore.mOnChanged = [this](const ParameterDescriptor&, float value) {
        mCore.NotifyParameterChanged(kTestGainId, value + 1.0f, false);
    };
    mCore.SetParameter(Gain(), 1.0f);
    mCore.DeliverParameterChanges();
    EXPECT_TRUE(mPlatform.mAutomations.empty());

    mCore.ForceHostUpdates(true);
    mCore.SetParameter(Gain(), 3.0f);
    mCore.DeliverParameterChanges();
    EXPECT_EQ(mPlatform.mAutomations, (Calls{{1, 4.0f}}));
    mCore.ForceHostUpdates(false);
    mCore.ForceHostUpdates(false);
    EXPECT_EQ(mCore.GetForceCount(), 0);
}

// The host answers by setting the same parameter on the notifying thread, and that echo is not
// applied.
TEST_F(PluginCoreParametersTest, HostEchoOfTheCoresOwnNotificationIsIgnored) {
    mPlatform.mOnAutomate = [this](int32_t index, float value) { mCore.SetParameterByIndex(index, value); };
    mCore.NotifyParameterChanged(kTestGainId, 2.0f, false);
    EXPECT_TRUE(mCore.mApplied.empty());
    // Outside the notification the same ID is a real host change again.
    mCore.SetParameter(Gain(), 2.0f);
    EXPECT_EQ(mCore.mApplied.size(), 1u);
}

// Only the notifying thread's echo is ignored: a change that the host makes on
// its own thread while the GUI thread is notifying is a real change.
TEST_F(PluginCoreParametersTest, HostChangeOnAnotherThreadDuringANotificationIsTaken) {
    // The host change runs on its own thread and is joined before the callback returns, so it
    // lands during the notification.
    mPlatform.mOnAutomate = [this](int32_t, float) {
        std::thread host([this] { mCore.SetParameter(Gain(), 6.0f); });
        host.join();
    };
    mCore.NotifyParameterChanged(kTestGainId, 2.0f, false);
    EXPECT_EQ(mCore.mApplied, (Calls{{kTestGainId, 6.0f}}));
    mCore.DeliverParameterChanges();
    EXPECT_EQ(mCore.mChanged, (Calls{{kTestGainId, 6.0f}}));
}

// A throw from the product during delivery, or from the host during notification, still brings the
// notify depth back to 0 and ends the echo guard. A later set of 5 is therefore applied.
TEST_F(PluginCoreParametersTest, ExceptionsLeaveTheHoldsBalanced) {
    mCore.mOnChanged = [](const ParameterDescriptor&, float) { throw std::runtime_error("product"); };
    mCore.SetParameter(Gain(), 1.0f);
    EXPECT_THROW(mCore.DeliverParameterChanges(), std::runtime_error);
    EXPECT_EQ(mCore.GetNotifyDepth().Get(), 0);
    mPlatform.mOnAutomate = [](int32_t, float) { throw std::runtime_error("host"); };
    EXPECT_THROW(mCore.NotifyParameterChanged(kTestGainId, 1.0f, false), std::runtime_error);
    mPlatform.mOnAutomate = nullptr;
    mCore.SetParameter(Gain(), 5.0f);  // not taken for an echo
    EXPECT_EQ(mCore.mApplied.back(), std::make_pair(kTestGainId, 5.0f));
}

// The host's control thread and the GUI thread work at once: no update may be
// lost, the last host value arrives, and the notify hold returns to 0 so the
// host hears of later changes.
TEST_F(PluginCoreParametersTest, ConcurrentHostChangesAndDeliveryLoseNothing) {
    // The host thread sets 20000 values and then -1 while the GUI thread delivers and notifies
    // 2000 times. After the join, delivery must end on -1 with depth 0, and a fresh 9.5 must reach
    // the host.
    constexpr int kChanges = 20000;
    std::thread host([this] {
        for (int i = 1; i <= kChanges; ++i) {
            mCore.SetParameter(Gain(), static_cast<float>(i % 10));
        }
        mCore.SetParameter(Gain(), -1.0f);
    });
    for (int i = 0; i < 2000; ++i) {
        mCore.DeliverParameterChanges();
        mCore.NotifyParameterChanged(kTestGainId, static_cast<float>(i % 3), false);
    }
    host.join();
    mCore.DeliverParameterChanges();
    ASSERT_FALSE(mCore.mChanged.empty());
    EXPECT_EQ(mCore.mChanged.back().second, -1.0f);
    EXPECT_EQ(mCore.GetNotifyDepth().Get(), 0);
    mPlatform.mAutomations.clear();
    mCore.NotifyParameterChanged(kTestGainId, 9.5f, false);
    EXPECT_EQ(mPlatform.mAutomations, (Calls{{1, 9.5f}}));
}

}  // namespace
