// A small panel built from picture 2000 the way the editions build theirs,
// drawn headless and written as a PNG for people to look at.
#include <gtest/gtest.h>

#include <memory>

#include "framework/controls/PixMapButton.h"
#include "framework/gui/OGWorld.h"
#include "framework/gui/PixMapDrawFrame.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "framework/meters/AudioOverloadIndicator.h"
#include "framework/meters/DualLevelAudioMeter.h"
#include "framework/pictures/CommonPictures.h"
#include "support/EditorHarness.h"
#include "support/FakeClock.h"
#include "support/SnapshotPath.h"
#include "support/TestFrames.h"

namespace {

using HVWCanvas::ColorSpec;

// Reads one pixel of the picture's world, so the panel takes its colours from the picture itself.
ColorSpec Sample(OGWorld* world, int x, int y) {
    ColorSpec c;
    world->GetPixelColor(Point{x, y}, &c);
    return c;
}

// Builds a 260 x 150 panel from the control picture, paints it headless, writes the PNG and checks
// two pixels. The picture is registered first so that PixMapRef can find it by its id.
TEST(ControlPanelSnapshotTest, PanelFromTheControlPicture) {
    Pictures::RegisterControlPicture();
    // The fake clock makes the meter's time the test's own; it is moved forward later with
    // Advance.
    FakeClock clock(1000 * 17);
    EditorHarness h(Rect{0, 0, 260, 150});
    ASSERT_TRUE(h.root.Open());
    PixMapRef picture(&h.root, Pictures::kControlPictureId);
    OGWorld* p = picture.GetWorld();

    // Background and a master alarm strip.
    auto* panel = new ColourFrame(h.Main(), 0, 0, 260, 150, Sample(p, 6, 325));
    new PixMapDrawFrame(panel, 8, 112, 131, 21, 2, 398 + 23 * 3, p, 0, 0);

    // Step field with its arrows, a threshold field, severity buttons.
    auto* value = new StaticTextPMFrame(panel, 10, 10, 36, 11, 1, 129, p, 0, 0);
    value->SetFont(1, false);
    value->SetTextColor(Sample(p, 198, 4), true);
    value->SetTextOffset(4, 2, true);
    value->SetText("-12.5", true);
    new InstantActionButton(panel, Point{46, 10}, Point{10, 11}, Point{20, 0}, Point{1, 1}, p, 0, 0, nullptr);
    new InstantActionButton(panel, Point{56, 10}, Point{9, 11}, Point{20, 0}, Point{11, 1}, p, 0, 1, nullptr);
    // Each of the four severity buttons is set quietly to a different state from 0 to 3. This puts
    // every state in the snapshot without sending value messages.
    for (int s = 0; s < 4; ++s) {
        auto* severity = new MultiStateButton(panel, Point{80 + 14 * s, 10}, Point{10, 10}, Point{13, 0}, Point{2, 114},
                                              p, 0, 0, 3, 0, 0, nullptr);
        severity->GenericControl::SetValueQuietly(s);
    }
    auto* display = new StaticTextPMFrame(panel, 10, 30, 37, 11, 1, 47 + 12 * 3, p, 0, 0);
    display->SetFont(1, false);
    display->SetTextColor(Sample(p, 198, 24), true);
    display->SetTextOffset(4, 2, true);
    display->SetText("0.98", true);
    auto* box = new BooleanButton(panel, Point{60, 31}, Point{10, 10}, Point{11, 0}, Point{1, 183}, p, 0, 0, nullptr);
    box->GenericControl::SetValue(1);
    new BooleanButton(panel, Point{75, 31}, Point{11, 11}, Point{13, 0}, Point{32, 241}, p, 0, 0, nullptr);
    new PixMapDrawFrame(panel, 10, 50, 72, 9, 4 + 73 * 2, 198, p, 0, 0);
    new ActionButton(panel, Point{230, 10}, Point{14, 14}, Point{32, 0}, Point{173, 334}, p, 0, 0, nullptr);
    new ActionButton(panel, Point{244, 10}, Point{14, 14}, Point{32, 0}, Point{187, 334}, p, 0, 0, nullptr);
    new PixMapDrawFrame(panel, 140, 110, 113, 24, 285, 358, p, 0, 0);

    // A meter with its lamp.
    auto* meter = new DualLevelAudioMeter(panel, 200, 30, 8, 70, 3, 0, 0);
    meter->SetSegmentThreshold(0, -60.0f, false);
    meter->SetSegmentThreshold(1, -18.0f, false);
    meter->SetSegmentThreshold(2, -6.0f, false);
    const ColorSpec green{0x5E5E, 0xE0E0, 0x6A6A}, yellow{0xE8E8, 0xC2C2, 0x2A2A}, red{0xE0E0, 0x4141, 0x3A3A};
    const ColorSpec white{0xFFFF, 0xFFFF, 0xFFFF};
    meter->SetSegmentColors(0, green, white, nullptr);
    meter->SetSegmentColors(1, yellow, white, nullptr);
    meter->SetSegmentColors(2, red, white, nullptr);
    meter->SetBackgroundColor(ColorSpec{0x1111, 0x1313, 0x1515});
    meter->SetLevels(-4.0f, -20.0f);
    // The second SetLevels call with the same levels comes after the clock has moved forward by 17
    // * 60, so the meter's state has changed over time before the panel is painted.
    clock.Advance(17 * 60);
    meter->SetLevels(-4.0f, -20.0f);
    auto* clip = new AudioOverloadIndicator(panel, 200, 24, 8, 4, 0, 0);
    clip->SetColors(ColorSpec{0x3333, 0x1111, 0x1111}, red);
    // Trigger lights the overload lamp with the red colour. Its 16-bit channels E0E0, 4141 and
    // 3A3A give the 0xE0413A checked at pixel 204, 26, inside this indicator.
    clip->Trigger();

    h.root.Paint();
    std::string error;
    EXPECT_TRUE(h.root.WriteSnapshot(SnapshotPath("control_panel.png"), &error)) << error;
    // The step field shows the picture's field background around its text.
    EXPECT_EQ(h.PixelAt(11, 11), p->GetSurface().GetPixel(2, 130));
    EXPECT_EQ(h.PixelAt(204, 26), 0xE0413Au);  // the lit lamp
}

}  // namespace
