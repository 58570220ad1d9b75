#pragma once
// The plot of the spectrum analysis: FFT curves (view 0), the spectrogram
// (view 1) and third-octave bars (view 2), with the axes, grid, labels and
// readouts they share. Every option comes from the spectrum configuration,
// whose 'main' messages the frame follows; the FFT spectra come from the FFT
// service's capture agent, the band levels from the third-octave service's
// metering values. The frame's own timer runs the update and asks for redraws.
//
// Two layouts, chosen from the width: small below 300 pixels (the multimeter's
// 269 x 120 plot, where a click steps through the views), normal otherwise
// (the spectrum analyser's 501 x 200 plot).
//
// Threads: GUI thread only. The capture slots are read only while their
// hand-off flags say they are full and are released right after; the meter
// values are read without a lock. A core configuration message ('cfg ') that
// arrives on another thread is applied at the next timer tick or draw.
// Ownership: the frame owns its freeze controller, meter values, spectrogram
// images and the reference on the colour-map picture. The core, its services
// and the configuration are not owned; the frame lets go of a service or the
// configuration that goes away first.
// Failures: the frame throws nothing of its own after construction.
#include "framework/controls/GenericControl.h"
#include "framework/core/MessageSubscriber.h"
#include "framework/core/TimerClient.h"
#include "framework/gui/ColorSpec.h"
#include "framework/gui/Frame.h"
#include "product/services/KavrelServiceClient.h"
#include "spectrum/KVLGeneralSpecService.h"
#include "spectrum/Kavrel3rdOctAnalysisService.h"
#include "spectrum/KavrelSpecService.h"
#include "spectrum/SpecCaptureAgentDyn.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Kavrel;
class KVLAlarmManager;
class KVLSpecConfig;
class MeterValue;
class OGWorld;
class PixMapRef;

