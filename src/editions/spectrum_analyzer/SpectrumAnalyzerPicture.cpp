#include "editions/spectrum_analyzer/SpectrumAnalyzerPicture.h"

#include <algorithm>
#include <string_view>

#include "editions/common/EditionPicture.h"
#include "framework/pictures/PictureStyle.h"
#include "spectrum/plot/SpectrogramColorMaps.h"

namespace SpectrumAnalyzerPicture {

namespace {

using namespace EditionPicture;

constexpr Pixel kPlotWell = 0x0B0D0F;
constexpr Pixel kOnText = 0x9BE27A;
constexpr Pixel kSlotEmpty = 0x8A929B;
constexpr Pixel kSlotOccupied = 0xF0C24A;

Box At(int x, int y, int w, int h) { return Box{x, y, x + w, y + h}; }

// The text of the memory and slot number i (0..2).
std::string_view Digit(int i) { return std::string_view("123").substr(static_cast<size_t>(i), 1); }

// A caption switch: a lamp and its text; lit for the on look.
void Switch(Canvas& c, const Box& box, std::string_view text, bool on) {
    c.FillBox(box, on ? Mix(kPanelLight, kOnText, 40) : kPanelLight);
    c.FillBox(Box{box.left + 1, box.top + 2, box.left + 7, box.bottom - 2}, on ? kLedOn : kLedOff);
    TextAt(c, box.left + 10, box.bottom - 2, text, on ? kText : kCaption, 9);
}

// A small push button face with a centred text.
void Face(Canvas& c, const Box& box, std::string_view text, bool pressed, bool disabled = false) {
    ButtonFace(c, box, pressed);
    if (!text.empty()) CentredText(c, box, text, disabled ? kGlyphDisabled : pressed ? kOnText : kGlyph, true);
}

void Label(Canvas& c, const Box& box, std::string_view text) {
    c.FillBox(box, kPanelLight);
    RightText(c, box.right - 2, box.bottom - 2, text);
}

void Tab(Canvas& c, const Box& box, std::string_view text, bool selected) {
    FillGradient(c, box, selected ? kFaceTop : kPressedTop, selected ? kFaceBottom : kPressedBottom);
    c.FrameBox(box, kPanelEdge);
    if (selected) c.FillBox(Box{box.left + 1, box.bottom - 2, box.right - 1, box.bottom}, kAccent);
    CentredText(c, box, text, selected ? kText : kCaption, false);
}

// The three view tabs along the row whose top is y.
void Tabs(Canvas& c, int y, bool selected) {
    const char* tabs[3] = {"FFT", "SPECTROGRAM", "1/3 OCTAVE"};
    for (int i = 0; i < 3; ++i) Tab(c, At(139 * i, y, 139, 18), tabs[i], selected);
}

// The switches of the peak, peak hold and (unless left out) average curves on
// the row whose top is y.
void CurveSwitches(Canvas& c, int y, bool on, bool average = true) {
    Switch(c, At(39, y, 60, 10), "PEAK", on);
    Switch(c, At(180, y, 70, 10), "PEAK HOLD", on);
    if (average) Switch(c, At(321, y, 60, 10), "AVERAGE", on);
}

// The curve fields' labels, dy below their places on the panel.
void CurveLabels(Canvas& c, int dy) {
    Label(c, At(34, 279 + dy, 43, 11), "DECAY");
    Label(c, At(175, 280 + dy, 42, 11), "HOLD");
    Label(c, At(175, 302 + dy, 42, 11), "FALL");
    Label(c, At(316, 279 + dy, 42, 11), "TIME");
}

// The four weighting buttons from (x, y) rightwards.
void WeightingButtons(Canvas& c, int x, int y, bool pressed, bool disabled) {
    const char* weights[4] = {"-", "A", "B", "C"};
    for (int i = 0; i < 4; ++i) Face(c, At(x + 16 * i, y, 14, 12), weights[i], pressed, disabled);
}

// The four channel buttons from y downwards.
void ChannelButtons(Canvas& c, int y, bool pressed, bool disabled) {
    const char* channels[4] = {"L", "R", "L+R", "MIX"};
    for (int i = 0; i < 4; ++i) Face(c, At(8, y + 14 * i, 20, i == 3 ? 13 : 12), channels[i], pressed, disabled);
}

// The three memory buttons from (x, y) rightwards.
void MemoryButtons(Canvas& c, int x, int y, bool pressed, bool disabled) {
    for (int i = 0; i < 3; ++i) Face(c, At(x + 15 * i, y, 13, 14), Digit(i), pressed, disabled);
}

// The memory indicators under the buttons, from (x, y) rightwards.
void MemoryLamps(Canvas& c, int x, int y, Pixel colour) {
    for (int i = 0; i < 3; ++i) c.FillBox(At(x + 15 * i, y, 13, 6), colour);
}

// The display flags X, Y, grid and readout, the X flag at (x, y).
void DisplayFlags(Canvas& c, int x, int y, bool on) {
    Switch(c, At(x, y, 38, 8), "X", on);
    Switch(c, At(x + 46, y, 38, 8), "Y", on);
    Switch(c, At(x + 5, y + 13, 33, 8), "GRID", on);
    Switch(c, At(x + 49, y + 13, 35, 8), "READ", on);
}

// The panel as it shows in the FFT view (the first looks of its children).
void Background(Canvas& c) {
    c.FillBox(Box{0, 0, 588, 373}, kPanel);
    Tabs(c, 5, false);
    // Plot well and zoom strip.
    Well(c, Box{8, 32, 511, 234}, kPlotWell, kWellEdge);
    c.FillBox(At(9, 237, 501, 10), Mix(kPanel, 0x000000, 60));
    // Control sections: curves, FFT row, channels, memory and display.
    Section(c, Box{32, 252, 170, 320});
    Section(c, Box{172, 252, 312, 320});
    Section(c, Box{314, 252, 460, 320});
    Section(c, Box{462, 252, 512, 296});
    Section(c, Box{32, 320, 316, 342});
    Section(c, Box{318, 298, 512, 342});
    Section(c, Box{4, 296, 32, 368});
    Section(c, Box{32, 343, 512, 365});
    Section(c, Box{514, 322, 584, 368});
    // The colour panel's well.
    Well(c, Box{517, 43, 581, 321}, kPanelLight, kPanelEdge);
    c.FillBox(At(518, 44, 62, 276), kPanelLight);
    // Zoom switch, curve switches and their fields' labels.
    Face(c, At(9, 250, 18, 18), "Z", false);
    // The average switches draw from their own cells; on the panel the
    // spectrogram's GAIN label sits there, and the caption's tops would show above it.
    CurveSwitches(c, 259, false, false);
    CurveLabels(c, 0);
    Face(c, At(296, 302, 14, 11), "R", false);
    // Bar-view buttons (they sit on the section's background when off).
    for (int x : {122, 275, 406}) c.FillBox(At(x, 258, 9, 12), kPanelLight);
    // Weighting.
    TextAt(c, 36, 311, "WEIGHT", kCaption, 9);
    WeightingButtons(c, 102, 301, false, false);
    // FFT size and window row.
    TextAt(c, 36, 334, "FFT SIZE", kCaption, 9);
    TextAt(c, 180, 334, "WINDOW", kCaption, 9);
    // Axis and amplitude scale.
    Face(c, At(474, 259, 31, 14), "LIN", false);
    Face(c, At(474, 277, 31, 14), "60", false);
    // Channels.
    ChannelButtons(c, 309, false, false);
    // Memory buttons, indicators and the display flags.
    TextAt(c, 322, 326, "MEM", kCaption, 9);
    MemoryButtons(c, 343, 315, false, false);
    MemoryLamps(c, 343, 330, kLedOff);
    DisplayFlags(c, 421, 315, false);
    // Save buttons and slot selectors.
    for (int i = 0; i < 3; ++i) {
        Face(c, At(156 + 141 * i, 268, 13, 11), "S", false);
        Face(c, At(157 + 141 * i, 280, 11, 11), "1", false);
    }
    // Export, revert, band-level row label and the freeze button.
    Face(c, At(528, 347, 43, 14), "EXPORT", false);
    Face(c, At(524, 324, 14, 11), "R", false);
    TextAt(c, 541, 334, "CLR", kCaption, 9);  // between the revert and import buttons
    TextAt(c, 40, 357, "BAND LEVEL", kCaption, 9);
    Face(c, At(568, 6, 15, 15), "F", false);
    // Mono cover colour of the channel buttons.
    c.FillBox(At(6, 290, 26, 6), kPanel);
}

void Cells(Canvas& c) {
    // Curve switches on and off.
    CurveSwitches(c, 563, true);
    CurveSwitches(c, 478, false);
    Switch(c, At(465, 499, 80, 10), "AVG BARS", false);
    Switch(c, At(465, 512, 80, 10), "AVG BARS", true);
    // Weighting on and disabled.
    WeightingButtons(c, 307, 412, true, false);
    WeightingButtons(c, 243, 412, false, true);
    Face(c, At(371, 412, 14, 11), "R", false);
    Face(c, At(386, 412, 14, 11), "R", true);
    Face(c, At(429, 394, 18, 18), "Z", true);
    Face(c, At(406, 412, 18, 18), "Z", false, true);
    // Frequency axis: LIN, LIN pressed, LOG, LOG pressed; amplitude 60, 100, 140.
    const char* axis[2] = {"LIN", "LOG"};
    for (int k = 0; k < 4; ++k) Face(c, At(473, 430 + 15 * k, 31, 14), axis[k / 2], k % 2 == 1);
    const char* amp[3] = {"60", "100", "140"};
    for (int k = 0; k < 6; ++k) Face(c, At(555, 447 + 15 * k, 31, 14), amp[k / 2], k % 2 == 1);
    Face(c, At(507, 475, 31, 14), "", false, true);
    // Channels on and disabled.
    ChannelButtons(c, 458, true, false);
    ChannelButtons(c, 515, false, true);
    // Bar-view buttons: off, on.
    c.FillBox(At(542, 414, 9, 12), kPanelLight);
    c.FrameBox(At(542, 414, 9, 12), kFieldEdge);
    c.FillBox(At(542, 398, 9, 12), kAccent);
    // Memory buttons on, disabled, indicators lit.
    MemoryButtons(c, 543, 540, true, false);
    MemoryButtons(c, 543, 555, false, true);
    MemoryLamps(c, 543, 572, kLedOn);
    // Save buttons: normal, pressed, disabled.
    Face(c, At(481, 392, 13, 11), "S", false);
    Face(c, At(481, 404, 13, 11), "S", true);
    Face(c, At(495, 392, 13, 11), "", false, true);
    // Slot selectors: empty and occupied looks of the slot numbers 1..3.
    for (int k = 0; k < 6; ++k) {
        const std::string_view digit = Digit(k / 2);
        Face(c, At(128 + 12 * k, 413, 11, 11), digit, k % 2 == 1);
        Face(c, At(55 + 12 * k, 413, 11, 11), digit, k % 2 == 1);
        TextAt(c, 55 + 12 * k + 3, 422, digit, kSlotOccupied, 9);
        TextAt(c, 128 + 12 * k + 3, 422, digit, kSlotEmpty, 9);
    }
    // Display flags on and disabled.
    DisplayFlags(c, 404, 576, true);
    DisplayFlags(c, 307, 576, false);
    // Export pressed and disabled.
    Face(c, At(496, 562, 43, 14), "EXPORT", true);
    Face(c, At(496, 577, 43, 14), "EXPORT", false, true);
    // Freeze: off, on, blink.
    Face(c, At(451, 376, 15, 15), "F", false);
    Face(c, At(451, 392, 15, 15), "F", true);
    c.FillBox(At(451, 408, 15, 15), kSeverity[3]);
    CentredText(c, At(451, 408, 15, 15), "F", kText, true);
}

void Labels(Canvas& c) {
    CurveLabels(c, 219);
    Label(c, At(316, 438, 57, 11), "GAIN");
    Label(c, At(316, 455, 57, 11), "FLOOR");
    // Inactive rows: the band-level row and the FFT size / window row.
    c.FillBox(At(34, 539, 477, 21), kPanelLight);
    TextAt(c, 40, 553, "BAND LEVEL (1/3 OCTAVE VIEW)", kTextDisabled, 9);
    c.FillBox(At(9, 577, 280, 21), kPanelLight);
    TextAt(c, 30, 591, "FFT SIZE / WINDOW (FFT VIEW)", kTextDisabled, 9);
    // Colour legend background: the dB scale under the bars.
    c.FillBox(At(35, 432, 278, 40), kPanelLight);
    for (int db = 0; db <= 100; db += 20) {
        const int x = 35 + 238 - 2 * db;
        c.FillBox(At(x, 432 + 20, 1, 3), kCaption);
    }
    TextAt(c, 35 + 28, 432 + 33, "-100", kCaption, 9);
    TextAt(c, 35 + 232, 432 + 33, "0", kCaption, 9);
    TextAt(c, 35 + 243, 432 + 13, "L", kCaption, 9);
    TextAt(c, 35 + 243, 432 + 21, "R", kCaption, 9);  // one clear row under "L", whose glyphs end at 444
}

Pixel MapColour(int map, int row) {
    const auto& samples = SpectrogramColorMaps::SampleColors()[static_cast<size_t>(map)];
    const auto& rows = SpectrogramColorMaps::kSampleRows;
    size_t k = 0;
    while (k + 2 < rows.size() && row > rows[k + 1]) ++k;
    const int span = rows[k + 1] - rows[k];
    const int t = std::clamp(row - rows[k], 0, span);
    auto lerp = [&](uint8_t a, uint8_t b) { return static_cast<uint32_t>(a + (b - a) * t / span); };
    const auto& a = samples[k];
    const auto& b = samples[k + 1];
    return (lerp(a.r, b.r) << 16) | (lerp(a.g, b.g) << 8) | lerp(a.b, b.b);
}

// 16 ramps of 7 rows (6 painted) per channel column, loud on the left.
void ColorMapPanel(Canvas& c) {
    const int x0 = 598;
    const int y0 = 33;
    c.FillBox(At(x0, y0, 62, 276), kPanelLight);
    TextAt(c, x0 + 6, y0 + 4 + 1, "", kCaption, 9);
    for (int channel = 0; channel < 2; ++channel) {
        const int top = y0 + (channel == 0 ? 6 : 136);
        c.FillBox(Box{x0 + 6, top, x0 + 57, top + 113}, kWell);
        for (int map = 0; map < 16; ++map) {
            for (int x = 0; x < 49; ++x) {
                c.FillBox(At(x0 + 7 + x, top + 1 + 7 * map, 1, 6), MapColour(map, x * 199 / 48));
            }
        }
        TextAt(c, x0 + 27, top + 124, channel == 0 ? "L" : "R", kCaption, 9);
    }
}

// The swatch grid's captions and the colour field of the picker.
void SpectrumColourPanel(Canvas& c) {
    const int x0 = 598;
    const int y0 = 317;
    c.FillBox(At(x0, y0, 62, 276), kPanelLight);
    TextAt(c, x0 + 28, y0 + 10, "L", kCaption, 9);
    TextAt(c, x0 + 39, y0 + 10, "R", kCaption, 9);
    TextAt(c, x0 + 49, y0 + 10, "M", kCaption, 9);
    TextAt(c, x0 + 3, y0 + 21, "PK", kCaption, 9);
    TextAt(c, x0 + 3, y0 + 32, "HLD", kCaption, 9);
    TextAt(c, x0 + 3, y0 + 43, "AVG", kCaption, 9);
    for (int i = 0; i < 3; ++i) TextAt(c, x0 + 3, y0 + 58 + 11 * i, std::string("M") + char('1' + i), kCaption, 9);
    const char* others[4] = {"BG", "GRID", "LBL", "RD"};
    for (int i = 0; i < 4; ++i) TextAt(c, x0 + 3, y0 + 99 + 11 * i, others[i], kCaption, 9);
    // The colour field: hue across, light to dark downwards.
    auto field = [&](int fx, int fy, int dim) {
        for (int y = 0; y < 116; ++y) {
            for (int x = 0; x < 50; ++x) {
                const auto [r, g, b] = Hue(x / 50.0 * 6.0);
                const double v = y < 58 ? 1.0 : 1.0 - (y - 58) / 58.0;
                const double w = y < 58 ? 1.0 - y / 58.0 : 0.0;
                auto ch = [&](double x1) {
                    return static_cast<uint32_t>(std::clamp((x1 * (1 - w) + w) * v * 255.0 / dim, 0.0, 255.0));
                };
                c.PlotPixel(fx + x, fy + y, (ch(r) << 16) | (ch(g) << 8) | ch(b));
            }
        }
    };
    field(604, 473, 1);
    field(663, 473, 2);
    // The third-octave view's label of the third row, and the mono cover.
    c.FillBox(At(663, 452, 26, 10), kPanelLight);
    TextAt(c, 664, 460, "BAR", kCaption, 9);
    c.FillBox(At(666, 372, 21, 32), kPanelLight);
}

// The zoom handles (8 x 10) and their masks (black shows the sprite).
void ZoomHandles(Canvas& c) {
    for (int k = 0; k < 2; ++k) {
        const int y = 449 + 11 * k;
        c.FillBox(At(526, y, 8, 10), kPanel);
        c.FillBox(At(535, y, 8, 10), 0xFFFFFF);
        for (int row = 0; row < 10; ++row) {
            const int width = std::max(1, 8 - row * 8 / 10);
            const int left = k == 0 ? 0 : 8 - width;
            c.FillBox(At(526 + left, y + row, width, 1), kAccent);
            c.FillBox(At(535 + left, y + row, width, 1), 0x000000);
        }
    }
}

}  // namespace

void Paint(Canvas& canvas) {
    canvas.FillBox(Box{0, 0, kWidth, kHeight}, kPanelEdge);
    Background(canvas);
    Tabs(canvas, 391, true);
    Labels(canvas);
    Cells(canvas);
    ColorMapPanel(canvas);
    SpectrumColourPanel(canvas);
    ZoomHandles(canvas);
    HeaderStrip(canvas, kHeaderSourceY, 588, "SPECTRUM ANALYZER");
}

void Register(Raster::PictureRegistry& registry) { registry.Register(kPictureId, kWidth, kHeight, &Paint); }

}  // namespace SpectrumAnalyzerPicture
