/*
 * Draws the dB scale. It fills the area black, then draws ticks and labels either from a fixed
 * table or by computing them every 3 dB. Each level is turned into a position through the meter's
 * LevelToPosition, so the ticks line up with the bars. Draw stops after the fill until SetMeter
 * has given it a meter. Levels are shifted by zeroRef - maxLevel before PositionOf, because
 * PositionOf counts from the top of the range.
 */
#include "meters/level/MeterScaleFrame.h"

#include <cmath>
#include <cstdio>

#include "framework/gui/DrawContext.h"
#include "framework/meters/DualLevelAudioMeter.h"
#include "meters/level/KVLLevelMeterConfig.h"
#include "product/core/Kavrel.h"

namespace {

// Each table ends with an entry of this length, and Draw's loop stops at the first negative
// length.
constexpr int kTableEnd = -1;

// K-20/RMS.
constexpr MeterScaleFrame::Tick kK20Ticks[] = {
    {20, 1, 6},  {19.5f, 0, 2}, {19, 0, 4},  {18.5f, 0, 2}, {18, 0, 4},  {17, 0, 4},  {16, 1, 6},
    {15, 0, 4},  {14, 0, 4},    {13, 0, 4},  {12, 1, 6},    {11, 0, 4},  {10, 0, 4},  {9, 0, 4},
    {8, 1, 6},   {7, 0, 4},     {6, 0, 4},   {5, 0, 4},     {4, 1, 6},   {3, 0, 4},   {2, 0, 4},
    {1, 0, 4},   {0, 1, 12},    {-1, 0, 4},  {-2, 0, 4},    {-3, 0, 4},  {-4, 1, 6},  {-5, 0, 4},
    {-6, 0, 4},  {-7, 0, 4},    {-8, 1, 6},  {-12, 1, 6},   {-16, 1, 6}, {-20, 1, 6}, {-24, 1, 6},
    {-30, 1, 6}, {-40, 1, 6},   {-50, 1, 6}, {-60, 1, 6},   {-70, 1, 6}, {-80, 1, 6}, {0, 0, kTableEnd}};

// K-14/RMS.
constexpr MeterScaleFrame::Tick kK14Ticks[] = {
    {14, 1, 6},  {13.5f, 0, 2}, {13, 0, 4},  {12.5f, 0, 2}, {12, 0, 6},       {11, 0, 4},  {10, 0, 4},  {9, 0, 4},
    {8, 1, 6},   {7, 0, 4},     {6, 0, 4},   {5, 0, 4},     {4, 1, 6},        {3, 0, 4},   {2, 0, 4},   {1, 0, 4},
    {0, 1, 12},  {-1, 0, 4},    {-2, 0, 4},  {-3, 0, 4},    {-4, 1, 6},       {-5, 0, 4},  {-6, 0, 4},  {-7, 0, 4},
    {-8, 1, 6},  {-12, 1, 6},   {-16, 1, 6}, {-20, 1, 6},   {-24, 1, 6},      {-30, 1, 6}, {-40, 1, 6}, {-50, 1, 6},
    {-60, 1, 6}, {-70, 1, 6},   {-80, 1, 6}, {-90, 1, 6},   {0, 0, kTableEnd}};

// K-12/RMS.
constexpr MeterScaleFrame::Tick kK12Ticks[] = {
    {12, 1, 6},  {11.5f, 0, 2}, {11, 0, 4},  {10.5f, 0, 2}, {10, 0, 4},  {9, 0, 4},   {8, 1, 6},
    {7, 0, 4},   {6, 0, 4},     {5, 0, 4},   {4, 1, 6},     {3, 0, 4},   {2, 0, 4},   {1, 0, 4},
    {0, 1, 12},  {-1, 0, 4},    {-2, 0, 4},  {-3, 0, 4},    {-4, 1, 6},  {-5, 0, 4},  {-6, 0, 4},
    {-7, 0, 4},  {-8, 1, 6},    {-12, 1, 6}, {-16, 1, 6},   {-20, 1, 6}, {-24, 1, 6}, {-30, 1, 6},
    {-40, 1, 6}, {-50, 1, 6},   {-60, 1, 6}, {-70, 1, 6},   {-80, 1, 6}, {-90, 1, 6}, {0, 0, kTableEnd}};

// Digital PPM.
constexpr MeterScaleFrame::Tick kPpmTicks[] = {
    {0, 1, 6},   {-1, 0, 4},  {-2, 0, 4},  {-3, 0, 4},  {-4, 0, 4},  {-5, 1, 6},       {-6, 0, 4},
    {-7, 0, 4},  {-8, 0, 4},  {-9, 0, 4},  {-10, 1, 6}, {-11, 0, 4}, {-12, 0, 4},      {-13, 0, 4},
    {-14, 0, 4}, {-15, 1, 6}, {-16, 0, 4}, {-17, 0, 4}, {-18, 0, 4}, {-19, 0, 4},      {-20, 1, 6},
    {-30, 1, 6}, {-40, 1, 6}, {-45, 0, 4}, {-50, 1, 6}, {-60, 1, 6}, {0, 0, kTableEnd}};

// The background fill for every Draw, drawn before any tick.
constexpr HVWCanvas::ColorSpec kBlack{0, 0, 0};

}  // namespace

