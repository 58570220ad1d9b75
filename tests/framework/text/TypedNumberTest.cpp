#include "framework/text/TypedNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

// The fields differ only in what happens to text without a finite number: the
// refusing form gives nothing, the plain reader hands back what it read.
TEST(TypedNumber, OneReaderRefusingAndPlainForms) {
    struct Case {
        const char* text;
        bool kilo;
        std::optional<double> refusing;
        float plain;
    };
    const Case cases[] = {
        {" 2,5", false, 2.5, 2.5f},
        {"abc", false, 0.0, 0.0f},
        {"nan", false, std::nullopt, 0.0f},
        {"-Inf", false, std::nullopt, 0.0f},
        {"1e39", false, std::nullopt, INFINITY},
        {"-1e39", false, std::nullopt, -INFINITY},
        {"1,5 kHz", true, 1500.0, 1500.0f},
        {"2 x", true, 2.0, 2.0f},
        {"1e36 k", true, std::nullopt, INFINITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseTypedNumber(c.text, c.kilo), c.refusing);
        EXPECT_EQ(ReadTypedNumber(c.text, c.kilo ? TypedSuffix::kKilo : TypedSuffix::kNone), c.plain);
    }
    EXPECT_EQ(ReadTypedNumber("none", TypedSuffix::kSIPrefix, 0.01f), 0.01f);
    EXPECT_FLOAT_EQ(ReadTypedNumber("2,5 ms", TypedSuffix::kSIPrefix), 0.0025f);
}
