// The picture slider: knob placement, clicks that jump, grabs that do not,
// drags, both orientations, and the disabled knob image.

#include <memory>

#include <gtest/gtest.h>

#include "editions/stereo_analyzer/PixMapSlider.h"
#include "framework/pictures/CommonPictures.h"
#include "product/editor/ProductEditorHarness.h"

namespace {

using ProductEditorTest::ControlPixel;
using ProductEditorTest::Harness;

// The panel's slider: 62 x 11 on picture 2000, knob 11 x 11 at (94, 170),
// disabled knob at (106, 170), placed at (10, 20) in the editor.
struct SliderFixture : ::testing::Test {
    PixMapSlider* Open(int32_t minimum, int32_t maximum, int32_t value, int width = 62, int height = 11) {
        EXPECT_TRUE(h.Open([&](Kavrel*, KavrelMainFrame* main) {
            controls = std::make_unique<PixMapRef>(main->GetUIRoot(), Pictures::kControlPictureId);
            slider = new PixMapSlider(main, 10, 20, width, height, 1, 170, controls->GetWorld(), 94, 170, 11, 11,
                                      nullptr, 0x100, minimum, maximum, value, 7, nullptr);
        }));
        return slider;
    }
    void Press(int x, int y = 5) { h.root.MouseDown(10 + x, 20 + y); }
    void Move(int x, int y = 5) { h.root.MouseMoved(Point{10 + x, 20 + y}); }
    void Release(int x, int y = 5) { h.root.MouseUp(Point{10 + x, 20 + y}); }

    Harness h;
    std::unique_ptr<PixMapRef> controls;
    PixMapSlider* slider = nullptr;
};

TEST_F(SliderFixture, KnobSpansTheTrackFromMinimumToMaximum) {
    Open(1, 10, 1);
    EXPECT_FALSE(slider->IsVertical());
    EXPECT_EQ(slider->KnobRect(), (Rect{0, 0, 11, 11}));
    slider->SetValue(10);
    EXPECT_EQ(slider->KnobRect(), (Rect{51, 0, 62, 11}));
}

TEST_F(SliderFixture, ClicksOutsideTheKnobJumpAndInsideItGrab) {
    Open(1, 10, 1);
    struct Case {
        int clickX;
        int32_t expected;
    };
    // From value 1 each time: 5 lies inside the knob (0..11); its edge at 11
    // counts as outside.
    for (const Case c : {Case{5, 1}, Case{30, 5}, Case{56, 10}, Case{11, 2}, Case{0, 1}}) {
        slider->SetValue(1);
        Press(c.clickX);
        Release(c.clickX);
        EXPECT_EQ(slider->GetValue(), c.expected) << "click at " << c.clickX;
        EXPECT_EQ(slider->GetGrabOffset(), 0);
    }
}

TEST_F(SliderFixture, AGrabbedKnobKeepsItsValueAndFollowsThePointer) {
    Open(1, 10, 5);
    const Rect knob = slider->KnobRect();
    const int grabX = knob.left + 8;  // three pixels right of the centre
    Press(grabX);
    EXPECT_EQ(slider->GetValue(), 5);
    EXPECT_EQ(slider->GetGrabOffset(), 3);
    Move(grabX);  // no movement: no change
    EXPECT_EQ(slider->GetValue(), 5);
    Move(grabX + 200);  // far right: the maximum
    EXPECT_EQ(slider->GetValue(), 10);
    Move(grabX - 300);  // far left: the minimum
    EXPECT_EQ(slider->GetValue(), 1);
    Release(grabX - 300);
    EXPECT_EQ(slider->GetGrabOffset(), 0);
}

TEST_F(SliderFixture, EveryValueRoundTripsThroughItsKnobPosition) {
    // A grabbed knob nudged by nothing must not drop a step.
    Open(0, 25, 0);
    for (int32_t v = 0; v <= 25; ++v) {
        slider->SetValue(v);
        EXPECT_EQ(slider->PositionToValue(slider->KnobRect().left), v) << v;
    }
    // Positions between two steps give the lower step.
    EXPECT_EQ(slider->PositionToValue(3), 1);  // 3 / 51 x 25 = 1.47
}

TEST_F(SliderFixture, AVerticalSliderRunsUpFromTheBottom) {
    Open(0, 10, 0, 11, 62);
    EXPECT_TRUE(slider->IsVertical());
    EXPECT_EQ(slider->KnobRect(), (Rect{0, 51, 11, 62}));
    slider->SetValue(10);
    EXPECT_EQ(slider->KnobRect(), (Rect{0, 0, 11, 11}));
    slider->SetValue(0);
    Press(5, 5);
    Release(5, 5);
    EXPECT_EQ(slider->GetValue(), 10);
    for (int32_t v = 0; v <= 10; ++v) {
        slider->SetValue(v);
        EXPECT_EQ(slider->PositionToValue(slider->KnobRect().top), v) << v;
    }
}

TEST_F(SliderFixture, DisabledSliderDrawsItsDisabledKnobWhenItHasOne) {
    Open(1, 10, 1);
    // The knob's middle column differs between the two images.
    const Raster::Pixel normal = ControlPixel(94 + 5, 175);
    const Raster::Pixel disabled = ControlPixel(106 + 5, 175);
    ASSERT_NE(normal, disabled);
    slider->SetEnabled(false);
    h.Paint();
    EXPECT_EQ(h.PixelAt(10 + 5, 20 + 5), normal);
    slider->SetDisabledKnobSource(Point{106, 170});
    h.Paint();
    EXPECT_EQ(h.PixelAt(10 + 5, 20 + 5), disabled);
    // A disabled slider ignores presses.
    Press(40);
    Release(40);
    EXPECT_EQ(slider->GetValue(), 1);
    slider->SetEnabled(true);
    h.Paint();
    EXPECT_EQ(h.PixelAt(10 + 5, 20 + 5), normal);
    // The background is the picture's track.
    EXPECT_EQ(h.PixelAt(10 + 30, 20 + 5), ControlPixel(1 + 30, 170 + 5));
}

}  // namespace
