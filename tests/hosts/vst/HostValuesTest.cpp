/*
 * Checks the VST adapter's guards on the values a host hands in: block sizes are normalized,
 * sample rates screened, channel capability texts parsed, and parameter values mapped between the
 * host's 0..1 range and a parameter's native range, linearly or, for the frequency kind, on a
 * logarithmic curve. Each test walks a table of cases and streams the offending input into the
 * failure message, so one bad case names itself.
 */
#include "hosts/vst/HostValues.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "framework/plugin/HostAudioPath.h"

namespace {

using namespace VstAdapter;

// A negative size is taken by its magnitude (-512 gives 512), zero falls back to 1024, and
// anything above kMaxBlockSize is clamped to it.
TEST(HostValues, BlockSizes) {
    const struct {
        int32_t given;
        int32_t expected;
    } cases[] = {
        {512, 512},
        {-512, 512},
        {0, 1024},
        {1, 1},
        {HostAudioPath::kMaxBlockSize, HostAudioPath::kMaxBlockSize},
        {HostAudioPath::kMaxBlockSize + 1, HostAudioPath::kMaxBlockSize},
        {INT32_MAX, HostAudioPath::kMaxBlockSize},
        {INT32_MIN, HostAudioPath::kMaxBlockSize},  // no overflow in the sign flip
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HostAudioPath::NormalizeBlockSize(c.given), c.expected) << c.given;
    }
}

TEST(HostValues, SampleRates) {
    const float inf = std::numeric_limits<float>::infinity();
    // The accepted rates reach from 1 to 1.0e7 while 0.5 and 2.0e7 are refused, so both ends of
    // the usable band are probed; NaN of either sign, infinities and zero of either sign must fail
    // too.
    for (float rate : {44100.0f, 48000.0f, 192000.0f, 1.0f, 1.0e7f}) {
        EXPECT_TRUE(HostAudioPath::IsUsableSampleRate(rate)) << rate;
    }
    for (float rate : {std::nanf(""), -std::nanf(""), inf, -inf, 0.0f, -0.0f, -44100.0f, 0.5f, 2.0e7f}) {
        EXPECT_FALSE(HostAudioPath::IsUsableSampleRate(rate)) << rate;
    }
}

// A text parses as a number, "in", then a number; leading spaces and negative counts are taken,
// while a missing count, the wrong order or a count too large for int32_t makes the parse fail.
TEST(HostValues, ChannelCapabilityTexts) {
    const struct {
        const char* text;
        bool parsed;
        int32_t inputs;
        int32_t outputs;
    } cases[] = {
        {"2in2out", true, 2, 2},
        {"1in1out", true, 1, 1},
        {"1in2out", true, 1, 2},
        {"8in8out", true, 8, 8},
        {"1in2", true, 1, 2},  // the trailing "out" is not required
        {" 2in 2out", true, 2, 2},
        {"-1in-1out", true, -1, -1},
        {"receiveVstEvents", false, 0, 0},
        {"2out2in", false, 0, 0},
        {"in2out", false, 0, 0},
        {"2in", false, 0, 0},
        {"", false, 0, 0},
        {"99999999999in2out", false, 0, 0},
        {"2in99999999999out", false, 0, 0},
    };
    for (const auto& c : cases) {
        int32_t inputs = 0;
        int32_t outputs = 0;
        EXPECT_EQ(ParseChannelCapability(c.text, &inputs, &outputs), c.parsed) << c.text;
        // Inputs and outputs are compared only after a successful parse, since a failed one
        // promises nothing about them.
        if (c.parsed) {
            EXPECT_EQ(inputs, c.inputs) << c.text;
            EXPECT_EQ(outputs, c.outputs) << c.text;
        }
    }
    int32_t a = 0;
    int32_t b = 0;
    EXPECT_FALSE(ParseChannelCapability(nullptr, &a, &b));
}

TEST(HostValues, FrequencyParametersMapLogarithmically) {
    // Fractions of the native span for host values of a kind-6 parameter.
    const struct {
        float host;
        double fraction;
    } cases[] = {{0.0f, 0.0}, {0.25f, 0.0061}, {0.5f, 0.0373}, {0.75f, 0.1955}, {1.0f, 1.0}};
    for (const auto& c : cases) {
        const float native = NormalizedToNative(kFrequencyParameterKind, 20.0f, 20020.0f, c.host);
        EXPECT_NEAR((native - 20.0) / 20000.0, c.fraction, 0.0001) << c.host;
        EXPECT_NEAR(NativeToNormalized(kFrequencyParameterKind, 20.0f, 20020.0f, native), c.host, 1e-4);
    }
    // The top end must be exact, with no rounding left over from the curve.
    EXPECT_EQ(NormalizedToNative(kFrequencyParameterKind, 20.0f, 20020.0f, 1.0f), 20020.0f);
}

TEST(HostValues, LinearParametersAndHostileValues) {
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float minimum, maximum, host, native;
    } toNative[] = {
        {0.0f, 1.0f, 0.5f, 0.5f}, {-60.0f, 0.0f, 0.25f, -45.0f}, {0.0f, 1.0f, 2.0f, 1.0f}, {0.0f, 1.0f, -1.0f, 0.0f},
        {0.0f, 1.0f, nan, 0.0f},  {0.0f, 1.0f, inf, 1.0f},       {5.0f, 5.0f, 0.7f, 5.0f},
    };
    for (const auto& c : toNative) {
        EXPECT_EQ(NormalizedToNative(1, c.minimum, c.maximum, c.host), c.native) << c.host;
    }
    const struct {
        float minimum, maximum, native, host;
    } toHost[] = {
        {0.0f, 1.0f, 1.0f, 1.0f}, {-60.0f, 0.0f, -45.0f, 0.25f}, {0.0f, 1.0f, 7.0f, 1.0f},
        {0.0f, 1.0f, nan, 0.0f},  {5.0f, 5.0f, 5.0f, 0.0f},  // empty range: no division by 0
    };
    for (const auto& c : toHost) {
        EXPECT_EQ(NativeToNormalized(1, c.minimum, c.maximum, c.native), c.host) << c.native;
        // Only the ends are compared for the frequency kind, because between them its curve
        // differs from the linear one.
        if (c.host == 0.0f || c.host == 1.0f) {  // both curves share their ends
            EXPECT_EQ(NativeToNormalized(kFrequencyParameterKind, c.minimum, c.maximum, c.native), c.host) << c.native;
        }
    }
}

}  // namespace
