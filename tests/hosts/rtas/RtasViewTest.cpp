// The editor through the simulated host: view creation, port attach and
// detach, idle, the control highlight table and gestures reported as touches.

#include <gtest/gtest.h>

#include "framework/gui/HeadlessWindowContext.h"
#include "hosts/rtas/HVWPTPluginView.h"
#include "hosts/rtas/HVWPTPluginViewBridge.h"
#include "hosts/rtas/HVWPTProcessAS.h"
#include "hosts/rtas/RtasEnvironment.h"
#include "hosts/rtas/RtasTestEdition.h"
#include "hosts/rtas/RtasTypeCodes.h"
#include "hosts/rtas/SimulatedRtasHost.h"
#include "platform/rtas/DAEError.h"

namespace {

// Each test gets a fresh scope with the gain parameter, an open host and one stereo real-time
// instance. TearDown deletes mView through the host only if the test has not already handed it
// back and set mView to null.
class RtasView : public testing::Test {
protected:
    void SetUp() override {
        // The factory is installed before Open so that the plug-in the host opens uses the test
        // edition.
        mScope.emplace(WithGainParameter());
        ASSERT_EQ(mHost.Open(), RtasErr::kNoErr);
        mInstance = mHost.NewInstance(kStRT);
        ASSERT_NE(mInstance, nullptr);
        // Replaces the listener that NewInstance installed: automation still lands in
        // mHost.mAutomation, and touches, which NewInstance left null, now go to mTouches.
        mInstance->SetHostListener({[this](int32_t c, int32_t v) { mHost.mAutomation.emplace_back(c, v); },
                                    [this](int32_t c, bool t) { mTouches.emplace_back(c, t); }});
    }
    void TearDown() override {
        if (mView != nullptr) {
            mInstance->HostDeleteView(mView);
        }
    }
    HVWPTProcessAS& Process() { return Adapter(*mInstance); }
    HVWPTPluginViewBridge& Bridge() { return dynamic_cast<HVWPTPluginViewBridge&>(*mView); }
    HVWPTPluginView& View() { return dynamic_cast<HVWPTPluginView&>(*Bridge().GetView()); }
    // Both values start at -1, so a field that GetControlHighlightEntry leaves unwritten shows up
    // in the pair.
    std::pair<int16_t, int16_t> Entry(int32_t control) {
        int16_t on = -1;
        int16_t colour = -1;
        Process().GetControlHighlightEntry(control, &on, &colour);
        return {on, colour};
    }
    // The origin is set on the view before the host hands over the port, so the bridge opens with
    // that origin already known.
    void Attach() {
        mView->SetPortOrigin(&mPort);
        ASSERT_EQ(mInstance->HostSetViewPort(&mPort), RtasErr::kNoErr);
    }

    // The port's window 42 is a stand-in: the view opens headless.
    NoDisplay mNoDisplay;
    std::optional<RtasTestEditionScope> mScope;
    SimulatedRtasHost mHost;
    // Holds null with a deleter that has no routine table until SetUp assigns a real instance; a
    // null unique_ptr never calls its deleter.
    SimulatedRtasHost::Instance mInstance{nullptr, {nullptr}};
    CPlugInView* mView = nullptr;
    // The test reads these fields back as window 42, Y origin 10 and X origin 20.
    HostPort mPort{42, 10, 20};
    std::vector<std::pair<int32_t, bool>> mTouches;
};

// Creating the view opens the editor at once, but the bridge opens its view only when the host
// attaches a port.
TEST_F(RtasView, AViewOpensInTheHostsPortAtTheEditorsSize) {
    EXPECT_FALSE(Process().IsEditorOpen());
    mView = mInstance->HostCreateView();
    ASSERT_NE(mView, nullptr);
    EXPECT_TRUE(Process().IsEditorOpen());
    EXPECT_EQ(mView->GetRect().right, 100);
    EXPECT_EQ(mView->GetRect().bottom, 50);
    EXPECT_FALSE(Bridge().IsViewOpen());

    Attach();
    EXPECT_TRUE(Bridge().IsViewOpen());
    EXPECT_EQ(View().GetNativeWindow(), 42);
    EXPECT_EQ(Bridge().GetPortOriginX(), 20);
    EXPECT_EQ(Bridge().GetPortOriginY(), 10);
    auto* context = dynamic_cast<HeadlessWindowContext*>(View().GetWindowContext());
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetOrigin(), (Point{20, 10}));
    Point origin;
    // The window origin stays at 0,0 while the context's own origin carries the port offset of
    // 20,10.
    EXPECT_EQ(*View().GetWindowOrigin(&origin), (Point{0, 0}));
    EXPECT_EQ(mInstance->HostIdle(), RtasErr::kNoErr);
    mView->UpdateRect(ViewRect{0, 0, 50, 100});
    EXPECT_EQ(mView->GetPortState(), 0);

