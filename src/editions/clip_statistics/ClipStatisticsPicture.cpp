/*
 * Paints the clip statistics picture: the panel with its three sections, each section's headings
 * and each row's empty counter track, then a band of coloured strips below the panel, then the
 * header strip at kHeaderSourceY. Positions come from ClipStatsLayout, so captions line up with
 * the panel's widgets. StripColour and MarkColour give the strip colours by index, and Register
 * hooks Paint into a registry under kPictureId with the picture's size.
 */
#include "editions/clip_statistics/ClipStatisticsPicture.h"

#include "editions/clip_statistics/ClipStatisticsLayout.h"
#include "editions/common/EditionPicture.h"
#include "framework/pictures/PictureStyle.h"

namespace ClipStatsPicture {

namespace {

using namespace EditionPicture;

// Index 0 is light; 1 to 3 take the severity colours.
constexpr Pixel kStrips[4] = {0xF2F4F6, kSeverity[1], kSeverity[2], kSeverity[3]};
constexpr Pixel kTrack = 0x161819;
constexpr Pixel kTrackTick = 0x2C3034;

// Offsets of the decade marks 1, 10, 100 and 1000 from the track's left edge.
constexpr int kDecadeX[4] = {29, 65, 83, 92};

void StatsSection(Canvas& c, const Box& box, const char* title, bool hasGroup) {
    Section(c, box, title);
    // The GROUP caption ends at x 373, just left of the severity selector at x 378.
    if (hasGroup) RightText(c, 373, box.top + 16, "GROUP", kCaption);
}

// The headings over a section's rows, baseline just above its first row.
void Headings(Canvas& c, int firstRowY) {
    // Three pixels above the row's y; for the first row (y 35) the baseline is 32.
    const int baseline = firstRowY - 3;
    const int x = ClipStatsLayout::kBarX;
    TextAt(c, x, baseline, "0", kCaption, 9);
    CentreText(c, x + kDecadeX[0] - 1, baseline, "1", kCaption);
    CentreText(c, x + kDecadeX[1] - 2, baseline, "10", kCaption);
    CentreText(c, x + kDecadeX[2], baseline, "100", kCaption);
    // With kBarX 117, 1K starts at x 211, just right of the track's end at 210.
    TextAt(c, x + kDecadeX[3] + 2, baseline, "1K", kCaption, 9);
    // The +18 offsets centre LEFT and RIGHT over their value columns.
    CentreText(c, ClipStatsLayout::kLeftValueX + 18, baseline, "LEFT", kCaption);
    CentreText(c, ClipStatsLayout::kRightValueX + 18, baseline, "RIGHT", kCaption);
    CentreText(c, ClipStatsLayout::kThresholdX + 27, baseline, "THRESHOLD", kCaption);
}

// The empty counter track of a row: dark, with faint decade ticks.
void Track(Canvas& c, int rowY) {
    const int x = ClipStatsLayout::kBarX;
    // 93 wide and 9 tall from y + 1, where the row's bars are drawn.
    c.FillBox(Box{x, rowY + 1, x + 93, rowY + 10}, kTrack);
    // Ticks only for 1, 10 and 100, each one pixel wide just left of its offset.
    for (int i = 0; i < 3; ++i) {
        c.FillBox(Box{x + kDecadeX[i] - 1, rowY + 1, x + kDecadeX[i], rowY + 10}, kTrackTick);
    }
}

void Row(Canvas& c, const ClipStatsLayout::StatisticRow& row) {
    TextAt(c, 14, row.y + 9, row.caption, kText, 9);
    Track(c, row.y);
}

void Panel(Canvas& c) {
    c.FillBox(Box{0, 0, kPanelWidth, kPanelHeight}, kPanel);
    StatsSection(c, Box{4, 3, 397, 130}, "CLIP STATISTICS", true);
    StatsSection(c, Box{4, 133, 397, 232}, "OVER STATISTICS", true);
    StatsSection(c, Box{4, 235, 397, 315}, "HIDDEN CLIP DETECTION", false);
    // Rows 0, 3 and 6 open the clip, over and hidden clip sections.
    Headings(c, ClipStatsLayout::kRows[0].y);
    Headings(c, ClipStatsLayout::kRows[3].y);
    Headings(c, ClipStatsLayout::kRows[6].y);
    for (const ClipStatsLayout::StatisticRow& row : ClipStatsLayout::kRows) Row(c, row);

    // Clip definition: sample length, logic, threshold.
    TextAt(c, 14, 104, "CLIP DEFINITION", kText, 9);
    TextAt(c, 14, 124, "CLIP ALARM", kCaption, 9);
    RightText(c, 160, 125, "RESET", kCaption);
    RightText(c, 160, 227, "RESET", kCaption);
    TextAt(c, 14, 226, "OVER ALARM", kCaption, 9);

    // Hidden clip settings: run length (samples) and level threshold (dB).
    TextAt(c, 14, 300, "SENSITIVITY", kText, 9);
    RightText(c, 290, 300, "LEVEL THRESHOLD", kText);
    TextAt(c, 360, 300, "dB", kCaption, 9);
}

// A strip of one colour with a light top edge and a darker bottom edge.
void Strip(Canvas& c, int x, int y, int height, Pixel colour) {
    const Box box{x, y, x + kStripLength, y + height};
    // The top end is mixed toward white and the bottom end toward black.
    FillGradient(c, box, Mix(colour, 0xFFFFFF, 40), Mix(colour, 0x000000, 35));
}

void Strips(Canvas& c) {
    // Fills the band between the panel's bottom and the header's source row before the strips go
    // on it.
    c.FillBox(Box{0, kPanelHeight, kWidth, kHeaderSourceY}, kPanelEdge);
    // Each of the four colours gets full and half height strips, in strip and in mark colour.
    for (int i = 0; i < 4; ++i) {
        const int x = kStripX + kStripStep * i;
        Strip(c, x, kBarY, 9, StripColour(i));
        Strip(c, x, kHalfBarY, 4, StripColour(i));
        Strip(c, x, kMarkY, 9, MarkColour(i));
        Strip(c, x, kHalfMarkY, 4, MarkColour(i));
    }
}

}  // namespace

// The & 3 wraps any index into the table; 5 gives entry 1.
Pixel StripColour(int colourIndex) { return kStrips[colourIndex & 3]; }

// The strip colour mixed toward black.
Pixel MarkColour(int colourIndex) { return Mix(StripColour(colourIndex), 0x000000, 110); }

void Paint(Canvas& canvas) {
    // Panel, strips, then header, top to bottom of the picture.
    Panel(canvas);
    Strips(canvas);
    HeaderStrip(canvas, kHeaderSourceY, kWidth, "CLIP STATISTICS");
}

void Register(Raster::PictureRegistry& registry) { registry.Register(kPictureId, kWidth, kHeight, &Paint); }

}  // namespace ClipStatsPicture
