/*
 * Tests the third-octave filter bank: coefficient design for the 32, 44.1 and 48 kHz base rates,
 * the bank built from them as a stage list of band filters with halving decimators between
 * octaves, the band kernels that filter a block, return its sample peak and track a windowed RMS
 * level, and the decimators that low-pass a block and keep every second sample. Filter state lives
 * in BandFilterRecord and DecimatorRecord and carries from block to block, so most tests feed
 * uneven blocks and compare with a naive difference equation. The paired and grouped kernels keep
 * two channels' histories together, loaded from and stored back to records per channel, and must
 * match single-channel calls and the plain bodies bit for bit.
 */
#include "spectrum/kernels/ThirdOctaveBands.h"
#include "spectrum/kernels/ThirdOctaveFilterBank.h"
#include "spectrum/kernels/ThirdOctaveFilterBankPlain.h"
#include "support/VariedSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace Kvl::Spectrum;
constexpr double kPi = 3.14159265358979323846;

// |H(e^jw)| of a float-coefficient filter, evaluated in double.
double Gain(const float* b, const float* a, int order, double f, double fs) {
    // u is e^(-jω) with ω = 2πf/fs; p steps through u^k, so num and den are the b and a
    // polynomials in z^-1 evaluated on the unit circle.
    const std::complex<double> u = std::polar(1.0, -2.0 * kPi * f / fs);
    std::complex<double> num = 0.0, den = 0.0, p = 1.0;
    for (int k = 0; k <= order; ++k) {
        num += static_cast<double>(b[k]) * p;
        den += static_cast<double>(a[k]) * p;
        p *= u;
    }
    return std::abs(num / den);
}

// Amplitude ratio to decibels; a ratio of 1/√2 gives about -3.0103 dB.
double Db(double g) { return 20.0 * std::log10(g); }

// Runs the bank over one channel as the analysis service does.
struct BankRunner {
    // A rate with no bank records a test failure and leaves the bank empty.
    explicit BankRunner(int32_t rate) { EXPECT_TRUE(BuildThirdOctaveBank(rate, bank)); }
    // Walks the stage list in order: a non-negative stage is a band index whose kernel filters the
    // current work buffer and returns its peak, and -1 runs the next decimator in place, shrinking
    // count, so bands after k decimators see the input at the rate divided by 2^k.
    void Process(const std::vector<float>& in) {
        // Only the sample buffer is replaced per call; the filter states inside bank carry over to
        // the next call.
        work = in;
        peaks.assign(bank.bands.size(), 0.0f);
        int32_t count = static_cast<int32_t>(in.size());
        size_t d = 0;
        for (int32_t stage : bank.stages) {
            if (stage >= 0) {
                auto& rec = bank.bands[static_cast<size_t>(stage)];
                peaks[static_cast<size_t>(stage)] = bank.kernels[static_cast<size_t>(stage)](rec, work.data(), count);
            } else {
                // Input and output are the same buffer; the return value is the number of samples
                // kept, and the decimator's phase carries the pairing from one block to the next.
                count = ThirdOctDecimate(bank.decimators[d], work.data(), work.data(), count, bank.decimatorPhases[d]);
                ++d;
            }
        }
    }
    ThirdOctaveBank bank;
    std::vector<float> work;
    std::vector<float> peaks;
};

// offset continues the sample index, so calls with offsets 0, n, 2n, ... join into one unbroken
// sine.
std::vector<float> Sine(double f, double fs, size_t n, size_t offset = 0, double amp = 1.0) {
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = static_cast<float>(amp * std::sin(2 * kPi * f * static_cast<double>(i + offset) / fs));
    return x;
}

// The rule reproduces the published 44.1 kHz coefficients.
TEST(ThirdOctaveCoefficients, DesignReproducesThe44kTable) {
    const ThirdOctaveCoefficients* c = GetThirdOctaveCoefficients(44100);
    ASSERT_NE(c, nullptr);
    // topB is b0 * (1, -3, 3, -1), that is b0 * (1 - z^-1)^3, a third-order high-pass.
    const float topB[4] = {0.0149352597f, -0.0448057801f, 0.0448057801f, -0.0149352597f};
    const float topA[4] = {1.0f, 1.84800935f, 1.2735883f, 0.306096941f};
    const float bandB0[3] = {0.0102582853f, 0.00557158422f, 0.00298447534f};
    const float bandA[3][7] = {{1, 3.41567874f, 5.94086933f, 6.23668957f, 4.22909784f, 1.72524154f, 0.360726744f},
                               {1, 1.31158137f, 2.78286195f, 2.05149317f, 2.13647842f, 0.765132189f, 0.446750373f},
                               {1, -0.682980895f, 2.52370572f, -1.1030122f, 2.04585576f, -0.445996344f, 0.528429747f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c->topB[i], topB[i], 2e-7) << i;
        EXPECT_NEAR(c->topA[i], topA[i], 2e-6) << i;
    }
    for (int f = 0; f < 3; ++f) {
        // Each band numerator is b0 times the coefficients of (1 - z^-2)^3, placing zeros at DC
        // and at half the rate.
        const float pattern[7] = {1, 0, -3, 0, 3, 0, -1};
        for (int i = 0; i < 7; ++i) {
            EXPECT_NEAR(c->bandB[f][i], bandB0[f] * pattern[i], 2e-7) << f << "," << i;
            EXPECT_NEAR(c->bandA[f][i], bandA[f][i], 5e-6) << f << "," << i;
        }
    }
    // 22.05 kHz has no coefficient set.
    EXPECT_EQ(GetThirdOctaveCoefficients(22050), nullptr);
}

