/*
 * Draws the phase scope on each timer-driven redraw. Draw reads the configuration and picks a draw
 * mode. It takes at most one full scope block from the service, scales it by the gain and passes
 * it to the XY, polar-point or polar-histogram routine. History is kept in generation-major arrays
 * of kBlockSize slots, with generation 0 newest. While capture is on, each draw moves every
 * generation one step older before the routine writes generation 0. The scope switch and the
 * configuration are kept in step through ShowScopeEnabled and OnScopeButton.
 */
#include "meters/phase/KavrelPhaseFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/audio/AudioMath.h"
#include "framework/audio/HandOffFlags.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/OGWorld.h"
#include "meters/phase/KVLPhaseConfig.h"
#include "meters/phase/PhaseScopeGeometry.h"
#include "product/core/Kavrel.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Blocks whose peak is below this are dropped when the low-level gate is on. The test is written
// as !(peak >= level), so a NaN peak is dropped too.
constexpr float kGateLevel = 0.001f;
constexpr float kClearedAngle = static_cast<float>(kPi / 2.0);  // the direction of a tangent of 1
// Each draw restarts every bin at this small positive value, so every bin below the bin count
// passes the > 0 test in DrawPolarHistogram. An empty bin's hold therefore releases toward almost
// zero instead of staying where it was.
constexpr float kAccumulatorStart = 1e-6f;
constexpr float kInnerRadius = 0.73f;
constexpr HVWCanvas::ColorSpec kBlack{0, 0, 0};
constexpr HVWCanvas::ColorSpec kGuideColor{32767, 32767, 32767};
// Indexed by density - 1, so the values run from the fewest bins (density 1) to the most (density
// 10).
constexpr int kBins[10] = {36, 40, 60, 72, 80, 120, 144, 180, 220, 360};

// Flat position in the generation-major arrays. For example, generation 2, point 5 gives 2 x 2048
// + 5 = 4101.
size_t Index(int generation, int i) {
    return static_cast<size_t>(generation) * KavrelPhaseFrame::kBlockSize + static_cast<size_t>(i);
}

// The value of a setting within 1..10, whatever the configuration holds.
int Within1To10(int value) { return std::clamp(value, 1, 10); }

// Leaves the pen at the end point, which the polar-line path relies on when it continues with
// LineTo.
void Line(DrawContext* context, int x0, int y0, int x1, int y1) {
    context->MoveTo(Point{x0, y0});
    context->LineTo(Point{x1, y1});
}

}  // namespace

// mConfig is null when there is no service or the service has no configuration yet. Every
// per-generation array is sized for the maximum of 10 generations x 2048 points, so any density or
// decay fits without reallocating.
KavrelPhaseFrame::KavrelPhaseFrame(Kavrel* core, Frame* parent, int x, int y, int width, int height, int32_t bitmapId,
                                   int sourceX, int sourceY)
    : PixMapDrawFrame(parent, x, y, width, height, sourceX, sourceY, nullptr, kOffscreen | kKeepOffscreen, 0),
      TimerClient<KavrelPhaseFrame>(core, this),
      MessageSubscriber<KavrelPhaseFrame>(core),
      KavrelServiceClient<KavrelPhaseService>(*core->GetServiceList()),
      mConfig(GetService() != nullptr ? GetService()->GetPhaseConfig() : nullptr),
      mBackground(parent->GetUIRoot(), bitmapId),
      mScopeController(),
      mFollowingConfig(false),
      mDrawMode(kPolarLines),
      mPlotColor{0, 65535, 0},
      mPoints(static_cast<size_t>(kGenerations) * kBlockSize, Point{0, 0}),
      mRadii(static_cast<size_t>(kGenerations) * kBlockSize, 0.0f),
      mAngles(static_cast<size_t>(kGenerations) * kBlockSize, kClearedAngle),
      mPolarPixels(static_cast<size_t>(kGenerations) * kBlockSize, PolarPixel(kClearedAngle, 0.0f)),
      mAngleHold(kMaxBins, -1.0f),
      mAngleAccumulator(kMaxBins, kAccumulatorStart),
      mZeroBlock(2 * static_cast<size_t>(kBlockSize), 0.0f),
      mFullBlocks() {
    // Space is reserved once for the block list that GetFullBlocks clears and refills on each
    // draw.
    mFullBlocks.reserve(8);
    SetPixMap(mBackground.GetWorld(), sourceX, sourceY, false);
    mScopeController = std::make_unique<BooleanController>(core, 0, 1, 0, 0);
    StartTimer(TimerManager::kPeriodic, kRedrawTicks, &KavrelPhaseFrame::OnRedrawTimer, 0);
    if (mConfig != nullptr) {
        // Subscription id 0 is the configuration and id 1 is the scope button; the destructor
        // drops only id 1 explicitly.
        Subscribe(mConfig->GetMsgClass(KVLPhaseConfig::kMsgClass), 0, &KavrelPhaseFrame::OnConfigMessage);
    }
    Subscribe(mScopeController->GetMsgClass(), 1, &KavrelPhaseFrame::OnScopeButton);
    // Runs after the button subscription, so the controller starts at the configuration's state.
    ShowScopeEnabled();
}

