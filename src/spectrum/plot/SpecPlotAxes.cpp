// The plot's level scale and frequency axis, the grid and its labels, and the
// text readouts.
#include "framework/gui/DrawContext.h"
#include "framework/text/NumberText.h"
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/kernels/ThirdOctaveBands.h"
#include "spectrum/plot/KVLSpecPlotFrame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

// The octave-spaced grid frequencies in Hz, each double the one before; kLogGridLabels below gives
// the label for the same index, so the two arrays must keep the same length and order, because
// DrawFrequencyLabels indexes the labels with the grid column index.
constexpr std::array<double, 13> kLogGridHz = {15.625, 31.25,  62.5,   125.0,   250.0,   500.0,  1000.0,
                                               2000.0, 4000.0, 8000.0, 16000.0, 32000.0, 64000.0};
constexpr std::array<const char*, 13> kLogGridLabels = {"15", "31", "63", "125", "250", "500", "1k",
                                                        "2k", "4k", "8k", "16k", "32k", "64k"};
// UpdateFrequencyMapping builds one linear grid column per count, at i kHz for i = 1..count, and
// LinLabel turns entry index i into the text for (i + 1) kHz.
constexpr int32_t kLinGridCount = 95;  // 1 kHz to 95 kHz

// White is used for the spectrogram's grid and labels, which are drawn over the image; black fills
// the boxes behind the spectrogram readouts.
const HVWCanvas::ColorSpec kWhite{0xFFFF, 0xFFFF, 0xFFFF};
const HVWCanvas::ColorSpec kBlack{0, 0, 0};

// A column as an integer, truncated toward zero; far values are pinned so the
// conversion stays defined.
int32_t TruncateColumn(double x) {
    // std::clamp hands a NaN back unchanged, and casting NaN to an integer is undefined, so NaN is
    // sent to a column far left of the plot instead.
    if (std::isnan(x)) return -1000000;
    // The clamp keeps the cast inside the int32 range, e.g. for the huge negative columns that
    // near-zero frequencies give on a log axis.
    return static_cast<int32_t>(std::clamp(x, -1.0e6, 1.0e6));
}

// Entry 0 gives "1k" and entry 94 gives "95k".
std::string LinLabel(int32_t i) { return std::to_string(i + 1) + "k"; }

void DrawText(DrawContext* dc, int32_t x, int32_t y, const std::string& text) {
    dc->MoveTo(Point{x, y});
    dc->DrawString(text.c_str());
}

void Line(DrawContext* dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    dc->MoveTo(Point{x0, y0});
    dc->LineTo(Point{x1, y1});
}

}  // namespace

// ---- level scale ------------------------------------------------------------------

void KVLSpecPlotFrame::UpdateLevelScale() {
    const int32_t h = GetSize().y;
    const int32_t scale = mConfig != nullptr ? mConfig->GetAmplitudeScale() : 1;
    // In the normal layout the third-octave view keeps a label strip at the bottom, so its dB
    // range spans only the height above the strip; the small layout uses the full height.
    const bool barsWithLabels = View() == KVLSpecConfig::ana3rdOct && !mSmall;
    const float height = static_cast<float>(barsWithLabels ? h - mLabelAreaHeight : h);
    // Scales 0, 1 and 2 fit 60, 100 and 140 dB into the height, e.g. a 200-pixel plot with scale 1
    // gives 2 pixels per dB; any other value fixes 2 pixels per dB whatever the height.
    switch (scale) {
        case 0: mPixelsPerDb = height / 60.0f; break;
        case 1: mPixelsPerDb = height / 100.0f; break;
        case 2: mPixelsPerDb = height / 140.0f; break;
        default: mPixelsPerDb = 2.0f; break;
    }
    // A height of zero or less (a frame not sized yet) would give zero or a negative scale; 1
    // pixel per dB keeps LevelToRow and the division below finite.
    if (!(mPixelsPerDb > 0.0f)) mPixelsPerDb = 1.0f;
    mTopLevel = 0.0f;
    // Row 0 is 0 dB, and the bottom level always comes from the full height, e.g. h = 200 at 2
    // pixels per dB gives -100 dB.
    mBottomLevel = -(static_cast<float>(h) / mPixelsPerDb);
}