// Every band filter of every base rate peaks at 0 dB on its design centre and is
// -3 dB at the edges of its third of an octave; the top high-pass is -3 dB at
// fc(top) * 2^(-1/6) and 0 dB at half the rate.
TEST(ThirdOctaveCoefficients, FiltersMeetTheirDesignAtEveryBaseRate) {
    struct Case {
        int32_t rate;
        int32_t topBand;
    };
    // k * fc is the distance between a band's two -3 dB frequencies; f1 is chosen so that f1 * (f1
    // + k * fc) = fc^2, placing both edges geometrically about the centre. For fc = 1000 Hz, k ≈
    // 0.2211, f1 ≈ 895.5 Hz and f1 + k * fc ≈ 1116.7 Hz.
    const double k = (std::pow(2.0, 1.0 / 6.0) - std::pow(2.0, -1.0 / 6.0)) * 3.0 / kPi;
    // Band 43's design centre, about 20.2 kHz, lies above half of 32 kHz, and 32 kHz's top band
    // here is 42.
    for (const Case& c : {Case{32000, 42}, Case{44100, 43}, Case{48000, 43}}) {
        const ThirdOctaveCoefficients* co = GetThirdOctaveCoefficients(c.rate);
        ASSERT_NE(co, nullptr);
        EXPECT_NEAR(
            Db(Gain(co->topB, co->topA, 3, ThirdOctaveDesignCentre(c.topBand) * std::pow(2.0, -1.0 / 6.0), c.rate)),
            -3.0103, 0.01)
            << c.rate;
        EXPECT_NEAR(Gain(co->topB, co->topA, 3, c.rate / 2.0, c.rate), 1.0, 1e-5) << c.rate;
        for (int f = 0; f < 3; ++f) {
            // Filter f serves the band f + 1 below the top, so at 44.1 kHz filters 0 to 2 centre
            // on bands 42, 41 and 40.
            const double fc = ThirdOctaveDesignCentre(c.topBand - 1 - f);
            const double f1 = fc * (std::sqrt(k * k / 4 + 1) - k / 2);
            EXPECT_NEAR(Db(Gain(co->bandB[f], co->bandA[f], 6, fc, c.rate)), 0.0, 0.01) << c.rate << " f" << f;
            EXPECT_NEAR(Db(Gain(co->bandB[f], co->bandA[f], 6, f1, c.rate)), -3.0103, 0.02) << c.rate << " f" << f;
            EXPECT_NEAR(Db(Gain(co->bandB[f], co->bandA[f], 6, f1 + k * fc, c.rate)), -3.0103, 0.02)
                << c.rate << " f" << f;
        }
        // Decimators: unity gain at DC.
        EXPECT_NEAR(Gain(co->decimatorB, co->decimatorA, 7, 0.0, c.rate), 1.0, 1e-4) << c.rate;
    }
}

TEST(ThirdOctaveBank, StageListsWindowsAndCounts) {
    ThirdOctaveBank b44, b32;
    ASSERT_TRUE(BuildThirdOctaveBank(44100, b44));
    ASSERT_TRUE(BuildThirdOctaveBank(32000, b32));
    // Stage values are band numbers minus 13, highest first, and -1 is a decimator: the top octave
    // has four entries (30 is the top high-pass), then each octave below has three bands at half
    // the previous rate, giving nine decimators.
    const std::vector<int32_t> stages44 = {30, 29, 28, 27, -1, 26, 25, 24, -1, 23, 22, 21, -1, 20,
                                           19, 18, -1, 17, 16, 15, -1, 14, 13, 12, -1, 11, 10, 9,
                                           -1, 8,  7,  6,  -1, 5,  4,  3,  -1, 2,  1,  0};
    const std::vector<int32_t> stages32 = {29, 28, 27, 26, -1, 25, 24, 23, -1, 22, 21, 20, -1,
                                           19, 18, 17, -1, 16, 15, 14, -1, 13, 12, 11, -1, 10,
                                           9,  8,  -1, 7,  6,  5,  -1, 4,  3,  2,  -1, 1,  0};
    EXPECT_EQ(b44.stages, stages44);
    EXPECT_EQ(b32.stages, stages32);
    EXPECT_EQ(b44.bands.size(), 31u);
    EXPECT_EQ(b32.bands.size(), 30u);
    EXPECT_EQ(b44.decimators.size(), 9u);
    EXPECT_EQ(b32.decimators.size(), 9u);
    // RMS windows: top octave 2205 samples, halved per octave down to 4 for bands 13 to 15.
    EXPECT_EQ(b44.bands[30].rmsWindow, 2205);
    EXPECT_EQ(b44.bands[30].order, 3);
    EXPECT_EQ(b44.bands[29].rmsWindow, 2205);
    // One decimation later the window is 2205 / 2 rounded down, 1102.
    EXPECT_EQ(b44.bands[26].rmsWindow, 1102);
    EXPECT_EQ(b44.bands[0].rmsWindow, 4);
    EXPECT_EQ(b44.bands[0].order, 6);
    // windowScale is 1 / rmsWindow, 0.25 for a window of 4.
    EXPECT_FLOAT_EQ(b44.bands[0].windowScale, 0.25f);
    EXPECT_EQ(b32.bands[29].rmsWindow, 1600);
    // A failed build must leave the bank with no bands and no stages.
    ThirdOctaveBank none;
    EXPECT_FALSE(BuildThirdOctaveBank(22050, none));
    EXPECT_TRUE(none.bands.empty());
    EXPECT_TRUE(none.stages.empty());
}

