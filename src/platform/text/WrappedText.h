#pragma once
// Word-wrapped text in a box, with word ellipsis: the lines are broken at spaces so that
// each fits the box's width; a word too wide for a line of its own is cut and ends in
// "...". Line feeds (LF, CR or CR LF) start new lines. Lines are left-aligned; line i
// has its baseline at box.top + i x the line height, starting at box.left. Nothing is
// clipped to the box: lines below its bottom are drawn too.
// Same threading rules as RasterFont.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/raster/Canvas.h"
#include "platform/text/RasterFont.h"

namespace Text {

std::vector<std::string> WrapLines(const RasterFont& font, std::string_view text, std::int32_t width);

void DrawWrappedText(Raster::Canvas& canvas, const RasterFont& font, const Raster::Box& box, std::string_view text,
                     Raster::Pixel colour);

}  // namespace Text
