// The spectrogram view: one image row per FFT frame, rendered into offscreen
// images as frames arrive and copied to the screen in the draw.
#include "framework/gui/DrawContext.h"
#include "framework/gui/OGWorld.h"
#include "framework/gui/PluginUIRoot.h"
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/plot/KVLSpecPlotFrame.h"
#include "spectrum/plot/PowerLevel.h"

#include <algorithm>
#include <cmath>

namespace {

// A column that no bin reaches keeps this value; it lies above 199, the highest index the final
// draw uses, so std::min lets the first bin on a column replace it, and an unreached column is
// drawn with map entry 199.
constexpr uint8_t kUnreachedColumn = 200;

const HVWCanvas::ColorSpec kWhite{0xFFFF, 0xFFFF, 0xFFFF};
const HVWCanvas::ColorSpec kBlack{0, 0, 0};

// Closes a drawing pass also when the row drawing throws.
class DrawingPass {
public:
    explicit DrawingPass(DrawContext* dc) : mContext(dc) { mContext->BeginDrawing(); }
    ~DrawingPass() { mContext->EndDrawing(); }
    // Copying is deleted so each BeginDrawing is matched by exactly one EndDrawing.
    DrawingPass(const DrawingPass&) = delete;
    DrawingPass& operator=(const DrawingPass&) = delete;

private:
    DrawContext* mContext;
};

void Line(DrawContext* dc, int32_t x0, int32_t y, int32_t x1) {
    dc->MoveTo(Point{x0, y});
    dc->LineTo(Point{x1, y});
}

}  // namespace

// Maps a level in dB to a colour-map row at two rows per dB, truncated toward zero: -30.7 dB gives
// 61. Levels at or above 0 dB give row 0, very low levels clamp to the last row, and NaN also gets
// the last row.
int32_t KVLSpecPlotFrame::LevelToColorIndex(float level) {
    if (std::isnan(level)) return kColorMapSize - 1;
    const float index = std::clamp(level * -2.0f, 0.0f, static_cast<float>(kColorMapSize - 1));
    return static_cast<int32_t>(index);
}

// Out-of-range indices take the first or last colour; an empty map, as before loading, yields a
// default-constructed colour.
HVWCanvas::ColorSpec KVLSpecPlotFrame::GetColorMapEntry(int32_t channel, int32_t index) const {
    const std::vector<HVWCanvas::ColorSpec>& map = mColorMaps[Idx(channel)];
    if (map.empty()) return HVWCanvas::ColorSpec{};
    return map[static_cast<size_t>(std::clamp(index, 0, static_cast<int32_t>(map.size()) - 1))];
}

// One image shows h - 9 rows, or two stacked halves when mAnalysisChannel is 2: h = 209 gives 200
// rows, or (202) / 2 - 2 = 99 per half. Images are created only where none exists yet.
void KVLSpecPlotFrame::SetUpSpectrogramView() {
    const int32_t w = GetSize().x;
    const int32_t h = GetSize().y;
    mPlotWidth = w;
    mRowBuffer.assign(static_cast<size_t>(std::max(0, w)), kUnreachedColumn);
    mRows = std::max(0, mAnalysisChannel != 2 ? h - 9 : (h - 7) / 2 - 2);
    mImageRect = Rect{0, 0, w, std::max(0, h - 9)};
    for (auto& image : mImages) {
        if (!image) image.reset(GetUIRoot()->CreateOffscreenWorld(mImageRect));
    }
    UpdateFrequencyMapping();
    ClearSpectrogram();
}

void KVLSpecPlotFrame::LoadSpectrogramColorMaps() {
    OGWorld* picture = mColorMapPicture ? mColorMapPicture->GetWorld() : nullptr;
    for (int32_t c = 0; c < kChannelBuffers; ++c) {
        std::vector<HVWCanvas::ColorSpec>& map = mColorMaps[Idx(c)];
        map.assign(kColorMapSize, HVWCanvas::ColorSpec{});
        if (picture == nullptr) continue;
        // Map m is read from picture column 2 * m, where Paint puts it; without a config map 2 is
        // used, and without a picture every entry stays default-constructed.
        const int32_t m = mConfig != nullptr ? mConfig->GetSpectrogramChannelColor(c) : 2;
        for (int32_t i = 0; i < kColorMapSize; ++i)
            picture->GetPixelColor(Point{2 * m, i}, &map[static_cast<size_t>(i)]);
    }
}

