#pragma once
// DefaultParameterHighlighter: corner marks in the host's automation colour laid over a
// frame that shows a highlighted parameter.
//
// Corner sets: 0 all four corners, 1 none, 2 top left, 3 top right, 4 bottom left,
// 5 bottom right, 6 the left side, 7 the right side, 8 the top, 9 the bottom; any other
// none. Each mark is two 3-pixel arms. GUI thread only.

#include <cstdint>

#include "framework/gui/ColorSpec.h"
#include "framework/gui/FrameOverlay.h"

class DefaultParameterHighlighter : public FrameOverlay {
public:
    DefaultParameterHighlighter(std::int32_t colourIndex, std::int32_t cornerSet)
        : mColourIndex(colourIndex), mCornerSet(cornerSet) {}
    void Draw(Frame* frame, DrawContext* context, const Rect* area) override;
    void GetColor(HVWCanvas::ColorSpec& out) override;
    // The host's colour indices: 0 red, 1 blue, 2 green, 3 yellow; any other black.
    static HVWCanvas::ColorSpec ColourOf(std::int32_t colourIndex);
    std::int32_t GetCornerSet() const { return mCornerSet; }

private:
    std::int32_t mColourIndex;
    std::int32_t mCornerSet;
};
