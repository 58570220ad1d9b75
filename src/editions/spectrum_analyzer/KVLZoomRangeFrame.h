#pragma once
// The strip under the spectrum plot (as wide as the plot and aligned with
// it) that shows and edits the current view's frequency zoom range: two
// handles at the lower and upper zoom frequency on the plot's full axis,
// drawn while the zoom is on. A press on a handle or beside the range moves
// that edge, and dragging follows the pointer; the edges stay at least 16
// columns apart and the upper one at or below half the sample rate. Every
// change goes to the configuration, whose 'frZm' redraws the strip.
//
// Threads: GUI thread only; a sample-rate change announced on another thread
// is read again at the next press or draw.

#include <atomic>
#include <cstdint>

#include "framework/core/MessageSubscriber.h"
#include "framework/gui/PixMapDrawFrame.h"

class Kavrel;
class KVLSpecConfig;
class KVLSpecPlotFrame;

class KVLZoomRangeFrame : public PixMapDrawFrame, public MessageSubscriber<KVLZoomRangeFrame> {
public:
    static constexpr int kHandleWidth = 8;
    static constexpr int kMinimumGap = 16;

    KVLZoomRangeFrame(Kavrel* core, KVLSpecPlotFrame* plot, KVLSpecConfig* config, Frame* parent, int x, int y,
                      int width, int height, OGWorld* skin);

    void Draw(DrawContext* context, const Rect* area) override;
    void HandleMouse(int code, Point local) override;

    int32_t GetDragMode() const { return mDragMode; }
    bool IsTracking() const { return mTracking; }
    // Columns of the lower and upper edge.
    int32_t LowerColumn();
    int32_t UpperColumn();

private:
    void OnCoreMessage(int32_t code);
    void OnConfigMessage(int32_t code);
    void MoveStep(int32_t x);
    float SampleRate();

    KVLSpecPlotFrame* mPlot;
    KVLSpecConfig* mConfig;
    OGWorld* mSkin;
    float mSampleRate;
    std::atomic<bool> mRatePending;
    bool mTracking;
    int32_t mDragMode;
    int32_t mPressX;
};
