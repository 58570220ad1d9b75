#pragma once
// The key to the spectrogram's colours: per shown channel a bar through the
// channel's colour map from 0 dB (column 238) down to -100 dB (column 38),
// half a decibel per column, levels below the spectrogram floor in the
// floor's colour. Bar 0 (left, both, mix) at rows 8 to 12 in map 0, bar 1
// (right, both) at rows 14 to 18 in map 1. Reads everything when it draws;
// handles no mouse and no messages.
//
// Threads: GUI thread only.

#include "framework/gui/PixMapDrawFrame.h"

class KVLSpecConfig;
class KVLSpecPlotFrame;

class SpectrumColorLegendFrame : public PixMapDrawFrame {
public:
    static constexpr int kWidth = 278;
    static constexpr int kHeight = 40;

    SpectrumColorLegendFrame(KVLSpecPlotFrame* plot, KVLSpecConfig* config, Frame* parent, int x, int y, OGWorld* skin);

    void Draw(DrawContext* context, const Rect* area) override;

private:
    KVLSpecPlotFrame* mPlot;
    KVLSpecConfig* mConfig;
};
