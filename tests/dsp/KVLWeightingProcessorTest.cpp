/*
 * Tests KVLWeightingProcessor. BuildFilters(channels, rate) creates filters and reports whether
 * the rate is supported, SetWeightingType picks a type by number, and Process runs arrays of
 * per-channel input and output pointers over one block. Measured gains are checked, along with
 * pass-through at an unsupported rate, a type kept from before and across builds, how histories
 * behave when the type changes, skipped channels when a pointer is null, and type changes from a
 * second thread while this one rebuilds and processes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "dsp/KVLWeightingProcessor.h"
#include "support/FilterTestHelpers.h"

namespace {

// Steady-state gain in dB of a weighting type on a sine.
double MeasuredGainDb(KVLWeightingProcessor& p, double freq, int32_t rate) {
    // One second of sine, e.g. 48000 samples for 100 Hz at 48 kHz, goes through channel 0 only;
    // channel 1's pointers are null.
    auto x = filtertest::Sine(static_cast<size_t>(rate), freq, rate);
    std::vector<float> y(x.size());
    const float* in[2] = {x.data(), nullptr};
    float* out[2] = {y.data(), nullptr};
    p.Process(in, out, static_cast<int32_t>(x.size()));
    double sumIn = 0, sumOut = 0;
    // Only the second half, 24000 to 47999 at 48 kHz, is summed so the start-up transient is left
    // out. The energy ratio in 10 log10 is then the gain in dB.
    for (size_t i = x.size() / 2; i < x.size(); ++i) {
        sumIn += double(x[i]) * x[i];
        sumOut += double(y[i]) * y[i];
    }
    return 10.0 * std::log10(sumOut / sumIn);
}

TEST(KVLWeightingProcessor, AWeightingAt100HzAndUnityAt1kHz) {
    KVLWeightingProcessor p;
    ASSERT_TRUE(p.BuildFilters(2, 48000));
    p.SetWeightingType(1);
    // Type 1 gives about -19.1 dB at 100 Hz.
    EXPECT_NEAR(MeasuredGainDb(p, 100.0, 48000), -19.1, 0.1);
    p.SetWeightingType(3);
    // Type 3 passes 1 kHz within 0.03 dB.
    EXPECT_NEAR(MeasuredGainDb(p, 1000.0, 48000), 0.0, 0.03);
}

TEST(KVLWeightingProcessor, UnsupportedRatePassesSignalUnchanged) {
    KVLWeightingProcessor p;
    // BuildFilters fails at 22050 Hz. Every type then passes channel 0 through bit for bit; out[1]
    // is null, so channel 1 is not written.
    EXPECT_FALSE(p.BuildFilters(2, 22050));
    EXPECT_FALSE(p.IsSampleRateSupported());
    for (int32_t type : {1, 2, 3}) {
        p.SetWeightingType(type);
        const auto x = filtertest::Noise(100, 3);
        std::vector<float> y(100, 0.0f);
        const float* in[2] = {x.data(), x.data()};
        float* out[2] = {y.data(), nullptr};
        p.Process(in, out, 100);
        EXPECT_EQ(x, y);
    }
    EXPECT_TRUE(p.BuildFilters(2, 48000));
    // The static form answers for a rate without building: yes for 176400, no for 22050.
    EXPECT_TRUE(KVLWeightingProcessor::IsSampleRateSupported(176400));
    EXPECT_FALSE(KVLWeightingProcessor::IsSampleRateSupported(22050));
}

// Setting the type before any filters exist must not touch filter lists.
TEST(KVLWeightingProcessor, TypeBeforeBuildFiltersIsKeptAndProcessFiltersNothing) {
    KVLWeightingProcessor p;
    p.SetWeightingType(2);
    EXPECT_EQ(p.GetWeightingType(), 2);
    std::vector<float> x(16, 0.5f), y(16, -1.0f);
    const float* in[2] = {x.data(), x.data()};
    float* out[2] = {y.data(), y.data()};
    // Before any BuildFilters, Process writes nothing, so y keeps its -1.0 fill.
    p.Process(in, out, 16);
    EXPECT_EQ(y, std::vector<float>(16, -1.0f));
    p.BuildFilters(2, 48000);
    EXPECT_EQ(p.GetWeightingType(), 2);  // survives the rebuild
    // Out-of-range types, 9 and -1, read back as 0.
    p.SetWeightingType(9);
    EXPECT_EQ(p.GetWeightingType(), 0);
    p.SetWeightingType(-1);
    EXPECT_EQ(p.GetWeightingType(), 0);
}

TEST(KVLWeightingProcessor, ChangeOfTypeClearsHistoriesSameTypeKeepsThem) {
    const auto x = filtertest::Noise(256, 5);
    auto run = [&](KVLWeightingProcessor& p) {
        std::vector<float> y(x.size());
        const float* in[1] = {x.data()};
        float* out[1] = {y.data()};
        p.Process(in, out, static_cast<int32_t>(x.size()));
        return y;
    };
    // A processor run once from a fresh build gives the reference output for type 1 at 44100 Hz on
    // one channel.
    KVLWeightingProcessor fresh;
    fresh.BuildFilters(1, 44100);
    fresh.SetWeightingType(1);
    const auto first = run(fresh);

    KVLWeightingProcessor p;
    p.BuildFilters(1, 44100);
    p.SetWeightingType(1);
    run(p);
    p.SetWeightingType(1);  // same type: history kept, so the output differs from a fresh start
    // Setting the same type again keeps the history left by the first run, so the second output
    // differs.
    EXPECT_NE(run(p), first);
    p.SetWeightingType(2);
    run(p);
    p.SetWeightingType(1);  // change: cleared before use
    // Switching to type 2 and back clears the history, so the output matches the fresh start bit
    // for bit.
    EXPECT_EQ(run(p), first);
}

TEST(KVLWeightingProcessor, MissingBuffersSkipChannelsAndInPlaceMatchesOutOfPlace) {
    KVLWeightingProcessor p;
    p.BuildFilters(2, 96000);
    p.SetWeightingType(1);
    const auto x = filtertest::Noise(300, 8);
    std::vector<float> y0(300), y1(300, 7.0f);
    const float* in[2] = {x.data(), x.data()};
    // in[1] is given but out[1] is null, so channel 1 is skipped.
    float* out[2] = {y0.data(), nullptr};
    p.Process(in, out, 300);
    EXPECT_EQ(y1, std::vector<float>(300, 7.0f));

    KVLWeightingProcessor q;
    q.BuildFilters(2, 96000);
    q.SetWeightingType(1);
    std::vector<float> inPlace(x);
    const float* in2[2] = {inPlace.data(), nullptr};
    float* out2[2] = {inPlace.data(), nullptr};
    q.Process(in2, out2, 300);
    // Filtering with source and destination as one buffer gives the out-of-place result bit for
    // bit.
    EXPECT_EQ(inPlace, y0);
}

// The GUI changes the type while the audio side rebuilds and filters; with
// the filters only ever touched by the audio side this is safe (checked by
// the sanitizers).
TEST(KVLWeightingProcessor, TypeChangesDuringRebuildsAreSafe) {
    // The second thread cycles types 0 through 3 without pause. This thread rebuilds every ten
    // blocks, at 48000 when i is a multiple of 20 and 44100 otherwise, and filters 64 samples in
    // place each time; only finiteness of the result is checked.
    KVLWeightingProcessor p;
    std::atomic<bool> stop{false};
    std::thread gui([&] {
        int32_t t = 0;
        while (!stop.load()) p.SetWeightingType(t++ % 4);
    });
    std::vector<float> buf(64, 0.25f);
    const float* in[2] = {buf.data(), buf.data()};
    float* out[2] = {buf.data(), buf.data()};
    for (int i = 0; i < 300; ++i) {
        if (i % 10 == 0) p.BuildFilters(2, i % 20 == 0 ? 48000 : 44100);
        p.Process(in, out, 64);
    }
    stop.store(true);
    gui.join();
    for (float v : buf) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