int32_t KVLSpecPlotFrame::LevelToRow(float level) const {
    // Levels far outside the plot (or NaN from a broken input) are pinned, so
    // the row is always a defined integer well outside the frame.
    float v = std::isnan(level) ? -10000.0f : std::clamp(level, -10000.0f, 10000.0f);
    // At 2 pixels per dB, -30 dB gives (30 - 0.005) * 2 = 59.99, truncated to row 59; NaN gives
    // -10000 dB, row 20000, far below the frame.
    return static_cast<int32_t>((mTopLevel - v - 0.005f) * mPixelsPerDb);
}

// ---- frequency axis -----------------------------------------------------------------

double KVLSpecPlotFrame::LogFrequencyToPixel(double lo, double hi, double f, double sr, int32_t width) {
    // lo, hi and f are fractions of sr, so a and b are the log10 of the axis ends in Hz.
    const double a = std::log10(lo * sr);
    const double b = std::log10(hi * sr);
    // An empty or inverted range, or a NaN, puts every frequency at column 0.
    if (!(b > a)) return 0.0;
    // Frequencies below 1 Hz (bin 0 included) are pinned to 1 Hz, so the log stays finite.
    // Example: sr 48000, lo 10 Hz, hi 24000 Hz, width 501: a = 1, b ≈ 4.380, and 1 kHz lands at
    // 501 * 2 / 3.380 ≈ 296.4.
    return width * (std::log10(std::max(1.0, f * sr)) - a) / (b - a);
}

double KVLSpecPlotFrame::LogPixelToFrequency(double lo, double hi, int32_t x, double sr, int32_t width) {
    const double a = std::log10(lo * sr);
    const double b = std::log10(hi * sr);
    // The inverse of LogFrequencyToPixel: x = 0 gives lo and x = width gives hi; a width of zero
    // or less answers lo.
    if (width <= 0) return lo;
    return std::pow(10.0, (b - a) * x / width + a) / sr;
}

double KVLSpecPlotFrame::ColumnOf(double f, double lo, double hi) const {
    // Without a configuration the axis is logarithmic, as in PixelToFrequency and GridColumns.
    if (mConfig == nullptr || mConfig->GetLogScale()) return LogFrequencyToPixel(lo, hi, f, mAxisRate, mPlotWidth);
    if (!(hi > lo)) return 0.0;
    return mPlotWidth * (f - lo) / (hi - lo);
}

int32_t KVLSpecPlotFrame::FrequencyToPixel(double f) const { return TruncateColumn(ColumnOf(f, mFMin, mFMax)); }

double KVLSpecPlotFrame::PixelToFrequency(int32_t x) const {
    if (mConfig == nullptr || mConfig->GetLogScale())
        return LogPixelToFrequency(mFMin, mFMax, x, mAxisRate, mPlotWidth);
    // The linear inverse of ColumnOf over the full range.
    return mPlotWidth > 0 ? mFMin + (mFMax - mFMin) * x / mPlotWidth : mFMin;
}

// The zoom-aware inverse, matching mBinToColumn, which UpdateFrequencyMapping builds over the zoom
// range when zoom is on; FrequencyToPixel and PixelToFrequency always use the full range.
double KVLSpecPlotFrame::PixelToDisplayFrequency(int32_t x) const {
    const double lo = mZoom ? mZoomMin : mFMin;
    const double hi = mZoom ? mZoomMax : mFMax;
    if (mConfig == nullptr || mConfig->GetLogScale()) return LogPixelToFrequency(lo, hi, x, mAxisRate, mPlotWidth);
    return mPlotWidth > 0 ? lo + (hi - lo) * x / mPlotWidth : lo;
}

