// Buttons and groups driven through the UI root as a host would: presses,
// drags and releases in window coordinates, timers from an injected clock.
#include <gtest/gtest.h>

#include <memory>

#include "framework/controls/ControlTestSupport.h"
#include "framework/controls/IncDecControlGroup.h"
#include "framework/controls/PixMapButton.h"
#include "framework/controls/RadioControlGroup.h"
#include "framework/gui/OGWorld.h"
#include "framework/pictures/CommonPictures.h"
#include "support/EditorHarness.h"
#include "support/FakeClock.h"

namespace {

using namespace ControlMsg;

// Each test gets a fresh 200x120 harness. SetUp registers the control picture, then opens the
// root, then wraps the picture, so an open failure stops the test before any PixMapRef exists.
class GraphicControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        Pictures::RegisterControlPicture();
        ASSERT_TRUE(h.root.Open());
        picture = std::make_unique<PixMapRef>(&h.root, Pictures::kControlPictureId);
    }
    // Releases the picture explicitly while the harness and clock still exist.
    void TearDown() override { picture.reset(); }

    PluginServices* Services() { return h.root.GetServicesOfCore(); }
    // Dereferences without a check, so the open root's services must hold a messaging server.
    // MsgRecorder subscribes through it.
    MessagingServer& Server() { return *Services()->GetMessagingServerOrNull(); }
    // A complete click at one point: press and release at the same window coordinates with no move
    // between, so the release lands where the press did.
    void Click(int x, int y) {
        h.root.MouseDown(x, y);
        h.root.MouseUp(Point{x, y});
    }
    // Advances the injected clock by 17 units per tick before the root runs its idle work, so
    // timers see the new time. Tick(20) moves the clock by 340.
    void Tick(uint64_t ticks) {
        clock.Advance(ticks * 17);
        h.root.Idle();
    }

    // Starts the clock at 1000 ticks (17000 units). It is declared before the harness, so it is
    // constructed first.
    FakeClock clock{1000 * 17};
    EditorHarness h{Rect{0, 0, 200, 120}};
    std::unique_ptr<PixMapRef> picture;
};

TEST_F(GraphicControlTest, ActionButtonDraggedOutAndReleasedOutsideChangesNothing) {
    auto* button = new ActionButton(h.Main(), Point{10, 10}, Point{11, 11}, Point{12, 0}, Point{72, 2},
                                    picture->GetWorld(), 0, 7, nullptr);
    MsgRecorder rec(Server(), button->GetControlMsgClass());
    h.root.MouseDown(15, 15);
    EXPECT_TRUE(button->IsPressed());
    h.root.MouseMoved(Point{40, 15});  // out
    EXPECT_FALSE(button->IsPressed());
    h.root.MouseMoved(Point{50, 60});
    h.root.MouseUp(Point{50, 60});
    // Each move while tracked sends kDragged, inside or out. There is no kValueChanged because the
    // release was outside.
    EXPECT_EQ(rec.Codes(), (std::vector<int32_t>{kPressed, kDragged, kDragged, kReleased}));
    EXPECT_EQ(button->GetValue(), 0);
    // The release ends mouse tracking even though it landed outside the button.
    EXPECT_EQ(h.root.GetMouseTracker(), nullptr);

    rec.messages.clear();
    Click(15, 15);  // released inside: 1 announced once, then quietly back to 0
    EXPECT_EQ(rec.Codes(), (std::vector<int32_t>{kPressed, kValueChanged, kReleased}));
    EXPECT_EQ(rec.messages[1].b, 1);
    EXPECT_EQ(button->GetValue(), 0);
}

