// The FFT view: per-bin instantaneous, average and peak-hold curves built from
// the captured spectra, their drawing, and the memory slots.
#include "framework/audio/AudioMath.h"
#include "framework/core/Ticks.h"
#include "framework/gui/DrawContext.h"
#include "product/core/Kavrel.h"
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/SpecConfigMessages.h"
#include "spectrum/plot/KVLSpecPlotFrame.h"
#include "spectrum/plot/PowerLevel.h"

#include <algorithm>
#include <cmath>

namespace {

// The power of bin b of a packed spectrum (bin 0: the DC value alone). A
// broken input (NaN) counts as silence, an infinite one as very loud.
float BinPower(const float* frame, int32_t b) {
    // A frame holds 2 * mBinCount floats: bin 0 uses frame[0] alone, and bin b >= 1 takes its real
    // and imaginary parts from 2b and 2b + 1.
    float p;
    if (b == 0) {
        p = frame[0] * frame[0];
    } else {
        const float re = frame[2 * b];
        const float im = frame[2 * b + 1];
        p = re * re + im * im;
    }
    if (std::isnan(p)) return 0.0f;
    // The cap keeps an infinite power at 1e30, i.e. 300 dB before the reference.
    return std::min(p, 1.0e30f);
}

// The tick difference is taken as signed, so the test holds across the tick counter wrapping: now
// 1000, peak 900, hold 60 gives 40 > 0, expired.
bool HoldExpired(uint32_t now, uint32_t peakTime, int32_t hold) {
    return static_cast<int32_t>(now - peakTime - static_cast<uint32_t>(hold)) > 0;
}

}  // namespace

void KVLSpecPlotFrame::ResizeBinBuffers() {
    mBinCount = FftSize() / 2;
    // For N = 1024 the reference is 20 log10 1024 ≈ 60.2 dB.
    mLevelReference = static_cast<float>(20.0 * std::log10(static_cast<double>(std::max(1, 2 * mBinCount))));
    const size_t bins = static_cast<size_t>(mBinCount);
    for (size_t c = 0; c < 2; ++c) {
        mFrameMax[c].resize(bins);
        mInstant[c].resize(bins);
        mAverage[c].resize(bins);
        mPeak[c].resize(bins);
        mPeakTime[c].resize(bins);
    }
    // The silent frame has the same packed size as a capture, so UpdateCurves can feed it through
    // AccumulateSpectrum.
    mSilentFrame.assign(bins * 2, 0.0f);
    ResetBinLevels();
}

void KVLSpecPlotFrame::ResetBinLevels() {
    for (size_t c = 0; c < 2; ++c) {
        std::fill(mFrameMax[c].begin(), mFrameMax[c].end(), BinLevel(0.0f));
        // Starting at -200 dB lets the first real frame raise the instant and peak curves at once.
        std::fill(mInstant[c].begin(), mInstant[c].end(), -200.0f);
        std::fill(mAverage[c].begin(), mAverage[c].end(), -200.0f);
        std::fill(mPeak[c].begin(), mPeak[c].end(), -200.0f);
        std::fill(mPeakTime[c].begin(), mPeakTime[c].end(), 0u);
    }
}

void KVLSpecPlotFrame::RestartBinPeakHold() {
    // Every bin gets a fresh hold period from now, so no peak starts falling before the hold time
    // has passed.
    const uint32_t now = GetTicks();
    for (auto& times : mPeakTime) std::fill(times.begin(), times.end(), now);
}

float KVLSpecPlotFrame::BinLevel(float power) const {
    // 10 log10(p) relative to a full-scale constant (N^2), with one floor of
    // -200 dB before the reference for silence and tiny powers alike.
    return std::max(PowerToDb(power), -200.0f) - mLevelReference;
}

