/*
 * Checks how the solver's values are written to a parameter file and read back, and how values are
 * replaced for saving. The file is 23 bare values in a fixed order, so position alone tells which
 * field a value belongs to. Reading changes a SolverValues in place and returns how far it got;
 * fields after the stopping point keep what they held. Most reading tests therefore start from
 * DistinctValues, where a field that was not read still shows its unusual value.
 */
#include "parameters/ParameterFile.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The file that Save Parameters writes right after a start without a default file.
constexpr const char* kStartValuesFile =
    "1024\n1000\n50\n0\n9\n-1\n0\n1\n0\n1\n10\n1\n1.5708\n0\n0\n0\n1\n0\n0\n0\n0\n0\n0\n";

// Values that differ from the start values in every field.
SolverValues DistinctValues() {
  // The reals here have at most six significant digits, so they survive writing and reading
  // unchanged. A new value with more digits would break the round trip test that expects exact
  // equality.
  SolverValues v;
  v.m_numSamples = 2048;
  v.m_numSteps = 3000;
  v.m_numTraces = 120;
  v.m_alpha = 0.25;
  v.m_gamma = 1.5;
  v.m_beta2 = -0.02;
  v.m_beta3 = 0.001;
  v.m_shape = kShapeSuperGaussian;
  v.m_chirp = -2;
  v.m_width = 0.5;
  v.m_timeScale = 40;
  v.m_peakPower = 2.5e6;
  v.m_distance = 12;
  v.m_ramanResponse = 0.03;
  v.m_selfSteepening = 1e-05;
  v.m_ioTime = 1;
  v.m_waterfallTime = 0;
  v.m_surfaceTime = 1;
  v.m_animatedTime = 1;
  v.m_ioFreq = 1;
  v.m_waterfallFreq = 1;
  v.m_surfaceFreq = 1;
  v.m_animatedFreq = 1;
  return v;
}

void ExpectSameValues(const SolverValues& a, const SolverValues& b) {
  // Every field, compared by value and not through the six-digit form.
  SolverValues copyA = a, copyB = b;
  // Each accessor returns a pointer into the object it is given, or null when the index is of
  // another kind. The shape is neither real nor integer, so it is compared separately after the
  // loop.
  for (int i = 0; i < kParameterCount; ++i) {
    if (const double* x = RealParameter(copyA, i)) {
      EXPECT_EQ(*x, *RealParameter(copyB, i)) << ParameterName(i);
    }
    if (const int* x = IntegerParameter(copyA, i)) {
      EXPECT_EQ(*x, *IntegerParameter(copyB, i)) << ParameterName(i);
    }
  }
  EXPECT_EQ(copyA.m_shape, copyB.m_shape);
}

// Reads text over the given values; what the text does not supply stays as the caller set it.
ParameterReadResult Read(const std::string& text, SolverValues& values) {
  std::istringstream in(text);
  return ReadParameterFile(in, values);
}

}  // namespace

TEST(ParameterFile, StartValuesWriteTheExampleFile) {
  std::ostringstream out;
  WriteParameterFile(out, SolverValues{});
  EXPECT_EQ(out.str(), kStartValuesFile);
}

TEST(ParameterFile, ExampleFileReadsAsTheStartValues) {
  // Starting from values that all differ means each match below must have come from the file.
  SolverValues read = DistinctValues();
  const ParameterReadResult result = Read(kStartValuesFile, read);
  EXPECT_TRUE(result.Complete());
  EXPECT_EQ(result.shapeCode, 1);
  SolverValues expected;
  expected.m_distance = 1.5708;  // six digits in the file
  ExpectSameValues(read, expected);
}

TEST(ParameterFile, RoundTripKeepsSixDigitValues) {
  const SolverValues written = DistinctValues();
  std::stringstream file;
  WriteParameterFile(file, written);
  // Here the target holds the start values, which differ from the written ones in every field, so
  // a skipped field would show.
  SolverValues read;
  EXPECT_TRUE(ReadParameterFile(file, read).Complete());
  ExpectSameValues(read, written);
}

