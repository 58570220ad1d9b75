/*
 * Checks PowerToDb against exact 10·log10 across the float range, at full scale and 0 dB, and that
 * silent or invalid powers read -300.
 */
#include "spectrum/plot/PowerLevel.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PowerLevelTest, TenLog10AcrossTheFloatRange) {
    double worst = 0.0;
    // About 10,000 steps of 1.37%, roughly 170 per decade.
    for (double p = 1.0e-29; p < 1.0e30; p *= 1.0137) {
        const double exact = 10.0 * std::log10(static_cast<double>(static_cast<float>(p)));
        worst = std::max(worst, std::fabs(PowerToDb(static_cast<float>(p)) - exact));
    }
    EXPECT_LT(worst, 0.001);
    // The full-scale sine of an 8192-point frame, (N/2)^2: +72.25 dB, far past +60.
    EXPECT_NEAR(PowerToDb(4096.0f * 4096.0f), 72.247, 0.001);
    EXPECT_EQ(PowerToDb(1.0f), 0.0f);
    for (float silent : {0.0f, -1.0f, 1.0e-31f, std::nanf("")}) EXPECT_EQ(PowerToDb(silent), -300.0f);
}