// With origin (10,10) and size 11, window x 11..20 are local 1..10 and count as inside. Window x
// 10 is local 0 and x 21 is local 11, and both count as outside.
TEST_F(GraphicControlTest, EdgesOfTheControlCountAsOutsideDuringADrag) {
    auto* button = new BooleanButton(h.Main(), Point{10, 10}, Point{11, 11}, Point{13, 0}, Point{32, 241},
                                     picture->GetWorld(), 0, 0, nullptr);
    h.root.MouseDown(15, 15);
    struct Case {
        int x, y;
        bool pressed;
    };
    // Local (0, y) and (x, 0) are the left and top edges.
    for (const Case& c :
         {Case{10, 15, false}, Case{11, 15, true}, Case{15, 10, false}, Case{20, 20, true}, Case{21, 15, false}}) {
        h.root.MouseMoved(Point{c.x, c.y});
        EXPECT_EQ(button->IsPressed(), c.pressed) << c.x << "," << c.y;
    }
    h.root.MouseUp(Point{21, 15});
    EXPECT_EQ(button->GetValue(), 0);  // released on the edge: outside
    // A normal click still toggles 0 to 1, so the outside release left no stuck state.
    Click(15, 15);
    EXPECT_EQ(button->GetValue(), 1);
}

TEST_F(GraphicControlTest, ModifiedPressesAreIgnoredUnlessAcceptedShiftResetsWhenAsked) {
    auto* button = new MultiStateButton(h.Main(), Point{10, 10}, Point{10, 10}, Point{13, 0}, Point{2, 114},
                                        picture->GetWorld(), 0, 0, 3, 2, 1, nullptr);
    button->GenericControl::SetValue(1);
    struct Case {
        bool control, shift;
    };
    // Shift alone, control alone and both: with no tracking flags set, every click is ignored and
    // the value stays 1.
    for (const Case& c : {Case{false, true}, Case{true, false}, Case{true, true}}) {
        h.Window()->SetModifiers(c.control, c.shift);
        Click(15, 15);
        EXPECT_EQ(button->GetValue(), 1) << c.control << c.shift;
    }
    // With this flag set, a shift-click is accepted as a reset to the default value, and the
    // button ends up unpressed.
    button->SetTrackingFlag(true);
    h.Window()->SetModifiers(false, true);
    Click(15, 15);
    EXPECT_EQ(button->GetValue(), 2);  // the default
    EXPECT_FALSE(button->IsPressed());
    // With only the second flag set, a control-click is accepted and steps normally, from 2 to 3.
    button->SetTrackingFlags(false, true, false, false);
    h.Window()->SetModifiers(true, false);
    Click(15, 15);
    EXPECT_EQ(button->GetValue(), 3);
}

TEST_F(GraphicControlTest, MultiStateStepsAndShowsPressedImages) {
    auto* button = new MultiStateButton(h.Main(), Point{10, 10}, Point{10, 10}, Point{13, 0}, Point{2, 114},
                                        picture->GetWorld(), 0, 0, 3, 0, 1, nullptr);
    std::vector<int32_t> values;
    for (int i = 0; i < 5; ++i) {
        Click(15, 15);
        values.push_back(button->GetValue());
    }
    // Each click steps by one and wraps from 3 back to 0.
    EXPECT_EQ(values, (std::vector<int32_t>{1, 2, 3, 0, 1}));
    button->GenericControl::SetValue(2);
    button->SetPressed(true, false);
    EXPECT_EQ(button->GetImageIndex(), 5);
    // Source rect is the image origin (2,114) plus index 5 times the step (13,0): x starts at
    // 2+65, and the width and height of 10 come from the button size.
    EXPECT_EQ(button->GetSourceRect(), (Rect{2 + 65, 114, 2 + 65 + 10, 124}));

    // The window shows the cell of the current state.
    button->SetPressed(false, false);
    h.root.Paint();
    // Window (15,15) is local (5,5). Unpressed value 2 uses index 4, so the pixel is read at
    // origin x + 13*4 + 5 and at y 114+5.
    EXPECT_EQ(h.PixelAt(15, 15), picture->GetWorld()->GetSurface().GetPixel(2 + 13 * 4 + 5, 119));
}

