/*
 * Draws the spectrogram colour key over its skin piece, one colour bar per shown channel. The
 * colours come from the plot's colour maps and the channel and floor from the config, both read on
 * every draw.
 */
#include "editions/spectrum_analyzer/SpectrumColorLegendFrame.h"

#include <algorithm>

#include "framework/gui/DrawContext.h"
#include "spectrum/KVLSpecConfig.h"
#include "spectrum/plot/KVLSpecPlotFrame.h"

// The skin source (35, 432) is the picture's colour-legend background, so the dB ticks and labels
// come from the skin.
SpectrumColorLegendFrame::SpectrumColorLegendFrame(KVLSpecPlotFrame* plot, KVLSpecConfig* config, Frame* parent, int x,
                                                   int y, OGWorld* skin)
    : PixMapDrawFrame(parent, x, y, kWidth, kHeight, 35, 432, skin, 0, 0), mPlot(plot), mConfig(config) {}

void SpectrumColorLegendFrame::Draw(DrawContext* context, const Rect* area) {
    PixMapDrawFrame::Draw(context, area);
    if (context == nullptr || mPlot == nullptr || mConfig == nullptr) return;
    const int32_t channel = mConfig->GetAnalysisChannel();
    const float floor = mConfig->GetSpecFloor();
    // Channel 0 is left, 1 right, 2 both and 3 mix. Bar 0 shows for left, both and mix, and bar 1
    // shows for right and both.
    const bool bars[2] = {channel == 0 || channel == 2 || channel == 3, channel == 1 || channel == 2};
    const int top[2] = {8, 14};
    for (int bar = 0; bar < 2; ++bar) {
        if (!bars[bar]) continue;
        for (int i = 0; i <= 200; ++i) {
            // Column i stands for -0.5 i dB, so i = 200 is -100 dB. With a floor of -80 dB, every
            // i from 160 up takes the floor's colour.
            const float level = std::max(-0.5f * static_cast<float>(i), floor);
            context->SetForeColor(mPlot->GetColorMapEntry(bar, KVLSpecPlotFrame::LevelToColorIndex(level)));
            context->MoveTo(Point{238 - i, top[bar]});
            context->LineTo(Point{238 - i, top[bar] + 4});
        }
    }
}