TEST(ParameterFile, RoundTripRoundsLongerRealsToSixDigits) {
  SolverValues written;
  written.m_gamma = 1.23456789;
  std::stringstream file;
  WriteParameterFile(file, written);
  SolverValues read = DistinctValues();
  ReadParameterFile(file, read);
  // Exact comparison works because the file holds the text 1.23457, which reads as the same double
  // as this literal.
  EXPECT_EQ(read.m_gamma, 1.23457);
  EXPECT_EQ(read.m_distance, 1.5708);
}

// Codes 1 to 4 must map to a name and back. Zero is what ShapeCode returns for a text that is no
// shape name, and it is not a code itself, since ShapeName gives null for it.
TEST(ParameterFile, EveryShapeHasItsCode) {
  for (int code = 1; code <= 4; ++code) {
    SolverValues v;
    v.m_shape = ShapeName(code);
    std::stringstream file;
    WriteParameterFile(file, v);
    SolverValues read = DistinctValues();
    ReadParameterFile(file, read);
    EXPECT_EQ(read.m_shape, ShapeName(code));
    EXPECT_EQ(ShapeCode(ShapeName(code)), code);
  }
  EXPECT_STREQ(ShapeName(3), "Super-Guassian m=3");
  EXPECT_EQ(ShapeName(0), nullptr);
  EXPECT_EQ(ShapeName(5), nullptr);
  EXPECT_EQ(ShapeCode("secant"), 0);  // compared exactly
  EXPECT_EQ(ShapeCode("Super-Gaussian m=3"), 0);
}

// The ten values run from samples to width, so time scale and everything after it keep their old
// values. Running out of input is told apart from meeting an unreadable word by endOfInput.
TEST(ParameterFile, ShortFileKeepsTheLaterValues) {
  SolverValues read = DistinctValues();
  const ParameterReadResult result = Read("512\n200\n20\n0.1\n2\n-3\n0.5\n2\n1.5\n3\n", read);
  EXPECT_EQ(result.valuesRead, 10);
  EXPECT_TRUE(result.endOfInput);
  SolverValues expected = DistinctValues();
  expected.m_numSamples = 512;
  expected.m_numSteps = 200;
  expected.m_numTraces = 20;
  expected.m_alpha = 0.1;
  expected.m_gamma = 2;
  expected.m_beta2 = -3;
  expected.m_beta3 = 0.5;
  expected.m_shape = kShapeGaussian;
  expected.m_chirp = 1.5;
  expected.m_width = 3;
  ExpectSameValues(read, expected);
}

TEST(ParameterFile, UnknownShapeCodeKeepsTheShapeAndReadsOn) {
  for (const char* code : {"7", "0", "-1"}) {
    std::string text = kStartValuesFile;
    // The longer search text finds the shape's line by the chirp 0, width 1 and time scale 10 that
    // follow it; only its first three characters, the shape code between its line breaks, are
    // replaced.
    text.replace(text.find("\n1\n0\n1\n10\n"), 3, std::string("\n") + code + "\n");
    SolverValues read = DistinctValues();
    const ParameterReadResult result = Read(text, read);
    // An unknown code still counts as a value read, so the reading is complete and the caller has
    // to look at shapeCode to notice it.
    EXPECT_TRUE(result.Complete()) << code;
    EXPECT_EQ(read.m_shape, kShapeSuperGaussian) << code;
    EXPECT_EQ(result.shapeCode, std::stoi(code));
    EXPECT_EQ(read.m_timeScale, 10) << code;
    EXPECT_EQ(read.m_animatedFreq, 0) << code;
  }
}

// The integer read takes 1 from "1.5" and stores it as the sample count. The next read, for the
// steps, meets ".5" on the same line and stops there, so one value is changed although the reading
// failed.
TEST(ParameterFile, RealInTheFirstLineStopsAfterItsIntegerPart) {
  std::string text = kStartValuesFile;
  text.replace(0, 4, "1.5");
  SolverValues read = DistinctValues();
  const ParameterReadResult result = Read(text, read);
  EXPECT_EQ(result.valuesRead, 1);
  EXPECT_FALSE(result.endOfInput);
  EXPECT_EQ(result.stopLine, 1);
  EXPECT_EQ(result.stopText, ".5");
  SolverValues expected = DistinctValues();
  expected.m_numSamples = 1;
  ExpectSameValues(read, expected);
}

