/*
 * Tests GenericControl value handling, linking to CentralController and forwarding through
 * ControlContainer, with MsgRecorder capturing what each one publishes. A control clamps values to
 * its range and announces only real changes, unless the set is forced or quiet. A controller holds
 * one value and maps it proportionally to each attached control's range without echoing back to
 * the sender. A container republishes its controls' changes under the ids given to AddControl. The
 * tests also check that any of these may be destroyed first.
 */
#include "framework/controls/GenericControl.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/controls/ControlContainer.h"
#include "framework/controls/ControlTestSupport.h"
#include "framework/core/FourCharCode.h"
#include "framework/core/MessagingServer.h"
#include "framework/core/TimerManager.h"

namespace {

constexpr int32_t kValueChanged = ControlMsg::kValueChanged;

class GenericControlTest : public ::testing::Test {
protected:
    // Each test gets its own timer manager and messaging server. The server member refers to the
    // same server the controls publish on.
    PluginServices services{new TimerManager(), new MessagingServer()};
    MessagingServer& server = *services.GetMessagingServerOrNull();
};

// Out-of-range values are clamped: 300 becomes 255 and -5 becomes 0. Each message carries the
// control's own address as its third argument. The plain SetValue(0) after the forced one sends
// nothing, so three messages arrive in all.
TEST_F(GenericControlTest, SetValueClampsAndPublishesOnlyChanges) {
    GenericControl control(&services, 0, 255, 10, FourCharCode("tst1"), nullptr);
    MsgRecorder rec(server, control.GetMsgClass());
    const intptr_t self = reinterpret_cast<intptr_t>(&control);

    control.SetValue(10);  // unchanged: nothing
    control.SetValue(300);
    control.SetValue(-5);
    control.ForceSetValue(0);  // unchanged but forced: sent once
    control.SetValue(0);
    EXPECT_EQ(rec.messages, (std::vector<RecordedMsg>{
                                {kValueChanged, 255, self}, {kValueChanged, 0, self}, {kValueChanged, 0, self}}));
    EXPECT_EQ(control.GetValue(), 0);
    EXPECT_EQ(control.GetPrevious(), 0);
}

TEST_F(GenericControlTest, QuietResetAndRange) {
    GenericControl control(&services, 0, 100, 40, FourCharCode("tst1"), nullptr);
    MsgRecorder rec(server, control.GetMsgClass());

    control.SetValueQuietly(70);
    EXPECT_EQ(control.GetValue(), 70);
    EXPECT_TRUE(rec.messages.empty());

    control.SetRange(0, 50);  // moves the value, publishes nothing
    EXPECT_EQ(control.GetValue(), 50);
    EXPECT_TRUE(rec.messages.empty());

    control.ResetToDefault();
    control.ResetToDefault();  // forced: published although unchanged
    EXPECT_EQ(rec.Codes(), (std::vector<int32_t>{kValueChanged, kValueChanged}));
    EXPECT_EQ(control.GetValue(), 40);

    // The calls with 45 and 47 publish and the quiet 46 does not; together with the two resets,
    // that makes four messages.
    control.SetValue(45);
    control.SetValueQuietly(46);  // the quiet flag is cleared again
    control.SetValue(47);
    EXPECT_EQ(rec.messages.size(), 4u);
}

// The controller maps by proportion. Setting onOff to 1 of 0..1 sets the controller to 100, and
// the fader then shows 100. In the other direction, the fader's 50 of 100 is 0.5 of the range
// 0..1, which truncates to 0.
TEST_F(GenericControlTest, ControllerSharesValueAcrossRangesWithoutEcho) {
    CentralController controller(&services, 0, 100, 0, FourCharCode("ctl1"));
    GenericControl onOff(&services, 0, 1, 0, FourCharCode("btn1"), &controller);
    GenericControl fader(&services, 0, 100, 0, FourCharCode("fad1"), &controller);
    MsgRecorder onOffRec(server, onOff.GetMsgClass());
    MsgRecorder faderRec(server, fader.GetMsgClass());
    MsgRecorder controllerRec(server, controller.GetMsgClass());

    onOff.SetValue(1);
    EXPECT_EQ(controller.GetValue(), 100);
    EXPECT_EQ(fader.GetValue(), 100);
    EXPECT_EQ(onOffRec.messages.size(), 1u);  // its own change only, no echo
    EXPECT_EQ(faderRec.messages.size(), 1u);
    ASSERT_EQ(controllerRec.messages.size(), 1u);
    // The controller's own message carries the controller's address as its third argument.
    EXPECT_EQ(controllerRec.messages[0].c, reinterpret_cast<intptr_t>(&controller));

    fader.SetValue(50);
    EXPECT_EQ(controller.GetValue(), 50);
    EXPECT_EQ(onOff.GetValue(), 0);  // 0.5 truncated

    controller.SetValue(0);
    EXPECT_EQ(onOff.GetValue(), 0);
    EXPECT_EQ(fader.GetValue(), 0);
}

// A quiet set suppresses only the control's own message: the controller still takes 7 and passes
// it on to b.
TEST_F(GenericControlTest, QuietSetStillInformsController) {
    CentralController controller(&services, 0, 10, 0, FourCharCode("ctl1"));
    GenericControl a(&services, 0, 10, 0, FourCharCode("btna"), &controller);
    GenericControl b(&services, 0, 10, 0, FourCharCode("btnb"), &controller);
    MsgRecorder aRec(server, a.GetMsgClass());
    a.SetValueQuietly(7);
    EXPECT_EQ(controller.GetValue(), 7);
    EXPECT_EQ(b.GetValue(), 7);
    EXPECT_TRUE(aRec.messages.empty());
}

// One mapping case: the control's range, the controller's range, the value set on the control, and
// the controller value expected from it.
struct MapCase {
    int32_t min, max, cmin, cmax, value, toController;
};

class MappingTest : public GenericControlTest, public ::testing::WithParamInterface<MapCase> {};

// The expected value is (value - min) / (max - min), scaled to the controller's range and
// truncated. For example, 1 of 0..3 gives 33.3, which becomes 33. And 0 of -5..5 is halfway, which
// gives 5 of 0..10.
TEST_P(MappingTest, MapsToAndFromTheControllerRange) {
    const MapCase& m = GetParam();
    CentralController controller(&services, m.cmin, m.cmax, m.cmin, FourCharCode("ctl1"));
    GenericControl control(&services, m.min, m.max, m.min, FourCharCode("btn1"), &controller);
    control.SetValue(m.value);
    EXPECT_EQ(controller.GetValue(), m.toController);
}

INSTANTIATE_TEST_SUITE_P(Ranges, MappingTest,
                         ::testing::Values(MapCase{0, 10, 0, 100, 10, 100},  // extremes exactly
                                           MapCase{0, 10, 0, 100, 5, 50},    // halfway
                                           MapCase{0, 3, 0, 100, 1, 33},     // truncated
                                           MapCase{0, 10, 0, 101, 5, 50},    // 50.5 truncated
                                           MapCase{-5, 5, 0, 10, 0, 5},      // offset ranges
                                           MapCase{0, 10, 0, 10, 7, 7}));    // identical ranges

// Attaching gives the control the controller's value: 60 of 0..100 maps to 60. Attaching it to a
// second controller moves it, so it takes 3 of 0..10, which is 30, and no longer follows the first
// controller.
TEST_F(GenericControlTest, AttachGivesControllerValueAndDetachesOnEitherDeath) {
    auto controller = std::make_unique<CentralController>(&services, 0, 100, 60, FourCharCode("ctl1"));
    GenericControl control(&services, 0, 100, 0, FourCharCode("btn1"), controller.get());
    EXPECT_EQ(control.GetValue(), 60);
    EXPECT_EQ(control.GetController(), controller.get());

    CentralController other(&services, 0, 10, 3, FourCharCode("ctl2"));
    other.AttachControl(&control);  // moves from the first controller
    EXPECT_EQ(control.GetValue(), 30);
    controller->SetValue(0);
    EXPECT_EQ(control.GetValue(), 30);

    {
        // A control destroyed while attached leaves the controller working: a later value of 4
        // still reaches control as 40.
        auto shortLived = std::make_unique<GenericControl>(&services, 0, 10, 0, FourCharCode("btn2"), &other);
    }  // its death detaches it; the controller goes on working
    other.SetValue(4);
    EXPECT_EQ(control.GetValue(), 40);

    auto orphan = std::make_unique<GenericControl>(&services, 0, 10, 0, FourCharCode("btn3"), controller.get());
    // Destroying the controller first clears the remaining control's controller pointer, so later
    // SetValue calls have no controller to inform.
    controller.reset();  // the controller dies first
    EXPECT_EQ(orphan->GetController(), nullptr);
    orphan->SetValue(5);  // no controller left to inform
    EXPECT_EQ(orphan->GetValue(), 5);
}

// Records what the container reports through its three hooks: a control's removal, a value change
// under the control's container id, and the code of any other message.
class CountingContainer : public ControlContainer {
public:
    using ControlContainer::ControlContainer;
    std::vector<int32_t> removed;
    std::vector<std::pair<int32_t, int32_t>> changed;
    std::vector<int32_t> other;

protected:
    void OnControlRemoved(int32_t id) override { removed.push_back(id); }
    void OnControlValueChanged(int32_t id, int32_t value, GenericControl*) override { changed.emplace_back(id, value); }
    void OnOtherControlMessage(int32_t id, int32_t code, intptr_t, intptr_t) override { other.push_back(code); }
};

// The change of a under id 7 reaches OnControlValueChanged as (7, 3). It is republished on the
// container's class as code 0 with the id 7 as its second argument. The pressed message from b
// goes to OnOtherControlMessage.
TEST_F(GenericControlTest, ContainerRepublishesAndForgetsDestroyedControls) {
    CountingContainer container(&services, nullptr);
    MsgRecorder ccac(server, container.GetMsgClass(ControlContainer::kMsgClass));
    auto a = std::make_unique<GenericControl>(&services, 0, 10, 0, FourCharCode("btna"), nullptr);
    GenericControl b(&services, 0, 10, 0, FourCharCode("btnb"), nullptr);
    container.AddControl(a.get(), 7, true);
    container.AddControl(&b, 8, false);
    // Adding a control under an id that is already in use throws DuplicateEntry and records where
    // the error was raised, which the next two checks read back.
    EXPECT_THROW(container.AddControl(&b, 7, false), AppFrame::DuplicateEntry);
    EXPECT_STREQ(AppFrame::LastErrorLocation().path, "VSTFramework\\Source\\CoreFramework\\Controls\\ControlContainer");
    EXPECT_EQ(AppFrame::LastErrorLocation().line, 62);
    EXPECT_EQ(container.GetControl(7), a.get());
    EXPECT_NE(container.GetControlSubscription(8), nullptr);
    EXPECT_EQ(container.GetControlSubscription(9), nullptr);

    a->SetValue(3);
    MessagingServer::Broadcast(b.GetMsgClass(), ControlMsg::kPressed, 0, 0);
    EXPECT_EQ(container.changed, (std::vector<std::pair<int32_t, int32_t>>{{7, 3}}));
    EXPECT_EQ(ccac.messages, (std::vector<RecordedMsg>{{0, 7, 0}}));
    EXPECT_EQ(container.other, (std::vector<int32_t>{ControlMsg::kPressed}));

    // Blocking the container's subscription hides that control's changes.
    MessagingServer::Block(container.GetControlSubscription(8), true);
    b.SetValue(4);
    MessagingServer::Block(container.GetControlSubscription(8), false);
    EXPECT_EQ(ccac.messages.size(), 1u);

    // Destroying a control reports its id through OnControlRemoved and frees that id for the next
    // AddControl.
    a.reset();
    EXPECT_EQ(container.removed, (std::vector<int32_t>{7}));
    EXPECT_EQ(container.GetControl(7), nullptr);
    GenericControl c(&services, 0, 10, 0, FourCharCode("btnc"), nullptr);
    EXPECT_NO_THROW(container.AddControl(&c, 7, false));  // the id is free again
}

// A container destroyed before its controls leaves them usable: a later SetValue on the control
// does not throw.
TEST_F(GenericControlTest, ContainerDiesBeforeItsControls) {
    GenericControl a(&services, 0, 10, 0, FourCharCode("btna"), nullptr);
    {
        ControlContainer container(&services, nullptr);
        container.AddControl(&a, 1, false);
    }
    EXPECT_NO_THROW(a.SetValue(2));
}

}  // namespace
