// The third-octave view: band levels read from the service's metering values,
// their ballistics, the bars, the memory slots, the labels and the marker on
// the loudest band.
#include "framework/audio/AudioMath.h"
#include "framework/audio/MeteringManager.h"
#include "framework/core/Ticks.h"
#include "framework/gui/DrawContext.h"
#include "product/KVLAlarmManager.h"
#include "product/ValueNames.h"
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/kernels/ThirdOctaveBands.h"
#include "spectrum/plot/KVLSpecPlotFrame.h"

#include <algorithm>
#include <string>

namespace {

// The short label set keeps the octave bands only (31 Hz, 63 Hz ... 16 kHz).
const char* ShortBandLabel(int32_t bandNumber) {
    // The range checks also reject numbers such as 12, whose remainder is zero but which lie
    // outside 15..42.
    return (bandNumber - 15) % 3 == 0 && bandNumber >= 15 && bandNumber <= 42 ? ThirdOctaveBandLabel(bandNumber) : "";
}

void Line(DrawContext* dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    dc->MoveTo(Point{x0, y0});
    dc->LineTo(Point{x1, y1});
}

}  // namespace

// Rebuilds one peak and one RMS meter value per channel and band with a 15-tick hold; a band
// without a meter keeps a null entry so positions still match band indices. Without the service
// the band count is 0 and the service is never touched.
void KVLSpecPlotFrame::SetUpThirdOctave() {
    for (auto& list : mPeakMeters) list.clear();
    for (auto& list : mRmsMeters) list.clear();
    Kavrel3rdOctAnalysisService* oct = Oct();
    mBandCount = oct != nullptr ? oct->GetBandCount() : 0;
    for (int32_t c = 0; c < kChannelBuffers; ++c) {
        const size_t ci = Idx(c);
        for (int32_t b = 0; b < mBandCount; ++b) {
            MeteringManager* peak = oct->GetPeakMeter(c, b);
            MeteringManager* rms = oct->GetRmsMeter(c, b);
            std::unique_ptr<MeterValue> peakValue(peak != nullptr ? peak->CreateMeterValue() : nullptr);
            std::unique_ptr<MeterValue> rmsValue(rms != nullptr ? rms->CreateMeterValue() : nullptr);
            if (peakValue) peakValue->SetHoldTicks(15);
            if (rmsValue) rmsValue->SetHoldTicks(15);
            mPeakMeters[ci].push_back(std::move(peakValue));
            mRmsMeters[ci].push_back(std::move(rmsValue));
        }
        const size_t bands = static_cast<size_t>(mBandCount);
        mBandPeak[ci].assign(bands, -100.0f);
        mBandRms[ci].assign(bands, -100.0f);
        mBandInstant[ci].resize(bands);
        mBandAverage[ci].resize(bands);
        mBandPeakHold[ci].resize(bands);
        mBandPeakTime[ci].resize(bands);
    }
    UpdateThirdOctChannel();
    ResetBandLevels();
}

// Puts instantaneous, average and held levels of both channels at -100 and clears the hold start
// times.
void KVLSpecPlotFrame::ResetBandLevels() {
    for (size_t c = 0; c < 2; ++c) {
        std::fill(mBandInstant[c].begin(), mBandInstant[c].end(), -100.0f);
        std::fill(mBandAverage[c].begin(), mBandAverage[c].end(), -100.0f);
        std::fill(mBandPeakHold[c].begin(), mBandPeakHold[c].end(), -100.0f);
        std::fill(mBandPeakTime[c].begin(), mBandPeakTime[c].end(), 0u);
    }
}

// The held peaks and the levels the meter values kept since they were last
// read (the values are read only while the view is shown) are dropped.
void KVLSpecPlotFrame::ClearBandPeakHolds() {
    for (auto& list : mPeakMeters) {
        for (auto& value : list) {
            // The returned level is discarded; reading only empties what the value kept.
            if (value) value->Read();
        }
    }
    for (size_t c = 0; c < 2; ++c) {
        std::fill(mBandPeakHold[c].begin(), mBandPeakHold[c].end(), -100.0f);
        std::fill(mBandPeakTime[c].begin(), mBandPeakTime[c].end(), 0u);
    }
}