TEST(ThirdOctaveBank, BaseRatesAndPreDecimation) {
    // Host rates of two or four times a base rate are decimated to it by that factor first; rates
    // with no base rate give 0 and no spec.
    const std::tuple<int32_t, int32_t, int32_t> cases[] = {{32000, 32000, 0},  {44100, 44100, 0}, {48000, 48000, 0},
                                                           {88200, 44100, 2},  {96000, 48000, 2}, {176400, 44100, 4},
                                                           {192000, 48000, 4}, {22050, 0, 0},     {0, 0, 0}};
    for (const auto& [host, base, factor] : cases) {
        EXPECT_EQ(ThirdOctaveBaseRateFor(host), base) << host;
        const PreDecimationSpec* spec = GetPreDecimationSpec(host);
        EXPECT_EQ(spec ? spec->factor : 0, factor) << host;
    }
}

// A 12699.21 Hz sine at 44.1 kHz: band 41 at 0 dB, 42 at -15.23, 40 at -22.14,
// the top high-pass at -25.1, each an RMS level relative to the sine's.
TEST(ThirdOctaveBank, SineOnBand41At44k) {
    BankRunner run(44100);
    const double fs = 44100.0;
    const size_t block = 4410;
    // Ten consecutive blocks of 4410 samples, one second, let the filters settle and complete
    // several 2205-sample RMS windows.
    for (size_t i = 0; i < 10; ++i) run.Process(Sine(12699.21, fs, block, i * block));
    // RMS of a unit sine, so 0 dB means the band passes the sine in full.
    const double ref = 1.0 / std::sqrt(2.0);
    // bands is indexed by band number minus 13, so band 41 is entry 28 and its block peak is
    // peaks[28].
    auto level = [&](int32_t band) { return Db(run.bank.bands[static_cast<size_t>(band - 13)].rmsLevel / ref); };
    EXPECT_NEAR(level(41), 0.0, 0.05);
    EXPECT_NEAR(level(42), -15.23, 0.05);
    EXPECT_NEAR(level(40), -22.14, 0.05);
    EXPECT_NEAR(level(43), -25.1, 0.1);
    EXPECT_NEAR(run.peaks[28], 1.0, 0.01);
}

// Through eight decimation stages the 1 kHz band still reads a full-scale sine.
TEST(ThirdOctaveBank, FullScaleSineAt1kThroughTheDecimators) {
    for (int32_t rate : {32000, 44100, 48000}) {
        BankRunner run(rate);
        const size_t block = 512;
        // 200 blocks of 512 samples, between 2.1 and 3.2 seconds at these rates, give the most
        // decimated bands time to settle.
        for (size_t i = 0; i < 200; ++i) run.Process(Sine(1000.0, rate, block, i * block));
        // The block peak is a sample peak at a few samples per cycle (3 at 48 kHz
        // after four halvings), so it may fall short of the crest by up to cos(pi/6).
        EXPECT_GT(run.peaks[17], 0.86) << rate;
        EXPECT_LT(run.peaks[17], 1.02) << rate;
        // Entry 17 is band 30, the 1 kHz band.
        EXPECT_NEAR(run.bank.bands[17].rmsLevel, 1.0 / std::sqrt(2.0), 0.02) << rate;
        // Two octaves away the band stays far down.
        EXPECT_LT(run.bank.bands[11].rmsLevel, 0.01) << rate;
        EXPECT_LT(run.bank.bands[23].rmsLevel, 0.01) << rate;
    }
}

// Naive double-precision difference equation with float storage, for the kernels.
std::vector<float> NaiveFilter(const float* b, const float* a, int order, const std::vector<float>& x) {
    // Samples before the start count as zero, since terms with n < k are skipped, matching a
    // filter whose state starts cleared; a[0] is taken as 1 and never read.
    std::vector<float> y(x.size());
    for (size_t n = 0; n < x.size(); ++n) {
        double acc = static_cast<double>(b[0]) * x[n];
        for (int k = 1; k <= order; ++k) {
            if (n >= static_cast<size_t>(k))
                acc += static_cast<double>(b[k]) * x[n - k] - static_cast<double>(a[k]) * y[n - k];
        }
        y[n] = static_cast<float>(acc);
    }
    return y;
}

