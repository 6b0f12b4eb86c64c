// The length scales of fibre and pulse, including those an absent effect
// makes infinite.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/PhysicalScales.h"

// Gives ComputePhysicalScales beta2, gamma, peak power and width, in that order, and compares the
// scales it returns with values worked by hand. The cases go from plain numbers to a zero beta2 or
// gamma, where a scale turns infinite, zero or NaN.
TEST(PhysicalScales, StartValuesAreAThirdOrderSolitonOverOnePeriod) {
  const PhysicalScales s = ComputePhysicalScales(-1, 9, 1, 1);
  EXPECT_DOUBLE_EQ(s.dispersionLength, 1);
  EXPECT_DOUBLE_EQ(s.nonlinearLength, 1.0 / 9);
  EXPECT_DOUBLE_EQ(s.solitonOrder, 3);
  EXPECT_DOUBLE_EQ(s.solitonPeriod, std::numbers::pi / 2);
  EXPECT_NEAR(1.570796326795 / s.solitonPeriod, 1, 1e-12);
}

TEST(PhysicalScales, FollowTheirDefinitions) {
  // T0 = 2, beta2 = 0.5 (normal dispersion counts by its size), g P0 = 0.25.
  const PhysicalScales s = ComputePhysicalScales(0.5, 0.05, 5, 2);
  // T0^2 / |beta2| = 4 / 0.5 = 8 and 1 / 0.25 = 4; the order is the root of 8 / 4, the period pi /
  // 2 times 8.
  EXPECT_DOUBLE_EQ(s.dispersionLength, 8);
  EXPECT_DOUBLE_EQ(s.nonlinearLength, 4);
  EXPECT_DOUBLE_EQ(s.solitonOrder, std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(s.solitonPeriod, 4 * std::numbers::pi);
}

TEST(PhysicalScales, AnAbsentEffectHasAnInfiniteLength) {
  const PhysicalScales noDispersion = ComputePhysicalScales(0, 9, 1, 1);
  EXPECT_TRUE(std::isinf(noDispersion.dispersionLength));
  EXPECT_TRUE(std::isinf(noDispersion.solitonPeriod));
  EXPECT_TRUE(std::isinf(noDispersion.solitonOrder));
  const PhysicalScales linear = ComputePhysicalScales(-1, 0, 1, 1);
  EXPECT_TRUE(std::isinf(linear.nonlinearLength));
  EXPECT_EQ(linear.solitonOrder, 0);
  // With both effects absent the order is undefined, so NaN is expected, not 0 or infinity.
  EXPECT_TRUE(std::isnan(ComputePhysicalScales(0, 0, 1, 1).solitonOrder));
}