TEST_F(GraphicControlTest, OnOffShowsTheOtherStateWhilePressedAndDisabledImage) {
    auto* button = new BooleanButton(h.Main(), Point{10, 10}, Point{10, 10}, Point{11, 0}, Point{1, 183},
                                     picture->GetWorld(), 0, 0, nullptr);
    EXPECT_EQ(button->GetImageIndex(), 0);
    button->SetPressed(true, false);
    EXPECT_EQ(button->GetImageIndex(), 1);
    button->SetPressed(false, false);
    button->SetDisabledImageOrigin(Point{23, 183});
    button->SetRange(0, 0);  // a one-value range disables
    EXPECT_FALSE(button->IsEnabled());
    // While disabled, the rect starts at the disabled origin (23,183) with the 10x10 size and no
    // stepping by image index.
    EXPECT_EQ(button->GetSourceRect(), (Rect{23, 183, 33, 193}));
    button->SetRange(0, 1);
    EXPECT_TRUE(button->IsEnabled());
    button->SetImageOrigin(Point{1, 200});
    // Index 0 adds no step, so the rect simply moves to the new origin.
    EXPECT_EQ(button->GetSourceRect(), (Rect{1, 200, 11, 210}));
}

TEST_F(GraphicControlTest, InstantButtonKeepsItsPressedLookWhenDraggedOutside) {
    auto* button = new InstantActionButton(h.Main(), Point{10, 10}, Point{9, 11}, Point{20, 0}, Point{11, 1},
                                           picture->GetWorld(), 0, 1, nullptr);
    MsgRecorder rec(Server(), button->GetControlMsgClass());
    h.root.MouseDown(14, 15);
    EXPECT_EQ(rec.Codes(), (std::vector<int32_t>{kPressed, kValueChanged}));  // fires at the press
    // Right after firing, the value reads 0 again.
    EXPECT_EQ(button->GetValue(), 0);
    h.root.MouseMoved(Point{60, 60});
    // Unlike the ActionButton, dragging out keeps the pressed look; only the release clears it.
    EXPECT_TRUE(button->IsPressed());
    h.root.MouseUp(Point{60, 60});
    EXPECT_FALSE(button->IsPressed());
}

struct RepeatCase {
    bool withTarget;
};

TEST_F(GraphicControlTest, HeldIncrementRepeatsAfter20ThenEvery6ThenEveryTick) {
    auto* inc = new InstantActionButton(h.Main(), Point{40, 10}, Point{9, 11}, Point{20, 0}, Point{11, 1},
                                        picture->GetWorld(), 0, 1, nullptr);
    auto* dec = new InstantActionButton(h.Main(), Point{30, 10}, Point{10, 11}, Point{20, 0}, Point{1, 1},
                                        picture->GetWorld(), 0, 0, nullptr);
    // Range 0..1000 on the target is what clamps the clicks at the end.
    GenericControl target(Services(), 0, 1000, 0, FourCharCode("trgt"), nullptr);
    IncDecControlGroup::Create(Services(), inc, dec, &target);

    h.root.MouseDown(44, 15);
    EXPECT_EQ(target.GetValue(), 1);  // the press itself
    Tick(19);
    EXPECT_EQ(target.GetValue(), 1);
    Tick(1);
    EXPECT_EQ(target.GetValue(), 2);  // 20 ticks after the press
    Tick(5);
    EXPECT_EQ(target.GetValue(), 2);
    Tick(1);
    EXPECT_EQ(target.GetValue(), 3);         // then every 6
    for (int t = 26; t < 120; ++t) Tick(1);  // now 120 ticks after the press
    const int32_t at120 = target.GetValue();
    // The press gives 1. Repeats then fall at ticks 20, 26, …, 116, which is 17 steps, so the
    // value is 18 = 2 + 100/6 with integer division.
    EXPECT_EQ(at120, 2 + (120 - 20) / 6);
    Tick(1);
    Tick(1);  // the repeat due at 122 finds 120 ticks held: every tick from then
    EXPECT_EQ(target.GetValue(), at120 + 1);
    Tick(1);
    Tick(1);
    // Ticks 123 and 124 each step once more, on top of the one at 122.
    EXPECT_EQ(target.GetValue(), at120 + 3);
    const int32_t held = target.GetValue();
    h.root.MouseUp(Point{44, 15});
    // Thirty ticks after the release bring no further steps.
    Tick(30);
    EXPECT_EQ(target.GetValue(), held);

    // Clamped at the maximum with wrap off.
    target.SetValue(1000);
    Click(44, 15);
    EXPECT_EQ(target.GetValue(), 1000);
    // The decrement button covers window x 30..39, so x 34 hits it and steps down to 999.
    Click(34, 15);
    EXPECT_EQ(target.GetValue(), 999);
}

