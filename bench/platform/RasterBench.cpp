// Costs of the drawing primitives an editor update leans on: fills, the spectrogram's
// self-scroll, masked sprite copies and text.

#include <benchmark/benchmark.h>

#include "platform/raster/Canvas.h"
#include "platform/text/RasterFont.h"

namespace {

// Each iteration fills the whole square surface, and the items counted are its pixels, so the time
// per item is the cost of one filled pixel: 4096 pixels per fill at 64 and 262144 at 512.
void BM_FillBox(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Raster::Surface surface(size, size);
    Raster::Canvas canvas(&surface);
    for (auto _ : state) {
        canvas.FillBox(Raster::Box{0, 0, size, size}, 0x445566);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * size * size);
}
BENCHMARK(BM_FillBox)->Arg(64)->Arg(512);

void BM_ScrollOneRow(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    Raster::Surface surface(width, 256);
    Raster::Canvas canvas(&surface);
    for (auto _ : state) {
        // Copies rows 1 to 255 of the surface onto rows 0 to 254 of the same surface, so source
        // and target overlap and the picture moves up by one row, as the spectrogram scrolls.
        canvas.Blit(0, 0, width, 255, surface, 0, 1, Raster::RasterOp::Copy);
        benchmark::ClobberMemory();
    }
    // Items are the pixels moved: at width 256 each iteration counts 256 * 255 = 65280.
    state.SetItemsProcessed(state.iterations() * width * 255);
}
BENCHMARK(BM_ScrollOneRow)->Arg(256)->Arg(1024);

void BM_MaskedSprite(benchmark::State& state) {
    Raster::Surface target(256, 64), sprite(16, 16, 0xA0B0C0), mask(16, 16, Raster::kWhite);
    Raster::Canvas canvas(&target);
    for (auto _ : state) {
        // The three passes over the same 16 x 16 box combine as ((target ^ sprite) & mask) ^
        // sprite. No items are counted, so the time is per sprite drawn.
        canvas.Blit(40, 10, 16, 16, sprite, 0, 0, Raster::RasterOp::Xor);
        canvas.Blit(40, 10, 16, 16, mask, 0, 0, Raster::RasterOp::And);
        canvas.Blit(40, 10, 16, 16, sprite, 0, 0, Raster::RasterOp::Xor);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MaskedSprite);

void BM_DrawText(benchmark::State& state) {
    // The argument is the font size in pixels, one run per size named below.
    const Text::RasterFont font(static_cast<std::int32_t>(state.range(0)));
    Raster::Surface surface(200, 20);
    Raster::Canvas canvas(&surface);
    for (auto _ : state) {
        // DoNotOptimize holds on to DrawText's result so the call is kept inside the loop.
        benchmark::DoNotOptimize(font.DrawText(canvas, 2, 14, "Peak -12.5 dB  RMS -18.0", 0xFFFFFF));
    }
}
BENCHMARK(BM_DrawText)->Arg(Text::kSmallFontPixels)->Arg(Text::kNormalFontPixels);

}  // namespace
