/*
 * Checks that MakeSignal builds each SignalKind correctly: the right number of channels and
 * frames, the float classes the kind promises, the expected levels and channel relations, and the
 * same bits for the same arguments. It also checks that kind names parse back to the same kind.
 * Count sorts every sample of a signal with std::fpclassify into a Census, and the tests compare
 * those counts with what each kind should hold.
 */
#include "tools/vsthost/TestSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using VstHost::MakeSignal;
using VstHost::SignalKind;

struct Census {
    int nan = 0, inf = 0, subnormal = 0, negativeZero = 0, zero = 0, normal = 0;
};

Census Count(const VstHost::Audio& audio) {
    Census c;
    for (const auto& channel : audio) {
        for (float x : channel) {
            switch (std::fpclassify(x)) {
                case FP_NAN: ++c.nan; break;
                case FP_INFINITE: ++c.inf; break;
                case FP_SUBNORMAL: ++c.subnormal; break;
                // fpclassify gives FP_ZERO for both signs, so signbit picks the counter and -0.0f
                // lands in negativeZero.
                case FP_ZERO: (std::signbit(x) ? c.negativeZero : c.zero)++; break;
                default: ++c.normal; break;
            }
        }
    }
    return c;
}

TEST(TestSignal, EachKindHoldsWhatItsNameSays) {
    const int64_t frames = 4000;
    // Two channels of 4000 frames make 8000 samples, and the uniform kinds must put every one of
    // them in a single class.
    const auto total = 2 * frames;
    const Census silence = Count(MakeSignal(SignalKind::Silence, 2, frames, 48000.0));
    EXPECT_EQ(silence.zero, total);
    const Census sine = Count(MakeSignal(SignalKind::Sine, 2, frames, 48000.0));
    EXPECT_EQ(sine.nan + sine.inf + sine.subnormal, 0);
    const Census nan = Count(MakeSignal(SignalKind::NaN, 2, frames, 48000.0));
    // NaN samples only need to be more than half of the 8000, not all of them.
    EXPECT_GT(nan.nan, total / 2);
    const Census inf = Count(MakeSignal(SignalKind::Infinity, 2, frames, 48000.0));
    EXPECT_EQ(inf.inf, total);
    const Census denormal = Count(MakeSignal(SignalKind::Denormal, 2, frames, 48000.0));
    EXPECT_EQ(denormal.subnormal, total);
    // Hostile must hold at least one sample of each of these five classes at once.
    const Census hostile = Count(MakeSignal(SignalKind::Hostile, 2, frames, 48000.0));
    EXPECT_GT(hostile.nan, 0);
    EXPECT_GT(hostile.inf, 0);
    EXPECT_GT(hostile.subnormal, 0);
    EXPECT_GT(hostile.negativeZero, 0);
    EXPECT_GT(hostile.normal, 0);
}

TEST(TestSignal, ClippingSignalClipsAtFullScaleGoesOverItAndHasFlatTopsBelowIt) {
    const auto clip = MakeSignal(SignalKind::Clipping, 2, 9600, 48000.0);
    int atFullScale = 0, over = 0, flatBelow = 0;
    for (float x : clip[0]) {
        EXPECT_LE(std::fabs(x), 1.0f);
        // Channel 0 never exceeds full scale and must sit exactly at magnitude 1.0 for more than a
        // quarter of its 9600 frames.
        atFullScale += std::fabs(x) == 1.0f;
    }
    for (float x : clip[1]) {
        over += std::fabs(x) > 1.0f;
        // Channel 1 must go past full scale somewhere and must hold samples of magnitude exactly
        // 0.9, the flat tops below full scale.
        flatBelow += std::fabs(x) == 0.9f;
    }
    EXPECT_GT(atFullScale, 9600 / 4);
    EXPECT_GT(over, 0);
    EXPECT_GT(flatBelow, 0);
}

TEST(TestSignal, StereoSignalsAreInPhaseAntiPhaseOrInOneChannel) {
    const auto in = MakeSignal(SignalKind::InPhase, 2, 480, 48000.0);
    const auto anti = MakeSignal(SignalKind::AntiPhase, 2, 480, 48000.0);
    const auto left = MakeSignal(SignalKind::LeftOnly, 2, 480, 48000.0);
    float peak = 0.0f;
    for (int i = 0; i < 480; ++i) {
        EXPECT_EQ(in[1][i], in[0][i]);
        EXPECT_EQ(anti[1][i], -anti[0][i]);
        EXPECT_EQ(left[0][i], in[0][i]);
        EXPECT_EQ(left[1][i], 0.0f);
        peak = std::fmax(peak, std::fabs(in[0][i]));
    }
    // A peak of 0.5 is about -6 dBFS, and the 0.01 tolerance allows for the sine not landing
    // exactly on its crest.
    EXPECT_NEAR(peak, 0.5f, 0.01f);
}

TEST(TestSignal, SameArgumentsGiveTheSameBitsAndChannelsDiffer) {
    for (SignalKind kind : VstHost::AllSignalKinds()) {
        const auto a = MakeSignal(kind, 2, 1000, 44100.0);
        const auto b = MakeSignal(kind, 2, 1000, 44100.0);
        ASSERT_EQ(a.size(), 2u);
        ASSERT_EQ(a[0].size(), 1000u);
        // memcmp compares bits, so NaN samples, which never equal themselves as floats, still
        // match when the two runs give identical bits.
        EXPECT_EQ(std::memcmp(a[0].data(), b[0].data(), 1000 * sizeof(float)), 0) << VstHost::SignalName(kind);
    }
    const auto sine = MakeSignal(SignalKind::Sine, 2, 100, 48000.0);
    // The two sine channels must differ, so a kind cannot pass by copying one channel into both.
    EXPECT_NE(sine[0], sine[1]);
}

TEST(TestSignal, NamesRoundTrip) {
    for (SignalKind kind : VstHost::AllSignalKinds()) {
        EXPECT_EQ(VstHost::ParseSignalKind(VstHost::SignalName(kind)), kind);
    }
    // ParseSignalKind does not accept the capitalised form or an empty string, so both give an
    // empty result.
    EXPECT_FALSE(VstHost::ParseSignalKind("Sine"));
    EXPECT_FALSE(VstHost::ParseSignalKind(""));
}

}  // namespace