// Each held peak now stays a full hold time from this tick; the held levels themselves are kept.
void KVLSpecPlotFrame::RestartBandPeakHold() {
    const uint32_t now = GetTicks();
    for (auto& times : mBandPeakTime) std::fill(times.begin(), times.end(), now);
}

// Bars are centred: width 400, mBandPairWidth 10, mBandGap 2 and 31 bands give pitch 12, a
// 370-pixel row and band 0 at 15. In the two-channel layout channel 1 sits mChannelBarWidth right
// of channel 0.
int32_t KVLSpecPlotFrame::BandBarX(int32_t band, int32_t channel, bool single) const {
    const int32_t pitch = mBandPairWidth + mBandGap;
    const int32_t x0 = (GetSize().x - (pitch * mBandCount - mBandGap)) / 2;
    return x0 + band * pitch + (single ? 0 : channel * mChannelBarWidth);
}

// Returns the first band whose pair span, widened by one pixel each side, contains x, or -1.
int32_t KVLSpecPlotFrame::BandAtPixel(int32_t x) const {
    for (int32_t b = 0; b < mBandCount; ++b) {
        const int32_t start = BandBarX(b, 0, true);
        if (x >= start - 1 && x <= start + mBandPairWidth + 1) return b;
    }
    return -1;
}

bool KVLSpecPlotFrame::IsBandAlarmOn() const {
    if (mAlarmManager == nullptr) return false;
    const KVLAlarmManager::AlarmInfo* alarm = mAlarmManager->FindAlarm(ValueNames::kBandLevelL);
    return alarm != nullptr && alarm->severity > 0;
}

// Advances the ballistics by d ticks since the last draw. The instantaneous level jumps up to the
// peak reading, otherwise falls by d / decayTime but not below it; the average moves a fraction k
// toward the RMS reading; the held peak follows the instantaneous level up and, after hold ticks,
// falls by d / fallTime toward it.
void KVLSpecPlotFrame::UpdateBandLevels() {
    const int32_t d = static_cast<int32_t>(mDrawTick - mLastDrawTick);
    const float decayTime = mConfig->GetInstantaneousDecayTime();
    // Example: d = 2 and decay time 20 give 0.1; a decay time of 0 or below makes the level follow
    // the reading.
    const float fall = decayTime > 0.0f ? static_cast<float>(d) * (60.0f / decayTime) / 60.0f : 1.0e9f;
    const float k = static_cast<float>(BallisticsCoefficient(mConfig->GetAveragingTime(), 20.0));
    const float holdTime = mConfig->GetPeakHoldTime();
    const bool forever = holdTime < 0.0f;
    // A negative hold time holds forever; otherwise the hold is holdTime * 60 ticks.
    const int32_t hold = forever ? 0 : static_cast<int32_t>(std::min(holdTime * 60.0f, 2.0e9f));
    const float fallTime = mConfig->GetPeakFallTime();
    const float step = fallTime > 0.0f ? static_cast<float>(d) / fallTime : 1.0e9f;
    for (size_t c = 0; c < 2; ++c) {
        for (size_t b = 0; b < static_cast<size_t>(mBandCount); ++b) {
            if (b < mPeakMeters[c].size() && mPeakMeters[c][b]) mBandPeak[c][b] = mPeakMeters[c][b]->Read();
            if (b < mRmsMeters[c].size() && mRmsMeters[c][b]) mBandRms[c][b] = mRmsMeters[c][b]->Read();
            float& instant = mBandInstant[c][b];
            const float peakLevel = mBandPeak[c][b];
            instant = peakLevel > instant ? peakLevel : std::max(peakLevel, instant - fall);
            mBandAverage[c][b] += (mBandRms[c][b] - mBandAverage[c][b]) * k;
            float& peak = mBandPeakHold[c][b];
            if (instant > peak) {
                peak = instant;
                mBandPeakTime[c][b] = mDrawTick;
            } else if (!forever &&
                       static_cast<int32_t>(mDrawTick - mBandPeakTime[c][b] - static_cast<uint32_t>(hold)) > 0) {
                peak = std::max(instant, peak - step);
            }
        }
    }
}