TEST(ThirdOctBandKernel, BothKernelsMatchTheDifferenceEquationAcrossBlocks) {
    const ThirdOctaveCoefficients* c = GetThirdOctaveCoefficients(48000);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(1000);
    for (float& v : x) v = dist(rng);
    const std::vector<float> ref = NaiveFilter(c->bandB[1], c->bandA[1], 6, x);
    // Each kernel starts from a fresh record and must reproduce the same reference output, peaks
    // and RMS level.
    for (ThirdOctBandKernelFn kernel : {&ThirdOctBandKernelAnyOrder, &ThirdOctBandKernelOrder6}) {
        BandFilterRecord r;
        r.b = c->bandB[1];
        r.a = c->bandA[1];
        r.order = 6;
        // A window of 100 samples, with windowScale set to its reciprocal.
        r.rmsWindow = 100;
        r.windowScale = 0.01f;
        // Blocks of 0, 1, odd and longer sizes; the state carries across.
        const int32_t sizes[] = {0, 1, 7, 192, 300, 500};
        size_t pos = 0;
        for (int32_t s : sizes) {
            const float peak = kernel(r, x.data() + pos, s);
            // The expected peak is the largest absolute output of this block alone; a block of 0
            // expects 0.
            float expect = 0.0f;
            for (int32_t i = 0; i < s; ++i) expect = std::max(expect, std::fabs(ref[pos + static_cast<size_t>(i)]));
            EXPECT_NEAR(peak, expect, 1e-5) << s;
            pos += static_cast<size_t>(s);
        }
        double sum = 0.0;
        for (size_t i = 900; i < 1000; ++i) sum += static_cast<double>(ref[i]) * ref[i];
        // The last block completed five windows; the largest of them is reported.
        double best = 0.0;
        // The sizes add up to 1000, so windows end at 100, 200, ..., 1000, and the last block,
        // samples 500 to 999, completes the five windows starting at 500, 600, 700, 800 and 900.
        for (size_t w = 500; w < 1000; w += 100) {
            double s2 = 0.0;
            for (size_t i = w; i < w + 100; ++i) s2 += static_cast<double>(ref[i]) * ref[i];
            best = std::max(best, std::sqrt(s2 / 100));
        }
        // runningCount 0 shows that the 1000 samples ended exactly on a window boundary.
        EXPECT_NEAR(r.rmsLevel, best, 1e-4);
        EXPECT_EQ(r.runningCount, 0);
    }
}

TEST(ThirdOctBandKernel, RmsKeepsItsLevelUntilAWindowCompletes) {
    // b = a = {1, 0, 0, 0} passes the input through unchanged, so the RMS is that of the input.
    const float b[4] = {1, 0, 0, 0}, a[4] = {1, 0, 0, 0};
    BandFilterRecord r;
    r.b = b;
    r.a = a;
    r.order = 3;
    r.rmsWindow = 4;
    r.windowScale = 0.25f;
    // A level of 0.5 stands for one left over from earlier windows.
    r.rmsLevel = 0.5f;
    const std::vector<float> small = {0.1f, 0.1f, 0.1f};
    ThirdOctBandKernelAnyOrder(r, small.data(), 3);
    EXPECT_EQ(r.rmsLevel, 0.5f);  // no window completed
    // The fourth 0.1 completes the window of 4: the sum of squares 0.04 times windowScale 0.25 is
    // 0.01, whose square root is 0.1.
    ThirdOctBandKernelAnyOrder(r, small.data(), 1);
    EXPECT_NEAR(r.rmsLevel, 0.1f, 1e-6);  // the first candidate replaces an older, larger level
}

TEST(ThirdOctDecimate, FiltersAndKeepsTheSecondOfEachPairAcrossBlocks) {
    const ThirdOctaveCoefficients* c = GetThirdOctaveCoefficients(44100);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    // An odd total of 301 samples leaves one sample waiting at the end, which is why the phase
    // ends at 1.
    std::vector<float> x(301);
    for (float& v : x) v = dist(rng);
    const std::vector<float> ref = NaiveFilter(c->decimatorB, c->decimatorA, 7, x);
    DecimatorRecord d;
    d.b = c->decimatorB;
    d.a = c->decimatorA;
    int32_t phase = 0;
    std::vector<float> buf = x;  // in place
    std::vector<float> out;
    size_t pos = 0;
    for (int32_t s : {0, 1, 3, 96, 201}) {
        // The output overwrites the front of the block's own input; the return value counts the
        // samples written.
        const int32_t written = ThirdOctDecimate(d, buf.data() + pos, buf.data() + pos, s, phase);
        out.insert(out.end(), buf.begin() + static_cast<long>(pos), buf.begin() + static_cast<long>(pos) + written);
        pos += static_cast<size_t>(s);
    }
    // The sizes add up to 301: 150 kept samples and one left pending.
    ASSERT_EQ(out.size(), 150u);
    EXPECT_EQ(phase, 1);
    // Output i is filtered sample 2i + 1 across block edges: the 1-sample block keeps nothing, and
    // the following block of 3 keeps filtered samples 1 and 3.
    for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], ref[2 * i + 1], 1e-5) << i;
}

