// Picture 2200, the about picture: the maker's and the product's names over
// a quiet meter motif. The about frame draws the version text beside it.
#include "framework/pictures/CommonPictures.h"
#include "framework/pictures/PictureStyle.h"
#include "platform/text/RasterFont.h"

namespace Pictures {

void PaintAboutPicture(Canvas& c) {
    using namespace Colour;
    const Box all{0, 0, kAboutPictureWidth, kAboutPictureHeight};
    FillGradient(c, all, 0x3A3F47, 0x1B1D21);
    c.FrameBox(all, kPanelEdge);

    // A row of meter bars rising toward the right, in the scale's colours.
    const int baseline = 150;
    for (int i = 0; i < 24; ++i) {
        const int x = 24 + i * 10;
        const int h = 8 + (i * i) / 8 + (i % 3) * 3;
        for (int y = baseline - h; y < baseline; y += 3) {
            const int level = baseline - y;
            const Pixel colour = level > 62 ? kSeverity[3] : (level > 44 ? kSeverity[2] : kLedOn);
            c.FillBox(Box{x, y, x + 7, y + 2}, Mix(colour, 0x1B1D21, 60));
        }
    }
    c.FillBox(Box{20, baseline + 2, kAboutPictureWidth - 20, baseline + 3}, kFieldEdge);

    {
        Text::RasterFont big(26);
        const int w = big.MeasureWidth("KAVREL");
        big.DrawText(c, (kAboutPictureWidth - w) / 2, 44, "KAVREL", kText);
        c.FillBox(Box{(kAboutPictureWidth - w) / 2, 49, (kAboutPictureWidth + w) / 2, 50}, kAccent);
    }
    CentredText(c, Box{0, 46, kAboutPictureWidth, 62}, "Audio Metering", Mix(kText, kAccent, 120), true);
    CentredText(c, Box{0, 166, kAboutPictureWidth, 182}, "Halvane Audio Works", kText, false);
    CentredText(c, Box{0, 182, kAboutPictureWidth, 196}, "Level  -  Spectrum  -  Phase  -  Clip", kTextDisabled, true);
}

}  // namespace Pictures
