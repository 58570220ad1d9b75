/*
 * Checks that the product's singleton text convertors turn floats into fixed display texts. The
 * cases cover truncation and caps for integers, precision bands for headroom, and the correlation,
 * balance, side-to-mid ratio, percentage and spectrum formats. They also cover a 15-character cut
 * and a decimal point that ignores the C locale. Most tests pass a table to ExpectTexts, and each
 * row names its own convertor, so one table can mix several.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "product/TextConvertor.h"

namespace {

struct Case {
    const KVLTextConvertor* convertor;
    float value;
    const char* text;
};

const float kQuietNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// EXPECT rather than ASSERT lets every row report, and the streamed value identifies the failing
// row.
void ExpectTexts(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(c.convertor->Convert(c.value), c.text) << "value " << c.value;
    }
}

TEST(TextConvertor, IntegerTruncatesTowardZeroAndCapsAt9999) {
    const KVLTextConvertor* conv = &KVLIntConvertor::Instance();
    // 12.9 gives "12" and -3.7 gives "-3" by truncation toward zero. 9999.5, 12345 and infinity
    // are all capped at "9999".
    ExpectTexts({{conv, 12.9f, "12"},
                 {conv, -3.7f, "-3"},
                 {conv, 12345.0f, "9999"},
                 {conv, 9999.5f, "9999"},
                 {conv, 0.0f, "0"},
                 {conv, kInf, "9999"}});
}

TEST(TextConvertor, IntegerHasDefinedTextsForNaNAndHugeNegatives) {
    // These used to reach an out-of-range float-to-int conversion.
    const KVLTextConvertor* conv = &KVLIntConvertor::Instance();
    // NaN reads "0", and anything below the int32 range clamps to its minimum. -2147483520 is the
    // float just above -2^31, so it prints unchanged.
    ExpectTexts({{conv, kQuietNaN, "0"},
                 {conv, -1e30f, "-2147483648"},
                 {conv, -kInf, "-2147483648"},
                 {conv, -2147483520.0f, "-2147483520"}});
}

TEST(TextConvertor, HeadroomBandsBySize) {
    const KVLTextConvertor* conv = &KVLHeadroomConvertor::Instance();
    // Positive values from 150 up and NaN read "inf", and values near zero read "0.00" with no
    // sign. The decimals change by band: 3.14159 keeps two ("+3.14"), 42.26 keeps one ("+42.3"),
    // and 100.0 keeps two again.
    ExpectTexts({
        {conv, 149.99f, "+149.99"},
        {conv, 150.0f, "inf"},
        {conv, kQuietNaN, "inf"},
        {conv, 0.0f, "0.00"},
        {conv, 5e-11f, "0.00"},
        {conv, 3.14159f, "+3.14"},
        {conv, 42.26f, "+42.3"},
        {conv, 10.0f, "+10.0"},
        {conv, 99.94f, "+99.9"},
        {conv, 100.0f, "+100.00"},
        {conv, 0.05f, "+0.05"},
        {conv, -5000.0f, "-5000.0"},
        {conv, -999.5f, "-999.50"},
        {conv, -3.0f, "-3.00"},
    });
}

TEST(TextConvertor, HeadroomOfExtremeNegativesIsDefinedAndShort) {
    const KVLTextConvertor* conv = &KVLHeadroomConvertor::Instance();
    EXPECT_EQ(conv->Convert(-kInf), "-inf");
    // -3e38 prints a long number, so only its length and leading digits are checked.
    const std::string huge = conv->Convert(-3e38f);
    EXPECT_EQ(huge.size(), 15u);
    EXPECT_EQ(huge.substr(0, 4), "-300");
}

TEST(TextConvertor, CorrelationBalanceRatioPercentageAndSpectrum) {
    const KVLTextConvertor* corr = &KVLCorrConvertor::Instance();
    const KVLTextConvertor* bal = &KVLBalanceLevelConvertor::Instance();
    const KVLTextConvertor* ratio = &KVLSideMidRatioDbConvertor::Instance();
    const KVLTextConvertor* pct = &KVLPercentageConvertor::Instance();
    const KVLTextConvertor* spec = &KVLSpecDbConvertor::Instance();
    // Correlation keeps the sign of the input even when it rounds to zero (0.4 gives "+0").
    // Balance prints the magnitude with L for negative and R for positive, and small values become
    // "0.0". Percentage clamps to 0..100 and rounds 49.5 up to "50".
    ExpectTexts({
        {corr, 0.0f, "0"},         {corr, 0.4f, "+0"},       {corr, -0.6f, "-1"},      {corr, 100.0f, "+100"},
        {corr, kQuietNaN, "+nan"}, {bal, 0.05f, "0.0"},      {bal, -0.05f, "0.0"},     {bal, -2.34f, "2.3 L"},
        {bal, 2.36f, "2.4 R"},     {bal, 0.1f, "0.1 R"},     {ratio, -150.0f, "-inf"}, {ratio, kQuietNaN, "-inf"},
        {ratio, -12.34f, "-12.3"}, {pct, -5.0f, "0"},        {pct, 150.0f, "100"},     {pct, 49.5f, "50"},
        {spec, -100.0f, "-100"},   {spec, -99.94f, "-99.9"}, {spec, kQuietNaN, "nan"}, {spec, -kInf, "-inf"},
    });
}

TEST(TextConvertor, LongTextsAreCutToFifteenCharacters) {
    // 1e20f is stored as 100000002004087734272, and the first 15 characters give
    // "100000002004087".
    EXPECT_EQ(KVLSideMidRatioDbConvertor::Instance().Convert(1e20f), "100000002004087");
    EXPECT_EQ(KVLBalanceLevelConvertor::Instance().Convert(-1e20f).size(), 15u);
}

TEST(TextConvertor, DecimalPointDoesNotFollowTheCLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The string from setlocale can be overwritten by the next setlocale call, so it is copied
    // first.
    const std::string saved = previous != nullptr ? previous : "C";
    // The German locale uses a comma as decimal separator, so locale-following formatting would
    // give "+3,14".
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no German locale installed";
    }
    const std::string text = KVLHeadroomConvertor::Instance().Convert(3.14159f);
    // The locale is restored before checking, so later tests always run in the saved locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(text, "+3.14");
}

}  // namespace