// Blocks whose length is not a multiple of the factor must not lose samples:
// over many blocks exactly every factor-th sample goes on.
TEST(ThirdOctKeepEveryNth, KeepsEveryNthSampleAcrossOddBlocks) {
    for (int32_t factor : {2, 4}) {
        std::vector<float> all(999);
        for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<float>(i);
        std::vector<float> kept;
        int32_t phase = 0;
        size_t pos = 0;
        for (int32_t s : {3, 1, 5, 0, 7, 983}) {
            std::vector<float> block(all.begin() + static_cast<long>(pos), all.begin() + static_cast<long>(pos) + s);
            // The call sets next to the phase that the following block must start with.
            int32_t next = -1;
            // Kept samples are moved to the front of the block, n of them.
            const int32_t n = ThirdOctKeepEveryNth(block.data(), s, factor, phase, next);
            kept.insert(kept.end(), block.begin(), block.begin() + n);
            phase = next;
            pos += static_cast<size_t>(s);
        }
        // 999 / 2 = 499 and 999 / 4 = 249; the leftover 1 or 3 samples are carried only by the
        // phase.
        ASSERT_EQ(kept.size(), all.size() / static_cast<size_t>(factor)) << factor;
        for (size_t i = 0; i < kept.size(); ++i) {
            // Factor 2 keeps 1, 3, 5, ... and factor 4 keeps 3, 7, 11, ...: the last of each
            // group, counted across block edges.
            EXPECT_EQ(kept[i], static_cast<float>((i + 1) * static_cast<size_t>(factor) - 1)) << factor;
        }
    }
}

}  // namespace

