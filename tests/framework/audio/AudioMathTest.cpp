/*
 * Checks the numeric helpers used by the audio code. It covers decibel conversion with its floor,
 * a fast decibel approximation measured against the exact formula, a log-scale mapping and its
 * inverse, and a seeded noise generator whose magnitudes stay within a narrow band. It also covers
 * ballistics coefficients and parsing of numbers with SI prefixes from streams and strings. The
 * last test draws from the noise generator on three threads at once and checks that it still stays
 * in range.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <sstream>
#include <thread>
#include <vector>

#include "framework/audio/AudioMath.h"
#include "support/CommaLocale.h"

// Zero, negative values and NaN all give -1000, and 1e-6 gives 20·log10(1e-6) = -120. The value
// 0.5 gives 20·log10(0.5) ≈ -6.0206, and DBToLinear maps that back to 0.5.
TEST(AudioMath, DecibelConversions) {
    EXPECT_EQ(LinearToDB(0.0, 1e-6), -1000.0);
    EXPECT_NEAR(LinearToDB(1e-6, 1e-6), -120.0, 1e-9);
    EXPECT_EQ(LinearToDB(-1.0, 1e-6), -1000.0);
    EXPECT_EQ(LinearToDB(NAN, 1e-6), -1000.0);
    EXPECT_NEAR(LinearToDB(0.5, 1e-6), -6.0206, 1e-4);
    EXPECT_NEAR(DBToLinear(-6.0206), 0.5, 1e-5);
    EXPECT_EQ(DBToLinear(0.0), 1.0);
}

// The fast form is only close to the exact one, within 0.04 dB across the sampled range; at 1.0 it
// reads about 0.0136 rather than 0. It saturates at -120 for zero and negatives and at +120 for
// infinity. It is antisymmetric about 1, so 2 and 0.5 give opposite values.
TEST(AudioMath, FastLinearToDBFollowsTheExactFormClosely) {
    EXPECT_EQ(FastLinearToDB(0.0f), -120.0f);
    EXPECT_EQ(FastLinearToDB(-1.0f), -120.0f);
    EXPECT_EQ(FastLinearToDB(2.0f), -FastLinearToDB(0.5f));
    EXPECT_EQ(FastLinearToDB(INFINITY), 120.0f);
    EXPECT_NEAR(FastLinearToDB(1.0f), 0.0136f, 1e-3f);
    EXPECT_NEAR(FastLinearToDB(0.1f), -19.965f, 1e-3f);
    for (float x : {1e-5f, 3e-4f, 0.01f, 0.05f, 0.2f, 0.5f, 0.9f, 1.0f, 4.0f, 1000.0f}) {
        EXPECT_NEAR(FastLinearToDB(x), 20.0 * std::log10(x), 0.04) << x;
    }
}

// For every curvature k the mapping fixes both ends at 0 and 1 and keeps interior points strictly
// inside. LogScaleNormalize undoes it to within 1e-5.
TEST(AudioMath, LogScaleEndsAndInverse) {
    for (float k : {0.01f, 0.5f, 1.0f, 10.0f, 1000.0f}) {
        EXPECT_NEAR(LogScalePosition(0.0f, k), 0.0f, 1e-6f) << k;
        EXPECT_EQ(LogScalePosition(1.0f, k), 1.0f) << k;
        for (float x : {0.1f, 0.37f, 0.5f, 0.93f}) {
            const float y = LogScalePosition(x, k);
            EXPECT_GT(y, 0.0f);
            EXPECT_LT(y, 1.0f);
            EXPECT_NEAR(LogScaleNormalize(y, k), x, 1e-5f) << k << " " << x;
        }
    }
}

// Reseeding with the same seed repeats the sequence. Every draw's magnitude lies between 6.77e-21
// and 1.36e-20; the sign can vary, which is why the magnitude is taken with fabs.
TEST(AudioMath, DenormalNoiseSequence) {
    SetDenormalNoiseSeed(1);
    const float first = DenormalNoise();
    uint32_t bits;
    std::memcpy(&bits, &first, sizeof bits);
    EXPECT_EQ(bits, 0x1E200000u);
    EXPECT_NEAR(first, 8.47e-21f, 0.01e-21f);
    for (int i = 0; i < 1000; ++i) {
        const float noise = std::fabs(DenormalNoise());
        EXPECT_GE(noise, 6.77e-21f);
        EXPECT_LE(noise, 1.36e-20f);
    }
    SetDenormalNoiseSeed(1);
    EXPECT_EQ(DenormalNoise(), first);
}

// A time of zero gives a coefficient of 1. With the second argument held at 30, longer times give
// smaller coefficients: 0.6 gives 0.1431, 2.0 gives 0.0477 and 5.0 gives 0.0196.
TEST(AudioMath, BallisticsCoefficient) {
    EXPECT_EQ(BallisticsCoefficient(0.0, 30.0), 1.0);
    EXPECT_NEAR(BallisticsCoefficient(0.6, 30.0), 0.1431, 1e-4);
    EXPECT_NEAR(BallisticsCoefficient(2.0, 30.0), 0.0477, 1e-4);
    EXPECT_NEAR(BallisticsCoefficient(5.0, 30.0), 0.0196, 1e-4);
}

// The prefix scales the number, so "250 mV" reads as 0.25. An empty stream, a value too large for
// a float and infinity all fall back to 0.01.
TEST(AudioMath, ParseSIPrefixedNumberFromAStream) {
    std::istringstream in("250 mV");
    EXPECT_NEAR(ParseSIPrefixedNumber(in), 0.25f, 1e-7f);
    std::istringstream empty("");
    EXPECT_EQ(ParseSIPrefixedNumber(empty), 0.01f);
    // No finite number: as if none could be read.
    EXPECT_EQ(ParseSIPrefixedNumber("1e39 m"), 0.01f);
    EXPECT_EQ(ParseSIPrefixedNumber("-inf"), 0.01f);
}

// Even with a global locale that uses a comma as the decimal mark, the dot is still read as the
// decimal point: "1.5 m" gives 0.0015.
TEST(AudioMath, TypedNumbersIgnoreTheLocale) {
    CommaLocaleScope scope;
    std::istringstream in("1.5 m");
    EXPECT_NEAR(ParseSIPrefixedNumber(in), 0.0015f, 1e-9f);
}

// Three threads each draw 20000 values at the same time. Any draw outside the single-thread range
// is counted, so the count must stay at zero.
TEST(AudioMath, DenormalNoiseFromSeveralAudioThreadsStaysInRange) {
    // Every plug-in instance in the process shares the generator.
    std::atomic<int> outOfRange{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                const float noise = std::fabs(DenormalNoise());
                if (!(noise >= 6.77e-21f && noise <= 1.36e-20f)) {
                    ++outOfRange;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(outOfRange.load(), 0);
}
