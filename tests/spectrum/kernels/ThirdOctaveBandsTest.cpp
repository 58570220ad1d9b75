/*
 * Checks the third-octave band tables: band numbers 13 to 43 get labels such as "1k" or "1.25k"
 * and any other number gets "ERR", a frequency maps to the band whose nominal centre is nearest,
 * clamped at both ends, and design centres step by a third of an octave from 1 kHz at band 30.
 */
#include "spectrum/kernels/ThirdOctaveBands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(ThirdOctaveBandLabel, NamesBandsAndRejectsOthers) {
    const std::pair<int32_t, std::string> cases[] = {{13, "20"},    {15, "31"},    {18, "63"},    {30, "1k"},
                                                     {31, "1.25k"}, {35, "3.15k"}, {41, "12.5k"}, {43, "20k"},
                                                     {12, "ERR"},   {44, "ERR"},   {-1, "ERR"}};
    for (const auto& [band, label] : cases) EXPECT_EQ(ThirdOctaveBandLabel(band), label) << band;
}

TEST(NearestThirdOctaveBand, FindsTheNearestNominalCentre) {
    const std::pair<float, int32_t> cases[] = {{22.5f, 13},  // tie between 20 and 25: the lower band
                                               {1100.0f, 30},  {0.0f, 13},     {30000.0f, 43},
                                               {-5.0f, 13},    {1126.0f, 31},  {63.0f, 18},
                                               {12000.0f, 41}, {17999.0f, 42}, {18001.0f, 43}};
    for (const auto& [f, band] : cases) EXPECT_EQ(NearestThirdOctaveBand(f), band) << f;
}

TEST(ThirdOctaveDesignCentre, FollowsThirdsOfAnOctaveAround1k) {
    EXPECT_DOUBLE_EQ(Kvl::Spectrum::ThirdOctaveDesignCentre(30), 1000.0);
    EXPECT_NEAR(Kvl::Spectrum::ThirdOctaveDesignCentre(42), 16000.0, 1e-9);
    // Band 43 is 13 thirds above 1 kHz: 1000 * 2^(13/3) ≈ 20158.74, not the nominal 20 kHz.
    EXPECT_NEAR(Kvl::Spectrum::ThirdOctaveDesignCentre(43), 20158.74, 0.01);
    // Index 2 gives 31 Hz, the label of band 15, and index 31 is past the table and gives 0.
    EXPECT_EQ(Kvl::Spectrum::ThirdOctaveNominalCentre(2), 31.0f);
    EXPECT_EQ(Kvl::Spectrum::ThirdOctaveNominalCentre(31), 0.0f);
}

}  // namespace