namespace {

// The top band's third-order path of the any-order kernel against the naive
// difference equation, across blocks.
TEST(ThirdOctBandKernel, ThirdOrderTopBandMatchesTheDifferenceEquation) {
    const Kvl::Spectrum::ThirdOctaveCoefficients* c = Kvl::Spectrum::GetThirdOctaveCoefficients(32000);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(700);
    for (float& v : x) v = dist(rng);
    const std::vector<float> ref = NaiveFilter(c->topB, c->topA, 3, x);
    Kvl::Spectrum::BandFilterRecord r;
    r.b = c->topB;
    r.a = c->topA;
    r.order = 3;
    // A window of 1600 is longer than the 700 samples, so no window completes; the test covers the
    // filter path and its histories.
    r.rmsWindow = 1600;
    r.windowScale = 1.0f / 1600;
    size_t pos = 0;
    for (int32_t s : {1, 0, 99, 600}) {
        const float peak = Kvl::Spectrum::ThirdOctBandKernelAnyOrder(r, x.data() + pos, s);
        float expect = 0.0f;
        for (int32_t i = 0; i < s; ++i) expect = std::max(expect, std::fabs(ref[pos + static_cast<size_t>(i)]));
        EXPECT_NEAR(peak, expect, 1e-5) << s;
        pos += static_cast<size_t>(s);
    }
    // outputHistory holds the newest output first: [0] is output 699 and [2] is output 697.
    EXPECT_NEAR(r.outputHistory[0], ref[699], 1e-5);
    EXPECT_NEAR(r.outputHistory[2], ref[697], 1e-5);
}

// The grouped kernel leaves every record, history and peak exactly as one
// ThirdOctBandKernelOrder6 call per record does, for both channels or either
// alone, one to three bands and block sizes 0, 1 and odd, with the state carried.
TEST(ThirdOctBandKernel, GroupMatchesSeparateCallsBitForBit) {
    const ThirdOctaveCoefficients* c = GetThirdOctaveCoefficients(44100);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x[2] = {std::vector<float>(600), std::vector<float>(600)};
    for (auto& ch : x) {
        for (float& v : ch) v = dist(rng);
    }
    auto same = [](const BandFilterRecord& a, const BandFilterRecord& b) {
        return std::memcmp(a.inputHistory, b.inputHistory, sizeof a.inputHistory) == 0 &&
               std::memcmp(a.outputHistory, b.outputHistory, sizeof a.outputHistory) == 0 &&
               std::bit_cast<uint32_t>(a.runningSum) == std::bit_cast<uint32_t>(b.runningSum) &&
               a.runningCount == b.runningCount &&
               std::bit_cast<uint32_t>(a.rmsLevel) == std::bit_cast<uint32_t>(b.rmsLevel);
    };
    // lanes is a channel bit mask: 1 is the left channel only, 2 the right only, 3 both.
    for (const int32_t lanes : {3, 1, 2}) {
        for (int32_t bands = 1; bands <= kThirdOctGroupBands; ++bands) {
            SCOPED_TRACE(testing::Message() << "lanes " << lanes << ", bands " << bands);
            BandFilterRecord grouped[2][3], separate[2][3];
            // A pair history holds both channels' filter state for one band; LoadBandPairHistory
            // copies a record's state into its channel's slot and StoreBandPairHistory copies it
            // back out.
            BandPairHistory pairs[3];
            for (int ch = 0; ch < 2; ++ch) {
                for (int i = 0; i < 3; ++i) {
                    BandFilterRecord& r = grouped[ch][i];
                    r.b = c->bandB[i];
                    r.a = c->bandA[i];
                    r.order = 6;
                    r.rmsWindow = 37;
                    r.windowScale = 1.0f / 37.0f;
                    // A channel left out keeps a state of its own.
                    r.inputHistory[0] = 0.25f * static_cast<float>(ch + 1);
                    r.outputHistory[1] = -0.125f * static_cast<float>(i + 1);
                    LoadBandPairHistory(r, ch, pairs[i]);
                    // separate starts from the same state as grouped and is then run one record at
                    // a time.
                    separate[ch][i] = r;
                }
            }
            BandFilterRecord* records[2][3];
            BandPairHistory* histories[3] = {&pairs[0], &pairs[1], &pairs[2]};
            for (int ch = 0; ch < 2; ++ch) {
                for (int i = 0; i < 3; ++i) records[ch][i] = &grouped[ch][i];
            }
            PairCoefficients filters[3];
            // Each band's float coefficients become the PairCoefficients that the group kernel
            // reads.
            for (int i = 0; i < 3; ++i) WidenCoefficients(c->bandB[i], c->bandA[i], 6, filters[i]);
            size_t pos = 0;
            for (const int32_t n : {0, 1, 7, 100, 33, 300}) {
                const float* in[2] = {x[0].data() + pos, x[1].data() + pos};
                float peaks[2][3] = {};
                // Filters the first `bands` bands over the chosen lanes and writes each band's
                // block peak into peaks.
                ThirdOctBandKernelOrder6Group(records, histories, filters, bands, in, lanes, n, peaks);
                for (int ch = 0; ch < 2; ++ch) {
                    for (int i = 0; i < bands; ++i) {
                        if ((lanes & (1 << ch)) != 0) {
                            const float peak = ThirdOctBandKernelOrder6(separate[ch][i], in[ch], n);
                            EXPECT_EQ(std::bit_cast<uint32_t>(peaks[ch][i]), std::bit_cast<uint32_t>(peak));
                        }
                        // The group keeps histories in the pair, not in the record, so they are
                        // stored into a copy before comparing; a lane left out must still equal
                        // its untouched starting state.
                        BandFilterRecord withHistory = grouped[ch][i];
                        StoreBandPairHistory(pairs[i], ch, withHistory);
                        EXPECT_TRUE(same(withHistory, separate[ch][i])) << ch << " " << i << " " << n;
                    }
                }
                pos += static_cast<size_t>(n);
            }
        }
    }
}

// Both channels or either alone, with the state carried across blocks; a
// channel left out keeps its histories and its output untouched.
TEST(ThirdOctDecimate, PairMatchesSeparateCallsBitForBit) {
    const ThirdOctaveCoefficients* c = GetThirdOctaveCoefficients(48000);
    PairCoefficients filter;
    WidenCoefficients(c->decimatorB, c->decimatorA, 7, filter);
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x[2] = {std::vector<float>(500), std::vector<float>(500)};
    for (auto& ch : x) {
        for (float& v : ch) v = dist(rng);
    }
    for (const int32_t lanes : {3, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "lanes " << lanes);
        DecimatorRecord separate[2];
        DecimatorPairHistory paired;
        for (int ch = 0; ch < 2; ++ch) {
            separate[ch].b = c->decimatorB;
            separate[ch].a = c->decimatorA;
            // A different output history per channel shows that each lane keeps a state of its
            // own.
            separate[ch].outputHistory[2] = 0.5f * static_cast<float>(ch + 1);
            LoadDecimatorPairHistory(separate[ch], ch, paired);
        }
        int32_t pairPhase = 0;
        int32_t phases[2] = {0, 0};
        size_t pos = 0;
        for (const int32_t n : {0, 1, 7, 100, 33, 300}) {
            // Outputs start filled with 9, so any sample written by one path and not the other, or
            // written for a lane left out, shows as a difference.
            std::vector<float> pairOut[2] = {std::vector<float>(300, 9.0f), std::vector<float>(300, 9.0f)};
            std::vector<float> soloOut[2] = {std::vector<float>(300, 9.0f), std::vector<float>(300, 9.0f)};
            const float* in[2] = {x[0].data() + pos, x[1].data() + pos};
            float* out[2] = {pairOut[0].data(), pairOut[1].data()};
            const int32_t written = ThirdOctDecimatePair(paired, filter, in, out, lanes, n, pairPhase);
            for (int ch = 0; ch < 2; ++ch) {
                if ((lanes & (1 << ch)) != 0) {
                    // Each lane run alone must return the same count and end on the same phase, so
                    // one shared phase stands for both channels.
                    EXPECT_EQ(written, ThirdOctDecimate(separate[ch], in[ch], soloOut[ch].data(), n, phases[ch]));
                    EXPECT_EQ(pairPhase, phases[ch]);
                }
                EXPECT_EQ(std::memcmp(pairOut[ch].data(), soloOut[ch].data(), sizeof(float) * 300), 0) << n;
                DecimatorRecord fromPair = separate[ch];
                StoreDecimatorPairHistory(paired, ch, fromPair);
                EXPECT_EQ(std::memcmp(fromPair.inputHistory, separate[ch].inputHistory, sizeof(float) * 8), 0);
                EXPECT_EQ(std::memcmp(fromPair.outputHistory, separate[ch].outputHistory, sizeof(float) * 8), 0);
            }
            pos += static_cast<size_t>(n);
        }
    }
}

// The side-by-side kernels this build runs (SIMD bodies where it has them) end
// bit for bit as their plain bodies: peaks, measured records, histories,
// outputs and phases, for both channels or either alone, over a signal with
// silence, full scale, NaN, infinities and denormals cut into irregular blocks.
class ThirdOctSideBySide : public testing::Test {
protected:
    // Two copies of one state: `run` for the kernel under test, `ref` for the plain body.
    // Group g (two of them, around decimator 0) measures into records[g] with
    // histories[g]; the top band into top with topHistory.
    struct State {
        BandFilterRecord records[2][2][kThirdOctGroupBands];
        BandPairHistory histories[2][kThirdOctGroupBands];
        BandFilterRecord top[2];
        BandPairHistory topHistory;
        // One decimator sits between the two groups, with its phase starting at 1.
        DecimatorPairHistory decimators[1];
        int32_t phases[1] = {1};
        // peaks and seen are indexed by channel and band over the whole bank, for the cascade to
        // fill.
        float peaks[2][kThirdOctaveBandCount] = {};
        bool seen[2][kThirdOctaveBandCount] = {};
        std::vector<float> out[2];

