#pragma once
// Where the multimeter panel puts its widgets, in the coordinates of the
// panel (which equal those of its skin, picture 5420): the level meters, the
// spectrum plot, the clip statistics section and, with two channels, the
// stereo analyser section, with the alarm rows, value fields, import buttons
// and switches beside them. The picture paints its captions around these
// places.

#include <cstdint>

#include "product/TextConvertor.h"
#include "product/ValueNames.h"

namespace MultimeterLayout {

inline constexpr int kWidth = 419;
inline constexpr int kStereoHeight = 490;
inline constexpr int kMonoHeight = 360;

struct Area {
    int x, y, width, height;
};

inline constexpr Area kMeterContainer{289, 25, 120, 324};
// Covers the meter container's channel gap mark in the one-channel layout.
inline constexpr Area kMonoFill{287, 27, 2, 9};
inline constexpr Area kSpecPlot{10, 90, 269, 120};
inline constexpr Area kPhaseScope{289, 360, 120, 120};
inline constexpr int kSpecPlotFlags = 256;
inline constexpr int kCorrelationX = 94, kCorrelationY = 444;
inline constexpr int kBalanceX = 58, kBalanceY = 390;

// Control ids of the panel's control container.
enum ControlId : int32_t {
    kMeterTypeUp = 0,
    kMeterTypeDown = 1,
    kClipThresholdUp = 2,
    kClipThresholdDown = 3,
    kClipSampleLenUp = 4,
    kClipSampleLenDown = 5,
    kClipLogicUp = 6,
    kClipLogicDown = 7,
    kSpecImport = 8,
    kLevelImport = 9,
    kPhaseImport = 10,
    kClipStatsImport = 11,
};

struct ImportButton {
    int x, y;
    int32_t id;
    int32_t imageSet;
    bool stereoOnly;
};
// In construction order.
inline constexpr ImportButton kImports[4] = {
    {264, 75, kSpecImport, 1, false},
    {264, 12, kLevelImport, 0, false},
    {264, 221, kClipStatsImport, 0, false},
    {273, 362, kPhaseImport, 0, true},
};

// The four value fields, by field index: meter type, clip threshold, clip
// sample length, clip threshold logic.
struct ValueField {
    int x, y;
    int textWidth;
    int32_t upId, downId;
    bool editable;
};
inline constexpr int kFieldCount = 4;
inline constexpr ValueField kFields[kFieldCount] = {
    {288, 9, 102, kMeterTypeUp, kMeterTypeDown, false},
    {194, 245, 58, kClipThresholdUp, kClipThresholdDown, true},
    {17, 245, 58, kClipSampleLenUp, kClipSampleLenDown, true},
    {101, 245, 66, kClipLogicUp, kClipLogicDown, false},
};

// Switches on picture 2000 (11 x 11): position, first state image, step.
struct Switch {
    int x, y;
    int imageX, imageY;
    int stepX;
};
inline constexpr Switch kHoldSwitch{247, 75, 32, 241, 13};
inline constexpr Switch kScopeSwitch{275, 471, 2, 241, 14};

// Alarm rows of a two-channel value: left display at kLeftX (kMonoLeftX with
// one channel), right display at kRightX, threshold at kThresholdX, severity
// at kSeverityX on row y'.
inline constexpr int kLeftX = 111;
inline constexpr int kMonoLeftX = 125;
inline constexpr int kRightX = 150;
inline constexpr int kThresholdX = 215;
inline constexpr int kSeverityX = 197;
// One-value rows.
inline constexpr int kSingleValueX = 83;
inline constexpr int kSingleThresholdX = 167;
inline constexpr int kSingleSeverityX = 134;

enum class Convertor { kInt, kHeadroom, kCorrelation, kBalanceLevel };

inline const KVLTextConvertor& ConvertorOf(Convertor convertor) {
    switch (convertor) {
        case Convertor::kHeadroom: return KVLHeadroomConvertor::Instance();
        case Convertor::kCorrelation: return KVLCorrConvertor::Instance();
        case Convertor::kBalanceLevel: return KVLBalanceLevelConvertor::Instance();
        default: return KVLIntConvertor::Instance();
    }
}

struct AlarmRow {
    const char* left;   // the one name of a one-value row
    const char* right;  // null in a one-value row
    const char* group;  // null in a one-value row
    const char* caption;
    int y;
    int severityY;
    Convertor convertor;
    int32_t decimals;
    float step;
};
// The stereo analyser's rows (one value each, stereo only).
inline constexpr AlarmRow kStereoRows[2] = {
    {ValueNames::kCorrelationAvg, nullptr, nullptr, "AVERAGE", 463, 463, Convertor::kCorrelation, 0, 5.0f},
    {ValueNames::kBalanceLevel, nullptr, nullptr, "PEAK", 410, 410, Convertor::kBalanceLevel, 1, 0.1f},
};
// The level meter's and clip statistics' rows, in construction order.
inline constexpr int kChannelRowCount = 6;
inline constexpr AlarmRow kChannelRows[kChannelRowCount] = {
    {ValueNames::kLevFullScaleSamL, ValueNames::kLevFullScaleSamR, ValueNames::kLevFullScaleSamGroup, "FULL SCALE", 47,
     47, Convertor::kInt, 0, 1.0f},
    {ValueNames::kLevHeadroomL, ValueNames::kLevHeadroomR, ValueNames::kLevHeadroomGroup, "HEADROOM", 32, 32,
     Convertor::kHeadroom, 2, 1.0f},
    {ValueNames::kClipIncidentsLeft, ValueNames::kClipIncidentsRight, ValueNames::kClipIncidentsGroup, "INCIDENTS", 273,
     274, Convertor::kInt, 0, 1.0f},
    {ValueNames::kClipsLeft, ValueNames::kClipsRight, ValueNames::kClipsGroup, "CLIPS", 303, 304, Convertor::kInt, 0,
     1.0f},
    {ValueNames::kMaxClipRunLeft, ValueNames::kMaxClipRunRight, ValueNames::kMaxClipRunGroup, "MAX RUN", 288, 289,
     Convertor::kInt, 0, 1.0f},
    {ValueNames::kHiddenClipsLeft, ValueNames::kHiddenClipsRight, ValueNames::kHiddenClipsGroup, "HIDDEN CLIPS", 332,
     333, Convertor::kInt, 0, 1.0f},
};

}  // namespace MultimeterLayout
