#include "editions/stereo_analyzer/StereoAnalyzerPicture.h"

#include <algorithm>
#include <cmath>

#include "editions/common/EditionPicture.h"
#include "editions/stereo_analyzer/StereoAnalyzerLayout.h"
#include "framework/pictures/PictureStyle.h"

namespace StereoAnalyzerPicture {

namespace {

using namespace EditionPicture;
using namespace StereoAnalyzerLayout;

constexpr Pixel kScale = 0x8A929B;
constexpr Pixel kScopeField = 0x0B0D0F;
constexpr Pixel kScopeGrid = 0x23282D;
constexpr Pixel kScopeAxis = 0x343B42;
// The sections' titles stand a little further left than in the other editions.
constexpr int kTitleInset = 6;

// A recessed well one pixel around a meter of the given area.
void MeterWell(Canvas& c, const Area& a) {
    Well(c, Box{a.x - 1, a.y - 1, a.x + a.width + 1, a.y + a.height + 1}, kWell, kWellEdge);
}

// A meter's scale: its end texts and "0" over its ends and centre, a tick
// under each.
void MeterScale(Canvas& c, const Area& meter, const char* left, const char* right) {
    const int centre = meter.x + meter.width / 2;
    TextAt(c, meter.x, meter.y - 3, left, kScale, 9);
    CentreText(c, centre, meter.y - 3, "0", kScale);
    RightText(c, meter.x + meter.width, meter.y - 3, right, kScale);
    for (int x : {meter.x, centre, meter.x + meter.width - 1}) {
        c.FillBox(Box{x, meter.y + meter.height + 1, x + 1, meter.y + meter.height + 4}, kScale);
    }
}

// Caption right-aligned before a control row whose top is y (11 pixels high).
void RowCaption(Canvas& c, int right, int y, const char* text) { RightText(c, right, y + 9, text, kCaption); }

void BalanceSection(Canvas& c) {
    Section(c, Box{4, 4, 212, 80}, "BALANCE", kTitleInset);
    const Area meter{kBalanceMeter.x, kBalanceMeter.y, 189, 6};
    MeterWell(c, meter);
    // The balance scale is compressed toward the ends: -10 dB on the first
    // column, 0 dB at the centre, +10 dB on the last.
    MeterScale(c, meter, "L", "R");
    RowCaption(c, kBalanceRow.value.x - 4, kBalanceRow.value.y, "PEAK");
}

void CorrelationSection(Canvas& c) {
    Section(c, Box{216, 4, 395, 118}, "CORRELATION", kTitleInset);
    RightText(c, kAntiphaseSeverity.x - 4, kAntiphaseSeverity.y + 9, "ALARM", kCaption);
    const Area meter{kCorrelationMeter.x, kCorrelationMeter.y, 117, 6};
    MeterWell(c, meter);
    MeterScale(c, meter, "-1", "+1");
    RowCaption(c, kAverageRow.value.x - 4, kAverageRow.value.y, "AVG");
    RowCaption(c, kInstantRow.value.x - 4, kInstantRow.value.y, "INST");
    RowCaption(c, kAntiphaseLamp.x - 4, kAntiphaseLamp.y - 1, "ANTI");
}

// The scope's field. The XY views paint their own guides over black; the
// polar view shows this field under its plot, so it carries the polar guides
// round the point 14 below the field's centre, radius 97.
void ScopeField(Canvas& c) {
    const Area& a = kPhaseScope;
    Section(c, Box{4, 84, 214, 293});
    const Box field{a.x, a.y, a.x + a.width, a.y + a.height};
    c.FillBox(field, kScopeField);
    PolarScopeGuides(c, field, 14, a.width / 2 - 3, PolarGuideColours{kScopeAxis, kScopeGrid, kScale});
}

void SettingsSection(Canvas& c) {
    Section(c, Box{216, 122, 395, 293}, "SCOPE", kTitleInset);
    RightText(c, kScopeButton.x - 4, kScopeButton.y + 9, "ON", kCaption);
    const int right = kPlotTypeField.x - 5;
    RowCaption(c, right, kPlotTypeField.y, "TYPE");
    RowCaption(c, right, kPlotStyleField.y, "STYLE");
    RowCaption(c, right, kDensitySlider.y, "DENSITY");
    RowCaption(c, right, kDecaySlider.y, "DECAY");
    RowCaption(c, right, kGainSlider.y, "GAIN");
    TextAt(c, kAutoGainBox.x + 13, kAutoGainBox.y + 9, "AUTO", kCaption, 9);
    TextAt(c, kGateBox.x + 13, kGateBox.y + 9, "GATE", kCaption, 9);
    RowCaption(c, right, kPicker.y - 1, "COLOUR");
    // The picker's field, framed; the picker shows this area while hovered
    // and picks its colours from it.
    Well(c, Box{kPicker.x - 1, kPicker.y - 1, kSwatch.x + kSwatch.width + 1, kPicker.y + kPicker.height + 1}, kWell,
         kWellEdge);
    for (int y = 0; y < kPicker.height; ++y) {
        for (int x = 0; x < kPicker.width; ++x) c.PlotPixel(kPicker.x + x, kPicker.y + y, PickerFieldColour(x, y));
    }
}

void MidSideSection(Canvas& c) {
    Section(c, Box{4, 297, 214, 365}, "MID / SIDE", kTitleInset);
    MeterWell(c, kMidMeter);
    MeterWell(c, kSideMeter);
    RowCaption(c, kMidMeter.x - 5, kMidMeter.y - 2, "MID");
    RowCaption(c, kSideMeter.x - 5, kSideMeter.y - 2, "SIDE");
    // dB marks of the meters' scale (their pixel offsets): linear in
    // amplitude from -26 dB over the last 100 pixels, compressed below.
    struct Mark {
        int offset;
        const char* text;
    };
    const Mark marks[] = {{0, "-60"}, {37, "-26"}, {60, "-20"}, {90, "-12"}, {113, "-6"}, {136, "0"}};
    for (const Mark& m : marks) {
        const int x = kMidMeter.x + m.offset;
        c.FillBox(Box{x, kMidMeter.y - 4, x + 1, kMidMeter.y - 2}, kScale);
        CentreText(c, x, kMidMeter.y - 6, m.text, kScale);
    }
}

void RatioSection(Canvas& c) {
    Section(c, Box{216, 297, 395, 365}, "SIDE / MID", kTitleInset);
    MeterWell(c, kRatioMeter);
    const int baseline = kRatioMeter.y - 6;
    TextAt(c, kRatioMeter.x, baseline, "-40", kScale, 9);
    RightText(c, kRatioMeter.x + kRatioMeter.width, baseline, "0 dB", kScale);
}

void Panel(Canvas& c) {
    c.FillBox(Box{0, 0, kPanelWidth, kPanelHeight}, kPanel);
    BalanceSection(c);
    CorrelationSection(c);
    ScopeField(c);
    SettingsSection(c);
    MidSideSection(c);
    RatioSection(c);
}

// Below the panel: the sampled bar colours, the picker's normal image and the
// antiphase lamps.
void Parts(Canvas& c) {
    c.FillBox(Box{0, kPanelHeight, kWidth, kHeaderSourceY}, kPanelEdge);
    const Pixel bars[3] = {kMidColour, kSideColour, kRatioColour};
    const int ys[3] = {kMidColourY, kSideColourY, kRatioColourY};
    for (int i = 0; i < 3; ++i) {
        c.FillBox(Box{kBarColourX - 4, ys[i] - 4, kBarColourX + 5, ys[i] + 5}, bars[i]);
    }
    for (int y = 0; y < kPicker.height; ++y) {
        for (int x = 0; x < kPicker.width; ++x) {
            c.PlotPixel(kPickerNormalX + x, kPickerNormalY + y, Mix(PickerFieldColour(x, y), kPanel, 150));
        }
    }
    for (int s = 0; s < 4; ++s) {
        const Box box{kLampX + kLampStep * s, kLampY, kLampX + kLampStep * s + kAntiphaseLamp.width,
                      kLampY + kAntiphaseLamp.height};
        c.FillBox(box, kPanelEdge);
        const Pixel body = s == 0 ? kSeverityDim[0] : kSeverity[s];
        FillGradient(c, Box{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, Mix(body, 0xFFFFFF, 50),
                     Mix(body, 0x000000, 40));
        CentreText(c, box.left + kAntiphaseLamp.width / 2, box.top + 8, "ANTIPHASE", s == 0 ? kTextDisabled : 0x101112);
    }
}

// The pure colour of hue h (0 up to 6), each channel rounded to a whole step.
Pixel HuePixel(double h) {
    const HueChannels hue = Hue(h);
    const auto level = [](double v) { return static_cast<std::uint8_t>(std::lround(255.0 * v)); };
    return Raster::MakePixel(level(hue.r), level(hue.g), level(hue.b));
}

}  // namespace

Pixel PickerFieldColour(int x, int y) {
    x = std::clamp(x, 0, kPicker.width - 1);
    y = std::clamp(y, 0, kPicker.height - 1);
    // The last six columns are greys from white to a dark grey.
    constexpr int kHueColumns = 70;
    if (x >= kHueColumns) {
        const int grey = 255 - (x - kHueColumns) * 40;
        return Raster::MakePixel(static_cast<std::uint8_t>(grey), static_cast<std::uint8_t>(grey),
                                 static_cast<std::uint8_t>(grey));
    }
    const Pixel hue = HuePixel(6.0 * x / kHueColumns);
    return Mix(hue, 0xFFFFFF, y * 22);
}

void Paint(Canvas& canvas) {
    Panel(canvas);
    Parts(canvas);
    HeaderStrip(canvas, kHeaderSourceY, kWidth, "STEREO ANALYZER");
}

void Register(Raster::PictureRegistry& registry) { registry.Register(kPictureId, kWidth, kHeight, &Paint); }

}  // namespace StereoAnalyzerPicture
