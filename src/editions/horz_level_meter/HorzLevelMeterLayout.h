#pragma once
// Where the horizontal level meter's panel puts its widgets, in the panel's
// coordinates (which equal those of its skin, picture 5800, drawn from
// (0, 0)). The picture paints its captions and wells beside these places.

namespace HorzMeterLayout {

struct Place {
    int x, y;
};
struct Area {
    int x, y, width, height;
};

inline constexpr int kPanelWidth = 701;
inline constexpr int kPanelHeight = 163;

// The meter container, drawn from the skin at its own place.
inline constexpr Area kMeterContainer{9, 9, 688, 120};
// Mono only: covers the skin above the overload severity button.
inline constexpr Area kMonoFill{679, 7, 13, 2};

// The alarm rows: the left value display (stereo, mono), the right one,
// the severity button and the threshold field.
struct AlarmRow {
    int stereoLeftX, monoLeftX, rightX, severityX, thresholdX;
};
inline constexpr int kAlarmRowY = 140;
inline constexpr AlarmRow kHeadroomRow{241, 280, 280, 323, 351};
inline constexpr AlarmRow kFullScaleRow{523, 562, 562, 605, 633};

// The meter-type field: value text and its two arrows.
inline constexpr Place kMeterTypeField{12, 140};
inline constexpr int kMeterTypeTextWidth = 96;

}  // namespace HorzMeterLayout
