#pragma once
// Where the vertical level meter panel puts its widgets, in the coordinates
// of the panel (which equal those of its skin, picture 5300): the meter
// container, the two alarm rows, the nineteen settings fields, the six check
// boxes, the weighting buttons, the colour swatches and the colour picker.
// The picture paints its captions beside these places.

namespace VerticalMeterLayout {

inline constexpr int kWidth = 321;
inline constexpr int kHeight = 548;

// Which meter types leave a control locked: none, the K-System types and the
// Digital PPM (2 to 5), or the Digital PPM only (5).
enum class Lock { kNone, kKSystemAndPpm, kPpmOnly };

// A settings field: its number, place, text width, the id of its step-up
// button (the step-down button is the next id) and whether text can be typed.
struct Field {
    int field;
    int x, y;
    int textWidth;
    int upId;
    bool editable;
    Lock lock;
};
inline constexpr int kFieldCount = 19;
// In creation order.
inline constexpr Field kFields[kFieldCount] = {
    {2, 188, 16, 96, 4, false, Lock::kNone},
    {0, 205, 42, 62, 0, false, Lock::kKSystemAndPpm},
    {1, 205, 57, 62, 2, false, Lock::kKSystemAndPpm},
    {3, 242, 107, 42, 6, true, Lock::kKSystemAndPpm},
    {4, 172, 141, 42, 8, true, Lock::kKSystemAndPpm},
    {6, 243, 141, 42, 12, true, Lock::kKSystemAndPpm},
    {5, 172, 158, 42, 10, true, Lock::kKSystemAndPpm},
    {7, 243, 158, 42, 14, true, Lock::kKSystemAndPpm},
    {8, 242, 93, 42, 16, true, Lock::kKSystemAndPpm},
    {9, 242, 79, 42, 18, true, Lock::kKSystemAndPpm},
    {10, 242, 181, 42, 25, true, Lock::kKSystemAndPpm},
    {11, 242, 196, 42, 27, true, Lock::kKSystemAndPpm},
    {14, 242, 216, 42, 34, true, Lock::kPpmOnly},
    {15, 242, 230, 42, 36, true, Lock::kKSystemAndPpm},
    {16, 242, 269, 42, 39, true, Lock::kKSystemAndPpm},
    {12, 242, 284, 42, 29, true, Lock::kKSystemAndPpm},
    {13, 242, 299, 42, 31, true, Lock::kKSystemAndPpm},
    {17, 242, 349, 42, 42, true, Lock::kPpmOnly},
    {18, 242, 363, 42, 44, true, Lock::kKSystemAndPpm},
};
// A field's width on screen: the text, then the down and up arrows.
inline constexpr int FieldWidth(const Field& f) { return f.textWidth + 19; }

// The check boxes (10 x 10): control id and place.
struct Box {
    int id;
    int x, y;
    Lock lock;
};
inline constexpr int kBoxCount = 6;
// Peak hold, peak/RMS parity, RMS hold, 20 kHz low-pass, show peak, show RMS.
inline constexpr Box kBoxes[kBoxCount] = {
    {33, 178, 223, Lock::kPpmOnly},       {38, 262, 250, Lock::kKSystemAndPpm}, {41, 178, 356, Lock::kPpmOnly},
    {46, 242, 314, Lock::kKSystemAndPpm}, {47, 178, 189, Lock::kKSystemAndPpm}, {48, 178, 291, Lock::kKSystemAndPpm},
};

// Weighting buttons 0 none, 1 A, 2 B, 3 C, 12 pixels high at y 328. The on
// image lies at (x - 177, 580), the disabled image at (x - 241, 580).
inline constexpr int kWeightingY = 328;
inline constexpr int kWeightingHeight = 12;
inline constexpr int kWeightingX[4] = {242, 257, 273, 289};
inline constexpr int kWeightingWidth[4] = {13, 14, 14, 14};
inline constexpr int kWeightingImageY = 580;
inline constexpr int kWeightingOnShift = 177;
inline constexpr int kWeightingDisabledShift = 241;

// Colour swatches 8 x 8, by colour entry: normal, caution, warning, over,
// sub level, sub hold.
struct Place {
    int x, y;
};
inline constexpr int kSwatchSize = 8;
inline constexpr Place kSwatches[6] = {{176, 399}, {176, 412}, {225, 399}, {225, 412}, {298, 399}, {298, 412}};

// The colour picker: hover image at its own place, normal image below the panel.
inline constexpr int kPickerX = 138;
inline constexpr int kPickerY = 430;
inline constexpr int kPickerWidth = 174;
inline constexpr int kPickerHeight = 14;
inline constexpr int kPickerNormalX = 133;
inline constexpr int kPickerNormalY = 576;

// The meter container and its source in the skin.
inline constexpr int kContainerX = 9;
inline constexpr int kContainerY = 6;
inline constexpr int kContainerWidth = 120;
inline constexpr int kContainerHeight = 530;

// Alarm rows: headroom and full-scale samples.
inline constexpr int kHeadroomRowY = 479;
inline constexpr int kFullScaleRowY = 521;
inline constexpr int kLeftValueX = 143;
inline constexpr int kMonoValueX = 182;
inline constexpr int kRightValueX = 182;
inline constexpr int kSeverityX = 225;
inline constexpr int kThresholdX = 253;

}  // namespace VerticalMeterLayout