void KVLSpecPlotFrame::UpdateFrequencyMapping() {
    // The columns and their inverses use this stored rate, so they stay consistent with each other
    // until the next call rebuilds them.
    mAxisRate = GetSampleRate();
    // The full range runs from 10 Hz to half the sample rate, both as fractions of it.
    mFMin = 10.0 / mAxisRate;
    mFMax = 0.5;
    mZoom = mConfig != nullptr && mConfig->GetFreqZoom();
    const std::pair<float, float> zoom = mConfig != nullptr ? mConfig->GetFreqZoomRange() : std::pair{200.0f, 5000.0f};
    // A zoom bound below 1 Hz has no place on a logarithmic axis.
    mZoomMin = std::max(1.0, static_cast<double>(zoom.first)) / mAxisRate;
    // This keeps hi strictly above lo, so the range checks in ColumnOf pass: a zoom range of
    // 5000..200 Hz becomes 5000..5000.5 Hz.
    mZoomMax = std::max(mZoomMin * 1.0001, static_cast<double>(zoom.second) / mAxisRate);
    const double lo = mZoom ? mZoomMin : mFMin;
    const double hi = mZoom ? mZoomMax : mFMax;

    // Bin b lies at b / N of the sample rate, e.g. N = 1024 at 48000 Hz puts bin 100 at 4687.5 Hz.
    const int32_t n = FftSize();
    mBinToColumn.resize(static_cast<size_t>(n / 2));
    for (int32_t b = 0; b < n / 2; ++b) {
        mBinToColumn[static_cast<size_t>(b)] = TruncateColumn(ColumnOf(static_cast<double>(b) / n, lo, hi));
    }
    mLogGrid.clear();
    for (double hz : kLogGridHz) mLogGrid.push_back(TruncateColumn(ColumnOf(hz / mAxisRate, lo, hi)));
    // The closing entry W + 1 lies right of the plot; DrawFrequencyLabels gives it no label.
    mLogGrid.push_back(mPlotWidth + 1);
    mLinGrid.clear();
    for (int32_t i = 1; i <= kLinGridCount; ++i) {
        // Lines above the axis range come out right of the plot and are drawn outside the frame.
        mLinGrid.push_back(TruncateColumn(ColumnOf(1000.0 * i / mAxisRate, lo, hi)));
    }
    mLinGrid.push_back(mPlotWidth + 1);
    // The memory-slot maps use the same range and rate, so they are rebuilt with the bin columns.
    UpdateMemorySlotMaps();
}

// The widths are measured in font 1, the font DrawFrequencyLabels draws with, and feed its overlap
// check.
void KVLSpecPlotFrame::MeasureLabelWidths(DrawContext* dc) {
    dc->SetFont(1, kWhite);
    mLogLabelWidths.clear();
    for (const char* label : kLogGridLabels) mLogLabelWidths.push_back(dc->StringWidth(label));
    mLinLabelWidth = dc->StringWidth("00k") + 1;
}

const std::vector<int32_t>& KVLSpecPlotFrame::GridColumns() const {
    return mConfig == nullptr || mConfig->GetLogScale() ? mLogGrid : mLinGrid;
}

// ---- grid and labels ------------------------------------------------------------------

void KVLSpecPlotFrame::DrawFrequencyGridLines(DrawContext* dc) {
    const bool spectrogram = View() == KVLSpecConfig::anaSpectrogram;
    // The drawing functions below read mConfig without a null check, so they need the
    // configuration to be present. The spectrogram always gets its grid lines; the other views get
    // them only with display flag 2.
    if (!spectrogram && !mConfig->IsDisplayFlagSet(2)) return;
    dc->SetForeColor(spectrogram ? kWhite : GetViewColor(clrGrid));
    const int32_t h = GetSize().y;
    for (int32_t x : GridColumns()) Line(dc, x, 0, x, h);
}

void KVLSpecPlotFrame::DrawFrequencyLabels(DrawContext* dc) {
    if (!mConfig->IsDisplayFlagSet(0)) return;
    const bool spectrogram = View() == KVLSpecConfig::anaSpectrogram;
    const bool log = mConfig->GetLogScale();
    const std::vector<int32_t>& columns = GridColumns();
    const int32_t baseline = GetSize().y - 2;
    dc->SetFont(1, spectrogram ? kWhite : GetViewColor(clrLabels));
    // rightEdge is where the last drawn label ends; a label that does not start past it is
    // skipped. Example: a label at x = 40 with width 12 sets 52, so one at x = 50 is dropped and
    // one at x = 60 is drawn.
    int32_t rightEdge = -1;
    // The last entry (W + 1) has the empty label.
    for (size_t i = 0; i + 1 < columns.size(); ++i) {
        const std::string label = log ? kLogGridLabels[i] : LinLabel(static_cast<int32_t>(i));
        const int32_t x = columns[i] + 2;
        // In the spectrogram every label is drawn, with no overlap check.
        if (spectrogram) {
            DrawText(dc, x, baseline, label);
            continue;
        }
        if (x > rightEdge) {
            DrawText(dc, x, baseline, label);
            // A width table that has not been measured yet counts as width 0.
            const int32_t width = log ? (i < mLogLabelWidths.size() ? mLogLabelWidths[i] : 0) : mLinLabelWidth;
            rightEdge = x + width;
        }
    }
}

