#pragma once
// The dB scale beside the level meters: ticks and labels at the positions the
// panel's first meter gives the levels, so scale and bars always agree. Log
// and Linear types get computed ticks every 3 dB (labels every 6 dB where
// they do not crowd), the K-System and Digital PPM types fixed tick tables.
// Ticks on both long edges in stereo, on the left (top) edge only in mono.
//
// Threads: GUI thread only.
// Ownership: a frame of the tree; the meter, the configuration and the core
// are not owned (the meter container owns them or outlives the scale).

#include <cstdint>

#include "framework/core/MessageSubscriber.h"
#include "framework/gui/ColorSpec.h"
#include "framework/gui/PixMapDrawFrame.h"

class DualLevelAudioMeter;
class Kavrel;
class KVLLevelMeterConfig;

class MeterScaleFrame : public PixMapDrawFrame, public MessageSubscriber<MeterScaleFrame> {
public:
    // One entry of a fixed tick table; a negative length ends the table.
    struct Tick {
        float level;  // dB relative to the zero reference
        std::int32_t labelled;
        std::int32_t length;
    };

    MeterScaleFrame(Kavrel* core, KVLLevelMeterConfig* config, Frame* parent, int x, int y, int width, int height,
                    int sourceX, int sourceY, OGWorld* pixmap, unsigned flags);

    void Draw(DrawContext* context, const Rect* area) override;

    void SetMeter(DualLevelAudioMeter* meter) { mMeter = meter; }
    void SetTextColor(const HVWCanvas::ColorSpec& colour) { mTextColor = colour; }
    void SetTickColor(const HVWCanvas::ColorSpec& colour) { mTickColor = colour; }
    bool IsVertical() const { return mVertical; }

    // The tick table of a meter type 2..5; null for the computed types.
    static const Tick* GetTickTable(std::int32_t meterType);
    // "%+.0f" of the level, " 0" for 0.
    static void FormatLabel(float level, char (&out)[16]);

private:
    // Distance of a level (relative to the top) from the top or the right end.
    int PositionOf(float level) const;
    void DrawTick(DrawContext* context, int p, int length, bool stereo);
    void DrawLabel(DrawContext* context, float level, int p);

    DualLevelAudioMeter* mMeter;
    KVLLevelMeterConfig* mConfig;
    Kavrel* mCore;
    HVWCanvas::ColorSpec mTextColor;
    HVWCanvas::ColorSpec mTickColor;
    bool mVertical;
};