void KVLSpecPlotFrame::AccumulateSpectrum(const float* frame, int32_t c, int32_t step) {
    // The frame maximum is kept as a level: the level grows with the power, so
    // the loudest frame's level is the level of the loudest power, and a bin
    // that no frame reached reads as silence.
    const size_t ci = Idx(c);
    std::vector<float>& frameMax = mFrameMax[ci];
    // Step 0 clears the frame maxima, step 1 adds one frame, and step 2 applies decay and peak
    // hold; UpdateCurves calls them in that order in each update.
    if (step == 0) {
        std::fill(frameMax.begin(), frameMax.end(), BinLevel(0.0f));
        return;
    }
    if (step == 1) {
        // The frame rate is one frame per N/2 samples, e.g. 48000 / 512 = 93.75 frames per second,
        // and the average gets one ballistics step per frame.
        const double rate = GetSampleRate() / std::max(1, mBinCount);
        const float k = static_cast<float>(BallisticsCoefficient(mConfig->GetAveragingTime(), rate));
        std::vector<float>& average = mAverage[ci];
        for (int32_t b = 0; b < mBinCount; ++b) {
            const size_t i = static_cast<size_t>(b);
            const float level = BinLevel(BinPower(frame, b));
            if (level > frameMax[i]) frameMax[i] = level;
            average[i] += (level - average[i]) * k;
        }
        return;
    }
    const uint32_t now = mNow;
    // Ticks are counted here as 60 per second.
    const double elapsed = static_cast<double>(now - mDecayReferenceTick) / 60.0;
    const float decayTime = mConfig->GetInstantaneousDecayTime();
    // The instantaneous curve falls 60 dB per decay time, e.g. 1 s with 3 ticks elapsed gives 3
    // dB; a decay time of zero or less drops it at once.
    const float fall = decayTime > 0.0f ? static_cast<float>(60.0 / decayTime * elapsed) : 1.0e9f;
    const float fallTime = mConfig->GetPeakFallTime();
    // The peak falls 60 dB per fall time, mDt being the seconds this update covers (UpdateCurves
    // uses it the same way).
    const float peakStep = fallTime > 0.0f ? static_cast<float>(mDt / fallTime * 60.0) : 1.0e9f;
    const float holdTime = mConfig->GetPeakHoldTime();
    const bool forever = holdTime < 0.0f;
    // A negative hold time means peaks never fall; a finite one is turned into ticks and capped so
    // it fits an int32.
    const int32_t hold = forever ? 0 : static_cast<int32_t>(std::min(holdTime * 60.0f, 2.0e9f));
    std::vector<float>& instant = mInstant[ci];
    std::vector<float>& peak = mPeak[ci];
    std::vector<uint32_t>& peakTime = mPeakTime[ci];
    for (size_t i = 0; i < static_cast<size_t>(mBinCount); ++i) {
        const float m = frameMax[i];
        // The instant level jumps up to a louder frame maximum, and otherwise falls but never
        // below it.
        instant[i] = m > instant[i] ? m : std::max(m, instant[i] - fall);
        // A level at or above the peak becomes the new peak and restarts its hold; otherwise the
        // peak falls one step per update once its hold has expired.
        if (instant[i] >= peak[i]) {
            peak[i] = instant[i];
            peakTime[i] = now;
        } else if (!forever && HoldExpired(now, peakTime[i], hold)) {
            peak[i] -= peakStep;
        }
    }
}

