// The solver window's field rules: how a typed text reads as a number and
// how a real is shown, shared by the window's data exchange and zova-run.
#include "parameters/FieldRules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

// printf's own "%.15g" supplies the expected text, including the switch to an exponent: 1e15
// already shows as 1e+15, and 1.0 / 3.0 stops after fifteen digits.
TEST(ShowRealField, MatchesPrintfWithFifteenSignificantDigits) {
  const double values[] = {1.570796326795, 9, -1, 0, -0.0, 0.1, 1e-5, 2.5e6, 1e15, 1e16, 123456789012345678.0,
                           3.14159265358979, 1.0 / 3.0, 5e-324, 1.7976931348623157e308};
  for (double v : values) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.15g", v);
    EXPECT_EQ(ShowRealField(v), expected) << v;
  }
  EXPECT_EQ(ShowRealField(1.570796326795), "1.570796326795");
}

// The whole text must be one decimal number, with blanks or tabs allowed around it. The C
// library's strtod would also take inf, nan and 0x10, so the reader has to refuse these itself.
// Too large a number (1e999) is refused, but too small a one is not.
TEST(ReadRealField, TakesWholeNumbersWithBlanksAndRefusesEverythingElse) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"9", true, 9},     {" -1.5 ", true, -1.5}, {"+2", true, 2},  {"1e-3", true, 1e-3}, {".5", true, 0.5},
      {"5.", true, 5},    {"", false, 0},         {" ", false, 0},  {"abc", false, 0},    {"1.2.3", false, 0},
      {"9x", false, 0},   {"inf", false, 0},      {"nan", false, 0}, {"1e999", false, 0}, {"--1", false, 0},
      {"1,5", false, 0},  {"0x10", false, 0},     {"+-1", false, 0}, {"\t7\t", true, 7},
      {"1e-400", true, 0.0},  // an underflow reads as the nearest double
  };
  for (const Case& c : cases) {
    const std::optional<double> value = ReadRealField(c.text);
    EXPECT_EQ(value.has_value(), c.ok) << '"' << c.text << '"';
    // A wrong verdict is already reported above; testing value as well keeps an empty optional
    // from being dereferenced.
    if (c.ok && value) {
      EXPECT_EQ(*value, c.value) << c.text;
    }
  }
  EXPECT_EQ(ReadIntegerField(" 512 "), 512);
  // A fraction is refused and not cut to 5, and 99999999999 does not fit a 32-bit int.
  for (const char* bad : {"5.5", "99999999999", "abc", ""}) EXPECT_FALSE(ReadIntegerField(bad)) << bad;
}

// A rule is looked up by pointer to member and must point back to that same member, or a message
// could name one field while another is read. A null range means that the field has no limits of
// its own.
TEST(RealFieldRules, NameEveryFieldAsItsMessagesDoAndRangeOnlyGamma) {
  const struct {
    double SolverValues::*value;
    const char* name;
  } fields[] = {
      {&SolverValues::m_gamma, "gamma"},           {&SolverValues::m_beta2, "beta_2"},
      {&SolverValues::m_beta3, "beta_3"},          {&SolverValues::m_alpha, "alpha"},
      {&SolverValues::m_width, "Width (T0)"},      {&SolverValues::m_peakPower, "Peak Power"},
      {&SolverValues::m_chirp, "Chirp"},           {&SolverValues::m_timeScale, "Time Scale"},
      {&SolverValues::m_distance, "Propagation Distance"}, {&SolverValues::m_ramanResponse, "Raman Response"},
      {&SolverValues::m_selfSteepening, "Self-Steepening"},
  };
  for (const auto& field : fields) {
    const RealFieldRule& rule = RuleOfField(field.value);
    EXPECT_EQ(rule.value, field.value) << field.name;
    EXPECT_STREQ(rule.fieldName, field.name);
    EXPECT_EQ(rule.range != nullptr, field.value == &SolverValues::m_gamma) << field.name;
  }
  EXPECT_EQ(kGammaRange.minimum, 0.0);
  EXPECT_EQ(kGammaRange.maximum, 1000.0);
}