// kOffscreen is always added to the flags. The orientation is fixed here: vertical only when
// taller than wide, so a square frame is horizontal. The meter stays null until SetMeter is
// called.
MeterScaleFrame::MeterScaleFrame(Kavrel* core, KVLLevelMeterConfig* config, Frame* parent, int x, int y, int width,
                                 int height, int sourceX, int sourceY, OGWorld* pixmap, unsigned flags)
    : PixMapDrawFrame(parent, x, y, width, height, sourceX, sourceY, pixmap, flags | kOffscreen, 0),
      MessageSubscriber<MeterScaleFrame>(core),
      mMeter(nullptr),
      mConfig(config),
      mCore(core),
      mTextColor{0xFFFF, 0xFFFF, 0xFFFF},
      mTickColor{0xFFFF, 0xFFFF, 0xFFFF},
      mVertical(height > width) {}

// Any other meter type gives null, and Draw takes null to mean a computed scale.
const MeterScaleFrame::Tick* MeterScaleFrame::GetTickTable(std::int32_t meterType) {
    switch (meterType) {
        case KVLLevelMeterConfig::kK20: return kK20Ticks;
        case KVLLevelMeterConfig::kK14: return kK14Ticks;
        case KVLLevelMeterConfig::kK12: return kK12Ticks;
        case KVLLevelMeterConfig::kDigitalPPM: return kPpmTicks;
        default: return nullptr;
    }
}

// Zero prints as " 0" rather than with a sign, and this also covers -0.0f, which compares equal.
// Other levels are rounded and signed, so 6 becomes "+6" and -12 becomes "-12".
void MeterScaleFrame::FormatLabel(float level, char (&out)[16]) {
    if (level == 0.0f) {
        std::snprintf(out, sizeof out, " 0");
    } else {
        std::snprintf(out, sizeof out, "%+.0f", static_cast<double>(level));
    }
}

// Subtracts the meter's position from the frame's long side. A position equal to that length
// therefore lands at 0, which is the top when vertical and the right end when horizontal.
int MeterScaleFrame::PositionOf(float level) const {
    const Point size = GetSize();
    const int along = mVertical ? size.y : size.x;
    return along - mMeter->LevelToPosition(level);
}