void KVLSpecPlotFrame::UpdateCurves(bool timedOut) {
    // Channel 0 fills buffer 0, channel 1 buffer 1, channel 2 both, and channel 3 only buffer 1.
    const bool left = mAnalysisChannel == 0 || mAnalysisChannel == 2;
    const bool right = mAnalysisChannel == 1 || mAnalysisChannel == 2 || mAnalysisChannel == 3;
    if (!mCollected.empty()) {
        // The frames collected in the first update after a channel change are not added; clearing
        // the flag lets the next batch count.
        const bool ignore = mChannelChanged;
        mChannelChanged = false;
        mNoCapture = false;
        AccumulateSpectrum(nullptr, 0, 0);
        AccumulateSpectrum(nullptr, 1, 0);
        const int32_t n = 2 * mBinCount;
        for (SpecCaptureAgentDyn::CaptureSlot* slot : mCollected) {
            // A frame whose count does not match the current FFT size is skipped.
            if (slot->GetCount() == n && !ignore) {
                if (left && slot->GetChannel(0) != nullptr) AccumulateSpectrum(slot->GetChannel(0), 0, 1);
                if (right && slot->GetChannel(1) != nullptr) AccumulateSpectrum(slot->GetChannel(1), 1, 1);
            }
        }
    } else {
        // No frame yet: the curves stand until the update times out, also
        // when the host does not say it is processing (its frames still come,
        // only not at every tick). Then silence comes in at the frame rate, at
        // most one second's worth per update.
        if (!timedOut) return;
        mNoCapture = true;
        AccumulateSpectrum(nullptr, 0, 0);
        AccumulateSpectrum(nullptr, 1, 0);
        const double r = GetSampleRate() / std::max(1, mBinCount);
        // One silent frame per frame period elapsed, capped at one second's worth, e.g. r = 93.75
        // and mDt = 0.05 gives 4 frames.
        const int32_t frames = static_cast<int32_t>(std::min(mDt * r + 0.1, std::floor(r)));
        for (int32_t i = 0; i < frames; ++i) {
            if (left) AccumulateSpectrum(mSilentFrame.data(), 0, 1);
            if (right) AccumulateSpectrum(mSilentFrame.data(), 1, 1);
        }
    }
    // Step 2 runs in every update that gets this far, so decay and peak fall go on even when no
    // frame was added.
    AccumulateSpectrum(nullptr, 0, 2);
    AccumulateSpectrum(nullptr, 1, 2);
    // Setting the reference to now makes the next decay count only the time since this update.
    mDecayReferenceTick = mNow;
    mLastAccumulationTick = mNow;
}

// Consecutive bins that share a column collapse to one point at their maximum, so narrow peaks
// survive when many bins fall in one pixel. Example: columns [10, 10, 11] and levels [-20, -30,
// -25] give points (10, -20), (9, -20), (10, -20), (11, -25) before conversion to rows.
void KVLSpecPlotFrame::DrawLevelCurve(DrawContext* dc, const std::vector<float>& levels, int32_t first, int32_t last,
                                      const std::vector<int32_t>& columns) {
    // last is clamped to both arrays; an empty map makes it -1, so nothing is drawn.
    last = std::min({last, static_cast<int32_t>(levels.size()) - 1, static_cast<int32_t>(columns.size()) - 1});
    if (first < 0 || first > last) return;
    // The buffers hold the first point plus one per column change; the check after the loop makes
    // room for the closing point.
    const size_t need = static_cast<size_t>(last - first + 2);
    if (mPointsX.size() < need) {
        mPointsX.resize(need);
        mPointsY.resize(need);
    }
    const auto at = [](const std::vector<int32_t>& v, int32_t i) { return v[static_cast<size_t>(i)]; };
    const auto level = [&levels](int32_t i) { return levels[static_cast<size_t>(i)]; };
    dc->MoveTo(Point{at(columns, first), LevelToRow(level(first))});
    size_t count = 0;
    mPointsX[count] = at(columns, first);
    mPointsY[count] = LevelToRow(level(first));
    ++count;
    float running = level(first);
    int32_t previous = at(columns, first) - 1;
    for (int32_t i = first; i <= last; ++i) {
        if (at(columns, i) != previous) {
            mPointsX[count] = previous;
            mPointsY[count] = LevelToRow(running);
            ++count;
            running = -1000.0f;
        }
        running = std::max(running, level(i));
        previous = at(columns, i);
    }
    if (count >= mPointsX.size()) {
        mPointsX.resize(count + 1);
        mPointsY.resize(count + 1);
    }
    mPointsX[count] = at(columns, last);
    mPointsY[count] = LevelToRow(running);
    ++count;
    dc->Polyline(mPointsX, mPointsY, static_cast<uint32_t>(count));
}

