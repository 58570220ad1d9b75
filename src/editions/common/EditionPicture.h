#pragma once
// Painting helpers shared by the editions' skin pictures: captions in the
// small face aligned at a point, the raised sections the panels group their
// controls in, the header strip above every editor, and the hue ramp of the
// colour pickers' fields.
//
// Threads: any (painting happens under the picture registry's lock).

#include <string_view>

#include "framework/pictures/PictureStyle.h"
#include "platform/raster/Canvas.h"
#include "platform/raster/RasterTypes.h"

namespace EditionPicture {

// The pictures paint with the common palette and drawing helpers too.
using namespace Pictures;
using namespace Pictures::Colour;

// The colour of the captions beside and over the controls.
inline constexpr Raster::Pixel kCaption = 0xB9C0C8;

// The width of a caption in the small face.
int CaptionWidth(std::string_view text);
// A caption in the small face on a baseline, ending at right or centred on centre.
void RightText(Raster::Canvas& canvas, int right, int baseline, std::string_view text, Raster::Pixel colour = kCaption);
void CentreText(Raster::Canvas& canvas, int centre, int baseline, std::string_view text,
                Raster::Pixel colour = kCaption);

// A raised section: light fill, dark outline and a highlight under the top
// edge; a title, when given, in the normal face titleInset from the left.
void Section(Raster::Canvas& canvas, const Raster::Box& box, std::string_view title = {}, int titleInset = 8);

// The header strip whose top is y, width wide: a gradient with a dark bottom
// line, the maker's name and the edition's.
void HeaderStrip(Raster::Canvas& canvas, int y, int width, std::string_view editionName);

// The pure colour of hue h (0 up to 6: red, yellow, green, cyan, blue,
// magenta, back to red), each channel from 0 to 1.
struct HueChannels {
    double r;
    double g;
    double b;
};
HueChannels Hue(double h);

}  // namespace EditionPicture
