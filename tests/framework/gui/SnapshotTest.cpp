// Draws a small test scene through an offscreen world and writes it as a PNG next to the
// test executable, for people to look at. The checks are the pixels the scene promises.

#include <gtest/gtest.h>

#include "framework/gui/OGWorld.h"
#include "platform/png/PngWriter.h"
#include "support/SnapshotPath.h"

namespace {

using HVWCanvas::ColorSpec;

TEST(SnapshotTest, SceneWithTextLinesFillsAndAClipHole) {
    OGWorld world(Rect{0, 0, 160, 100});
    world.BeginDrawing();
    world.SetForeColor(ColorSpec{0x4444, 0x4444, 0x4444});
    world.FillRect(Rect{0, 0, 160, 100});

    // Text in both editor sizes.
    world.SetFont(0, ColorSpec{0xFFFF, 0xFFFF, 0xFFFF});
    world.MoveTo(Point{6, 14});
    world.DrawString("Arial 8 pt: -12.5 dB");
    world.SetFont(1, ColorSpec{0xFFFF, 0xCCCC, 0x0000});
    world.MoveTo(Point{6, 26});
    world.DrawString("Arial 7 pt: Peak Hold 0123");

    // Lines: a box outline drawn with LineTo closes exactly at its corners.
    world.SetForeColor(ColorSpec{0x0000, 0xFFFF, 0x0000});
    world.MoveTo(Point{6, 34});
    world.LineTo(Point{60, 34});
    world.LineTo(Point{60, 60});
    world.LineTo(Point{6, 60});
    world.LineTo(Point{6, 34});
    world.LineTo(Point{60, 60});

    // A fill through a clip with a hole.
    std::unique_ptr<DrawContext::Region> clip(world.CreateRegion());
    clip->SetRect(Rect{70, 34, 150, 90});
    std::unique_ptr<DrawContext::Region> hole(world.CreateRegion());
    hole->SetRect(Rect{90, 44, 130, 80});
    clip->Subtract(*hole);
    world.SelectClipRegion(clip.get());
    world.SetForeColor(ColorSpec{0x2020, 0x6060, 0xFFFF});
    world.FillRect(Rect{0, 0, 160, 100});
    world.SelectClipRegion(nullptr);

    world.SetForeColor(ColorSpec{0xFFFF, 0x0000, 0x0000});
    world.FrameEllipse(Rect{100, 54, 120, 70});
    world.SetFont(1, ColorSpec{0xFFFF, 0xFFFF, 0xFFFF});
    world.DrawStringInRect("wrapped text in a box", Rect{11, 64, 66, 96});
    world.EndDrawing();

    std::string error;
    EXPECT_TRUE(Png::WriteSurface(world.GetSurface(), SnapshotPath("raster_snapshot.png"), &error)) << error;

    ColorSpec c{};
    world.GetPixelColor(Point{60, 34}, &c);  // a corner of the line box
    EXPECT_EQ(c.green, 0xFF);
    world.GetPixelColor(Point{75, 40}, &c);  // in the clip
    EXPECT_EQ(c.blue, 0xFF);
    world.GetPixelColor(Point{95, 50}, &c);  // in the hole
    EXPECT_EQ(c.blue, 0x44);
    world.GetPixelColor(Point{150, 90}, &c);  // right and bottom edges of the clip: outside
    EXPECT_EQ(c.blue, 0x44);
}

}  // namespace