        // Each record gets its own RMS window, 5 + 11i + c + g, e.g. 5, 16 and 27 for channel 0 of
        // group 0, so records or channels mixed up would change the levels.
        State() {
            for (int c = 0; c < 2; ++c) {
                for (int g = 0; g < 2; ++g) {
                    for (int i = 0; i < kThirdOctGroupBands; ++i) SetWindow(records[g][c][i], 5 + 11 * i + c + g);
                }
                SetWindow(top[c], 17 + c);
                // Both states start their outputs at 7, so a sample written by only one kernel
                // shows as a difference.
                out[c].assign(600, 7.0f);
            }
        }
        static void SetWindow(BandFilterRecord& r, int32_t window) {
            r.rmsWindow = window;
            r.windowScale = 1.0f / static_cast<float>(window);
        }
        // Fills the pointer arrays that the group kernels take for group g; records is stored as
        // [g][c][i], and the kernels take [c][i].
        void Pointers(int g, BandFilterRecord* (&recordsOf)[2][kThirdOctGroupBands],
                      BandPairHistory* (&historiesOf)[kThirdOctGroupBands]) {
            for (int i = 0; i < kThirdOctGroupBands; ++i) {
                for (int c = 0; c < 2; ++c) recordsOf[c][i] = &records[g][c][i];
                historiesOf[i] = &histories[g][i];
            }
        }
    };

    void SetUp() override {
        bank = std::make_unique<ThirdOctaveBank>();
        // The 44.1 kHz bank supplies groupFilters, topFilter and decimatorFilter; the histories
        // are held in each State.
        ASSERT_TRUE(BuildThirdOctaveBank(44100, *bank));
    }

    // Floats are compared through variedsignal::SameFloat rather than ==, since the signal holds
    // NaN, which never equals itself under ==.
    static bool Same(const float* a, const float* b, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (!variedsignal::SameFloat(a[i], b[i])) return false;
        }
        return true;
    }
    // Doubles are compared byte for byte.
    static bool Same(const double* a, const double* b, size_t n) { return std::memcmp(a, b, n * sizeof(double)) == 0; }
    static bool SameRecord(const BandFilterRecord& a, const BandFilterRecord& b) {
        return Same(&a.runningSum, &b.runningSum, 1) && a.runningCount == b.runningCount &&
               Same(&a.rmsLevel, &b.rmsLevel, 1);
    }
    // Histories are N taps by two channels of double, and all 2N values are compared.
    template <size_t N>
    static bool SameHistories(const double (&a)[N][2], const double (&b)[N][2]) {
        return Same(&a[0][0], &b[0][0], 2 * N);
    }
    static void ExpectSame(const State& run, const State& ref) {
        for (int c = 0; c < 2; ++c) {
            for (int g = 0; g < 2; ++g) {
                for (int i = 0; i < kThirdOctGroupBands; ++i) {
                    EXPECT_TRUE(SameRecord(run.records[g][c][i], ref.records[g][c][i])) << g << " " << c << " " << i;
                }
            }
            EXPECT_TRUE(SameRecord(run.top[c], ref.top[c])) << "top " << c;
            EXPECT_TRUE(Same(run.peaks[c], ref.peaks[c], kThirdOctaveBandCount)) << "peaks " << c;
            EXPECT_EQ(std::memcmp(run.seen[c], ref.seen[c], sizeof run.seen[c]), 0);
            EXPECT_TRUE(Same(run.out[c].data(), ref.out[c].data(), run.out[c].size())) << "output " << c;
        }
        for (int g = 0; g < 2; ++g) {
            for (int i = 0; i < kThirdOctGroupBands; ++i) {
                EXPECT_TRUE(SameHistories(run.histories[g][i].x, ref.histories[g][i].x));
                EXPECT_TRUE(SameHistories(run.histories[g][i].y, ref.histories[g][i].y));
            }
        }
        EXPECT_TRUE(SameHistories(run.topHistory.x, ref.topHistory.x));
        EXPECT_TRUE(SameHistories(run.topHistory.y, ref.topHistory.y));
        EXPECT_TRUE(SameHistories(run.decimators[0].x, ref.decimators[0].x));
        EXPECT_TRUE(SameHistories(run.decimators[0].y, ref.decimators[0].y));
        EXPECT_EQ(run.phases[0], ref.phases[0]);
    }