TEST(ParameterFile, AnyWhiteSpaceSeparatesValues) {
  std::string oneLine, crlf, tabs;
  for (const char c : std::string(kStartValuesFile)) {
    oneLine += c == '\n' ? ' ' : c;
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    tabs += c == '\n' ? std::string(" \t\n\n\v\f") : std::string(1, c);
  }
  // The program's own messages pair line breaks as "\n\r": also read the same.
  std::string lfcr;
  for (const char c : std::string(kStartValuesFile)) lfcr += c == '\n' ? std::string("\n\r") : std::string(1, c);
  // The reference is itself read from the plain file, because the distance there is rounded to
  // 1.5708 and would not equal the start value.
  SolverValues reference = DistinctValues();
  Read(kStartValuesFile, reference);
  for (const std::string& text : {oneLine, crlf, tabs, lfcr, "\r\n\r\n   " + oneLine + "\r\n"}) {
    SolverValues read = DistinctValues();
    EXPECT_TRUE(Read(text, read).Complete());
    ExpectSameValues(read, reference);
  }
}

// Four values (samples, steps, traces, alpha) come before gamma. A replacement that begins with a
// number still gives gamma a value and stops at beta_2, with five values read, while the stop line
// remains 5 because the leftover text is on that line.
TEST(ParameterFile, UnreadableValueEndsTheReading) {
  const struct {
    const char* replacement;  // in place of line 5 (gamma)
    int valuesRead;
    const char* stopText;
  } cases[] = {
      {"abc", 4, "abc"},
      {"nan", 4, "nan"},
      {"1,5", 5, ",5"},       // gamma 1, then ",5" is no beta_2
      {"2e", 5, "e"},         // 2, then "e" is no beta_2
      {"1e999", 4, "1e999"},  // beyond the largest double
  };
  for (const auto& c : cases) {
    std::string text = kStartValuesFile;
    text.replace(text.find("\n9\n"), 3, std::string("\n") + c.replacement + "\n");
    SolverValues read = DistinctValues();
    const ParameterReadResult result = Read(text, read);
    EXPECT_EQ(result.valuesRead, c.valuesRead) << c.replacement;
    EXPECT_FALSE(result.endOfInput);
    EXPECT_EQ(result.stopLine, 5) << c.replacement;
    EXPECT_EQ(result.stopText, c.stopText) << c.replacement;
    EXPECT_EQ(read.m_alpha, 0) << c.replacement;              // read before
    EXPECT_EQ(read.m_beta2, -0.02) << c.replacement;          // kept
    EXPECT_EQ(read.m_animatedFreq, 1) << c.replacement;       // kept
  }
}

TEST(ParameterFile, IntegerOutOfRangeEndsTheReadingInsteadOfWrapping) {
  SolverValues read = DistinctValues();
  // 4294968296 is 2^32 + 1000, so a wrapped 32-bit value would be a believable 1000 steps. The
  // traces stay at 120 too, because nothing after the stop is read.
  const ParameterReadResult result = Read("1024\n4294968296\n50\n", read);
  EXPECT_EQ(result.valuesRead, 1);
  EXPECT_EQ(result.stopLine, 2);
  EXPECT_EQ(read.m_numSteps, 3000);
  EXPECT_EQ(read.m_numTraces, 120);
}

// Limits are not the reader's concern: a gamma of 5000 is stored although kGammaRange ends at
// 1000, and the plot flags keep 2, 7 and -1 instead of becoming 0 or 1. The text after the 23rd
// value is never needed.
TEST(ParameterFile, ValuesAreStoredWithoutRangeChecks) {
  SolverValues read;
  Read("8 1 5 -1 5000 0 0 1 0 -2 -3 -4 -5 0 0 2 7 0 0 0 0 0 -1 trailing words are ignored", read);
  EXPECT_EQ(read.m_numSamples, 8);
  EXPECT_EQ(read.m_numSteps, 1);
  EXPECT_EQ(read.m_numTraces, 5);
  EXPECT_EQ(read.m_alpha, -1);
  EXPECT_EQ(read.m_gamma, 5000);
  EXPECT_EQ(read.m_width, -2);
  EXPECT_EQ(read.m_distance, -5);
  EXPECT_EQ(read.m_ioTime, 2);
  EXPECT_EQ(read.m_waterfallTime, 7);
  EXPECT_EQ(read.m_animatedFreq, -1);
}

