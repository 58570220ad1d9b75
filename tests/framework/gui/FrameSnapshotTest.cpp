// A small editor drawn headless and written as a PNG next to the test executable
// (frames_snapshot.png), for people to look at: a skin picture shown by pixmap frames, a
// text frame, a static text frame on the skin, a highlighted frame and an error frame over
// all of them. The checks are the pixels the scene promises.

#include <gtest/gtest.h>

#include "framework/gui/ErrorFrame.h"
#include "framework/gui/PixMapDrawFrame.h"
#include "framework/gui/StaticTextPMFrame.h"
#include "framework/gui/TextFrame.h"
#include "framework/plugin/ErrorDisplay.h"
#include "support/EditorHarness.h"
#include "support/SnapshotPath.h"

namespace {

using HVWCanvas::ColorSpec;

constexpr std::uint16_t kSkinId = 9151;
constexpr Raster::Pixel kPanel = Raster::MakePixel(0x30, 0x34, 0x3C);
constexpr Raster::Pixel kBarLow = Raster::MakePixel(0x20, 0xC0, 0x40);
constexpr Raster::Pixel kBarHigh = Raster::MakePixel(0xE0, 0x30, 0x20);

void RegisterSnapshotPictures() {
    // The skin: a dark panel with a meter bar (green, red at the top) and a light label field.
    RegisterTestPicture(kSkinId, 120, 100, [](Raster::Canvas& c) {
        c.FillBox(Raster::Box{0, 0, 120, 100}, kPanel);
        c.FillBox(Raster::Box{10, 10, 24, 90}, kBarLow);
        c.FillBox(Raster::Box{10, 10, 24, 30}, kBarHigh);
        c.FrameBox(Raster::Box{9, 9, 25, 91}, Raster::MakePixel(0x80, 0x80, 0x80));
        c.FillBox(Raster::Box{40, 10, 110, 24}, Raster::MakePixel(0xD8, 0xD8, 0xC8));
    });
    // The error panel's artwork: white with a grey border and a stop sign in the corner.
    const auto panel = [](Raster::Pixel sign) {
        return [sign](Raster::Canvas& c) {
            c.FrameBox(Raster::Box{0, 0, 260, 100}, Raster::MakePixel(0x60, 0x60, 0x60));
            c.FrameBox(Raster::Box{1, 1, 259, 99}, Raster::MakePixel(0xB0, 0xB0, 0xB0));
            c.FillEllipse(Raster::Box{4, 4, 14, 14}, sign, sign);
        };
    };
    RegisterTestPicture(ErrorFrame::kStopIcon, 260, 100, panel(Raster::MakePixel(0xD0, 0x20, 0x20)));
    RegisterTestPicture(ErrorFrame::kInformationIcon, 260, 100, panel(Raster::MakePixel(0x20, 0x50, 0xD0)));
}

constexpr Raster::Pixel kBackground = Raster::MakePixel(0x20, 0x20, 0x24);

// Fills itself with the editor's background colour.
class BackgroundFrame : public Frame {
public:
    BackgroundFrame(Frame* parent, int w, int h) : Frame(parent, 0, 0, w, h, 0, 0) {}
    void Draw(DrawContext* context, const Rect* area) override {
        context->SetForeColor(ColorSpec{0x2020, 0x2020, 0x2424});
        context->FillRect(*area);
    }
};

// The editor of the scene: the skin behind everything, a meter and its label, a readout.
struct SnapshotEditor {
    explicit SnapshotEditor(PluginUIRoot* root) : skin(root, kSkinId) {
        Frame* main = root->GetMainFrame();
        auto* panel = new BackgroundFrame(main, 320, 200);
        new PixMapDrawFrame(panel, 10, 10, 120, 100, 0, 0, skin.GetWorld(), 0, 0);
        new PixMapDrawFrame(panel, 140, 10, 16, 82, 9, 9, skin.GetWorld(), 0, 0);  // the bar alone
        label = new StaticTextPMFrame(panel, 170, 10, 70, 14, 40, 10, skin.GetWorld(), 0, 0);
        label->SetText("Peak L", false);
        readout = new TextFrame(panel, 170, 150, 140, 18, 0, 0);
        readout->SetFont(0, false);
        readout->SetAlignment(TextFrame::kAlignRight, false);
        readout->SetTextOffset(4, 4, false);
        readout->SetTextColor(ColorSpec{0xFFFF, 0xCCCC, 0}, false);
        readout->SetText("-12.5 dB", false);
        top = panel;
    }

    PixMapRef skin;
    Frame* top = nullptr;
    StaticTextPMFrame* label = nullptr;
    TextFrame* readout = nullptr;
};

TEST(FrameSnapshotTest, EditorWithTextPixmapAndErrorFramesRendersHeadless) {
    RegisterSnapshotPictures();
    EditorHarness h(Rect{0, 0, 320, 200});
    std::unique_ptr<SnapshotEditor> editor;
    h.core.mBuildMain = [&editor](PluginUIRoot* root) {
        editor = std::make_unique<SnapshotEditor>(root);
        return editor->top;
    };
    ASSERT_TRUE(h.root.Open());
    ErrorDisplay(&h.core, "Cannot load settings.", "The file holds no settings of this edition.", 0, 2);
    h.root.Paint();

    std::string error;
    EXPECT_TRUE(h.root.WriteSnapshot(SnapshotPath("frames_snapshot.png"), &error)) << error;

    EXPECT_EQ(h.PixelAt(5, 5), kBackground);
    EXPECT_EQ(h.PixelAt(12, 12), kPanel);     // skin (2, 2)
    EXPECT_EQ(h.PixelAt(22, 60), kBarLow);    // skin (12, 50)
    EXPECT_EQ(h.PixelAt(22, 24), kBarHigh);   // skin (12, 14)
    EXPECT_EQ(h.PixelAt(145, 15), kBarHigh);  // the bar frame: skin (14, 14)
    EXPECT_EQ(h.PixelAt(200, 5), kBackground);
    // The readout's yellow text ends 4 pixels left of its right edge (window x 306).
    bool yellowAtEnd = false;
    bool yellowBeyond = false;
    for (int y = 150; y < 168; ++y) {
        for (int x = 296; x < 320; ++x) {
            const Raster::Pixel p = h.PixelAt(x, y);
            const bool yellow = Raster::RedOf(p) > 0x80 && Raster::GreenOf(p) > 0x60 && Raster::BlueOf(p) < 0x40;
            if (yellow && x < 306) yellowAtEnd = true;
            if (yellow && x >= 306) yellowBeyond = true;
        }
    }
    EXPECT_TRUE(yellowAtEnd);
    EXPECT_FALSE(yellowBeyond);
    // The error frame covers the middle: its border and its white face.
    EXPECT_EQ(h.PixelAt(30, 25), Raster::MakePixel(0x60, 0x60, 0x60));
    EXPECT_EQ(h.PixelAt(250, 120), Raster::kWhite);
    // Dark text pixels somewhere in the error's text box.
    bool text = false;
    for (int y = 47; y < 107 && !text; ++y) {
        for (int x = 45; x < 274 && !text; ++x) {
            const Raster::Pixel p = h.PixelAt(x, y);
            text = Raster::RedOf(p) < 0x50 && Raster::GreenOf(p) < 0x50 && Raster::BlueOf(p) < 0x50;
        }
    }
    EXPECT_TRUE(text);
    h.root.Close();
}

}  // namespace
