#pragma once
// The spectrogram's colour-map chooser: per channel a column of the 16 colour
// map previews (painted in the panel's skin); white marks beside the chosen
// row. A press inside a column and dragging choose the map of both channels,
// or, with Shift (always in a mono configuration), of the pressed channel
// only. The choice goes to the configuration, whose 'cmap' redraws the frame.
//
// Threads: GUI thread only.

#include <cstdint>
#include <vector>

#include "framework/core/MessageSubscriber.h"
#include "framework/gui/PixMapDrawFrame.h"
#include "framework/gui/Rect.h"

class Kavrel;
class KVLSpecConfig;

class KVLSpectrogramColorFrame : public PixMapDrawFrame, public MessageSubscriber<KVLSpectrogramColorFrame> {
public:
    KVLSpectrogramColorFrame(Kavrel* core, KVLSpecConfig* config, Frame* parent, int x, int y, int width, int height,
                             OGWorld* skin);

    void Draw(DrawContext* context, const Rect* area) override;
    void HandleMouse(int code, Point local) override;

    int32_t AreaAt(int32_t x, int32_t y) const;
    int32_t ColorIndexAt(int32_t area, int32_t x, int32_t y) const;
    void GetMarkerRects(int32_t area, Rect& left, Rect& right) const;
    int32_t GetTrackedArea() const { return mTrackedArea; }

private:
    void OnConfigMessage(int32_t code);
    void MoveStep(int32_t x, int32_t y);
    bool IsMono() const;

    KVLSpecConfig* mConfig;
    Kavrel* mCore;
    OGWorld* mSkin;
    std::vector<Rect> mAreas;
    int32_t mTrackedArea;
    bool mSingleChannel;
};