KavrelPhaseFrame::~KavrelPhaseFrame() {
    // The controller's class goes before the subscriber's entries are dropped.
    Unsubscribe(1);
}

// Out-of-range densities are clamped. For example, density 5 gives kBins[4] = 80, and densities 0
// and 15 give 36 and 360.
int KavrelPhaseFrame::BinsForDensity(int density) { return kBins[Within1To10(density) - 1]; }

void KavrelPhaseFrame::ShowScopeEnabled() {
    if (mConfig == nullptr) return;
    // Not quiet: attached buttons must show the state too, or their next
    // toggle would set the state the configuration already has.
    mFollowingConfig = true;
    mScopeController->SetValue(mConfig->GetPhaseScopeEnabled() ? 1 : 0);
    mFollowingConfig = false;
}

void KavrelPhaseFrame::OnConfigMessage(int32_t code) {
    if (code == FourCharCode("gain")) {
        // Also sent by a settings load, which announces no 'psEn': the switch follows here.
        ShowScopeEnabled();
        Redraw();
    } else if (code == FourCharCode("dens") || code == FourCharCode("decy")) {
        // Density and decay change how many points and generations Draw uses, so the stored
        // history goes back to its cleared values.
        ClearGenerations();
    } else if (code == FourCharCode("psEn")) {
        ShowScopeEnabled();
    }
}

void KavrelPhaseFrame::OnScopeButton(int32_t code) {
    // Only a user's change of the switch reaches the configuration; echoes from ShowScopeEnabled
    // are skipped.
    if (code != ControlMsg::kValueChanged || mFollowingConfig || mConfig == nullptr) return;
    mConfig->SetPhaseScopeEnabled(mScopeController->GetValue() != 0, true);
}

void KavrelPhaseFrame::HandleMouse(int code, Point /*local*/) {
    if (code != kMouseDown || mConfig == nullptr) return;
    // Cycles the plot type 0 → 1 → 2 → 0: XY, centred XY, then polar.
    mConfig->SetPlotType((mConfig->GetPlotType() + 1) % 3, true);
}

void KavrelPhaseFrame::ClearGenerations() {
    std::fill(mPoints.begin(), mPoints.end(), Point{0, 0});
    std::fill(mRadii.begin(), mRadii.end(), 0.0f);
    std::fill(mAngles.begin(), mAngles.end(), kClearedAngle);
    std::fill(mPolarPixels.begin(), mPolarPixels.end(), PolarPixel(kClearedAngle, 0.0f));
    std::fill(mAngleHold.begin(), mAngleHold.end(), -1.0f);
}

int KavrelPhaseFrame::PlotRadius() const {
    const Point size = GetSize();
    // For example, 200 x 160 gives 80 - 3 = 77, and 120 x 100 gives 50 - 1 = 49.
    return std::min(size.x, size.y) / 2 - (size.y > 150 ? 3 : 1);
}

