#pragma once
// Where the clip statistics panel puts its widgets, in the coordinates of
// the panel (which equal those of its skin, picture 5400): the seven
// statistic rows, the two section groups and the five settings fields. The
// picture paints its captions beside these places.

#include <cstdint>

#include "product/ValueNames.h"

namespace ClipStatsLayout {

struct StatisticRow {
    const char* left;   // channel 0's alarm
    const char* right;  // channel 1's alarm
    const char* group;  // both channels
    const char* caption;
    int y;
};

inline constexpr int kStatisticCount = 7;
// Clip incidents, longest clip run, clipped samples, over incidents, longest
// over run, overs, hidden clips.
inline constexpr StatisticRow kRows[kStatisticCount] = {
    {ValueNames::kClipIncidentsLeft, ValueNames::kClipIncidentsRight, ValueNames::kClipIncidentsGroup, "CLIP INCIDENTS",
     35},
    {ValueNames::kMaxClipRunLeft, ValueNames::kMaxClipRunRight, ValueNames::kMaxClipRunGroup, "MAX CLIP RUN", 53},
    {ValueNames::kClipsLeft, ValueNames::kClipsRight, ValueNames::kClipsGroup, "CLIPS", 71},
    {ValueNames::kOverIncidentsLeft, ValueNames::kOverIncidentsRight, ValueNames::kOverIncidentsGroup, "OVER INCIDENTS",
     162},
    {ValueNames::kConsecutiveOversLeft, ValueNames::kConsecutiveOversRight, ValueNames::kConsecutiveOversGroup,
     "MAX OVER RUN", 180},
    {ValueNames::kOversLeft, ValueNames::kOversRight, ValueNames::kOversGroup, "OVERS", 198},
    {ValueNames::kHiddenClipsLeft, ValueNames::kHiddenClipsRight, ValueNames::kHiddenClipsGroup, "INCIDENTS", 265},
};

// Row widgets (x of each column; bars at row y + 1, and y + 6 for the right
// channel in stereo).
inline constexpr int kBarX = 117;
inline constexpr int kLeftValueX = 227;
inline constexpr int kMonoValueX = 241;
inline constexpr int kRightValueX = 266;
inline constexpr int kSeverityX = 311;
inline constexpr int kThresholdX = 330;

// Section groups: severity selector and notification strip.
struct SectionGroup {
    const char* name;
    int severityX, severityY;
    int stripX, stripY;
};
inline constexpr SectionGroup kClipSection{ValueNames::kClipGroup, 378, 12, 165, 116};
inline constexpr SectionGroup kOverSection{ValueNames::kOverGroup, 378, 139, 165, 218};

// The five settings fields, by field number: hidden-clip level threshold,
// hidden-clip run length, clip threshold, clip sample length, threshold logic.
struct Field {
    int x, y;
    int textWidth;
};
inline constexpr int kFieldCount = 5;
inline constexpr Field kFields[kFieldCount] = {
    {296, 291, 42}, {116, 291, 42}, {294, 95, 58}, {117, 95, 58}, {201, 95, 66}};

}  // namespace ClipStatsLayout