void KVLSpecPlotFrame::DrawFftCurves(DrawContext* dc) {
    const double lo = mZoom ? mZoomMin : mFMin;
    const double hi = mZoom ? mZoomMax : mFMax;
    const double sr = GetSampleRate();
    // The range is computed in bins, widened by one bin on each side so the curve reaches the plot
    // edges. Example: 1024 bins over the full range gives first 0 and last 513, which
    // DrawLevelCurve then clamps to the 512 entries of a curve.
    const auto range = [lo, hi](double bins, double scale, int32_t& first, int32_t& last) {
        first = static_cast<int32_t>(std::min(bins * lo * scale, 1.0e9));
        last = static_cast<int32_t>(std::min(bins * hi * scale, 1.0e9));
        const int32_t b = static_cast<int32_t>(bins);
        if (first > 0) --first;
        if (last < b - 1) ++last;
        if (last >= b) last = b - 1;
    };
    // Memory slots are drawn first, so the live curves lie on top; p is the slot's channel buffer.
    for (int32_t p = 0; p < 2; ++p) {
        for (int32_t i = 0; i < KVLSpecConfig::kSlotsPerView; ++i) {
            const KVLSpecConfig::MemSlotData& slot = mConfig->GetMemSlot(i);
            if (slot.view != KVLSpecConfig::anaFFT || !slot.visible || !slot.HoldsCurve()) continue;
            if (slot.vec.size() <= static_cast<size_t>(p) || slot.vec[static_cast<size_t>(p)].empty()) continue;
            if (slot.bands <= 0 || slot.fs <= 0) continue;
            switch (slot.analysisChannel) {
                case 0: dc->SetForeColor(GetViewColor(clrMemL1 + i)); break;
                case 1: dc->SetForeColor(GetViewColor(clrMemR1 + i)); break;
                // A slot saved with both channels draws buffer 0 in the left memory colour and
                // buffer 1 in the right one.
                case 2: dc->SetForeColor(GetViewColor((p == 0 ? clrMemL1 : clrMemR1) + i)); break;
                case 3: dc->SetForeColor(GetViewColor(clrMemM1 + i)); break;
                default: break;
            }
            int32_t first = 0;
            int32_t last = 0;
            // sr / slot.fs rescales the slot's bin range to the current axis rate.
            range(slot.bands, sr / slot.fs, first, last);
            DrawLevelCurve(dc, slot.vec[static_cast<size_t>(p)], first, last, GetMemorySlotMap(i));
        }
    }
    int32_t first = 0;
    int32_t last = 0;
    range(2.0 * mBinCount, 1.0, first, last);
    const int32_t shown = GetShownChannels();
    const bool sum = mAnalysisChannel == 3;
    for (int32_t c = 0; c < 2; ++c) {
        if ((shown & (1 << c)) == 0) continue;
        const size_t ci = Idx(c);
        if (mConfig->GetInstantaneous()) {
            dc->SetForeColor(GetViewColor(sum ? clrLR : c == 0 ? clrLeft : clrRight));
            DrawLevelCurve(dc, mInstant[ci], first, last, mBinToColumn);
        }
        if (mConfig->GetShowAverage()) {
            dc->SetForeColor(GetViewColor(sum ? clrLRAvg : c == 0 ? clrLeftAvg : clrRightAvg));
            DrawLevelCurve(dc, mAverage[ci], first, last, mBinToColumn);
        }
        if (mConfig->GetPeakHold()) {
            dc->SetForeColor(GetViewColor(sum ? clrLRPeak : c == 0 ? clrLeftPeak : clrRightPeak));
            DrawLevelCurve(dc, mPeak[ci], first, last, mBinToColumn);
        }
    }
}