// A polar point: silence on the rim, full scale at 0.27 of the radius from the centre.
// Points sit round the lower centre whatever the height; only the bars and lines
// rise to the higher centre in a small scope.
Point KavrelPhaseFrame::PolarPixel(float angle, float radius) const {
    const float r = static_cast<float>(PlotRadius());
    // With r = 77 and radius 0.5, distance = 77 - 77 x 0.5 x 0.73 ≈ 48.9 pixels from the centre.
    const float distance = r - r * radius * kInnerRadius;
    return Point{static_cast<int>(GetSize().x / 2 + std::cos(angle) * distance),
                 static_cast<int>(PolarPointsCentreY() - std::sin(angle) * distance)};
}

int KavrelPhaseFrame::PolarPointsCentreY() const { return GetSize().y / 2 + 14; }

int KavrelPhaseFrame::PolarCentreY() const {
    const int h = GetSize().y;
    // For example, h = 160 gives 94, and h = 100 gives 59.
    return h / 2 + (h >= 150 ? 14 : 9);
}

HVWCanvas::ColorSpec KavrelPhaseFrame::FadeColor(int generation, int generations) const {
    const double t = generations - generation;
    // With t = generations - generation, generation 0 gets factor 1 (full colour). With 10
    // generations, the oldest gets (1.1^0.1 - 1) / 0.1 ≈ 0.096.
    const double factor = (std::pow(1.1, t / generations) - 1.0) / (1.1 - 1.0);
    auto fade = [factor](std::uint16_t component) {
        // Only the low byte of each 16-bit component is scaled. Multiplying by 0x101 spreads it
        // back over 16 bits, so green 65535 at factor 1 stays 65535.
        const auto intensity = static_cast<std::uint16_t>((component & 0xFF) * factor);
        return static_cast<std::uint16_t>(std::min<std::uint16_t>(intensity, 255) * 0x101);
    };
    return HVWCanvas::ColorSpec{fade(mPlotColor.red), fade(mPlotColor.green), fade(mPlotColor.blue)};
}

void KavrelPhaseFrame::DrawXYGuides(DrawContext* context, const Rect& area, bool centred) {
    const Point size = GetSize();
    const int w = size.x;
    const int h = size.y;
    const int mx = w / 2;
    const int my = h / 2;
    context->SetForeColor(kBlack);
    // Only the update area is painted black, but the guide lines span the whole frame.
    context->FillRect(area);
    context->SetForeColor(kGuideColor);
    context->SetFont(1, kGuideColor);
    if (!centred) {
        Line(context, mx, 16, mx, h);
        context->MoveTo(Point{mx - 2, 12});
        context->DrawString("L");
        Line(context, 0, my, w - 16, my);
        context->MoveTo(Point{w - 10, my + 3});
        context->DrawString("R");
        Line(context, 0, 0, w, h);
        Line(context, 0, h, w, 0);
    } else {
        Line(context, mx, 0, mx, h);
        Line(context, 0, my, w, my);
        Line(context, 16, 16, w, h);
        context->MoveTo(Point{5, 10});
        context->DrawString("L");
        Line(context, 0, h, w - 16, 16);
        context->MoveTo(Point{w - 10, 10});
        context->DrawString("R");
    }
}

// Gated blocks are released. The oldest block that passes the gate is returned, and any other
// passing blocks stay full for later draws. The caller must have checked mConfig.
KavrelPhaseService::ScopeBlock* KavrelPhaseFrame::TakeBlock(bool enabled) {
    KavrelPhaseService* service = GetService();
    if (!enabled || service == nullptr || !service->GetFullBlocks(mFullBlocks)) return nullptr;
    const bool gate = mConfig->GetLowLevelGate();
    KavrelPhaseService::ScopeBlock* taken = nullptr;
    for (KavrelPhaseService::ScopeBlock* block : mFullBlocks) {
        if (gate && !(block->peak >= kGateLevel)) {
            block->flags.Release();
        } else if (taken == nullptr) {
            taken = block;
        }
    }
    return taken;
}

