// Picture 2000: every cell sits where the frames that draw from it expect it;
// each section below names the controls it serves.
#include <algorithm>
#include <string_view>

#include "framework/pictures/CommonPictures.h"
#include "framework/pictures/PictureStyle.h"
#include "platform/text/RasterFont.h"

namespace Pictures {
namespace {

using namespace Colour;

// Step arrows 10 x 11 (left) and 9 x 11 (right): normal, pressed, disabled
// at x 1, 21, 41 (left) and 11, 31, 51 (right), all at y 1.
void PaintStepArrows(Canvas& c) {
    for (int look = 0; look < 3; ++look) {
        const bool pressed = look == 1;
        const Pixel glyph = look == 2 ? kGlyphDisabled : kGlyph;
        const Box left{1 + 20 * look, 1, 11 + 20 * look, 12};
        const Box right{11 + 20 * look, 1, 20 + 20 * look, 12};
        ButtonFace(c, left, pressed);
        ButtonFace(c, right, pressed);
        c.FillBox(Box{right.left, right.top + 1, right.left + 1, right.bottom - 1}, kPanelEdge);
        Arrow(c, Box{left.left + 1, left.top + 1 + pressed, left.right, left.bottom + pressed}, false, glyph);
        Arrow(c, Box{right.left + 1, right.top + 1 + pressed, right.right, right.bottom + pressed}, true, glyph);
    }
}

// Import buttons 11 x 11, sets 0 to 2 at x 72, 110, 148 (y 2): normal,
// pressed (+12), disabled (+24). The accent tells the sets apart.
void PaintImportButtons(Canvas& c) {
    const Pixel accents[3] = {kAccent, kLedOn, kThreshold};
    for (int set = 0; set < 3; ++set) {
        for (int look = 0; look < 3; ++look) {
            const int x = 72 + 38 * set + 12 * look;
            const Box box{x, 2, x + 11, 13};
            ButtonFace(c, box, look == 1);
            const Pixel glyph = look == 2 ? kGlyphDisabled : accents[set];
            const int dy = look == 1 ? 1 : 0;
            // An arrow into a tray.
            c.FillBox(Box{x + 5, 3 + dy, x + 6, 7 + dy}, glyph);
            ArrowVertical(c, x + 5, 8 + dy, 2, false, glyph);
            const Pixel tray = look == 2 ? kGlyphDisabled : kGlyph;
            c.FillBox(Box{x + 2, 8 + dy, x + 3, 10 + dy}, tray);
            c.FillBox(Box{x + 8, 8 + dy, x + 9, 10 + dy}, tray);
            c.FillBox(Box{x + 2, 9 + dy, x + 9, 10 + dy}, tray);
        }
    }
}

// Colours that text frames and fill frames sample: plain swatches around
// (198..200, 4..75).
void PaintSwatches(Canvas& c) {
    struct Swatch {
        int top;
        Pixel colour;
    };
    const Swatch swatches[] = {{2, kText},       {12, kTextDisabled},      {22, kReadout},   {32, kReadoutDisabled},
                               {42, kThreshold}, {52, kThresholdDisabled}, {62, kFieldFill}, {72, kFieldEdge}};
    for (const Swatch& s : swatches) {
        c.FillBox(Box{194, s.top, 206, s.top + 8}, s.colour);
    }
}

// Threshold text background 36 x 11 at (1, 17).
void PaintThresholdField(Canvas& c) { Well(c, Box{1, 17, 37, 28}, kWell, kFieldEdge); }

// Alarmed value backgrounds 37 x 11 at (1, 47 + 12 L), looks 0 to 4
// (4 looks like 0): the frame colour tells the severity.
void PaintValueLooks(Canvas& c) {
    for (int look = 0; look < 5; ++look) {
        const int y = 47 + 12 * look;
        const int severity = look == 4 ? 0 : look;
        const Box box{1, y, 38, y + 11};
        Well(c, box, severity == 0 ? kWell : Mix(kWell, kSeverity[severity], 40),
             severity == 0 ? kFieldEdge : kSeverity[severity]);
    }
}

// Value text background of the step fields at (1, 129), wide enough for the
// widest field (96 pixels).
void PaintValueField(Canvas& c) { Well(c, Box{1, 129, 121, 140}, kWell, kFieldEdge); }

// A 10 x 10 severity cell: a square lamp in the severity's colour.
void SeverityCell(Canvas& c, int x, int y, int state, bool pressed) {
    const Box box{x, y, x + 10, y + 10};
    c.FillBox(box, kPanelEdge);
    Box inner{x + 1, y + 1, x + 9, y + 9};
    if (state == 0) {
        c.FillBox(inner, pressed ? 0x1E2023 : 0x2A2D31);
        c.FrameBox(Box{x + 3, y + 3, x + 7, y + 7}, kSeverity[0]);
    } else if (state == 4) {
        // Sub-alarm: counted only by its group; a hollow grey ring with a dot.
        c.FillBox(inner, pressed ? 0x1E2023 : 0x2A2D31);
        c.FrameBox(Box{x + 2, y + 2, x + 8, y + 8}, 0x8A9098);
        c.FillBox(Box{x + 4, y + 4, x + 6, y + 6}, 0x8A9098);
    } else {
        const Pixel body = pressed ? Mix(kSeverity[state], 0x000000, 70) : kSeverity[state];
        FillGradient(c, inner, Mix(body, 0xFFFFFF, 60), body);
    }
}

// Severity selectors: kind 0 at (2, 114) (four states) and (2, 156) (five,
// with the sub-alarm), step 13; kind 1 at (1, 228), step 11. Each state has a
// normal and a pressed cell, in that order.
void PaintSeverityCells(Canvas& c) {
    for (int image = 0; image < 8; ++image) {
        SeverityCell(c, 2 + 13 * image, 114, image / 2, image % 2 == 1);
        SeverityCell(c, 1 + 11 * image, 228, image / 2, image % 2 == 1);
    }
    for (int image = 0; image < 10; ++image) {
        SeverityCell(c, 2 + 13 * image, 156, image / 2, image % 2 == 1);
    }
}

// Slider parts at y 170: background 62 x 11 at x 1, text background 28 x 11
// at x 65, knob 11 x 11 at x 94, disabled knob at x 106.
void PaintSliderParts(Canvas& c) {
    c.FillBox(Box{1, 170, 63, 181}, kPanel);
    Well(c, Box{2, 174, 62, 178}, kWell, kWellEdge);
    for (int x = 6; x < 62; x += 11) {
        c.FillBox(Box{x, 179, x + 1, 181}, kPanelLight);
    }
    Well(c, Box{65, 170, 93, 181}, kWell, kFieldEdge);
    for (int k = 0; k < 2; ++k) {
        const int x = 94 + 12 * k;
        const Box knob{x, 170, x + 11, 181};
        ButtonFace(c, knob, false);
        c.FillBox(Box{x + 5, 172, x + 6, 179}, k == 0 ? kAccent : kGlyphDisabled);
    }
}

// Check boxes 10 x 10 at y 183: off (x 1), on (x 12), disabled (x 23).
void PaintCheckBoxes(Canvas& c) {
    for (int look = 0; look < 3; ++look) {
        const int x = 1 + 11 * look;
        Well(c, Box{x, 183, x + 10, 193}, kWell, look == 2 ? kPanelLight : kFieldEdge);
        if (look == 1) {
            // A tick.
            const Pixel tick = kLedOn;
            for (int i = 0; i < 3; ++i) {
                c.FillBox(Box{x + 2 + i, 187 + i, x + 3 + i, 189 + i}, tick);
            }
            for (int i = 0; i < 4; ++i) {
                c.FillBox(Box{x + 5 + i, 188 - i, x + 6 + i, 190 - i}, tick);
            }
        }
    }
}

// Group notification lamps 72 x 9 at (4 + 73 s, 198), states 0 to 3.
void PaintGroupLamps(Canvas& c) {
    for (int s = 0; s < 4; ++s) {
        const int x = 4 + 73 * s;
        const Box box{x, 198, x + 72, 207};
        c.FillBox(box, kPanelEdge);
        const Pixel body = s == 0 ? kSeverityDim[0] : kSeverity[s];
        FillGradient(c, Box{x + 1, 199, x + 71, 206}, Mix(body, 0xFFFFFF, 50), Mix(body, 0x000000, 40));
    }
}

// Two on/off switches 11 x 11 at y 241: from x 2 with step 14 and from x 32
// with step 13 (off, then on).
void Switch(Canvas& c, int x, bool on) {
    const Box box{x, 241, x + 11, 252};
    ButtonFace(c, box, on);
    Lamp(c, Box{x + 3, 244, x + 8, 249}, kLedOn, on);
}

void PaintSwitches(Canvas& c) {
    Switch(c, 2, false);
    Switch(c, 16, true);
    Switch(c, 32, false);
    Switch(c, 45, true);
}

// Master alarm trigger-severity selector 28 x 8 at (29 i, 268): states 0 to
// 3, each normal then pressed. Three small squares light from the chosen
// severity upward.
void PaintTriggerSelector(Canvas& c) {
    for (int image = 0; image < 8; ++image) {
        const int state = image / 2;
        const bool pressed = image % 2 == 1;
        const int x = 29 * image;
        c.FillBox(Box{x, 268, x + 28, 276}, pressed ? 0x1C1E21 : kWell);
        c.FrameBox(Box{x, 268, x + 28, 276}, kFieldEdge);
        for (int severity = 1; severity <= 3; ++severity) {
            const bool lit = state != 0 && severity >= state;
            const int sx = x + 3 + 8 * (severity - 1);
            c.FillBox(Box{sx, 270, sx + 6, 274}, lit ? kSeverity[severity] : kSeverityDim[severity]);
        }
    }
}

// The master alarm strip background (from x 61, y 280, as wide as an editor)
// and the two pixels its frames sample: edge at (0, 322), fill at (6, 325).
void PaintStrip(Canvas& c) {
    c.FillBox(Box{61, 280, kControlPictureWidth, 330}, kPanel);
    c.FillBox(Box{61, 280, kControlPictureWidth, 281}, kPanelEdge);
    c.FillBox(Box{61, 281, kControlPictureWidth, 282}, kPanelLight);
    c.FillBox(Box{0, 316, 5, 330}, kPanelEdge);
    c.FillBox(Box{5, 316, 16, 330}, kPanel);
}

// Settings load and save buttons 14 x 14 at y 334: load at x 173 (pressed
// 205), save at x 187 (pressed 219).
void FileButton(Canvas& c, int x, bool save, bool pressed) {
    const Box box{x, 334, x + 14, 348};
    ButtonFace(c, box, pressed);
    const int dy = pressed ? 1 : 0;
    const Pixel tray = kGlyph;
    c.FillBox(Box{x + 3, 343 + dy, x + 11, 344 + dy}, tray);
    c.FillBox(Box{x + 3, 341 + dy, x + 4, 344 + dy}, tray);
    c.FillBox(Box{x + 10, 341 + dy, x + 11, 344 + dy}, tray);
    if (save) {
        c.FillBox(Box{x + 6, 337 + dy, x + 8, 340 + dy}, kAccent);
        ArrowVertical(c, x + 7, 342 + dy, 2, false, kAccent);
        c.FillBox(Box{x + 7, 340 + dy, x + 8, 341 + dy}, kAccent);
    } else {
        ArrowVertical(c, x + 7, 336 + dy, 2, true, kLedOn);
        c.FillBox(Box{x + 6, 339 + dy, x + 9, 342 + dy}, kLedOn);
    }
}

void PaintFileButtons(Canvas& c) {
    FileButton(c, 173, false, false);
    FileButton(c, 205, false, true);
    FileButton(c, 187, true, false);
    FileButton(c, 219, true, true);
}

// Logos: the maker's 115 x 27 at (5, 356) and the product's 113 x 24 at
// (285, 358).
void PaintLogos(Canvas& c) {
    const Box maker{5, 356, 120, 383};
    c.FillBox(maker, kPanel);
    // Emblem: three rising bars.
    const int heights[3] = {9, 14, 19};
    for (int i = 0; i < 3; ++i) {
        const int x = maker.left + 4 + 6 * i;
        c.FillBox(Box{x, maker.bottom - 4 - heights[i], x + 4, maker.bottom - 4},
                  i == 2 ? kSeverity[3] : (i == 1 ? kSeverity[2] : kLedOn));
    }
    TextAt(c, maker.left + 25, maker.top + 12, "HALVANE", kText, Text::kNormalFontPixels);
    TextAt(c, maker.left + 25, maker.top + 23, "AUDIO WORKS", Mix(kTextDisabled, kText, 90), Text::kSmallFontPixels);

    // The product's name, centred with a margin each side: the strip shows the
    // logo up to its own second last column.
    const Box product{285, 358, 398, 382};
    c.FillBox(product, kPanel);
    constexpr int kNamePixels = 12;
    constexpr int kGap = 5;
    const int nameWidth = Text::RasterFont(kNamePixels).MeasureWidth("KAVREL");
    const int total = nameWidth + kGap + Text::RasterFont(Text::kSmallFontPixels).MeasureWidth("METERING");
    const int x = product.left + std::max(kProductLogoMargin, (product.Width() - total) / 2);
    TextAt(c, x, product.top + 16, "KAVREL", kText, kNamePixels);
    c.FillBox(Box{x, product.top + 19, x + nameWidth, product.top + 20}, kAccent);
    TextAt(c, x + nameWidth + kGap, product.top + 16, "METERING", Mix(kTextDisabled, kText, 90),
           Text::kSmallFontPixels);
}

// Master alarm lamps 131 x 21 at (2, 398 + 23 L), looks 0 (dark) to 3: caps
// in columns 0-7 and 122-129 (each 8 wide, the outline in columns 0 and 129),
// an even middle from column 10 on (tiled), the words in columns 32-119.
void PaintMasterLamps(Canvas& c) {
    for (int look = 0; look < 4; ++look) {
        const int x = 2;
        const int y = 398 + 23 * look;
        const Pixel body = look == 0 ? 0x35383D : kSeverity[look];
        const Pixel top = Mix(body, 0xFFFFFF, look == 0 ? 20 : 70);
        const Pixel bottom = Mix(body, 0x000000, look == 0 ? 30 : 60);
        const Box lamp{x, y, x + 131, y + 21};
        c.FillBox(lamp, kPanel);
        FillGradient(c, Box{x + 1, y + 1, x + 129, y + 20}, top, bottom);
        // Even top and bottom edges, so middle tiles join seamlessly.
        c.FillBox(Box{x + 1, y, x + 129, y + 1}, kPanelEdge);
        c.FillBox(Box{x + 1, y + 20, x + 129, y + 21}, kPanelEdge);
        c.FillBox(Box{x, y + 1, x + 1, y + 20}, kPanelEdge);
        c.FillBox(Box{x + 129, y + 1, x + 130, y + 20}, kPanelEdge);
        // Rounded corners: the panel shows through.
        for (int cx : {x, x + 129}) {
            c.PlotPixel(cx, y, kPanel);
            c.PlotPixel(cx, y + 20, kPanel);
        }
        // Small screws in the caps.
        Lamp(c, Box{x + 3, y + 8, x + 7, y + 12}, Mix(body, 0x000000, 110), false);
        Lamp(c, Box{x + 122, y + 8, x + 126, y + 12}, Mix(body, 0x000000, 110), false);
        const Pixel words = look == 0 ? 0x7A8088 : (look == 2 ? 0x1A1A1A : 0xFFFFFF);
        CentredText(c, Box{x + 32, y + 1, x + 120, y + 20}, "MASTER ALARM", words, false);
    }
}

}  // namespace

void PaintControlPicture(Canvas& canvas) {
    canvas.FillBox(Box{0, 0, kControlPictureWidth, kControlPictureHeight}, kPanel);
    PaintStepArrows(canvas);
    PaintImportButtons(canvas);
    PaintSwatches(canvas);
    PaintThresholdField(canvas);
    PaintValueLooks(canvas);
    PaintValueField(canvas);
    PaintSeverityCells(canvas);
    PaintSliderParts(canvas);
    PaintCheckBoxes(canvas);
    PaintGroupLamps(canvas);
    PaintSwitches(canvas);
    PaintTriggerSelector(canvas);
    PaintStrip(canvas);
    PaintFileButtons(canvas);
    PaintLogos(canvas);
    PaintMasterLamps(canvas);
}

}  // namespace Pictures
