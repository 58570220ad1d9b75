#pragma once
// Where the phase and balance panel puts its widgets, in the coordinates of
// the panel (which equal those of its skin, picture 5200, drawn from (0, 0)).
// The picture paints its captions, wells and scales beside these places.

#include <cstdint>

namespace StereoAnalyzerLayout {

struct Place {
    int x, y;
};
struct Area {
    int x, y, width, height;
};

inline constexpr int kPanelWidth = 399;
inline constexpr int kPanelHeight = 369;

// Meters.
inline constexpr Place kBalanceMeter{14, 39};
inline constexpr Area kPhaseScope{9, 88, 200, 200};
inline constexpr Place kCorrelationMeter{245, 39};
inline constexpr Area kMidMeter{48, 331, 137, 7};
inline constexpr Area kSideMeter{48, 345, 137, 7};
inline constexpr Area kRatioMeter{236, 331, 137, 3};

// Alarm rows: value display, severity button, threshold field.
struct AlarmRow {
    Place value, severity, threshold;
};
inline constexpr AlarmRow kBalanceRow{{49, 61}, {100, 62}, {133, 61}};
inline constexpr AlarmRow kAverageRow{{245, 61}, {295, 62}, {329, 61}};
inline constexpr AlarmRow kInstantRow{{245, 80}, {295, 81}, {329, 80}};
inline constexpr AlarmRow kRatioRow{{234, 342}, {284, 343}, {318, 342}};
inline constexpr Place kAntiphaseSeverity{376, 12};
inline constexpr Area kAntiphaseLamp{267, 102, 72, 9};

// Settings.
inline constexpr Place kScopeButton{375, 125};
inline constexpr Place kPlotTypeField{284, 148};
inline constexpr Place kPlotStyleField{284, 165};
inline constexpr int kFieldTextWidth = 42;
inline constexpr Place kDensitySlider{284, 194};
inline constexpr Place kDecaySlider{284, 211};
inline constexpr Place kGainSlider{284, 228};
inline constexpr int kSliderWidth = 62;
inline constexpr int kSliderHeight = 11;
inline constexpr int kSliderTextX = 348;
inline constexpr int kSliderTextWidth = 28;
inline constexpr Place kAutoGainBox{284, 242};
inline constexpr Place kGateBox{334, 242};
inline constexpr Area kPicker{285, 269, 76, 9};
inline constexpr Area kSwatch{365, 269, 9, 9};

}  // namespace StereoAnalyzerLayout