float KavrelPhaseFrame::ApplyGain(const KVLPhaseConfig& config, float* left, float* right, int n) {
    float g = 1.0f;
    if (config.GetAutoGain()) {
        float peak = 0.0f;
        // Auto gain scales the larger channel peak to 1; a peak of 0.25 gives g = 4. An all-zero
        // block keeps g = 1.
        for (int i = 0; i < n; ++i) peak = std::max(peak, std::max(std::fabs(left[i]), std::fabs(right[i])));
        g = peak > 0.0f ? 1.0f / peak : 1.0f;
    } else {
        const float gainDb = config.GetGainDb();
        // Manual gain is limited to 0..25 dB, and a non-finite setting counts as 0 dB.
        g = static_cast<float>(DBToLinear(std::isfinite(gainDb) ? std::clamp(gainDb, 0.0f, 25.0f) : 0.0f));
    }
    // A g that overflowed to infinity (from a subnormal peak) leaves the samples unscaled.
    if (g != 1.0f && std::isfinite(g)) {
        for (int i = 0; i < n; ++i) {
            left[i] *= g;
            right[i] *= g;
        }
    }
    return g;
}

void KavrelPhaseFrame::Draw(DrawContext* context, const Rect* area) {
    const Rect whole = GetLocalBounds();
    const Rect& update = area != nullptr ? *area : whole;
    // Without a configuration, the frame only paints black.
    if (mConfig == nullptr) {
        context->SetForeColor(kBlack);
        context->FillRect(update);
        return;
    }
    const bool enabled = mConfig->GetPhaseScopeEnabled();
    // With capture off, every full block is handed back unshown.
    if (!enabled && GetService() != nullptr && GetService()->GetFullBlocks(mFullBlocks)) {
        for (KavrelPhaseService::ScopeBlock* block : mFullBlocks) block->flags.Release();
    }

    const int plotType = std::clamp(mConfig->GetPlotType(), 0, 2);
    if (plotType < 2) {
        mDrawMode = mConfig->GetXYPlotStyle() == 0 ? kXYPoints : kXYLines;
    } else {
        const int style = mConfig->GetPolarPlotStyle();
        // Polar style 0 is points and 2 is lines; any other value is bars.
        mDrawMode = style == 0 ? kPolarPoints : (style == 2 ? kPolarLines : kPolarBars);
    }
    const int density = Within1To10(mConfig->GetPlotDensity());
    // n = 2048 / (11 - density). For example, density 10 gives 2048, density 5 gives 341, and
    // density 1 gives 204.
    const int n = PointsPerGeneration(density);
    const int generations = Within1To10(mConfig->GetPlotDecay());
    // The hold release for the histogram comes from the decay setting, at 0.2 per step.
    const float release = static_cast<float>(BallisticsCoefficient(generations * 0.2, 15.0));
    const int bins = BinsForDensity(density);

    if (plotType == 2) {
        PixMapDrawFrame::Draw(context, &update);
    } else {
        DrawXYGuides(context, update, plotType == 1);
    }

    // The taken block is scaled in place: it belongs to this side until released.
    KavrelPhaseService::ScopeBlock* block = TakeBlock(enabled);
    // The guard ties the release of the taken block to the end of Draw; without a block it holds
    // null.
    HandOffFlags::ReleaseGuard releaseBlock(block != nullptr ? &block->flags : nullptr);
    // Without a block, both channels point into the zero buffer, so the routines still write
    // silent points. Gain is never applied to this shared buffer.
    float* left = block != nullptr ? block->left.data() : mZeroBlock.data();
    float* right = block != nullptr ? block->right.data() : mZeroBlock.data() + kBlockSize;
    if (block != nullptr) ApplyGain(*mConfig, left, right, n);

    // Copies run from the oldest generation downward, so each generation moves before it is
    // overwritten. Only the first n points of each generation move. With capture off, the history
    // stays frozen.
    if (enabled) {
        for (int k = generations - 1; k >= 1; --k) {
            std::copy_n(mPoints.begin() + static_cast<std::ptrdiff_t>(Index(k - 1, 0)), n,
                        mPoints.begin() + static_cast<std::ptrdiff_t>(Index(k, 0)));
            std::copy_n(mRadii.begin() + static_cast<std::ptrdiff_t>(Index(k - 1, 0)), n,
                        mRadii.begin() + static_cast<std::ptrdiff_t>(Index(k, 0)));
            std::copy_n(mAngles.begin() + static_cast<std::ptrdiff_t>(Index(k - 1, 0)), n,
                        mAngles.begin() + static_cast<std::ptrdiff_t>(Index(k, 0)));
            std::copy_n(mPolarPixels.begin() + static_cast<std::ptrdiff_t>(Index(k - 1, 0)), n,
                        mPolarPixels.begin() + static_cast<std::ptrdiff_t>(Index(k, 0)));
        }
    }
    // Each histogram counts only this draw's block; only the holds carry over between draws.
    std::fill(mAngleAccumulator.begin(), mAngleAccumulator.end(), kAccumulatorStart);
    mPlotColor = mConfig->GetPhaseColor();

    switch (mDrawMode) {
        case kXYLines:
        case kXYPoints:
            DrawXY(context, enabled, plotType == 1, mDrawMode == kXYLines, left, right, n, generations);
            break;
        case kPolarPoints: DrawPolarPoints(context, enabled, left, right, n, generations); break;
        default: DrawPolarHistogram(context, enabled, mDrawMode == kPolarBars, left, right, n, bins, release); break;
    }
}

