#include "editions/multimeter/MultimeterPicture.h"

#include "editions/common/EditionPicture.h"
#include "editions/multimeter/MultimeterLayout.h"
#include "framework/pictures/PictureStyle.h"
#include "product/alarms/KVLAlarmedValueDispFrame.h"

namespace MultimeterPicture {

namespace {

using namespace EditionPicture;
namespace L = MultimeterLayout;

constexpr Pixel kScopeWell = 0x000000;
constexpr Pixel kScopeGrid = 0x1C2A1E;

// The stereo section starts on the row the one-channel panel draws its bottom
// line on, so that panel shows nothing of it.
constexpr int kStereoTop = L::kMonoHeight - 1;

// Column headings of the two-channel alarm rows, baseline just above a row.
// One picture serves both configurations: the value heading stands over the
// one-channel column and, with two channels, between the left and right ones.
void ChannelHeadings(Canvas& c, int baseline) {
    CentreText(c, L::kMonoLeftX + KVLAlarmedValueDispFrame::kWidth / 2, baseline, "VALUE", kCaption);
    CentreText(c, L::kThresholdX + 27, baseline, "THRESHOLD", kCaption);
}

void RowCaptions(Canvas& c) {
    for (const L::AlarmRow& row : L::kChannelRows) TextAt(c, 12, row.y + 9, row.caption, kText, 9);
}

void LevelSection(Canvas& c) {
    Section(c, Box{4, 3, 283, 62}, "LEVEL");
    ChannelHeadings(c, 29);
}

void SpectrumSection(Canvas& c) {
    Section(c, Box{4, 65, 283, 214}, "SPECTRUM");
    RightText(c, 244, 84, "HOLD", kCaption);
    const L::Area& plot = L::kSpecPlot;
    Well(c, Box{plot.x - 1, plot.y - 1, plot.x + plot.width + 1, plot.y + plot.height + 1}, kWell, kWellEdge);
}

void ClipSection(Canvas& c) {
    Section(c, Box{4, 217, 283, 350}, "CLIP STATISTICS");
    // Captions over the clip definition fields (sample length, logic, threshold).
    const L::ValueField& length = L::kFields[2];
    const L::ValueField& logic = L::kFields[3];
    const L::ValueField& threshold = L::kFields[1];
    CentreText(c, length.x + (length.textWidth + 19) / 2, 242, "LENGTH", kCaption);
    CentreText(c, logic.x + (logic.textWidth + 19) / 2, 242, "CLIP IS", kCaption);
    CentreText(c, threshold.x + (threshold.textWidth + 19) / 2, 242, "THRESHOLD", kCaption);
    ChannelHeadings(c, 270);
    // The hidden clips apart from the clip definition's statistics.
    c.FillBox(Box{10, 322, 277, 323}, kPanelEdge);
}

void MeterColumn(Canvas& c) {
    Section(c, Box{285, 3, 415, 353});
    const L::Area& m = L::kMeterContainer;
    c.FillBox(Box{m.x, m.y, m.x + m.width, m.y + m.height}, kPanel);
}

void StereoSection(Canvas& c) {
    Section(c, Box{4, kStereoTop, 415, 487}, "STEREO");
    // Balance: caption above the bar's row, L and R at its ends.
    TextAt(c, 12, kBalanceCaptionBaseline, "BALANCE", kText, 9);
    RightText(c, L::kBalanceX - 3, 396, "L", kCaption);
    TextAt(c, L::kBalanceX + 192, 396, "R", kCaption, 9);
    CentreText(c, L::kSingleValueX + 18, 407, "VALUE", kCaption);
    CentreText(c, L::kSingleThresholdX + 27, 407, "THRESHOLD", kCaption);
    // Correlation: -1 .. +1 under the meter's ends.
    TextAt(c, 12, 450, "CORRELATION", kText, 9);
    RightText(c, L::kCorrelationX - 3, 450, "-1", kCaption);
    TextAt(c, L::kCorrelationX + 120, 450, "+1", kCaption, 9);
    CentreText(c, L::kCorrelationX + 58, 442, "0", kCaption);
    for (const L::AlarmRow& row : L::kStereoRows) TextAt(c, 24, row.y + 9, row.caption, kCaption, 9);
    RightText(c, L::kScopeSwitch.x - 3, L::kScopeSwitch.y + 9, "SCOPE", kCaption);
    RightText(c, 269, 371, "IMPORT", kCaption);

    // The phase scope's background: black, with the polar guides round the
    // point where a scope of this height centres its bars and lines.
    const L::Area& s = L::kPhaseScope;
    const Box field{s.x, s.y, s.x + s.width, s.y + s.height};
    c.FillBox(Box{s.x - 1, s.y - 1, s.x + s.width + 1, s.y + s.height + 1}, kWellEdge);
    c.FillBox(field, kScopeWell);
    PolarScopeGuides(c, field, kScopeCentreY - s.height / 2, kScopeRadius,
                     PolarGuideColours{kScopeAxis, kScopeGrid, kCaption});
}

void Panel(Canvas& c) {
    c.FillBox(Box{0, 0, kWidth, kPanelHeight}, kPanel);
    LevelSection(c);
    SpectrumSection(c);
    ClipSection(c);
    RowCaptions(c);
    MeterColumn(c);
    StereoSection(c);
    c.FrameBox(Box{0, 0, kWidth, kPanelHeight}, kOutline);
}

}  // namespace

void Paint(Canvas& canvas) {
    Panel(canvas);
    canvas.FillBox(Box{0, kPanelHeight, kWidth, kHeaderSourceY}, kPanelEdge);
    HeaderStrip(canvas, kHeaderSourceY, kWidth, "MULTIMETER");
}

void Register(Raster::PictureRegistry& registry) { registry.Register(kPictureId, kWidth, kHeight, &Paint); }

}  // namespace MultimeterPicture