// Filled bars run from the level's row to the bottom row; unfilled ones are a 2-pixel line,
// skipped at or below the bottom. A list whose size differs from the band count draws nothing.
void KVLSpecPlotFrame::DrawBandBars(DrawContext* dc, const std::vector<float>& levels, int32_t c, bool single,
                                    bool filled) {
    if (static_cast<int32_t>(levels.size()) != mBandCount) return;
    const int32_t bottom = BandBottomRow();
    const int32_t width = BandBarWidth(single);
    for (int32_t b = 0; b < mBandCount; ++b) {
        const int32_t y = LevelToRow(levels[static_cast<size_t>(b)]);
        if (!filled && y >= bottom) continue;
        const int32_t x = BandBarX(b, c, single);
        dc->FillRect(Rect{x, y, x + width, filled ? bottom : y + 2});
    }
}

void KVLSpecPlotFrame::DrawThirdOctave(DrawContext* dc) {
    const int32_t w = GetSize().x;
    const int32_t h = GetSize().y;
    Kavrel3rdOctAnalysisService* oct = Oct();
    // A rate change may have changed the band count since the last set-up.
    if (oct != nullptr && oct->GetBandCount() != mBandCount) SetUpThirdOctave();
    // Without the service or at an unsupported rate only a centred notice is drawn.
    if (oct == nullptr || !oct->IsRateSupported()) {
        const char* text = "- Current Sample Rate Not Supported -";
        dc->SetFont(1, GetViewColor(clrReadout));
        dc->MoveTo(Point{w / 2 - dc->StringWidth(text) / 2, 24});
        dc->DrawString(text);
        return;
    }
    const int32_t shown = GetShownChannels();
    const bool single = shown == 1 || shown == 2;
    const bool alarmOn = IsBandAlarmOn();
    // While frozen the ballistics stay put, so the bars keep their last levels.
    if (!IsFrozen()) UpdateBandLevels();

    int32_t loudest[2] = {-1, -1};
    float loudestLevel[2] = {0.0f, 0.0f};
    oct->GetLoudestBands(loudest, loudestLevel);
    const bool sum = mAnalysisChannel == 3;
    const int32_t bottom = BandBottomRow();
    for (int32_t c = 0; c < 2; ++c) {
        if ((shown & (1 << c)) == 0) continue;
        const size_t ci = Idx(c);
        // Subtracting 13 turns the service's band number into a bar index, the offset the labels
        // use. The marker is a line at the loudest level with 2-pixel dashes every 8 pixels down
        // each side to the bottom row rounded down to a multiple of 8.
        if (alarmOn && loudest[ci] >= 13 && loudest[ci] - 13 < mBandCount) {
            const int32_t j = loudest[ci] - 13;
            const int32_t x = BandBarX(j, c, single);
            const int32_t width = BandBarWidth(single);
            const int32_t y = LevelToRow(static_cast<float>(LinearToDB(loudestLevel[ci], 1e-6)));
            dc->SetForeColor(GetViewColor(clrReadout));
            Line(dc, x, y, x + width - 1, y);
            const int32_t end = bottom / 8 * 8;
            for (int32_t yy = y; yy < end; yy += 8) {
                Line(dc, x, yy, x, yy + 1);
                Line(dc, x + width - 1, yy, x + width - 1, yy + 1);
            }
        }
        const int32_t barView = mConfig->GetThirdOctBarView();
        const bool showInstant = mConfig->GetInstantaneous();
        const bool showPeak = mConfig->GetPeakHold();
        const bool showAverage = mConfig->GetShowAverage();
        // Quantity 0 is the instantaneous level, 1 the held peak, 2 the average; a single shown
        // channel under channel 3 uses the sum colours.
        const auto draw = [&](int32_t quantity, bool filled) {
            if (quantity == 0) {
                dc->SetForeColor(GetViewColor(sum && single ? clrLR : c == 0 ? clrLeft : clrRight));
                DrawBandBars(dc, mBandInstant[ci], c, single, filled);
            } else if (quantity == 1) {
                dc->SetForeColor(GetViewColor(sum && single ? clrLRPeak : c == 0 ? clrLeftPeak : clrRightPeak));
                DrawBandBars(dc, mBandPeakHold[ci], c, single, filled);
            } else {
                dc->SetForeColor(GetViewColor(sum && single ? clrLRAvg : c == 0 ? clrLeftAvg : clrRightAvg));
                DrawBandBars(dc, mBandAverage[ci], c, single, filled);
            }
        };
        const auto isShown = [&](int32_t q) { return q == 0 ? showInstant : q == 1 ? showPeak : showAverage; };
        // The bar-view quantity is drawn filled first; the others follow as lines, instantaneous,
        // average, then peak, leaving the peak line on top.
        if (isShown(barView)) draw(barView, true);
        for (int32_t q : {0, 2, 1}) {
            if (q != barView && isShown(q)) draw(q, false);
        }
    }

    for (int32_t i = 0; i < KVLSpecConfig::kSlotsPerView; ++i) {
        const KVLSpecConfig::MemSlotData& slot = mConfig->GetMemSlot(i);
        // A slot holding just one channel is drawn in the single layout.
        if (slot.view != KVLSpecConfig::ana3rdOct || !slot.visible || !slot.HoldsCurve()) continue;
        if (slot.bands != mBandCount) continue;
        const auto holds = [&slot](size_t c) { return slot.vec.size() > c && !slot.vec[c].empty(); };
        const bool slotSingle = holds(0) != holds(1);
        for (int32_t c = 0; c < 2; ++c) {
            if (!holds(Idx(c))) continue;
            switch (slot.analysisChannel) {
                case 0: dc->SetForeColor(GetViewColor(clrMemL1 + i)); break;
                case 1: dc->SetForeColor(GetViewColor(clrMemR1 + i)); break;
                case 2: dc->SetForeColor(GetViewColor((c == 0 ? clrMemL1 : clrMemR1) + i)); break;
                case 3: dc->SetForeColor(GetViewColor(clrMemM1 + i)); break;
                // An unknown analysis channel leaves the previous colour set.
                default: break;
            }
            DrawBandBars(dc, slot.vec[Idx(c)], c, slotSingle, false);
        }
    }

    if (mConfig->IsDisplayFlagSet(0)) {
        const std::pair<int32_t, int32_t> range = mConfig->GetBandLevelRange();
        // Labels inside the configured band range are highlighted only while the alarm is on and
        // the range is not 13..43.
        const bool highlight = alarmOn && !(range.first == 13 && range.second == 43);
        // Only bands that have a bar get a label (30 bands at 32 kHz: no "20k").
        const int32_t labelled = std::min(mBandCount, 31);
        for (int32_t b = 0; b < labelled; ++b) {
            const int32_t number = b + 13;
            // Narrow layouts keep only octave labels; empty labels are skipped.
            const char* label = w > kSmallLayoutWidth ? ThirdOctaveBandLabel(number) : ShortBandLabel(number);
            if (label[0] == '\0') continue;
            const bool inRange = highlight && number >= range.first && number <= range.second;
            dc->SetFont(1, GetViewColor(inRange ? clrReadout : clrLabels));
            // With a label area over 12 pixels, odd bands sit 10 pixels higher, staggering
            // neighbours; each label is centred over its band pair.
            const int32_t y = (b % 2 == 1 && mLabelAreaHeight > 12) ? h - 12 : h - 2;
            const int32_t x = BandBarX(b, 0, true) - (dc->StringWidth(label) - mBandPairWidth) / 2;
            dc->MoveTo(Point{x, y});
            dc->DrawString(label);
        }
    }
}
