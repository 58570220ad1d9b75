// The colour swatch and the colour picker: swatch drawing with its marquee,
// picks from the hover image (clamped), the marker, the pick messages of
// each picker's own class, and presses that never came.

#include <memory>

#include <gtest/gtest.h>

#include "framework/core/MessagingServer.h"
#include "product/editor/ColorFillFrame.h"
#include "product/editor/ColorPickerFrame.h"
#include "product/editor/ProductEditorHarness.h"
#include "support/EditorHarness.h"

namespace {

using HVWCanvas::ColorFillFrame;
using HVWCanvas::ColorPickerFrame;
using HVWCanvas::ColorSpec;
using ProductEditorTest::Harness;
using Raster::Pixel;

constexpr std::uint16_t kFieldId = 9170;

// Hover image at (0, 0), normal image at (0, 20): every pixel tells its
// position; the normal image is darker.
Pixel FieldPixel(int x, int y) { return Raster::MakePixel(x * 3 & 0xFF, y * 7 & 0xFF, y >= 20 ? 0x10 : 0x80); }

struct ColorFramesFixture : ::testing::Test {
    void Open() {
        RegisterTestPicture(kFieldId, 100, 40, [](Raster::Canvas& c) {
            for (int y = 0; y < 40; ++y) {
                for (int x = 0; x < 100; ++x) c.PlotPixel(x, y, FieldPixel(x, y));
            }
        });
        ASSERT_TRUE(h.Open([&](Kavrel*, KavrelMainFrame* main) {
            field = std::make_unique<PixMapRef>(main->GetUIRoot(), kFieldId);
            swatch = new ColorFillFrame(main, 10, 10, 10, 7, 0);
            picker = new ColorPickerFrame(main, 40, 10, 76, 9, field->GetWorld(), 0, 0, 0, 20);
            second = new ColorPickerFrame(main, 40, 40, 76, 9, field->GetWorld(), 0, 0, 0, 20);
        }));
    }

    Harness h;
    std::unique_ptr<PixMapRef> field;
    ColorFillFrame* swatch = nullptr;
    ColorPickerFrame* picker = nullptr;
    ColorPickerFrame* second = nullptr;
};

TEST_F(ColorFramesFixture, SwatchFillsAndDashesItsEdges) {
    Open();
    h.Paint();
    EXPECT_EQ(h.PixelAt(15, 13), 0xFF0000u);  // red until set
    swatch->SetColor(ColorSpec{0, 0xFF, 0}, false);
    EXPECT_EQ(h.PixelAt(15, 13), 0xFF0000u);  // not redrawn yet
    h.Paint();
    EXPECT_EQ(h.PixelAt(15, 13), 0x00FF00u);
    swatch->SetSelected(true);
    h.Paint();
    // Top edge black, bottom white in the first dash; then they swap. The
    // last dash runs to the edge of a width that is no multiple of 4, and the
    // dashes run on round the corner into the left edge (white at its top).
    EXPECT_EQ(h.PixelAt(10 + 1, 10), 0x000000u);
    EXPECT_EQ(h.PixelAt(10 + 1, 10 + 6), 0xFFFFFFu);
    EXPECT_EQ(h.PixelAt(10 + 5, 10), 0xFFFFFFu);
    EXPECT_EQ(h.PixelAt(10 + 8, 10), 0x000000u);
    EXPECT_EQ(h.PixelAt(10 + 9, 10 + 5), 0xFFFFFFu);
    EXPECT_EQ(h.PixelAt(10, 10), 0xFFFFFFu);
    EXPECT_EQ(h.PixelAt(15, 13), 0x00FF00u);  // the inside keeps the colour
    swatch->SetEnabled(false);
    h.Paint();
    EXPECT_EQ(h.PixelAt(10, 10), 0x000000u);
    EXPECT_EQ(h.PixelAt(15, 13), 0x000000u);
    EXPECT_EQ(h.PixelAt(10 + 5, 10), 0x000000u);  // no marquee
}

TEST_F(ColorFramesFixture, PickerPicksFromTheHoverImageAndAnnouncesOnItsOwnClass) {
    Open();
    MessageLog log(picker->GetPickMsgClass());
    MessageLog otherLog(second->GetPickMsgClass());
    ColorSpec colour{1, 1, 1};
    picker->GetColor(colour);
    EXPECT_EQ(colour, (ColorSpec{0, 0, 0}));
    // A release or a move without a press does nothing.
    h.root.MouseMoved(Point{50, 12});
    h.root.MouseUp(Point{50, 12});
    EXPECT_TRUE(log.codes.empty());

    h.root.MouseDown(40 + 10, 10 + 4);
    EXPECT_TRUE(picker->IsTracking());
    picker->GetColor(colour);
    const Pixel expected = FieldPixel(10, 4);
    EXPECT_EQ(colour, (ColorSpec{Raster::RedOf(expected), Raster::GreenOf(expected), Raster::BlueOf(expected)}));
    // While tracking, a 5 x 5 black outline with a 3 x 3 white one inside.
    h.Paint();
    EXPECT_EQ(h.PixelAt(40 + 8, 10 + 4), 0x000000u);
    EXPECT_EQ(h.PixelAt(40 + 9, 10 + 4), 0xFFFFFFu);
    EXPECT_EQ(h.PixelAt(40 + 10, 10 + 4), FieldPixel(10, 4));
    // Dragged outside: the nearest edge pixel; the marker follows the pointer.
    h.root.MouseMoved(Point{40 + 200, 10 - 30});
    picker->GetColor(colour);
    const Pixel edge = FieldPixel(75, 0);
    EXPECT_EQ(colour, (ColorSpec{Raster::RedOf(edge), Raster::GreenOf(edge), Raster::BlueOf(edge)}));
    EXPECT_EQ(picker->GetPickPoint(), (Point{200, -30}));
    h.root.MouseUp(Point{40 + 3, 10 + 3});
    EXPECT_FALSE(picker->IsTracking());
    EXPECT_EQ(log.codes, (std::vector<int32_t>(3, ColorPickerFrame::kPicked)));
    EXPECT_TRUE(otherLog.codes.empty());
}

TEST_F(ColorFramesFixture, PickerShowsTheHoverImageOnlyWhileHovered) {
    Open();
    h.Paint();
    EXPECT_EQ(h.PixelAt(40 + 5, 10 + 2), FieldPixel(5, 22));
    picker->HandleMouse(Frame::kMouseEnter, Point{5, 2});
    h.Paint();
    EXPECT_EQ(h.PixelAt(40 + 5, 10 + 2), FieldPixel(5, 2));
    picker->HandleMouse(Frame::kMouseLeave, Point{5, 2});
    h.Paint();
    EXPECT_EQ(h.PixelAt(40 + 5, 10 + 2), FieldPixel(5, 22));
}

}  // namespace
