/*
 * Builds the spectrogram colour-map picture from five sample colours per map, each picture row
 * being a linear blend of the two samples whose rows in kSampleRows bracket it. Paint writes map m
 * as a two-pixel strip at columns 2m and 2m + 1, one pixel per row over kHeight rows, the column
 * LoadSpectrogramColorMaps reads back as 2 * m. Register makes Paint the painter of the kWidth by
 * kHeight picture kPictureId.
 */
#include "spectrum/plot/SpectrogramColorMaps.h"

#include <cmath>

namespace SpectrogramColorMaps {

// The table is built on the first call and shared by every later one.
const std::array<std::array<Rgb, 5>, kMapCount>& SampleColors() {
    static const std::array<std::array<Rgb, 5>, kMapCount> kSamples = {{
        {{{255, 255, 255}, {47, 175, 255}, {0, 84, 152}, {0, 39, 71}, {0, 2, 2}}},
        {{{255, 255, 255}, {255, 78, 47}, {152, 2, 0}, {70, 2, 0}, {0, 0, 0}}},
        {{{255, 0, 0}, {254, 253, 0}, {0, 255, 0}, {18, 0, 190}, {0, 0, 0}}},
        {{{252, 253, 252}, {209, 208, 209}, {142, 142, 141}, {67, 67, 67}, {0, 0, 0}}},
        {{{255, 0, 0}, {255, 183, 0}, {254, 254, 2}, {144, 0, 145}, {0, 0, 0}}},
        {{{255, 255, 255}, {245, 206, 162}, {192, 119, 37}, {134, 68, 2}, {68, 40, 2}}},
        {{{207, 243, 255}, {137, 162, 170}, {58, 69, 74}, {28, 33, 34}, {0, 0, 0}}},
        {{{255, 235, 0}, {234, 123, 21}, {57, 18, 108}, {13, 0, 67}, {0, 0, 0}}},
        {{{249, 255, 255}, {0, 45, 255}, {0, 0, 145}, {0, 0, 68}, {0, 0, 0}}},
        {{{144, 0, 0}, {255, 227, 0}, {174, 175, 114}, {102, 101, 192}, {0, 0, 89}}},
        {{{253, 253, 255}, {85, 184, 228}, {255, 196, 0}, {146, 78, 2}, {0, 0, 0}}},
        {{{255, 255, 255}, {255, 255, 0}, {255, 97, 4}, {168, 0, 2}, {0, 0, 0}}},
        {{{255, 255, 255}, {0, 255, 22}, {0, 255, 233}, {15, 105, 227}, {0, 0, 0}}},
        {{{0, 0, 0}, {118, 118, 118}, {183, 183, 183}, {224, 225, 225}, {253, 253, 252}}},
        {{{255, 255, 255}, {0, 255, 98}, {255, 0, 0}, {129, 107, 0}, {4, 0, 0}}},
        {{{98, 0, 0}, {255, 91, 0}, {114, 255, 172}, {0, 180, 233}, {0, 4, 150}}},
    }};
    return kSamples;
}

namespace {

std::uint8_t Mix(std::uint8_t a, std::uint8_t b, double t) {
    // Rounds halves away from zero: 0 to 255 at t = 0.5 gives 127.5, stored as 128.
    return static_cast<std::uint8_t>(std::lround(a + (static_cast<double>(b) - a) * t));
}

Raster::Pixel ColorAt(const std::array<Rgb, 5>& samples, std::int32_t row) {
    std::size_t s = 0;
    while (s + 2 < kSampleRows.size() && row > kSampleRows[s + 1]) ++s;
    const double t = static_cast<double>(row - kSampleRows[s]) / (kSampleRows[s + 1] - kSampleRows[s]);
    const Rgb& a = samples[s];
    const Rgb& b = samples[s + 1];
    return Raster::MakePixel(Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t));
}

}  // namespace

void Paint(Raster::Canvas& canvas) {
    const auto& samples = SampleColors();
    for (std::int32_t m = 0; m < kMapCount; ++m) {
        for (std::int32_t row = 0; row < kHeight; ++row) {
            const Raster::Pixel p = ColorAt(samples[static_cast<std::size_t>(m)], row);
            canvas.FillBox(Raster::Box{2 * m, row, 2 * m + 2, row + 1}, p);
        }
    }
}

void Register(Raster::PictureRegistry& registry) { registry.Register(kPictureId, kWidth, kHeight, &Paint); }

}  // namespace SpectrogramColorMaps
