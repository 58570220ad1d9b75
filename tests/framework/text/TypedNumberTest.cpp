#include "framework/text/TypedNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "support/CommaLocale.h"

namespace {

using Kind = TypedKind;

// One reader, one rule for every kind: ',' is the decimal point, text without a
// number reads as 0 (0.01 with an SI prefix), and anything that is not a finite
// number is refused.
TEST(TypedNumber, OneRuleForEveryKind) {
    struct Case {
        const char* text;
        Kind kind;
        std::optional<float> expected;
    };
    const Case cases[] = {
        {" 2,5", Kind::kPlain, 2.5f},
        {"-12.5 dB", Kind::kPlain, -12.5f},
        {"abc", Kind::kPlain, 0.0f},
        {"", Kind::kPlain, 0.0f},
        {"nan", Kind::kPlain, std::nullopt},
        {"-Inf", Kind::kPlain, std::nullopt},
        {"+infinity", Kind::kPlain, std::nullopt},
        {"1e39", Kind::kPlain, std::nullopt},
        {"-1e39", Kind::kPlain, std::nullopt},
        {"1e30", Kind::kPlain, 1e30f},
        {"1,5 kHz", Kind::kKilo, 1500.0f},
        {"2 K", Kind::kKilo, 2000.0f},
        {"2 x", Kind::kKilo, 2.0f},
        {"xyz", Kind::kKilo, 0.0f},
        {"1e36 k", Kind::kKilo, std::nullopt},
        {"NaN k", Kind::kKilo, std::nullopt},
        {"100 ms", Kind::kSIPrefix, 0.1f},
        {"2,5 ms", Kind::kSIPrefix, 0.0025f},
        {"5 mcs", Kind::kSIPrefix, 5e-6f},
        {"3 us", Kind::kSIPrefix, 3e-6f},
        {"3 \xB5s", Kind::kSIPrefix, 3e-6f},
        {"3 \xC2\xB5s", Kind::kSIPrefix, 3e-6f},
        {"3 s", Kind::kSIPrefix, 3.0f},
        {"none", Kind::kSIPrefix, 0.01f},
        {"1e39 m", Kind::kSIPrefix, std::nullopt},
        {"-inf m", Kind::kSIPrefix, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' kind " << static_cast<int>(c.kind));
        const std::optional<float> got = ParseTypedNumber(c.text, c.kind);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_NEAR(*got, *c.expected, std::fabs(*c.expected) * 1e-6f);
        }
    }
}

// However typed, a zero has no sign: a field would keep it and show "-0".
TEST(TypedNumber, AZeroIsPositive) {
    for (const char* text : {"-0", "-0,00", "-1e-60", "-0 kHz", "-0 ms"}) {
        for (Kind kind : {Kind::kPlain, Kind::kKilo, Kind::kSIPrefix}) {
            const std::optional<float> got = ParseTypedNumber(text, kind);
            ASSERT_TRUE(got.has_value()) << text;
            EXPECT_EQ(*got, 0.0f) << text;
            EXPECT_FALSE(std::signbit(*got)) << text << " kind " << static_cast<int>(kind);
        }
    }
}

// The reading does not follow the locale, whose decimal point may be ','.
TEST(TypedNumber, IgnoresTheLocale) {
    CommaLocaleScope scope;
    EXPECT_EQ(ParseTypedNumber("2.5", Kind::kPlain), 2.5f);
    EXPECT_EQ(ParseTypedNumber("2,5", Kind::kPlain), 2.5f);
    EXPECT_NEAR(*ParseTypedNumber("1.5 m", Kind::kSIPrefix), 0.0015f, 1e-9f);
}

TEST(TypedNumber, ClampToIntClampsBeforeTheConversion) {
    EXPECT_EQ(ClampToInt(7.9, 1, 99), 7);
    EXPECT_EQ(ClampToInt(-7.9, -99, 99), -7);
    EXPECT_EQ(ClampToInt(1e30, 1, 99), 99);
    EXPECT_EQ(ClampToInt(-1e30, 1, 99), 1);
    EXPECT_EQ(ClampToInt(std::nan(""), 1, 99), 1);
}

}  // namespace
