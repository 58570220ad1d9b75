/*
 * Draws the correlation meter as a fading histogram. Each Draw adds a trail from the previous
 * correlation to the current one, smooths a copy both ways, paints each column in a palette shade
 * chosen by its count, and decays the histogram. It then marks the average correlation with a
 * white band 3 pixels wide. The palette is sampled once from the skin picture, and a periodic
 * timer is started in the constructor.
 */
#include "meters/phase/KVLPhaseCorrelationMeterFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/gui/DrawContext.h"
#include "framework/gui/OGWorld.h"
#include "meters/pictures/MeterPictures.h"
#include "product/core/Kavrel.h"

namespace {

constexpr int kSourceX = 233;
constexpr int kSourceY = 87;
constexpr int kPaletteTop = 26;
constexpr float kDecay = 0.97f;
constexpr float kSmoothing = 0.1f;
constexpr HVWCanvas::ColorSpec kMarkerColor{65535, 65535, 65535};

}  // namespace

KVLPhaseCorrelationMeterFrame::KVLPhaseCorrelationMeterFrame(Kavrel* core, Frame* parent, int x, int y)
    : PixMapDrawFrame(parent, x, y, kColumns, kHeight, kSourceX, kSourceY, nullptr, kOffscreen | kKeepOffscreen, 0),
      TimerClient<KVLPhaseCorrelationMeterFrame>(core, this),
      KavrelServiceClient<KavrelPhaseService>(*core->GetServiceList()),
      mSkin(parent->GetUIRoot(), Pictures::kBalanceCorrelationPictureId),
      mPalette(static_cast<size_t>(kColumns) * kShades),
      mHistogram(kColumns, 0.0f),
      mSmoothed(kColumns, 0.0f),
      mPreviousCorrelation(1.0f) {
    OGWorld* skin = mSkin.GetWorld();
    SetPixMap(skin, kSourceX, kSourceY, false);
    // Each column reads kShades pixels down from row kPaletteTop, stored column by column at index
    // c × kShades + u.
    for (int c = 0; c < kColumns; ++c) {
        for (int u = 0; u < kShades; ++u) {
            skin->GetPixelColor(Point{c, kPaletteTop + u}, &mPalette[static_cast<size_t>(c) * kShades + u]);
        }
    }
    StartTimer(TimerManager::kPeriodic, kRedrawTicks, &KVLPhaseCorrelationMeterFrame::OnRedrawTimer, 0);
}

// Maps -1..+1 onto columns: -1 gives 0 and 0 gives 58. Values at or above kColumns - 1 use the
// last column.
int KVLPhaseCorrelationMeterFrame::ColumnOf(float correlation) {
    const float column = (correlation + 1.0f) * 58.0f;
    // NaN reads as column 0 with the clamps.
    if (!(column > 0.0f)) return 0;
    if (column >= kColumns - 1) return kColumns - 1;
    return static_cast<int>(column);
}

// The weight doubles along the trail, so the column of the new value gets the most. A 3-column
// trail adds 1/3, 2/3 and 4/3. Equal columns give one entry of weight 1. Entries reaching 50 are
// set back to 49.
void KVLPhaseCorrelationMeterFrame::AddTrail(float correlation) {
    const int from = ColumnOf(mPreviousCorrelation);
    const int to = ColumnOf(correlation);
    const int count = std::abs(to - from) + 1;
    const int step = to > from ? 1 : -1;
    float weight = 1.0f / static_cast<float>(count);
    for (int i = from;; i += step) {
        float& entry = mHistogram[static_cast<size_t>(i)];
        entry += weight;
        if (entry >= 50.0f) entry = 49.0f;
        weight *= 2.0f;
        if (i == to) break;
    }
}

// Runs two one-pole passes, forward and then backward, each moving a tenth of the way toward the
// new value. Each pass leaves its starting end unchanged.
void KVLPhaseCorrelationMeterFrame::Smooth() {
    mSmoothed = mHistogram;
    float s = mSmoothed.front();
    for (float& v : mSmoothed) {
        v = s + (v - s) * kSmoothing;
        s = v;
    }
    s = mSmoothed.back();
    for (auto it = mSmoothed.rbegin(); it != mSmoothed.rend(); ++it) {
        *it = s + (*it - s) * kSmoothing;
        s = *it;
    }
}

void KVLPhaseCorrelationMeterFrame::Draw(DrawContext* context, const Rect* area) {
    PixMapDrawFrame::Draw(context, area);
    KavrelPhaseService* service = GetService();
    const float average = service != nullptr ? service->GetAverageCorrelation() : 1.0f;
    const float correlation = service != nullptr ? service->GetCorrelation() : 1.0f;
    const int height = GetSize().y;

    AddTrail(correlation);
    Smooth();
    for (int c = 0; c < kColumns; ++c) {
        const float smoothed = mSmoothed[static_cast<size_t>(c)];
        // The count is clamped to 0..49 and inverted into a shade. For example, 12.7 gives level
        // 12 and shade 37.
        const int level = smoothed >= 49.0f ? 49 : (smoothed > 0.0f ? static_cast<int>(smoothed) : 0);
        context->SetForeColor(GetPaletteColor(c, 49 - level));
        context->MoveTo(Point{c, 0});
        context->LineTo(Point{c, height});
    }
    // The decay comes after painting, so each frame's trail is shown at full weight once.
    for (float& entry : mHistogram) entry *= kDecay;

    const int m = ColumnOf(average);
    context->SetForeColor(kMarkerColor);
    for (int x = m - 1; x <= m + 1; ++x) {
        context->MoveTo(Point{x, 0});
        context->LineTo(Point{x, height});
    }
    // Saved last, so the next Draw's trail starts at this frame's value.
    mPreviousCorrelation = correlation;
}