// Vertical ticks start at the left edge. In stereo a mirrored tick also runs in from the right
// edge. Horizontal ticks turn p into x = along - p - 1, so p counts from the right end, and in
// stereo they are mirrored from the bottom edge.
void MeterScaleFrame::DrawTick(DrawContext* context, int p, int length, bool stereo) {
    const Point size = GetSize();
    context->SetForeColor(mTickColor);
    if (mVertical) {
        const int across = size.x;
        context->MoveTo(Point{0, p});
        context->LineTo(Point{length, p});
        if (stereo) {
            context->MoveTo(Point{across, p});
            context->LineTo(Point{across - length - 1, p});
        }
    } else {
        const int along = size.x;
        const int across = size.y;
        const int x = along - p - 1;
        context->MoveTo(Point{x, 0});
        context->LineTo(Point{x, length});
        if (stereo) {
            context->MoveTo(Point{x, across});
            context->LineTo(Point{x, across - length - 1});
        }
    }
}

void MeterScaleFrame::DrawLabel(DrawContext* context, float level, int p) {
    char text[16];
    FormatLabel(level, text);
    context->SetFont(1, mTextColor);
    const int width = context->StringWidth(text);
    // Labels within 5 pixels of the end get an offset of 8 instead of 4. When vertical, this
    // offset is the text baseline, and the text is centred across the frame.
    const int reference = p <= 5 ? p + 8 : p + 4;
    const Point size = GetSize();
    if (mVertical) {
        context->MoveTo(Point{size.x / 2 - width / 2, reference});
    } else {
        // When horizontal, the label's right edge sits at size.x - p + 1 and its baseline 5 pixels
        // below the middle.
        context->MoveTo(Point{size.x - width - p + 1, size.y / 2 + 5});
    }
    context->DrawString(text);
}

void MeterScaleFrame::Draw(DrawContext* context, const Rect* area) {
    context->SetForeColor(kBlack);
    context->FillRect(area != nullptr ? *area : GetLocalBounds());
    // The background is filled even when there is no meter or configuration.
    if (mMeter == nullptr || mConfig == nullptr) return;

    const Point size = GetSize();
    const int along = mVertical ? size.y : size.x;
    // A null core counts as stereo.
    const bool stereo = mCore == nullptr || !mCore->IsMonoConfiguration();
    const float zeroRef = mConfig->GetZeroRef();
    const float maxLevel = mConfig->GetMaxLevel();
    const float minLevel = mConfig->GetMinLevel();

    const Tick* table = GetTickTable(mConfig->GetMeterType());
    if (table == nullptr) {
        // Finds the largest multiple of 3 dB at or below the range above the zero reference,
        // truncating toward zero. For example, maxLevel 0 and zeroRef -20 give 20 × 0.333 = 6.67,
        // which truncates to 6, so the start is 18.
        const float start = 3.0f * static_cast<float>(static_cast<int>((maxLevel - zeroRef) * 0.33333334f));
        const int minimumDistance = mVertical ? 11 : 25;
        int lastLabel = -100;
        float level = start;
        // With zeroRef -20 and maxLevel 0, the level 18 becomes -2 relative to the top.
        int p = PositionOf(level + zeroRef - maxLevel);
        while (level > minLevel) {
            int length = 3;
            // A label goes only on multiples of 6, and only when it is at least minimumDistance
            // past the last label. A lastLabel of -100 lets the first one qualify. fmod of -12
            // gives -0, which counts as zero.
            if (std::fmod(level, 6.0f) == 0.0f && p > lastLabel + minimumDistance) {
                length = level == 0.0f ? 8 : 6;
                DrawLabel(context, level, p);
                lastLabel = p;
            }
            DrawTick(context, p, length, stereo);
            level -= 3.0f;
            p = PositionOf(level + zeroRef - maxLevel);
            // Stops once the next position is within 5 pixels of the far end, before that tick is
            // drawn.
            if (p > along - 5) break;
        }
        return;
    }
    // The tables go from the top level downward, so the first tick past the 5-pixel cutoff ends
    // the drawing.
    for (const Tick* tick = table; tick->length >= 0; ++tick) {
        const int p = PositionOf(tick->level + zeroRef - maxLevel);
        if (p > along - 5) break;
        DrawTick(context, p, tick->length, stereo);
        if (tick->labelled != 0) DrawLabel(context, tick->level, p);
    }
}