void KVLSpecPlotFrame::DrawLevelGrid(DrawContext* dc) {
    const bool bars = View() == KVLSpecConfig::ana3rdOct;
    const int32_t w = GetSize().x;
    const int32_t h = GetSize().y;
    const int32_t bottom = bars ? h + 1 - mLabelAreaHeight : h;
    // Only levels above these get labels, by amplitude scale (index 3 for any other value); e.g.
    // with scale 1 the curves are labelled 0 to 90 and the bars 0 to 100.
    static constexpr std::array<float, 4> kLowestCurves = {-55.0f, -95.0f, -135.0f, -99.0f};
    static constexpr std::array<float, 4> kLowestBars = {-65.0f, -105.0f, -145.0f, -99.0f};
    const int32_t scale = mConfig->GetAmplitudeScale();
    const size_t s = scale >= 0 && scale <= 2 ? static_cast<size_t>(scale) : 3u;
    const float lowest = bars ? kLowestBars[s] : kLowestCurves[s];
    const bool grid = mConfig->IsDisplayFlagSet(2);
    const bool labels = mConfig->IsDisplayFlagSet(1);
    // Lines go every 10 dB downward from 0 dB until a row passes the bottom; at 2 pixels per dB
    // and h = 200 that gives rows 0, 20, ..., 200. The count of 1000 only bounds the loop.
    for (int32_t i = 0; i < 1000; ++i) {
        const float v = -10.0f * static_cast<float>(i);
        const int32_t y = LevelToRow(v);
        if (y > bottom) break;
        if (grid) {
            dc->SetForeColor(GetViewColor(clrGrid));
            Line(dc, 0, y, w, y);
        }
        if (labels && v > lowest) {
            // The label shows the level without its minus sign and is drawn at both edges.
            const std::string text = FormatFixed(std::fabs(v), 0);
            dc->SetFont(1, GetViewColor(clrLabels));
            DrawText(dc, 2, y - 1, text);
            DrawText(dc, w - dc->StringWidth(text.c_str()) - 2, y - 1, text);
        }
    }
}

// ---- readouts ---------------------------------------------------------------------------

std::string KVLSpecPlotFrame::FftReadoutText(float level, double hz) {
    return FormatFixed(level, 1) + " dB   " + FormatFixed(hz, 0) + " Hz";
}

std::string KVLSpecPlotFrame::BandReadoutText(float level, int32_t band) {
    // Band 0 of the view is labelled and numbered as band 13 of the third-octave table.
    return FormatFixed(level, 1) + " dB   " + ThirdOctaveBandLabel(band + 13) + "Hz (" + std::to_string(band + 13) +
           ")";
}

std::string KVLSpecPlotFrame::SpectrogramReadoutText(double hz, double ageSeconds) {
    return FormatFixed(hz, 0) + " Hz, " + FormatFixed(ageSeconds * 1000.0, 0) + " msec";
}

std::string KVLSpecPlotFrame::ZoomReadoutText(float lowHz, float highHz) {
    return "Zoom [" + FormatFixed(lowHz, 0) + "Hz -> " + FormatFixed(highHz, 0) + "Hz]";
}

