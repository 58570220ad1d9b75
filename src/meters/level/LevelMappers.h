#pragma once
// The mappings from a level to a bar length that the meter container gives its
// meters, one per meter type: a logarithmic curve (or a straight line) for the
// Log and Linear types, and breakpoint tables for the K-System and Digital PPM
// types. Levels are in dB relative to the top of the scale (0 = the top).
//
// Threads: any (the mappers are immutable after construction).

#include <memory>
#include <vector>

#include "framework/meters/DualLevelAudioMeter.h"

class LogLevelMapper : public DualLevelAudioMeter::Mapper {
public:
    // curvature 100 or more maps along a straight line.
    explicit LogLevelMapper(double curvature) : mCurvature(curvature) {}

    int Map(float level, float floor, int pixels) override;
    double GetCurvature() const { return mCurvature; }

private:
    double mCurvature;
};

class PiecewiseLevelMapper : public DualLevelAudioMeter::Mapper {
public:
    // levels ascending, one position per level: fractions of the bar length
    // when normalised, else pixels. The floor given to Map is not used.
    PiecewiseLevelMapper(std::vector<double> levels, std::vector<double> positions, bool normalised);

    int Map(float level, float floor, int pixels) override;
    bool IsNormalised() const { return mNormalised; }

private:
    bool mNormalised;
    std::vector<double> mLevels;
    std::vector<double> mPositions;
};

// The K-System table for a bar of that many pixels (275 and 581 have tables
// in pixels, any other length a normalised one).
std::unique_ptr<PiecewiseLevelMapper> MakeKSystemMapper(int barLength);
std::unique_ptr<PiecewiseLevelMapper> MakeDigitalPpmMapper();