// White space alone counts as the end of the input and not as an unreadable value.
TEST(ParameterFile, EmptyInputChangesNothing) {
  SolverValues read = DistinctValues();
  const ParameterReadResult result = Read("  \n\n", read);
  EXPECT_EQ(result.valuesRead, 0);
  EXPECT_TRUE(result.endOfInput);
  ExpectSameValues(read, DistinctValues());
}

TEST(ParameterFile, OverlongWordIsUnreadable) {
  SolverValues read = DistinctValues();
  // The word has 10003 characters and stands for a number so small that it would round to 0. Alpha
  // keeping 0.25 shows that it was refused, not stored as zero.
  const ParameterReadResult result = Read("1024 1000 50 0." + std::string(10000, '0') + "1 9", read);
  EXPECT_EQ(result.valuesRead, 3);
  EXPECT_EQ(read.m_alpha, 0.25);
}

// An index is the position in the file counted from 0, so 22 is the last and 23 gives null. Names
// are matched with their case, and an unknown one gives -1. An accessor of the wrong kind returns
// null, which callers must test before using the pointer.
TEST(ParameterFile, NamesFollowTheFileOrder) {
  EXPECT_STREQ(ParameterName(0), "samples");
  EXPECT_STREQ(ParameterName(7), "shape");
  EXPECT_STREQ(ParameterName(14), "steepening");
  EXPECT_EQ(ParameterName(23), nullptr);
  EXPECT_EQ(ParameterIndex("timescale"), 10);
  EXPECT_EQ(ParameterIndex("power"), 11);
  EXPECT_EQ(ParameterIndex("Gamma"), -1);
  EXPECT_EQ(ParameterKindOf(7), ParameterKind::shape);
  SolverValues v;
  EXPECT_EQ(IntegerParameter(v, 4), nullptr);
  EXPECT_EQ(RealParameter(v, 4), &v.m_gamma);
  EXPECT_EQ(IntegerParameter(v, 0), &v.m_numSamples);
}

// Negative width, distance, peak power and time scale are replaced, but alpha and beta_2 may be
// negative and stay. The replacements are not simply the start values: the time scale becomes 20,
// where the start file has 10.
TEST(SaveReplacements, ReplaceBadValuesButNeverZero) {
  SolverValues v;
  v.m_numSamples = 8;
  v.m_numSteps = 1;
  v.m_numTraces = 5;
  v.m_width = -0.5;
  v.m_distance = -1;
  v.m_peakPower = -2;
  v.m_timeScale = -3;
  v.m_alpha = -4;
  v.m_beta2 = -5;
  ApplySaveReplacements(v);
  EXPECT_EQ(v.m_numSamples, 1024);
  EXPECT_EQ(v.m_numSteps, 50);
  EXPECT_EQ(v.m_numTraces, 1000);
  EXPECT_EQ(v.m_width, 1);
  EXPECT_EQ(v.m_distance, 1.570796326795);
  EXPECT_EQ(v.m_peakPower, 1);
  EXPECT_EQ(v.m_timeScale, 20);
  EXPECT_EQ(v.m_alpha, -4);
  EXPECT_EQ(v.m_beta2, -5);

  // Zero is kept in the four reals. The counts here are also kept, so together with the values
  // above the smallest accepted step count is 2, and the limit for samples lies above 8 but not
  // above 16.
  SolverValues zeros;
  zeros.m_width = zeros.m_distance = zeros.m_peakPower = zeros.m_timeScale = 0;
  zeros.m_numSamples = 16;
  zeros.m_numSteps = 2;
  zeros.m_numTraces = 10;
  ApplySaveReplacements(zeros);
  EXPECT_EQ(zeros.m_width, 0);
  EXPECT_EQ(zeros.m_distance, 0);
  EXPECT_EQ(zeros.m_peakPower, 0);
  EXPECT_EQ(zeros.m_timeScale, 0);
  EXPECT_EQ(zeros.m_numSamples, 16);
  EXPECT_EQ(zeros.m_numSteps, 2);
  EXPECT_EQ(zeros.m_numTraces, 10);
}