void KavrelPhaseFrame::DrawXY(DrawContext* context, bool enabled, bool centred, bool lines, const float* left,
                              const float* right, int n, int generations) {
    const Point size = GetSize();
    if (enabled) {
        for (int i = 0; i < n; ++i) {
            mPoints[Index(0, i)] = PhaseScope::TransformPoint(left[i], right[i], centred, size.x, size.y);
        }
    }
    // Drawn oldest first, so the brightest, newest generation ends on top.
    for (int k = generations - 1; k >= 0; --k) {
        context->SetForeColor(FadeColor(k, generations));
        const Point* points = &mPoints[Index(k, 0)];
        if (lines) {
            context->MoveTo(points[0]);
            for (int i = 1; i < n; ++i) context->LineTo(points[i]);
        } else {
            for (int i = 0; i < n; ++i) {
                // A move and a line to the same point plots one pixel.
                context->MoveTo(points[i]);
                context->LineTo(points[i]);
            }
        }
    }
}

void KavrelPhaseFrame::DrawPolarPoints(DrawContext* context, bool enabled, float* left, float* right, int n,
                                       int generations) {
    if (enabled) {
        for (int i = 0; i < n; ++i) {
            // The samples are clamped in place, so the block itself holds the clamped values until
            // it is released.
            left[i] = std::clamp(left[i], -1.0f, 1.0f);
            right[i] = std::clamp(right[i], -1.0f, 1.0f);
            // The level is the larger channel magnitude, so a sample at -0.9, 0.3 gets radius 0.9.
            const float radius = std::max(std::fabs(left[i]), std::fabs(right[i]));
            const float angle = PhaseScope::PolarAngle(PhaseScope::PolarTangent(left[i], right[i])).angle;
            mRadii[Index(0, i)] = radius;
            mAngles[Index(0, i)] = angle;
            // Older generations keep their pixels: each point is placed once.
            mPolarPixels[Index(0, i)] = PolarPixel(angle, radius);
        }
    }
    for (int k = generations - 1; k >= 0; --k) {
        context->SetForeColor(FadeColor(k, generations));
        const Point* points = &mPolarPixels[Index(k, 0)];
        for (int i = 0; i < n; ++i) {
            context->MoveTo(points[i]);
            context->LineTo(points[i]);
        }
    }
}

