#pragma once
// The palette and small drawing helpers shared by the pictures painted by
// code: one dark, low-glare look for every control, with severity colours
// blue, yellow and red.
//
// Threads: any (painting happens under the picture registry's lock).
#include <cstdint>
#include <string_view>

#include "platform/raster/Canvas.h"
#include "platform/raster/RasterTypes.h"

namespace Pictures {

using Raster::Box;
using Raster::Canvas;
using Raster::Pixel;

namespace Colour {
inline constexpr Pixel kPanel = 0x2B2E33;
inline constexpr Pixel kPanelEdge = 0x131517;
inline constexpr Pixel kPanelLight = 0x3A3E45;
inline constexpr Pixel kFieldFill = 0x24272B;
inline constexpr Pixel kFieldEdge = 0x4A5058;
inline constexpr Pixel kWell = 0x111315;
inline constexpr Pixel kWellEdge = 0x070809;
inline constexpr Pixel kText = 0xE4E7EB;
inline constexpr Pixel kTextDisabled = 0x6B7178;
inline constexpr Pixel kReadout = 0x9BE27A;
inline constexpr Pixel kReadoutDisabled = 0x56605A;
inline constexpr Pixel kThreshold = 0xF0C24A;
inline constexpr Pixel kThresholdDisabled = 0x6E6650;
inline constexpr Pixel kFaceTop = 0x50565E;
inline constexpr Pixel kFaceBottom = 0x3A3F46;
inline constexpr Pixel kPressedTop = 0x26292D;
inline constexpr Pixel kPressedBottom = 0x31353A;
inline constexpr Pixel kGlyph = 0xDCE0E4;
inline constexpr Pixel kGlyphDisabled = 0x5C6168;
inline constexpr Pixel kAccent = 0x49A8F0;
inline constexpr Pixel kLedOn = 0x5EE06A;
inline constexpr Pixel kLedOff = 0x2C3B2E;
// Severity looks 0 (none) to 3.
inline constexpr Pixel kSeverity[4] = {0x5A5F66, 0x2F7DE1, 0xE8C22A, 0xE0413A};
inline constexpr Pixel kSeverityDim[4] = {0x33363B, 0x1C3657, 0x564A1C, 0x55201E};
}  // namespace Colour

// Mixes a and b: amount 0 gives a, 255 gives b.
Pixel Mix(Pixel a, Pixel b, int amount);
// Vertical gradient from top to bottom colour over the box.
void FillGradient(Canvas& canvas, const Box& box, Pixel top, Pixel bottom);
// Light top-left and dark bottom-right one-pixel edges.
void Bevel(Canvas& canvas, const Box& box, Pixel light, Pixel dark);
// A push-button face, raised or pressed, with a dark outline.
void ButtonFace(Canvas& canvas, const Box& box, bool pressed);
// A recessed field: dark outline, darker inner top shadow, given fill.
void Well(Canvas& canvas, const Box& box, Pixel fill, Pixel edge);
// A solid triangle pointing left or right, centred in the box.
void Arrow(Canvas& canvas, const Box& box, bool pointsRight, Pixel colour);
// A solid triangle pointing up or down, tip at (x, y), half width h.
void ArrowVertical(Canvas& canvas, int x, int y, int h, bool pointsUp, Pixel colour);
// Text in the small (9 px) or normal (11 px) face, centred in the box.
void CentredText(Canvas& canvas, const Box& box, std::string_view text, Pixel colour, bool small);
// Text at a baseline, left-aligned; returns the width drawn.
int TextAt(Canvas& canvas, int x, int baseline, std::string_view text, Pixel colour, int pixelSize);
// A round lamp of the given colour with a highlight.
void Lamp(Canvas& canvas, const Box& box, Pixel colour, bool lit);

}  // namespace Pictures
