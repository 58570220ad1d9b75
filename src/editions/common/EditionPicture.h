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

// The guides of a phase scope's polar view, painted into its field (which the
// caller has filled): the rim of the given radius round the point centreBelow
// pixels under the field's centre (where the scope centres its bars and
// lines), the ring where a full-scale signal lands (0.27 of the radius) with
// three rings between, rays to the directions of the stereo image every 45
// degrees (the right channel alone at 0, mono at 90, the left channel alone
// at 180), a frame round the field and the letters R, M and L at the rim. What
// runs past the field is cut off.
struct PolarGuideColours {
    Raster::Pixel axis;   // rim, frame and the rays at 0, 90 and 180 degrees
    Raster::Pixel grid;   // the rings and the rays between
    Raster::Pixel label;  // the letters
};
void PolarScopeGuides(Raster::Canvas& canvas, const Raster::Box& field, int centreBelow, int radius,
                      const PolarGuideColours& colours);

// The pure colour of hue h (0 up to 6: red, yellow, green, cyan, blue,
// magenta, back to red), each channel from 0 to 1.
struct HueChannels {
    double r;
    double g;
    double b;
};
HueChannels Hue(double h);

}  // namespace EditionPicture