void KavrelPhaseFrame::DrawPolarHistogram(DrawContext* context, bool enabled, bool bars, float* left, float* right,
                                          int n, int bins, float release) {
    if (enabled) {
        float largest = 0.0f;
        for (int i = 0; i < n; ++i) {
            left[i] = std::clamp(left[i], -1.0f, 1.0f);
            right[i] = std::clamp(right[i], -1.0f, 1.0f);
            const float radius = std::max(std::fabs(left[i]), std::fabs(right[i]));
            const PhaseScope::PolarDirection direction =
                PhaseScope::PolarAngle(PhaseScope::PolarTangent(left[i], right[i]));
            mRadii[Index(0, i)] = radius;
            mAngles[Index(0, i)] = direction.angle;
            // Silent pairs add nothing. Every other pair adds its direction's weight times its
            // level to the bin of its angle.
            if (radius > 0.0f) {
                float& entry = mAngleAccumulator[static_cast<size_t>(PhaseScope::PolarBin(direction.angle, bins))];
                if (entry < 0.0f) entry = 0.0f;
                entry += direction.weight * radius;
                largest = std::max(largest, entry);
            }
        }
        // The fullest bin becomes 1 and the others scale with it.
        const float norm = largest > 0.0f ? 1.0f / largest : 1.0f;
        for (int b = 0; b < bins; ++b) {
            const float accumulated = mAngleAccumulator[static_cast<size_t>(b)];
            if (!(accumulated > 0.0f)) continue;
            const float entry = accumulated * norm;
            float& hold = mAngleHold[static_cast<size_t>(b)];
            // The hold rises at once and falls by the release factor. For example, hold 0.8, entry
            // 0.2 and release 0.1 give 0.8 - 0.6 x 0.1 = 0.74. A cleared hold of -1 always takes
            // the first entry.
            hold = entry > hold ? entry : hold + (entry - hold) * release;
        }
    }

    context->SetForeColor(mPlotColor);
    const double r = PlotRadius();
    const double r1 = r * kInnerRadius;
    const int cx = GetSize().x / 2;
    const int cy = PolarCentreY();
    // Bins from 1.25π to 1.75π lie below the centre and are skipped. With 36 bins, gapStart =
    // int(22.5) = 22 and gapEnd = int(31.5) = 31.
    const double step = 2.0 * kPi / bins;
    const int gapStart = static_cast<int>(1.25 * kPi / step);
    const int gapEnd = static_cast<int>(1.75 * kPi / step);
    auto rim = [&](double angle) {
        return Point{cx + static_cast<int>(std::cos(angle) * r), cy - static_cast<int>(std::sin(angle) * r)};
    };
    // Bin 0 points along angle 0, so its point lies on the horizontal through the centre, d0
    // inside the rim.
    const double d0 = std::max(mAngleHold[0], 0.0f) * r1;
    const Point p0{static_cast<int>(cx + (r - d0)), cy};
    context->MoveTo(p0);
    double previous = d0;
    bool pastGap = false;
    for (int b = 1; b < bins; ++b) {
        const double angle = b * step;
        const float hold = mAngleHold[static_cast<size_t>(b)];
        double d = previous;
        // A bin whose hold is still cleared (below 0) reuses the previous bin's depth.
        if (!(hold < 0.0f)) {
            d = hold * r1;
            previous = d;
        }
        const Point p{static_cast<int>(cx + std::cos(angle) * (r - d)),
                      static_cast<int>(cy - std::sin(angle) * (r - d))};
        if (bars) {
            // A bar runs inward from the rim to the held depth; holds near zero draw nothing.
            if (d > 0.001) {
                context->MoveTo(rim(angle));
                context->LineTo(p);
            }
            if (!pastGap && b >= gapStart) {
                pastGap = true;
                b = gapEnd;  // the loop's step makes it gap end + 1
            }
            continue;
        }
        // The line mode closes the path onto the rim at the gap's edges and resumes after it.
        if (!pastGap && b > gapStart) {
            pastGap = true;
            context->LineTo(rim(1.25 * kPi));
            context->MoveTo(rim(1.75 * kPi));
            b = gapEnd;
            continue;
        }
        context->LineTo(p);
    }
    // In bar mode, this draws bin 0's bar. In line mode, the path closes back to its start.
    if (bars) context->MoveTo(rim(0.0));
    context->LineTo(p0);
}
