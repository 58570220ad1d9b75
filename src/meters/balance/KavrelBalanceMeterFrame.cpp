/*
 * Draws a horizontal balance strip from the balance service's history. The constructor samples one
 * left, centre and right colour per shade from the skin picture, fills the current history and
 * every trail from the service, and starts a periodic timer that only requests redraws. Each Draw
 * paints the skin background, refreshes the current history and its average, draws the five trails
 * and then the current history over them, ages the trails by one step and finally paints the
 * average marker.
 */
#include "meters/balance/KavrelBalanceMeterFrame.h"

#include <algorithm>
#include <cmath>

#include "framework/audio/AudioMath.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/OGWorld.h"
#include "meters/balance/BalanceMeasurement.h"
#include "meters/pictures/MeterPictures.h"
#include "product/core/Kavrel.h"

namespace {

// Source offset into the skin picture, passed both to the base frame and to SetPixMap so the two
// agree.
constexpr int kSourceX = 3;
constexpr int kSourceY = 86;
constexpr HVWCanvas::ColorSpec kMarkerColor{65535, 65535, 65535};

// The fallback applies only when both sizes are zero: (0, 0) becomes 189 x 6, but (0, 6) keeps its
// zero width.
int OrDefault(int value, int fallback, int other) { return value == 0 && other == 0 ? fallback : value; }

}  // namespace

// mCentre is read from GetSize after the base frame is built, so it reflects the defaulted width:
// 189 gives column 94.
KavrelBalanceMeterFrame::KavrelBalanceMeterFrame(Kavrel* core, Frame* parent, int x, int y, int width, int height)
    : PixMapDrawFrame(parent, x, y, OrDefault(width, kDefaultWidth, height), OrDefault(height, kDefaultHeight, width),
                      kSourceX, kSourceY, nullptr, kOffscreen | kKeepOffscreen, 0),
      TimerClient<KavrelBalanceMeterFrame>(core, this),
      KavrelServiceClient<KavrelBalanceService>(*core->GetServiceList()),
      mSkin(parent->GetUIRoot(), Pictures::kBalanceCorrelationPictureId),
      mLeftColors(),
      mRightColors(),
      mCentreColors(),
      mCurrent(BalanceMeasurement::kHistoryLength, 0.0f),
      mTrails(),
      mCentre(GetSize().x / 2) {
    OGWorld* skin = mSkin.GetWorld();
    SetPixMap(skin, kSourceX, kSourceY, false);
    // Shade 0 is sampled at column 0 and colours the current history; shades 1..5 colour trails
    // 0..4.
    for (int i = 0; i < kShades; ++i) {
        skin->GetPixelColor(Point{4 * i, 5}, &mLeftColors[i]);
        skin->GetPixelColor(Point{4 * i, 19}, &mRightColors[i]);
        skin->GetPixelColor(Point{4 * i, 12}, &mCentreColors[i]);
    }
    // Without a service, mCurrent stays kHistoryLength zeros, which all draw at the centre.
    if (KavrelBalanceService* service = GetService()) service->GetBalanceHistory(&mCurrent);
    // Seeding the trails means the first redraws draw trails at the current positions instead of
    // empty vectors.
    for (std::vector<float>& trail : mTrails) trail = mCurrent;
    StartTimer(TimerManager::kPeriodic, kRedrawTicks, &KavrelBalanceMeterFrame::OnRedrawTimer, 0);
}

int KavrelBalanceMeterFrame::MapBalanceToX(float balanceDb, int width) {
    // Integer division before widening: width 189 gives c = 94 and k = 9.4, so ±10 dB spans 0..188
    // before compression.
    const double c = width / 2;
    const double k = c * 0.1;
    double p = balanceDb * k + c;
    // For width 0 or 1, c is 0 and the compression is skipped, which avoids dividing by zero.
    if (c > 0.0) {
        if (p > c) {
            p = c * (1.0 + LogScaleNormalize(static_cast<float>((p - c) / c), 0.6f));
        } else if (p < c) {
            // The +1.0 places each left position one column right of the exact mirror of the right
            // side. At 0 dB, p equals c and neither branch runs, so 0 dB returns 94 = mCentre.
            p = c - c * LogScaleNormalize(static_cast<float>((c - p) / c), 0.6f) + 1.0;
        }
    }
    // NaN lands at 0 with the clamps below.
    if (!(p >= 0.0)) return 0;
    if (p >= width) return width - 1;
    return static_cast<int>(p);
}

void KavrelBalanceMeterFrame::DrawHistory(DrawContext* context, const std::vector<float>& history, int shade) {
    const int width = GetSize().x;
    const int height = GetSize().y;
    // Runs from the last element back to the first, so element 0 is painted last and wins a shared
    // column.
    for (int i = static_cast<int>(history.size()) - 1; i >= 0; --i) {
        const float v = std::clamp(history[static_cast<size_t>(i)], -10.0f, 10.0f);
        const int x = MapBalanceToX(v, width);
        if (x < mCentre) {
            context->SetForeColor(mLeftColors[shade]);
        } else if (x == mCentre) {
            context->SetForeColor(mCentreColors[shade]);
        } else {
            context->SetForeColor(mRightColors[shade]);
        }
        context->MoveTo(Point{x, 0});
        context->LineTo(Point{x, height});
    }
}

void KavrelBalanceMeterFrame::Draw(DrawContext* context, const Rect* area) {
    // Paints the skin background first; everything below is drawn over it.
    PixMapDrawFrame::Draw(context, area);
    KavrelBalanceService* service = GetService();
    // With no service, mCurrent keeps its last values and the marker falls to the 0 dB column.
    const float average = service != nullptr ? service->GetBalanceHistory(&mCurrent) : 0.0f;
    for (int t = 0; t < kTrails; ++t) DrawHistory(context, mTrails[static_cast<size_t>(t)], t + 1);
    DrawHistory(context, mCurrent, 0);
    // Copies from the oldest end so each trail moves one step older before trail 0 is overwritten;
    // copying from the front would spread trail 0 into every slot.
    for (int t = kTrails - 1; t > 0; --t) mTrails[static_cast<size_t>(t)] = mTrails[static_cast<size_t>(t - 1)];
    mTrails[0] = mCurrent;

    const int x = MapBalanceToX(average, GetSize().x);
    context->SetForeColor(kMarkerColor);
    context->FillRect(Rect{x - 1, 0, x + 2, GetSize().y});
}