// Rows start 10 pixels above the bottom and each row up counts N / (2 sr) seconds. Example: N =
// 1024, sr 48000, 100 rows up gives 100 * 1024 / 48000 / 2 ≈ 1.07 s.
double KVLSpecPlotFrame::SpectrogramRowAge(int32_t my) const {
    const int32_t h = GetSize().y;
    const double n = FftSize();
    const double sr = GetSampleRate();
    if (mAnalysisChannel != 2) return my < h - 10 ? n * (h - 10 - my) / sr * 0.5 : 0.0;
    // With analysis channel 2 two images are stacked: the upper one ends 2 rows above the lower
    // one, and the rows between them answer 0.
    const int32_t lower = h - mRows - 10;
    if (my < lower - 2) return n * (lower - 2 - my) / sr * 0.5;
    if (my >= lower && my < h - 10) return n * (h - 10 - my) / sr * 0.5;
    return 0.0;
}

void KVLSpecPlotFrame::DrawReadouts(DrawContext* dc) {
    const int32_t w = GetSize().x;
    const int32_t h = GetSize().y;
    const int32_t view = View();
    const HVWCanvas::ColorSpec readout = GetViewColor(clrReadout);
    dc->SetFont(1, readout);
    // The OFF notice comes before the display-flag check, so it shows even when the readouts are
    // switched off.
    if (!mConfig->IsAnalysisEnabled()) {
        const char* off = "- OFF -";
        DrawText(dc, w / 2 - dc->StringWidth(off) / 2, 16, off);
    }
    if (!mConfig->IsDisplayFlagSet(3)) return;
    const KavrelSpecService* fft = Fft();
    if (mConfig->GetSpecWeighting() != 0 && fft != nullptr && !fft->IsSampleRateSupported()) {
        const char* text = "Weighting disabled";
        DrawText(dc, w - dc->StringWidth(text) - 20, 28, text);
    }
    const bool over = IsMouseOver();
    const Point mouse = GetMousePosition();
    const double sr = GetSampleRate();
    if (over) {
        // The level inverts LevelToRow without its small offset; the frequency uses the display
        // mapping, so it follows the zoom.
        const float level = mTopLevel - static_cast<float>(mouse.y) / mPixelsPerDb;
        const double hz = PixelToDisplayFrequency(mouse.x) * sr;
        if (view == KVLSpecConfig::anaFFT) {
            const std::string text = FftReadoutText(level, hz);
            DrawText(dc, w - dc->StringWidth(text.c_str()) - 20, 16, text);
        } else if (view == KVLSpecConfig::ana3rdOct) {
            // Outside the bars there is no band, so no readout is drawn.
            const int32_t b = BandAtPixel(mouse.x);
            if (b >= 0) {
                const std::string text = BandReadoutText(level, b);
                DrawText(dc, w - dc->StringWidth(text.c_str()) - 20, 16, text);
            }
        } else {
            const std::string text = SpectrogramReadoutText(hz, SpectrogramRowAge(mouse.y));
            const int32_t width = dc->StringWidth(text.c_str());
            // When the mouse sits in the top-right corner that the readout would cover, the
            // readout moves to the left edge; the black box keeps it readable over the image.
            const int32_t x = (mouse.x > w - width - 21 && mouse.y < 20) ? 20 : w - width - 20;
            dc->SetForeColor(kBlack);
            dc->FillRect(Rect{x - 4, 7, x + width, 18});
            dc->SetFont(1, kWhite);
            DrawText(dc, x, 16, text);
        }
    }
    // The zoom range shows while the mouse is over the plot or the zoom-readout flag is set; the
    // third-octave view is not zoomed, so it never shows it.
    if ((over || mZoomReadout) && view != KVLSpecConfig::ana3rdOct && mZoom) {
        const std::pair<float, float> zoom = mConfig->GetFreqZoomRange();
        const std::string text = ZoomReadoutText(zoom.first, zoom.second);
        const int32_t width = dc->StringWidth(text.c_str());
        const int32_t x = w / 2 - width / 2;
        // When the mouse is near the top, the text moves to the bottom so it does not sit under
        // the pointer.
        const int32_t y = (over && mouse.y <= 24) ? h - 30 : 16;
        if (view == KVLSpecConfig::anaSpectrogram) {
            dc->SetForeColor(kBlack);
            dc->FillRect(Rect{x - 4, y - 9, x + width, y + 2});
            dc->SetFont(1, kWhite);
        } else {
            dc->SetFont(1, readout);
        }
        DrawText(dc, x, y, text);
    }
}