// Fills each existing image with the channel's last map entry, the colour the lowest levels and
// NaN also get.
void KVLSpecPlotFrame::ClearSpectrogram() {
    for (int32_t c = 0; c < kChannelBuffers; ++c) {
        OGWorld* image = mImages[Idx(c)].get();
        if (image == nullptr) continue;
        DrawingPass pass(image);
        image->SetForeColor(GetColorMapEntry(c, kColorMapSize - 1));
        image->FillRect(mImageRect);
    }
}

// Scrolls each image up by n rows and paints the n newest frames into the bottom rows, oldest
// first. With mRows = 200 and 5 frames, rows 5..199 move to 0..194 and the frames land on
// 195..199; with 250 frames the first 50 are skipped and all 200 rows are repainted.
void KVLSpecPlotFrame::UpdateSpectrogram() {
    const int32_t count = static_cast<int32_t>(mCollected.size());
    if (count == 0 || mRows <= 0) {
        return;  // nothing arrived: the picture stands
    }
    const int32_t n = std::min(mRows, count);
    // Only the newest rows' worth is drawn; the older slots are released
    // unread with the others by the caller.
    const int32_t skipped = count - n;
    const int32_t w = GetSize().x;
    for (auto& image : mImages) {
        if (!image) continue;
        DrawingPass pass(image.get());
        image->CopyBits(image.get(), Rect{0, n, w, mRows}, Point{0, 0}, false);
    }
    const int32_t shown = GetShownChannels();
    // A slot channel holds two floats per bin; a slot of another length is skipped, and its row
    // keeps what it held before the scroll.
    const int32_t fftSize = 2 * mBinCount;
    for (int32_t j = 0; j < n; ++j) {
        SpecCaptureAgentDyn::CaptureSlot* slot = mCollected[static_cast<size_t>(skipped + j)];
        if (slot->GetCount() != fftSize) continue;
        const int32_t y = mRows - n + j;
        for (int32_t c = 0; c < kChannelBuffers; ++c) {
            if ((shown & (1 << c)) == 0 || slot->GetChannel(c) == nullptr) continue;
            DrawSpectrogramRow(slot->GetChannel(c), c, y);
        }
    }
}

// Turns one frame into a colour index per screen column in mRowBuffer, then plots row y of the
// channel's image. Bins sharing a column keep the smallest index, the loudest; columns between two
// reached columns are interpolated from the previous one.
void KVLSpecPlotFrame::DrawSpectrogramRow(const float* data, int32_t c, int32_t y) {
    OGWorld* image = mImages[Idx(c)].get();
    if (image == nullptr) return;
    DrawingPass pass(image);
    const int32_t w = static_cast<int32_t>(mRowBuffer.size());
    std::fill(mRowBuffer.begin(), mRowBuffer.end(), kUnreachedColumn);
    // The level relative to a full-scale sine centred on a bin, whose power is
    // (N/2)^2, through a logarithm that covers every power (a level taken with
    // the meters' fast logarithm would stop at +120 dB before the reference and
    // show everything above about -6 dBFS at N = 4096 as one colour).
    const float reference = mLevelReference - 6.0205999f;  // 20 log10 (N/2)
    const float gain = mConfig->GetSpecGain();
    const float floor = mConfig->GetSpecFloor();
    bool pending = false;
    int32_t pendingColumn = 0;
    float pendingLevel = 0.0f;
    int32_t previous = 0;
    const size_t bins = std::min(static_cast<size_t>(mBinCount), mBinToColumn.size());
    for (size_t b = 0; b < bins; ++b) {
        // Bin 0 uses only its first float; other bins add the squares of their two floats. NaN
        // power counts as zero and zero power as -200 dB, before gain and floor.
        float p = b == 0 ? data[0] * data[0] : data[2 * b] * data[2 * b] + data[2 * b + 1] * data[2 * b + 1];
        if (std::isnan(p)) p = 0.0f;
        float v = p == 0.0f ? -200.0f : PowerToDb(p) - reference;
        v += gain;
        if (v < floor) v = floor;
        const int32_t col = mBinToColumn[b];
        // Bins left of the plot are only remembered; the last of them and the first bin on a
        // positive column define a line whose value at column 0 fills column 0. Example: -40 dB at
        // column -2 and -30 dB at column 3 give -40 - (10 / 5) * (-2) = -36 dB, index 72.
        if (col < 0) {
            pending = true;
            pendingColumn = col;
            pendingLevel = v;
            previous = 0;
            continue;
        }
        if (col > 0 && pending) {
            const float atZero = pendingLevel - (v - pendingLevel) / static_cast<float>(col - pendingColumn) *
                                                    static_cast<float>(pendingColumn);
            if (w > 0) mRowBuffer[0] = static_cast<uint8_t>(LevelToColorIndex(atZero));
            pending = false;
            previous = 0;
        }
        if (col >= w) {
            previous = col;
            continue;
        }
        const int32_t i = LevelToColorIndex(v);
        const int32_t m = std::min<int32_t>(i, mRowBuffer[static_cast<size_t>(col)]);
        // Example: index 40 on column 10 and 60 on column 14 give slope 5, so columns 11, 12 and
        // 13 get 45, 50 and 55.
        if (previous >= 0 && previous < w && col > previous) {
            const float start = mRowBuffer[static_cast<size_t>(previous)];
            const float s = (static_cast<float>(m) - start) / static_cast<float>(col - previous);
            for (int32_t x = previous + 1; x < col; ++x) {
                mRowBuffer[static_cast<size_t>(x)] = static_cast<uint8_t>(start + s * static_cast<float>(x - previous));
            }
        }
        mRowBuffer[static_cast<size_t>(col)] = static_cast<uint8_t>(m);
        previous = col;
    }
    // Each column gets exactly its own colour: a line from a pixel to itself.
    const int32_t mapChannel = mAnalysisChannel == 3 ? 0 : c;
    for (int32_t x = 0; x < w; ++x) {
        image->SetForeColor(GetColorMapEntry(mapChannel, std::min<int32_t>(mRowBuffer[static_cast<size_t>(x)], 199)));
        image->MoveTo(Point{x, y});
        image->LineTo(Point{x, y});
    }
}

