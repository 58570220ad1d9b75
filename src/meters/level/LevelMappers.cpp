/*
 * Turns a level in dB below the top of the scale into a bar length in pixels. LogLevelMapper takes
 * the level's fraction of the range from the floor up to 0 and may bend it with a log curve.
 * PiecewiseLevelMapper interpolates between breakpoints, in fractions of the bar or in pixels. The
 * two factories build the fixed K-System and Digital PPM tables.
 */
#include "meters/level/LevelMappers.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "framework/audio/AudioMath.h"

// Worked example: level -30, floor -60, 200 pixels and curvature 100 give x = 30 / 60 = 0.5, so
// the bar is 100 pixels. A level below the floor always gives 0.
int LogLevelMapper::Map(float level, float floor, int pixels) {
    if (level < floor) return 0;
    // A floor of 0 or above leaves no range: everything at or above it is full.
    if (floor >= 0.0f) return pixels;
    double x = (static_cast<double>(level) - floor) / -static_cast<double>(floor);
    // Below 100 the curve reshapes the fraction; at 100 or more it stays on a straight line.
    if (mCurvature < 100.0) {
        x = LogScalePosition(static_cast<float>(x), static_cast<float>(mCurvature));
    }
    // This also sends a NaN from the curve to 0.
    if (!(x > 0.0)) return 0;
    if (x > 1.0) return pixels;
    return static_cast<int>(pixels * x);
}

PiecewiseLevelMapper::PiecewiseLevelMapper(std::vector<double> levels, std::vector<double> positions, bool normalised)
    : mNormalised(normalised), mLevels(std::move(levels)), mPositions(std::move(positions)) {
    // Both tables are cut to the shorter length, so every level has a position.
    const std::size_t n = std::min(mLevels.size(), mPositions.size());
    mLevels.resize(n);
    mPositions.resize(n);
}

int PiecewiseLevelMapper::Map(float level, float /*floor*/, int pixels) {
    double v = 0.0;
    // Later segments overwrite v, so the last segment whose start is at or below the level wins.
    // Below the first level v stays 0; above the last level the last segment is extended. Example
    // with the 275 table: -70 gives 20 after segment 0, then 10 + 10/20*25 = 22.5 after segment 1,
    // so the bar is 22 pixels.
    for (std::size_t i = 0; i + 1 < mLevels.size(); ++i) {
        if (level >= mLevels[i]) {
            v = (level - mLevels[i]) / (mLevels[i + 1] - mLevels[i]) * (mPositions[i + 1] - mPositions[i]) +
                mPositions[i];
        }
    }
    if (mNormalised) {
        v = std::clamp(v, 0.0, 1.0);
        return static_cast<int>(pixels * v);
    }
    // NaN falls to 0 here as well.
    if (!(v > 0.0)) return 0;
    if (v >= pixels) return pixels;
    return static_cast<int>(v);
}

// Bars of 275 and 581 pixels use tables in pixels; any other length uses the normalised table
// scaled to it.
std::unique_ptr<PiecewiseLevelMapper> MakeKSystemMapper(int barLength) {
    if (barLength == 275) {
        return std::make_unique<PiecewiseLevelMapper>(std::vector<double>{-90, -80, -60, 0},
                                                      std::vector<double>{0, 10, 35, 275}, false);
    }
    if (barLength == 581) {
        return std::make_unique<PiecewiseLevelMapper>(std::vector<double>{-90, -80, -60, 0},
                                                      std::vector<double>{0, 21, 101, 581}, false);
    }
    return std::make_unique<PiecewiseLevelMapper>(std::vector<double>{-100, -80, -60, 0},
                                                  std::vector<double>{0, 0.1, 0.251559251559252, 1.0}, true);
}

std::unique_ptr<PiecewiseLevelMapper> MakeDigitalPpmMapper() {
    // 0, 121, 363, 726, 1452, 2420, 3630 and 4810 parts of 4810.
    return std::make_unique<PiecewiseLevelMapper>(
        std::vector<double>{-70, -60, -50, -40, -30, -20, -10, 0},
        std::vector<double>{0, 0.025155925155925254, 0.07546777546777575, 0.1509355509355515, 0.301871101871103,
                            0.503118503118505, 0.7546777546777576, 1.0},
        true);
}
