/*
 * Checks the conversions between numbers and their text in both directions. Doubles are written
 * with six significant digits or passed through a 15-digit text and back, and text is read as a
 * real or an integer only if the whole of it fits the grammar. The prefix functions answer a
 * looser question, how many leading characters form a number. The tests share no state.
 */
#include "parameters/FieldRules.h"
#include "parameters/RealFormat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

TEST(FormatReal, SixSignificantDigitsInGeneralNotation) {
  // The rows mark where the notation changes: 0.0001 is still written out, while 0.00001 becomes
  // 1e-05. 999999.5 rounds to seven digits before the point, one more than six can show, and so
  // becomes 1e+06.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {9, "9"},           {-1, "-1"},          {0.5, "0.5"},          {1.570796326795, "1.5708"},
      {0.00001, "1e-05"}, {2.5e6, "2.5e+06"},  {0.0001, "0.0001"},    {123456.0, "123456"},
      {999999.5, "1e+06"}, {1234567.0, "1.23457e+06"}, {0.0, "0"},    {-0.0, "-0"},
      {1e-300, "1e-300"}, {1e100, "1e+100"},   {0.000123456789, "0.000123457"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatReal(c.value), c.text) << c.value;
}

TEST(RoundTrip15, KeepsFifteenDigits) {
  EXPECT_EQ(RoundTrip15(1.570796326795), 1.570796326795);
  EXPECT_EQ(RoundTrip15(9.0), 9.0);
  // 0.1 + 0.2 prints as 0.3 with 15 digits and comes back as the double 0.3.
  EXPECT_EQ(RoundTrip15(0.1 + 0.2), 0.3);
  EXPECT_NE(RoundTrip15(M_PI), M_PI);
  EXPECT_EQ(RoundTrip15(M_PI), 3.14159265358979);
  // Zero and minus zero compare equal, so the kept sign needs the signbit check that follows.
  EXPECT_EQ(RoundTrip15(-0.0), 0.0);
  EXPECT_TRUE(std::signbit(RoundTrip15(-0.0)));
  // The 15-digit text of the largest double lies above it.
  EXPECT_TRUE(std::isinf(RoundTrip15(DBL_MAX)));
}

TEST(ParseReal, FollowsTheFileGrammar) {
  // Out-of-range exponents are treated differently at each end: 1e-400 underflows and reads as 0,
  // while 1e999 is refused.
  const struct {
    const char* text;
    bool readable;
    double value;
  } cases[] = {
      {"1", true, 1},          {"-1.5", true, -1.5}, {"+2", true, 2},         {".5", true, 0.5},
      {"5.", true, 5},         {"1e3", true, 1000},  {"2.5E-2", true, 0.025}, {"1e+06", true, 1e6},
      {"1e-400", true, 0.0},   {"", false, 0},       {"-", false, 0},         {".", false, 0},
      {"1e", false, 0},        {"1.2.3", false, 0},  {"inf", false, 0},       {"nan", false, 0},
      {"0x10", false, 0},      {" 1", false, 0},     {"1,5", false, 0},       {"1e999", false, 0},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseReal(c.text);
    EXPECT_EQ(parsed.has_value(), c.readable) << '"' << c.text << '"';
    // A wrong verdict is already reported above; this guard keeps an empty result from being
    // dereferenced.
    if (parsed && c.readable) {
      EXPECT_EQ(*parsed, c.value) << c.text;
    }
  }
}

TEST(ParseInt, AcceptsOnlyIntegersThatFit) {
  EXPECT_EQ(ParseInt("1024"), 1024);
  EXPECT_EQ(ParseInt("-7"), -7);
  EXPECT_EQ(ParseInt("+7"), 7);
  EXPECT_EQ(ParseInt("2147483647"), 2147483647);
  EXPECT_EQ(ParseInt("-2147483648"), std::numeric_limits<int>::min());
  for (const char* bad : {"", "+", "-", "+-5", "1.5", "1e3", "2147483648", "99999999999999999999", "12a"})
    EXPECT_FALSE(ParseInt(bad).has_value()) << '"' << bad << '"';
}

TEST(NumberPrefix, StopsWhereTheGrammarEnds) {
  EXPECT_EQ(IntegerPrefixLength("1.5"), 1u);
  EXPECT_EQ(IntegerPrefixLength(".5"), 0u);
  EXPECT_EQ(RealPrefixLength(".5"), 2u);
  EXPECT_EQ(RealPrefixLength("1.5x"), 3u);
  EXPECT_EQ(RealPrefixLength("2e"), 1u);  // an exponent needs its digits
  // A sign after the e is no digit, so the prefix falls back to the 2 alone.
  EXPECT_EQ(RealPrefixLength("2e-x"), 1u);
  EXPECT_EQ(RealPrefixLength("-e5"), 0u);
}