TEST_F(GraphicControlTest, GroupWithoutTargetRepublishesTheHeldButtonAndNeverTouchesNull) {
    auto* inc = new InstantActionButton(h.Main(), Point{40, 10}, Point{9, 11}, Point{20, 0}, Point{11, 1},
                                        picture->GetWorld(), 0, 1, nullptr);
    auto* dec = new InstantActionButton(h.Main(), Point{30, 10}, Point{10, 11}, Point{20, 0}, Point{1, 1},
                                        picture->GetWorld(), 0, 0, nullptr);
    IncDecControlGroup* group = IncDecControlGroup::Create(Services(), inc, dec, nullptr);
    MsgRecorder ccac(Server(), group->GetMsgClass(ControlContainer::kMsgClass));
    MsgRecorder incRec(Server(), inc->GetControlMsgClass());
    h.root.MouseDown(44, 15);  // a click must not step a missing target
    Tick(20);
    Tick(6);
    h.root.MouseUp(Point{44, 15});
    int repeats = 0;
    for (const RecordedMsg& m : incRec.messages) {
        if (m.code == kValueChanged && m.b == 0) ++repeats;
    }
    // Only the repeats at ticks 20 and 26 reach the inc button's class as kValueChanged with b 0.
    EXPECT_EQ(repeats, 2);
    EXPECT_EQ(ccac.messages.size(), 3u);  // the press and two repeats

    // The group deletes itself with its last button.
    const int32_t frames = Frame::GetLiveFrameCount();
    delete inc;
    delete dec;
    // The live-frame count falls by exactly two after both buttons are deleted.
    EXPECT_EQ(Frame::GetLiveFrameCount(), frames - 2);
}

TEST_F(GraphicControlTest, RadioGroupKeepsOneButtonOn) {
    RadioControlGroup group(Services(), nullptr);
    BooleanButton* buttons[3];
    for (int i = 0; i < 3; ++i) {
        buttons[i] = new BooleanButton(h.Main(), Point{10 + 20 * i, 10}, Point{10, 10}, Point{11, 0}, Point{1, 183},
                                       picture->GetWorld(), 0, 0, nullptr);
        group.AddButton(buttons[i], 100 + i);
    }
    // Re-adding an already-added button throws DuplicateEntry even with a new id.
    EXPECT_THROW(group.AddButton(buttons[0], 101), AppFrame::DuplicateEntry);
    MsgRecorder rec(Server(), group.GenericControl::GetMsgClass());

    Click(35, 15);  // the second button
    EXPECT_EQ(group.GetValue(), 101);
    EXPECT_EQ(rec.messages,
              (std::vector<RecordedMsg>{
                  {kValueChanged, 101, reinterpret_cast<intptr_t>(static_cast<GenericControl*>(&group))}}));
    Click(55, 15);
    EXPECT_EQ(group.GetValue(), 102);
    EXPECT_EQ(buttons[1]->GetValue(), 0);
    // Selecting id 102 turns the second button off and the third on.
    EXPECT_EQ(buttons[2]->GetValue(), 1);

    rec.messages.clear();
    Click(55, 15);  // clicking the selected one leaves it selected
    EXPECT_EQ(buttons[2]->GetValue(), 1);
    EXPECT_EQ(group.GetValue(), 102);
    // Clicking the selected button neither turns it off nor announces anything.
    EXPECT_TRUE(rec.messages.empty());

    group.SetValue(7);  // no button has id 7
    EXPECT_EQ(group.GetValue(), 7);
    // An unknown id is stored as the group value but leaves every button as it was.
    EXPECT_EQ(buttons[2]->GetValue(), 1);
    group.SetValue(100);
    EXPECT_EQ(buttons[0]->GetValue(), 1);
    // A known id turns its button on and the previously selected one off.
    EXPECT_EQ(buttons[2]->GetValue(), 0);
}

}  // namespace
