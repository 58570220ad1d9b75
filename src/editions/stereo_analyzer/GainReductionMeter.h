#pragma once
// The mirrored bar meter: values lie at or below 0 dB, the bar grows from the
// 0 dB end toward the level, the shown value rises no faster than the fall
// rate, and the hold keeps the lowest value.
//
// Threads: GUI thread only.
// Ownership: a frame of the tree.

#include "editions/stereo_analyzer/AudioMeter.h"

class GainReductionMeter : public AudioMeter {
public:
    GainReductionMeter(Frame* parent, int x, int y, int width, int height, unsigned frameFlags, int id);

    // Stores the level (-200 .. 0 dB) and redraws.
    void SetValue(float dB) override;
    float Ballistics(float target, uint32_t now) override;
    void UpdateHold(uint32_t now) override;
    void DrawBar(DrawContext* context, float level, int32_t levelPixels, int32_t holdPixels) override;
};
