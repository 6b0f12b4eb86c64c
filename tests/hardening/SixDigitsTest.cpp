#include "fuzz/SixDigits.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kSmallest = std::numeric_limits<double>::denorm_min();

TEST(SixDigits, ComparesAsTheFileKeepsTheValue) {
  struct Case {
    double written, readBack;
    bool same;
  };
  const Case cases[] = {
      {1.570796326795, 1.5708, true},
      {1.570796326795, 1.57081, false},
      // A tie rounds to even and carries into a new decade: the file says 1e+06.
      {999999.5, 1e6, true},
      {999999.5, 999999.0, false},  // a truncating writer
      {999999.4999, 999999.0, true},
      {9.999995e-5, 0.0001, true},  // and across the switch to fixed notation
      {-0.0, -0.0, true},
      {-0.0, 0.0, false},  // the sign of a zero is kept
      {kInf, kInf, true},
      {kInf, -kInf, false},
      {kInf, DBL_MAX, false},
      {kNaN, -kNaN, true},  // no sign or payload of a NaN survives a file
      {kNaN, 0.0, false},
      {0.0, kNaN, false},
      {std::numeric_limits<double>::denorm_min(), 4.94066e-324, true},
      {DBL_MAX, 1.79769e308, true},
      // Below DBL_MIN the text read back is the double nearest to it: the
      // file says 1e-318 of 202403 times the smallest double, and reading
      // that gives 202402 times it, whose six digits are 9.99999e-319.
      {202403 * kSmallest, 202402 * kSmallest, true},
      {202403 * kSmallest, 202404 * kSmallest, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SameToSixDigits(c.written, c.readBack), c.same) << SixDigitText(c.written) << " / " << SixDigitText(c.readBack);
}

TEST(SixDigits, TextIsPrintfGeneralNotation) {
  EXPECT_EQ(SixDigitText(1e-5), "1e-05");
  EXPECT_EQ(SixDigitText(2.5e6), "2.5e+06");
  EXPECT_EQ(SixDigitText(0.0001), "0.0001");
  EXPECT_EQ(SixDigitText(-kInf), "-inf");
}

}  // namespace
