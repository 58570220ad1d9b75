/*
 * Draws the two zoom handles under the plot and lets the user drag them. The configuration stores
 * the zoom range in hertz. LowerColumn and UpperColumn divide it by the sample rate and ask the
 * plot for the pixel. MoveStep goes back through PixelToFrequency times the rate, clamps the value
 * and writes the edge to the configuration, whose zoom or log-scale message redraws the strip. The
 * sample rate is cached and refreshed lazily after the core announces a change.
 */
#include "editions/spectrum_analyzer/KVLZoomRangeFrame.h"

#include <algorithm>
#include <cmath>

#include "framework/gui/DrawContext.h"
#include "framework/gui/OGWorld.h"
#include "framework/plugin/CoreMessages.h"
#include "product/core/Kavrel.h"
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/SpecConfigMessages.h"
#include "spectrum/plot/KVLSpecPlotFrame.h"

namespace {

constexpr int32_t kConfigSubscription = 0;
constexpr int32_t kCoreSubscription = 1;

// Handle sprites and their masks in the panel's skin.
constexpr Point kLowerHandle{526, 449};
constexpr Point kLowerMask{535, 449};
constexpr Point kUpperHandle{526, 460};
constexpr Point kUpperMask{535, 460};
constexpr int kHandleHeight = 10;

}  // namespace

KVLZoomRangeFrame::KVLZoomRangeFrame(Kavrel* core, KVLSpecPlotFrame* plot, KVLSpecConfig* config, Frame* parent, int x,
                                     int y, int width, int height, OGWorld* skin)
    : PixMapDrawFrame(parent, x, y, width, height, x, y, skin, 0, 0),
      MessageSubscriber<KVLZoomRangeFrame>(static_cast<PluginServices*>(core)),
      mPlot(plot),
      mConfig(config),
      mSkin(skin),
      mSampleRate(plot != nullptr ? plot->GetSampleRate() : 44100.0f),
      mRatePending(false),
      mTracking(false),
      mDragMode(0),
      mPressX(0) {
    Subscribe(core->GetMsgClass(CoreMessages::kConfigClass), kCoreSubscription, &KVLZoomRangeFrame::OnCoreMessage);
    Subscribe(config->GetMsgClass(SpecConfigMsg::kClass), kConfigSubscription, &KVLZoomRangeFrame::OnConfigMessage);
}

void KVLZoomRangeFrame::OnCoreMessage(int32_t code) {
    // Only the flag is set here; SampleRate reloads the rate from the plot at its next call.
    if (code == CoreMessages::kSampleRateCode) mRatePending.store(true);
}

void KVLZoomRangeFrame::OnConfigMessage(int32_t code) {
    if (code == SpecConfigMsg::kFreqZoom || code == SpecConfigMsg::kLogScale) Redraw();
}

float KVLZoomRangeFrame::SampleRate() {
    // exchange clears the flag as it reads it, so each announcement causes one reload. A
    // non-positive rate falls back to 44100.
    if (mRatePending.exchange(false) && mPlot != nullptr) mSampleRate = mPlot->GetSampleRate();
    return mSampleRate > 0.0f ? mSampleRate : 44100.0f;
}

int32_t KVLZoomRangeFrame::LowerColumn() {
    // Example: a lower edge of 4410 Hz at a 44100 Hz rate is passed to the plot as 0.1.
    return mPlot->FrequencyToPixel(mConfig->GetFreqZoomRange().first / SampleRate());
}

int32_t KVLZoomRangeFrame::UpperColumn() {
    return mPlot->FrequencyToPixel(mConfig->GetFreqZoomRange().second / SampleRate());
}

void KVLZoomRangeFrame::Draw(DrawContext* context, const Rect* area) {
    PixMapDrawFrame::Draw(context, area);
    if (context == nullptr || mSkin == nullptr || mPlot == nullptr) return;
    if (!IsEnabled() || !mConfig->GetFreqZoom()) return;
    const int32_t lo = LowerColumn();
    const int32_t hi = UpperColumn();
    // The lower handle starts at its column and the upper one ends at its column, so both sit
    // inside the range. With lo 100 the lower handle covers columns 100 to 107; with hi 300 the
    // upper covers 292 to 299.
    context->CopyBitsMasked(
        mSkin, Rect{kLowerHandle.x, kLowerHandle.y, kLowerHandle.x + kHandleWidth, kLowerHandle.y + kHandleHeight},
        mSkin, kLowerMask, Point{lo, 0}, false);
    context->CopyBitsMasked(
        mSkin, Rect{kUpperHandle.x, kUpperHandle.y, kUpperHandle.x + kHandleWidth, kUpperHandle.y + kHandleHeight},
        mSkin, kUpperMask, Point{hi - kHandleWidth, 0}, false);
}

void KVLZoomRangeFrame::HandleMouse(int code, Point local) {
    if (mPlot == nullptr) return;
    switch (code) {
        case kMouseDown: {
            CaptureMouse();
            mDragMode = 0;
            const int32_t lo = LowerColumn();
            const int32_t hi = UpperColumn();
            const int32_t h = GetSize().y;
            const bool inRows = local.y > 0 && local.y < h;
            // Example with lo 100 and hi 300: x 50 or 104 picks the lower edge, x 295 or 350 picks
            // the upper, and x 200 leaves mode 0, so the press only captures the mouse. The upper
            // test runs second and wins where both match.
            if ((local.x > lo && local.x < lo + kHandleWidth && inRows) || local.x < lo) mDragMode = 1;
            if ((local.x > hi - kHandleWidth && local.x < hi && inRows) || local.x > hi) mDragMode = 2;
            mPressX = local.x;
            mTracking = true;
            // The press itself already moves the chosen edge to the pointer.
            MoveStep(local.x);
            return;
        }
        case kMouseMove:
            if (mTracking) MoveStep(local.x);
            return;
        case kMouseUp:
            if (!mTracking) return;
            ReleaseMouse();
            mTracking = false;
            return;
        default: return;
    }
}

void KVLZoomRangeFrame::MoveStep(int32_t x) {
    if (!mTracking || mDragMode == 0) return;
    const double rate = SampleRate();
    const double f = mPlot->PixelToFrequency(x) * rate;
    const int32_t lo = LowerColumn();
    const int32_t hi = UpperColumn();
    // Each edge's limit is the other edge's column moved 16 columns inward, converted back to
    // hertz and truncated to whole hertz.
    const double loMax = std::trunc(mPlot->PixelToFrequency(hi - kMinimumGap) * rate);
    const double hiMin = std::trunc(mPlot->PixelToFrequency(lo + kMinimumGap) * rate);
    const double nyquist = rate * 0.5;
    const auto range = mConfig->GetFreqZoomRange();
    if (mDragMode == 1) {
        // The lower edge is bounded from above by loMax and the Nyquist frequency; the upper edge
        // is passed on unchanged.
        const double lower = std::min({f, loMax, nyquist});
        mConfig->SetFreqZoomRange(static_cast<float>(lower), range.second, true);
    } else if (mDragMode == 2) {
        // Nyquist is applied last, so it wins over hiMin. At a 48000 Hz rate, a pointer at 30000
        // Hz gives 24000.
        const double upper = std::min(std::max(f, hiMin), nyquist);
        mConfig->SetFreqZoomRange(range.first, static_cast<float>(upper), true);
    }
}
