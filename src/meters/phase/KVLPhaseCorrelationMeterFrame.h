#pragma once
// The horizontal correlation meter: 117 columns for correlations from -1
// (left) to +1 (right). Every 4 ticks it adds the path of the correlation
// since the last redraw to a decaying histogram, smooths it across
// neighbouring columns and paints each column in its own palette colour,
// brighter the more often the correlation passed there, with a white marker
// at the level-gated average correlation.
//
// Threads: GUI thread only. The correlation values are read through the phase
// service's getters (atomics written by the audio side).
// Ownership: a frame of the tree; holds a reference on picture 5913 and its
// service client link; the core is not owned.
// Failures: construction throws the framework's exceptions when picture 5913
// cannot be made.

#include <array>
#include <cstdint>
#include <vector>

#include "framework/core/TimerClient.h"
#include "framework/gui/ColorSpec.h"
#include "framework/gui/PixMapDrawFrame.h"
#include "framework/gui/PluginUIRoot.h"
#include "meters/phase/KavrelPhaseService.h"
#include "product/services/KavrelServiceClient.h"

class Kavrel;

class KVLPhaseCorrelationMeterFrame : public PixMapDrawFrame,
                                      public TimerClient<KVLPhaseCorrelationMeterFrame>,
                                      public KavrelServiceClient<KavrelPhaseService> {
public:
    static constexpr int kColumns = 117;
    static constexpr int kShades = 50;
    static constexpr int kHeight = 6;
    static constexpr int kRedrawTicks = 4;

    KVLPhaseCorrelationMeterFrame(Kavrel* core, Frame* parent, int x, int y);

    void Draw(DrawContext* context, const Rect* area) override;

    // The column of a correlation: trunc((r + 1) x 58), clamped to 0..116.
    static int ColumnOf(float correlation);

    const std::vector<float>& GetHistogram() const { return mHistogram; }
    const std::vector<float>& GetSmoothed() const { return mSmoothed; }
    const HVWCanvas::ColorSpec& GetPaletteColor(int column, int shade) const {
        return mPalette[static_cast<size_t>(column) * kShades + static_cast<size_t>(shade)];
    }

private:
    void OnRedrawTimer() { Redraw(); }
    void AddTrail(float correlation);
    void Smooth();

    PixMapRef mSkin;
    std::vector<HVWCanvas::ColorSpec> mPalette;  // column-major: 50 shades per column
    std::vector<float> mHistogram;
    std::vector<float> mSmoothed;
    float mPreviousCorrelation;
};