const std::vector<int32_t>& KVLSpecPlotFrame::GetMemorySlotMap(int32_t slot) const {
    // Out of range gives an empty map, which draws nothing.
    static const std::vector<int32_t> kNone;
    if (slot < 0 || static_cast<size_t>(slot) >= mSlotMaps.size()) return kNone;
    return mSlotMaps[static_cast<size_t>(slot)];
}

void KVLSpecPlotFrame::UpdateMemorySlotMaps() {
    if (mConfig == nullptr) return;
    if (mSlotMaps.size() != KVLSpecConfig::kSlotsPerView) mSlotMaps.resize(KVLSpecConfig::kSlotsPerView);
    const double lo = mZoom ? mZoomMin : mFMin;
    const double hi = mZoom ? mZoomMax : mFMax;
    for (int32_t i = 0; i < KVLSpecConfig::kSlotsPerView; ++i) {
        const KVLSpecConfig::MemSlotData& slot = mConfig->GetMemSlot(i);
        if (slot.view != KVLSpecConfig::anaFFT) continue;
        std::vector<int32_t>& map = mSlotMaps[static_cast<size_t>(i)];
        // A damaged slot (no size or rate) keeps an empty map and is not drawn.
        const int32_t bands = slot.bands > 0 && slot.fs > 0 ? std::min(slot.bands, 1 << 20) : 0;
        map.resize(static_cast<size_t>(bands));
        for (int32_t k = 0; k < bands; ++k) {
            // Bin k of a slot lies at k * fs / bands Hz and is mapped with the current rate and
            // range.
            const double hz = static_cast<double>(k) * slot.fs / bands;
            const double x = ColumnOf(hz / mAxisRate, lo, hi);
            map[static_cast<size_t>(k)] = static_cast<int32_t>(std::clamp(x, -1.0e6, 1.0e6));
        }
    }
}

void KVLSpecPlotFrame::SaveCurveToMemorySlot(int32_t code) {
    const int32_t view = View();
    // The spectrogram has no curve to store.
    if (view == KVLSpecConfig::anaSpectrogram) return;
    int32_t type = KVLSpecConfig::dtInstant;
    int32_t index = 0;
    if (code == SpecConfigMsg::kStoreInstant) {
        index = mConfig->GetInstantSaveLocationController().GetValue();
    } else if (code == SpecConfigMsg::kStoreAverage) {
        type = KVLSpecConfig::dtAverage;
        index = mConfig->GetAverageSaveLocationController().GetValue();
    } else {
        type = KVLSpecConfig::dtPeakHold;
        index = mConfig->GetPeakHoldSaveLocationController().GetValue();
    }
    KVLSpecConfig::MemSlotData slot;
    slot.type = type;
    slot.view = view;
    slot.analysisChannel = mAnalysisChannel;
    slot.specWeighting = mConfig->GetSpecWeighting();
    const std::array<std::vector<float>, 2>* source = nullptr;
    if (view == KVLSpecConfig::anaFFT) {
        slot.bands = 2 * mBinCount;
        // The slot records its size and rate so UpdateMemorySlotMaps can place it on any later
        // axis.
        slot.fs = static_cast<int32_t>(GetSampleRate());
        slot.winType = mConfig->GetWindowType();
        source = type == KVLSpecConfig::dtInstant ? &mInstant : type == KVLSpecConfig::dtAverage ? &mAverage : &mPeak;
    } else {
        slot.bands = mBandCount;
        slot.fs = static_cast<int32_t>(mCore->GetSampleRate());
        source = type == KVLSpecConfig::dtInstant   ? &mBandInstant
                 : type == KVLSpecConfig::dtAverage ? &mBandAverage
                                                    : &mBandPeakHold;
    }
    slot.vec.resize(2);
    const int32_t shown = GetShownChannels();
    for (int32_t c = 0; c < 2; ++c) {
        // Buffers of channels that are not shown stay empty, and DrawFftCurves skips empty
        // buffers.
        if ((shown & (1 << c)) != 0) slot.vec[Idx(c)] = (*source)[Idx(c)];
    }
    mConfig->SetMemSlot(index, slot, true);
}
