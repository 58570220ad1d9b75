#pragma once
// The phase scope (goniometer). Every 4 ticks it takes one block of 2048
// stereo samples from the phase service and shows it as chosen in the phase
// configuration: XY (right across, left up) or centred XY (turned by 45
// degrees) as points or lines with fading older generations, or polar (the
// direction of the stereo image on a half-circle, level inward from the rim)
// as fading points or as an angle histogram drawn as bars or a closed line
// with peak-hold release. A click cycles the plot type; the configuration's
// 'phMn' messages restyle it; a two-state controller switches the capture on
// (value 1) and off (value 0), and follows the configuration when it changes
// elsewhere (a settings load), so an attached button always toggles.
//
// Threads: GUI thread only. Scope blocks are taken over from the audio side
// through their HandOffFlags: read and scaled only while full, released when
// done.
// Ownership: a frame of the tree; owns its controller and holds a reference on
// its background picture; the core and the service are not owned.
// Failures: construction throws the framework's exceptions when the picture
// cannot be made.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/controls/GenericControl.h"
#include "framework/core/MessageSubscriber.h"
#include "framework/core/TimerClient.h"
#include "framework/gui/PixMapDrawFrame.h"
#include "framework/gui/PluginUIRoot.h"
#include "meters/phase/KavrelPhaseService.h"
#include "product/services/KavrelServiceClient.h"

class Kavrel;
class KVLPhaseConfig;

class KavrelPhaseFrame : public PixMapDrawFrame,
                         public TimerClient<KavrelPhaseFrame>,
                         public MessageSubscriber<KavrelPhaseFrame>,
                         public KavrelServiceClient<KavrelPhaseService> {
public:
    enum DrawMode : int32_t { kXYLines = 0, kXYPoints = 1, kPolarBars = 2, kPolarPoints = 3, kPolarLines = 4 };
    static constexpr int kGenerations = 10;
    static constexpr int kBlockSize = 2048;
    static constexpr int kMaxBins = 360;
    static constexpr int kRedrawTicks = 4;

    KavrelPhaseFrame(Kavrel* core, Frame* parent, int x, int y, int width, int height, int32_t bitmapId, int sourceX,
                     int sourceY);
    ~KavrelPhaseFrame() override;

    void Draw(DrawContext* context, const Rect* area) override;
    void HandleMouse(int code, Point local) override;

    // The scope switch: 1 capture on, 0 off. Panels attach their button to it.
    BooleanController* GetScopeController() const { return mScopeController.get(); }
    int32_t GetDrawMode() const { return mDrawMode; }
    // Points drawn per generation at a density 1..10.
    static int PointsPerGeneration(int density) { return kBlockSize / (11 - density); }
    // Histogram bins at a density 1..10.
    static int BinsForDensity(int density);
    const std::vector<float>& GetAngleHold() const { return mAngleHold; }

private:
    void OnRedrawTimer() { Redraw(); }
    void OnConfigMessage(int32_t code);
    void OnScopeButton(int32_t code);
    void ClearGenerations();
    void ShowScopeEnabled();

    void DrawXYGuides(DrawContext* context, const Rect& area, bool centred);
    KavrelPhaseService::ScopeBlock* TakeBlock(bool enabled);
    static float ApplyGain(const KVLPhaseConfig& config, float* left, float* right, int n);
    void DrawXY(DrawContext* context, bool enabled, bool centred, bool lines, const float* left, const float* right,
                int n, int generations);
    void DrawPolarPoints(DrawContext* context, bool enabled, float* left, float* right, int n, int generations);
    void DrawPolarHistogram(DrawContext* context, bool enabled, bool bars, float* left, float* right, int n, int bins,
                            float release);
    HVWCanvas::ColorSpec FadeColor(int generation, int generations) const;
    int PlotRadius() const;
    Point PolarPixel(float angle, float radius) const;
    // Where the polar plot is centred: for points, and for bars and lines.
    int PolarPointsCentreY() const;
    int PolarCentreY() const;

    KVLPhaseConfig* mConfig;
    PixMapRef mBackground;
    std::unique_ptr<BooleanController> mScopeController;
    bool mFollowingConfig;  // the controller is being set from the configuration
    int32_t mDrawMode;
    HVWCanvas::ColorSpec mPlotColor;
    std::vector<Point> mPoints;       // kGenerations x kBlockSize, newest first
    std::vector<float> mRadii;        // kGenerations x kBlockSize
    std::vector<float> mAngles;       // kGenerations x kBlockSize (angle of each pair)
    std::vector<Point> mPolarPixels;  // kGenerations x kBlockSize: where each polar point lies
    std::vector<float> mAngleHold;    // kMaxBins
    std::vector<float> mAngleAccumulator;
    std::vector<float> mZeroBlock;  // 2 x kBlockSize: the left and right of no block
    std::vector<KavrelPhaseService::ScopeBlock*> mFullBlocks;
};