    // Runs `step` over the varied stereo signal in irregular blocks, on both states.
    template <typename Step>
    void OverTheSignal(Step step) {
        // Each cut from ForEachCut is one block of length n starting at pos.
        const auto x = variedsignal::VariedStereo(400);
        State run, ref;
        variedsignal::ForEachCut(x.left.size(), [&](size_t pos, int32_t n) {
            n = std::min<int32_t>(n, 500);  // the outputs' room
            const float* in[2] = {x.left.data() + pos, x.right.data() + pos};
            step(run, ref, in, n);
            // Both states are compared after every block, so a difference is caught in the block
            // where it starts.
            ExpectSame(run, ref);
        });
    }

    std::unique_ptr<ThirdOctaveBank> bank;
};

TEST_F(ThirdOctSideBySide, GroupAndTopBandMatchThePlainBodies) {
    for (const int32_t lanes : {3, 1, 2}) {
        for (int32_t bands = 1; bands <= kThirdOctGroupBands; ++bands) {
            SCOPED_TRACE(testing::Message() << "lanes " << lanes << ", bands " << bands);
            OverTheSignal([&](State& run, State& ref, const float* const in[2], int32_t n) {
                BandFilterRecord* runRecords[2][kThirdOctGroupBands];
                BandFilterRecord* refRecords[2][kThirdOctGroupBands];
                BandPairHistory* runHistories[kThirdOctGroupBands];
                BandPairHistory* refHistories[kThirdOctGroupBands];
                run.Pointers(0, runRecords, runHistories);
                ref.Pointers(0, refRecords, refHistories);
                float peaks[2][kThirdOctGroupBands] = {};
                float refPeaks[2][kThirdOctGroupBands] = {};
                // Group 0 of each state runs through the first `bands` of the bank's group
                // filters, and the peaks must match too.
                ThirdOctBandKernelOrder6Group(runRecords, runHistories, bank->groupFilters, bands, in, lanes, n, peaks);
                plain::ThirdOctBandKernelOrder6Group(refRecords, refHistories, bank->groupFilters, bands, in, lanes, n,
                                                     refPeaks);
                EXPECT_TRUE(Same(&peaks[0][0], &refPeaks[0][0], 2 * kThirdOctGroupBands));
                float top[2] = {}, refTop[2] = {};
                BandFilterRecord* runTop[2] = {&run.top[0], &run.top[1]};
                BandFilterRecord* refTop2[2] = {&ref.top[0], &ref.top[1]};
                // The top band's third-order pair kernel runs on the same block, into top records
                // whose windows are 17 and 18.
                ThirdOctBandKernelOrder3Pair(runTop, run.topHistory, bank->topFilter, in, lanes, n, top);
                plain::ThirdOctBandKernelOrder3Pair(refTop2, ref.topHistory, bank->topFilter, in, lanes, n, refTop);
                EXPECT_TRUE(Same(top, refTop, 2));
            });
        }
    }
}

TEST_F(ThirdOctSideBySide, DecimatorMatchesThePlainBody) {
    for (const int32_t lanes : {3, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "lanes " << lanes);
        OverTheSignal([&](State& run, State& ref, const float* const in[2], int32_t n) {
            float* out[2] = {run.out[0].data(), run.out[1].data()};
            float* refOut[2] = {ref.out[0].data(), ref.out[1].data()};
            // The decimator writes into the states' out buffers; ExpectSame then compares those,
            // the pair histories and the phase.
            EXPECT_EQ(ThirdOctDecimatePair(run.decimators[0], bank->decimatorFilter, in, out, lanes, n, run.phases[0]),
                      plain::ThirdOctDecimatePair(ref.decimators[0], bank->decimatorFilter, in, refOut, lanes, n,
                                                  ref.phases[0]));
        });
    }
}

TEST_F(ThirdOctSideBySide, CascadeMatchesThePlainBody) {
    OverTheSignal([&](State& run, State& ref, const float* const in[2], int32_t n) {
        auto cascade = [&](State& s, auto kernel) {
            // Bands 8-6, decimator 0, bands 5-4.
            ThirdOctCascadeGroup groups[2];
            for (int g = 0; g < 2; ++g) {
                s.Pointers(g, groups[g].records, groups[g].histories);
                // Group 0 has three bands starting at 8 and group 1 two starting at 5, the bands
                // 8-6 and 5-4 named above.
                groups[g].bands = g == 0 ? 3 : 2;
                groups[g].firstBand = g == 0 ? 8 : 5;
            }
            float* peaks[2] = {s.peaks[0], s.peaks[1]};
            bool* seen[2] = {s.seen[0], s.seen[1]};
            // The cascade gets the two groups, the single decimator with its phase between them,
            // and the per-band peaks and seen flags to fill by channel.
            kernel(groups, 2, s.decimators, s.phases, bank->groupFilters, bank->decimatorFilter, in, n, peaks, seen);
        };
        cascade(run, &ThirdOctCascadePair);
        cascade(ref, &plain::ThirdOctCascadePair);
    });
}

}  // namespace
