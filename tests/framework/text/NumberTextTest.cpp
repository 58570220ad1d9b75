/*
 * Tests the number text helpers. FormatFixed writes a value with a fixed count of decimals, and
 * StepOnDecimalGrid moves a value by a step on the grid of those decimals. ParseFloatAt reads a
 * float at a position and advances that position. The last test repeats some of these checks under
 * a decimal-comma locale.
 */
#include <gtest/gtest.h>

#include "support/CommaLocale.h"

#include <clocale>
#include <cmath>
#include <string>

#include "framework/text/NumberText.h"

TEST(NumberText, FormatFixed) {
    EXPECT_EQ(FormatFixed(-3.26f, 1), "-3.3");
    EXPECT_EQ(FormatFixed(2.5, 0), "2");  // round half to even, as printf
    EXPECT_EQ(FormatFixed(1234.5678, 2), "1234.57");
    EXPECT_EQ(FormatFixed(1e20, 0), "100000000000000000000");
    EXPECT_EQ(FormatFixed(INFINITY, 1), "inf");
    EXPECT_EQ(FormatFixed(-INFINITY, 1), "-inf");
    EXPECT_EQ(FormatFixed(NAN, 1), "nan");
}

TEST(NumberText, StepOnDecimalGridStartsFromTheShownValueAndStaysOnTheGrid) {
    struct Case {
        float value, step;
        int decimals;
        float expected;
    };
    // The step starts from the value as shown: 0.153 at two decimals shows as 0.15, so -0.01 gives
    // 0.14; 3.26 at one decimal shows as 3.3, so +0.5 gives 3.8; 2.5 at zero decimals shows as
    // "2", so +1 gives 3.
    const Case cases[] = {
        {0.15f, -0.01f, 2, 0.14f},     {0.153f, -0.01f, 2, 0.14f},  {0.01f, -0.01f, 2, 0.0f},
        {3.26f, 0.5f, 1, 3.8f},        {-14.27f, -1.0f, 1, -15.3f}, {2.5f, 1.0f, 0, 3.0f},  // "2" shown: 2 + 1
        {0.0123f, -0.005f, 3, 0.007f}, {7.0f, 1.0f, 0, 8.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StepOnDecimalGrid(c.value, c.step, c.decimals), c.expected) << c.value << " " << c.step;
    }
    // Fifteen steps down from 0.15 end on 0 exactly.
    float value = 0.15f;
    // Each step lands back on the grid, so errors cannot pile up across repeated steps.
    for (int i = 0; i < 15; ++i) value = StepOnDecimalGrid(value, -0.01f, 2);
    EXPECT_EQ(value, 0.0f);
    EXPECT_TRUE(std::isinf(StepOnDecimalGrid(INFINITY, 1.0f, 1)));
}

struct ReadCase {
    const char* text;
    bool ok;
    float value;
    size_t end;
};

TEST(NumberText, ReadFloat) {
    // end is the index just past the characters read. "  -1e3x" skips the leading spaces and stops
    // at 6, before the x, and "7kHz" stops at 1. Exponents out of range still succeed, as infinity
    // or 0. The words "inf" and "nan", and text with no digits, fail and leave pos and value at 0.
    const ReadCase cases[] = {
        {"2.5", true, 2.5f, 3},      {"  -1e3x", true, -1000.0f, 6}, {"+.5", true, 0.5f, 3},  {"7kHz", true, 7.0f, 1},
        {"1e99", true, INFINITY, 4}, {"1e-99", true, 0.0f, 5},       {"abc", false, 0.0f, 0}, {"", false, 0.0f, 0},
        {"-", false, 0.0f, 0},       {"+-1", false, 0.0f, 0},        {"inf", false, 0.0f, 0}, {"nan", false, 0.0f, 0},
    };
    for (const ReadCase& c : cases) {
        size_t pos = 0;
        float value = 0.0f;
        EXPECT_EQ(ParseFloatAt(c.text, pos, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(pos, c.end) << c.text;
    }
}

TEST(NumberText, IndependentOfTheCLocale) {
    // A decimal comma in both the C and the C++ global locale (the C one
    // only where a German locale is installed).
    CommaLocaleScope scope;
    size_t pos = 0;
    float value = 0.0f;
    EXPECT_TRUE(ParseFloatAt("1.25", pos, value));
    EXPECT_EQ(value, 1.25f);
    EXPECT_EQ(FormatFixed(1.25, 2), "1.25");
}