    ASSERT_EQ(mInstance->HostSetViewPort(nullptr), RtasErr::kNoErr);
    EXPECT_FALSE(Bridge().IsViewOpen());
    // Detaching again, from a closed view, does nothing.
    EXPECT_EQ(mInstance->HostSetViewPort(nullptr), RtasErr::kNoErr);

    // Deleting the view through the host closes the editor, and mView is set to null so TearDown
    // does not delete it a second time.
    mInstance->HostDeleteView(mView);
    mView = nullptr;
    EXPECT_FALSE(Process().IsEditorOpen());
}

TEST_F(RtasView, HighlightsSetBeforeTheViewAreShownWhenItOpens) {
    EXPECT_EQ(mInstance->HostSetControlHighlight(2, 1, 2), RtasErr::kNoErr);
    EXPECT_EQ(mInstance->HostSetControlHighlight(3, 1, 5), RtasErr::kNoErr);
    EXPECT_EQ(mInstance->HostSetControlHighlight(1, 1, 2), RtasErr::kNoErr);  // master bypass
    EXPECT_EQ(Entry(2), (std::pair<int16_t, int16_t>{1, 2}));
    EXPECT_EQ(Entry(3), (std::pair<int16_t, int16_t>{1, 5}));
    // Control 1 is accepted but not stored, so its entry still reads 0,0.
    EXPECT_EQ(Entry(1), (std::pair<int16_t, int16_t>{0, 0}));

    mView = mInstance->HostCreateView();
    ASSERT_NE(mView, nullptr);
    Attach();
    // Host control 2 shows as view parameter 0 and control 3 as parameter 1, as the update through
    // control 3 below also shows.
    const ParameterHighlightEntry* reset = View().GetHighlightState(0);
    const ParameterHighlightEntry* gain = View().GetHighlightState(1);
    ASSERT_NE(reset, nullptr);
    ASSERT_NE(gain, nullptr);
    EXPECT_TRUE(reset->on);
    EXPECT_EQ(reset->colour, 2);
    EXPECT_TRUE(gain->on);
    EXPECT_EQ(gain->colour, 0);

    // While open, a host highlight goes straight to the editor.
    EXPECT_EQ(mInstance->HostSetControlHighlight(3, 0, 3), RtasErr::kNoErr);
    EXPECT_FALSE(View().GetHighlightState(1)->on);
}

// Controls 4, 100 and -1 lie outside the table: writes to them are dropped and reads give 0,0, yet
// the host call still reports success.
TEST_F(RtasView, TheHighlightTableAnswersOnlyForItsControls) {
    for (int32_t control : {4, 100, -1}) {
        Process().SetControlHighlightEntry(control, 1, 3, 0, 0);
        EXPECT_EQ(Entry(control), (std::pair<int16_t, int16_t>{0, 0})) << control;
        EXPECT_EQ(mInstance->HostSetControlHighlight(control, 1, 3), RtasErr::kNoErr);
    }
    Process().SetControlHighlightEntry(3, 1, 3, 0, 0);
    EXPECT_EQ(Entry(3), (std::pair<int16_t, int16_t>{1, 3}));
}

// After reset the instance is deleted through the routine table while the host still holds the
// view, so Idle must not reach the deleted process.
TEST_F(RtasView, TheHostMayDeleteTheViewAfterTheInstance) {
    mView = mInstance->HostCreateView();
    ASSERT_NE(mView, nullptr);
    Attach();
    mInstance.reset();
    // The bridge no longer reaches the process or the core.
    mView->Idle();
    EXPECT_FALSE(Bridge().IsViewOpen());
    CPlugInView* view = mView;
    // mView is set to null first, so TearDown does not call HostDeleteView on an instance that is
    // gone.
    mView = nullptr;
    delete view;  // the host owns the view
    EXPECT_TRUE(mTouches.empty());
}

// Initialising again replaces the core, and the editor that belongs to the old core is closed
// along with it.
TEST_F(RtasView, ASecondInitialisationClosesTheEditorOfTheOldCore) {
    mView = mInstance->HostCreateView();
    ASSERT_NE(mView, nullptr);
    Attach();
    ASSERT_EQ(mInstance->HostInitialize(44100.0), RtasErr::kNoErr);
    EXPECT_FALSE(Process().IsEditorOpen());
    EXPECT_FALSE(Bridge().IsViewOpen());
    mView->Idle();
    // A new view shows the new core.
    CPlugInView* second = mInstance->HostCreateView();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, mView);
    mInstance->HostDeleteView(second);
    EXPECT_FALSE(Process().IsEditorOpen());
}

}  // namespace