class KVLSpecPlotFrame : public Frame,
                         public TimerClient<KVLSpecPlotFrame>,
                         public MessageSubscriber<KVLSpecPlotFrame>,
                         public KavrelServiceClient<KavrelSpecService>,
                         public KavrelServiceClient<Kavrel3rdOctAnalysisService>,
                         public KavrelServiceClient<KVLGeneralSpecService> {
public:
    static constexpr uint32_t kFrameFlags = 0x310;
    static constexpr int32_t kSmallLayoutWidth = 300;
    static constexpr int32_t kChannelBuffers = 2;
    static constexpr int32_t kColorMapSize = 200;
    static constexpr int32_t kUpdatePeriod = 3;
    static constexpr int32_t kZoomReadoutTicks = 300;
    static constexpr int32_t kNoCaptureTicks = 12;

    // Colour indices of a view's colour set.
    enum ViewColor : int32_t {
        clrLeft = 0,
        clrRight,
        clrLR,
        clrLeftPeak,
        clrRightPeak,
        clrLRPeak,
        clrLeftAvg,
        clrRightAvg,
        clrLRAvg,
        clrMemL1,
        clrMemR1 = 12,
        clrMemM1 = 15,
        clrBG = 18,
        clrGrid,
        clrLabels,
        clrReadout
    };

    // The core's services must exist and the UI root must be open (the images and
    // the colour-map picture come from it).
    KVLSpecPlotFrame(Kavrel* core, Frame* parent, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t flags,
                     int32_t id);
    ~KVLSpecPlotFrame() override;

    void Draw(DrawContext* context, const Rect* area) override;
    void HandleMouse(int code, Point local) override;

    // The freeze controller (0 running, 1 frozen) that a panel's button attaches to.
    BooleanController& GetFreezeController() { return *mFreeze; }
    void ResetSpectrumCurves();

    // Columns and frequencies (fractions of the sample rate) over the full range.
    int32_t FrequencyToPixel(double f) const;
    double PixelToFrequency(int32_t x) const;
    double PixelToDisplayFrequency(int32_t x) const;
    static double LogFrequencyToPixel(double lo, double hi, double f, double sr, int32_t width);
    static double LogPixelToFrequency(double lo, double hi, int32_t x, double sr, int32_t width);
    // The row of a level in dB (truncated toward zero; NaN counts as very low).
    int32_t LevelToRow(float level) const;
    // Colour index 0..199 of a spectrogram level (two indices per dB below 0 dB).
    static int32_t LevelToColorIndex(float level);
    HVWCanvas::ColorSpec GetColorMapEntry(int32_t channel, int32_t index) const;
    float GetSampleRate() const;
    HVWCanvas::ColorSpec GetViewColor(int32_t index) const;
    // The readout texts: level and frequency (FFT view), level, band label and
    // number (third-octave view), frequency and row age (spectrogram), zoom range.
    static std::string FftReadoutText(float level, double hz);
    static std::string BandReadoutText(float level, int32_t band);
    static std::string SpectrogramReadoutText(double hz, double ageSeconds);
    static std::string ZoomReadoutText(float lowHz, float highHz);
    // The age in seconds of the spectrogram row at local row my.
    double SpectrogramRowAge(int32_t my) const;
    // The band under column x of the third-octave view, or -1.
    int32_t BandAtPixel(int32_t x) const;
    // Bar geometry of the third-octave view.
    int32_t BandBarX(int32_t band, int32_t channel, bool single) const;
    int32_t BandBarWidth(bool single) const { return single ? mBandPairWidth : mChannelBarWidth; }
    int32_t BandBottomRow() const { return GetSize().y - mLabelAreaHeight; }
    bool IsSmallLayout() const { return mSmall; }

    // What the export and the tests read: per channel buffer, N/2 levels in dB.
    const std::vector<float>& GetInstantCurve(int32_t c) const { return mInstant[Idx(c)]; }
    const std::vector<float>& GetAverageCurve(int32_t c) const { return mAverage[Idx(c)]; }
    const std::vector<float>& GetPeakCurve(int32_t c) const { return mPeak[Idx(c)]; }
    // Per channel buffer, one level in dB per band.
    const std::vector<float>& GetBandInstant(int32_t c) const { return mBandInstant[Idx(c)]; }
    const std::vector<float>& GetBandAverage(int32_t c) const { return mBandAverage[Idx(c)]; }
    const std::vector<float>& GetBandPeak(int32_t c) const { return mBandPeakHold[Idx(c)]; }
    int32_t GetBandCount() const { return mBandCount; }
    const std::vector<int32_t>& GetBinToColumn() const { return mBinToColumn; }
    const std::vector<int32_t>& GetMemorySlotMap(int32_t slot) const;
    int32_t GetSpectrogramRows() const { return mRows; }
    OGWorld* GetSpectrogramImage(int32_t c) const { return mImages[Idx(c)].get(); }
    float GetPixelsPerDb() const { return mPixelsPerDb; }
    bool IsZoomReadoutShown() const { return mZoomReadout; }
    // Which channel buffers the current view shows: bit 0 buffer 0, bit 1 buffer 1.
    int32_t GetShownChannels() const;

private:
    static size_t Idx(int32_t c) { return c == 1 ? 1u : 0u; }
    KavrelSpecService* Fft() const { return KavrelServiceClient<KavrelSpecService>::GetService(); }
    Kavrel3rdOctAnalysisService* Oct() const { return KavrelServiceClient<Kavrel3rdOctAnalysisService>::GetService(); }
    int32_t View() const;
    int32_t FftSize() const;
    bool IsFrozen() const { return mFreeze->GetValue() != 0; }

    // Timers and messages.
    void OnTick();
    void OnZoomReadoutTimer();
    void OnCoreConfigMessage(int32_t code);
    void OnConfigMessage(int32_t code);
    void OnFreezeChanged(int32_t code);
    void ApplyCoreConfig();
    void ApplyPendingCoreConfig();
    void UpdateClientActivity();
    void DiscardCaptures();
    void ReleaseCollected();
    void UpdateThirdOctChannel();
    void SetUpCurveView();
    void RequestRedraw();

    // Axes and readouts.
    void UpdateLevelScale();
    void UpdateFrequencyMapping();
    double ColumnOf(double f, double lo, double hi) const;
    void MeasureLabelWidths(DrawContext* context);
    const std::vector<int32_t>& GridColumns() const;
    void DrawFrequencyGridLines(DrawContext* dc);
    void DrawFrequencyLabels(DrawContext* dc);
    void DrawLevelGrid(DrawContext* dc);
    void DrawReadouts(DrawContext* dc);

    // FFT curves.
    void ResizeBinBuffers();
    void ResetBinLevels();
    void RestartBinPeakHold();
    void AccumulateSpectrum(const float* frame, int32_t c, int32_t step);
    // Takes the collected frames; with none, changes nothing until timed out.
    void UpdateCurves(bool timedOut);
    float BinLevel(float power) const;
    void DrawLevelCurve(DrawContext* dc, const std::vector<float>& levels, int32_t first, int32_t last,
                        const std::vector<int32_t>& columns);
    void DrawFftCurves(DrawContext* dc);
    void UpdateMemorySlotMaps();
    void SaveCurveToMemorySlot(int32_t code);

    // Third-octave bars.
    void SetUpThirdOctave();
    void ResetBandLevels();
    void RestartBandPeakHold();
    void ClearBandPeakHolds();
    void UpdateBandLevels();
    void DrawThirdOctave(DrawContext* dc);
    void DrawBandBars(DrawContext* dc, const std::vector<float>& levels, int32_t c, bool single, bool filled);
    bool IsBandAlarmOn() const;

    // Spectrogram.
    void SetUpSpectrogramView();
    void LoadSpectrogramColorMaps();
    void ClearSpectrogram();
    void UpdateSpectrogram();
    void DrawSpectrogramRow(const float* data, int32_t c, int32_t y);
    void DrawSpectrogram(DrawContext* dc);
    void DrawTimeMark(DrawContext* dc, int32_t y);

    Kavrel* mCore;
    KVLSpecConfig* mConfig;
    KVLAlarmManager* mAlarmManager;
    std::unique_ptr<BooleanController> mFreeze;
    std::unique_ptr<PixMapRef> mColorMapPicture;

    // Layout.
    bool mSmall;
    int32_t mBandPairWidth;
    int32_t mChannelBarWidth;
    int32_t mBandGap;
    int32_t mLabelAreaHeight;

    // Analysis state and ticks.
    int32_t mAnalysisChannel;
    bool mChannelChanged;
    bool mNoCapture;
    uint32_t mNow;
    uint32_t mLastAccumulationTick;
    uint32_t mDecayReferenceTick;
    uint32_t mDrawTick;
    uint32_t mLastDrawTick;
    double mDt;
    bool mZoomReadout;
    std::atomic<bool> mCoreConfigPending;
    std::vector<SpecCaptureAgentDyn::CaptureSlot*> mCollected;

    // Level scale.
    float mPixelsPerDb;
    float mTopLevel;
    float mBottomLevel;

    // Frequency axis.
    int32_t mPlotWidth;
    double mAxisRate;  // the sample rate the axis was built for
    double mFMin, mFMax, mZoomMin, mZoomMax;
    bool mZoom;
    std::vector<int32_t> mBinToColumn;
    std::vector<int32_t> mLogGrid;
    std::vector<int32_t> mLinGrid;
    std::vector<int32_t> mLogLabelWidths;
    int32_t mLinLabelWidth;

    // FFT curves.
    int32_t mBinCount;                            // N / 2
    float mLevelReference;                        // 20 log10 N: the level of a full-scale constant
    std::array<std::vector<float>, 2> mFrameMax;  // dB
    std::array<std::vector<float>, 2> mInstant, mAverage, mPeak;
    std::array<std::vector<uint32_t>, 2> mPeakTime;
    std::vector<float> mSilentFrame;
    std::vector<int32_t> mPointsX, mPointsY;
    std::vector<std::vector<int32_t>> mSlotMaps;

    // Spectrogram.
    Rect mImageRect;
    int32_t mRows;
    std::array<std::unique_ptr<OGWorld>, 2> mImages;
    std::vector<uint8_t> mRowBuffer;
    std::array<std::vector<HVWCanvas::ColorSpec>, 2> mColorMaps;

    // Third-octave bars.
    int32_t mBandCount;
    std::array<std::vector<std::unique_ptr<MeterValue>>, 2> mPeakMeters, mRmsMeters;
    std::array<std::vector<float>, 2> mBandPeak, mBandRms, mBandInstant, mBandAverage, mBandPeakHold;
    std::array<std::vector<uint32_t>, 2> mBandPeakTime;
};