// Marks row y at the left edge, centre and right edge with a short black piece beside a short
// white one; w = 400 puts black at 0-3, 199-200 and 396-398.
void KVLSpecPlotFrame::DrawTimeMark(DrawContext* dc, int32_t y) {
    const int32_t w = GetSize().x;
    dc->SetForeColor(kBlack);
    Line(dc, 0, y, 3);
    Line(dc, w - 2, y, w - 4);
    Line(dc, w / 2 - 1, y, w / 2);
    dc->SetForeColor(kWhite);
    Line(dc, 3, y, 4);
    Line(dc, w - 4, y, w - 5);
    Line(dc, w / 2 + 1, y, w / 2 + 2);
}

void KVLSpecPlotFrame::DrawSpectrogram(DrawContext* dc) {
    const int32_t w = GetSize().x;
    const int32_t h = GetSize().y;
    const int32_t shown = GetShownChannels();
    const Rect source{0, 0, w - 1, mRows - 1};
    if ((shown & 1) != 0 && mImages[0]) dc->CopyBits(mImages[0].get(), source, Point{0, 0}, false);
    if ((shown & 2) != 0 && mImages[1]) {
        dc->CopyBits(mImages[1].get(), source, Point{0, shown == 3 ? mRows + 2 : 0}, false);
    }
    DrawFrequencyLabels(dc);
    if (!mConfig->IsDisplayFlagSet(2)) return;
    // Marks are half a second of rows apart, with rowsPerSecond equal to the sample rate over
    // mBinCount: 48000 Hz and 2048 bins give a mark every 11.7 rows from the bottom.
    const double rowsPerSecond = 2.0 * GetSampleRate() / std::max(1, 2 * mBinCount);
    const int32_t lowerBase = h - 10;
    const int32_t upperBase = h - 10 - mRows - 2;
    // The loop ends after the first mark above the top; the cap ends it when the offset never
    // grows, as with a zero sample rate.
    for (int32_t k = 0; k < 100000; ++k) {
        const double offset = rowsPerSecond * 0.5 * k;
        if (mAnalysisChannel != 2) {
            const int32_t y = static_cast<int32_t>(lowerBase - offset - 1);
            DrawTimeMark(dc, y);
            if (y < 0) break;
        } else {
            const int32_t yl = static_cast<int32_t>(lowerBase - offset - 2);
            const int32_t yu = static_cast<int32_t>(upperBase - offset - 2);
            if (yl > upperBase) DrawTimeMark(dc, yl);
            DrawTimeMark(dc, yu);
            if (yu < 0) break;
        }
    }
}
