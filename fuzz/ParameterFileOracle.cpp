/*
 * Parses parameter text by position in the whole string and uses the outcome to judge the stream
 * reader. CheckParameterFileInput runs both readers from two starting records, then takes the
 * values through RoundTrip15, the writer and a second reading. Values are addressed by index: one
 * that is neither an integer nor a real is treated as the shape. The first difference ends the
 * check and is returned as text.
 */
#include "fuzz/ParameterFileOracle.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "fuzz/SixDigits.h"
#include "parameters/FieldRules.h"
#include "parameters/RealFormat.h"

namespace {

constexpr size_t kLongestWord = 4096;

// Spelled out, so the answer does not hang on the locale and a negative char is harmless.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
// The bound is tested first, so callers may pass an index at or past the end.
bool IsDigit(std::string_view t, size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; }

// Start values unlike the program's and unlike each other, so that a value
// taken from the wrong place or left unread shows.
SolverValues Sentinel() {
  SolverValues v;
  for (int i = 0; i < kParameterCount; ++i) {
    if (int* integer = IntegerParameter(v, i)) *integer = 7000 + i;
    // Multiples of 1/16 are exact in binary and differ by index: index 2 would get -0.3125.
    if (double* real = RealParameter(v, i)) *real = -0.0625 * (i + 3);
  }
  v.m_shape = "Gaussian";
  return v;
}

std::string Describe(const ParameterReadResult& r) {
  return "read " + std::to_string(r.valuesRead) + (r.endOfInput ? " to the end" : "") + ", stop line " +
         std::to_string(r.stopLine) + " text \"" + r.stopText + "\", shape code " + std::to_string(r.shapeCode);
}

bool SameResult(const ParameterReadResult& a, const ParameterReadResult& b) {
  if (a.valuesRead != b.valuesRead || a.shapeCode != b.shapeCode) return false;
  if (a.Complete()) return true;  // where reading "stopped" means nothing then
  return a.endOfInput == b.endOfInput && a.stopLine == b.stopLine && a.stopText == b.stopText;
}

// Value i of a and b compared: exactly, or to six digits when `rounded`.
// (Copies: the accessors by index hand out pointers into a mutable record.)
std::string CompareValue(SolverValues x, SolverValues y, int i, bool rounded) {
  const std::string name = ParameterName(i);
  if (const int* p = IntegerParameter(x, i)) {
    // Relies on an index having the same kind in both records, so the pointer is not tested again.
    const int q = *IntegerParameter(y, i);
    if (*p != q) return name + ": " + std::to_string(*p) + " against " + std::to_string(q);
  } else if (const double* r = RealParameter(x, i)) {
    const double s = *RealParameter(y, i);
    // The exact comparison is by bytes, so 0.0 and -0.0 differ.
    const bool same = rounded ? SameToSixDigits(*r, s) : std::memcmp(r, &s, sizeof s) == 0;
    if (!same) return name + ": " + SixDigitText(*r) + " against " + SixDigitText(s);
  } else if (x.m_shape != y.m_shape) {
    return name + ": \"" + x.m_shape + "\" against \"" + y.m_shape + "\"";
  }
  return {};
}

std::string CompareAll(const SolverValues& a, const SolverValues& b, bool rounded) {
  for (int i = 0; i < kParameterCount; ++i) {
    std::string failure = CompareValue(a, b, i, rounded);
    if (!failure.empty()) return failure;
  }
  return {};
}

ParameterReadResult ReadFromStream(const std::string& text, SolverValues& values) {
  std::istringstream in(text);
  return ReadParameterFile(in, values);
}

}  // namespace

// p is the first byte not yet consumed and moves only after a value is accepted. On a stop,
// earlier values are therefore stored and later ones keep what the caller put there.
ParameterReadResult ReferenceReadParameters(std::string_view text, SolverValues& values) {
  ParameterReadResult result;
  size_t p = 0;
  for (int index = 0; index < kParameterCount; ++index) {
    while (p < text.size() && IsSpace(text[p])) ++p;
    // p may stand inside a word whose front the previous value took. For "12.5" read as an integer
    // and then a real, the integer takes 12, and the real starts at ".5" in a word that still
    // begins at the 1.
    size_t wordStart = p;
    while (wordStart > 0 && !IsSpace(text[wordStart - 1])) --wordStart;
    result.stopLine = 1;
    for (size_t k = 0; k < wordStart; ++k) result.stopLine += text[k] == '\n';
    if (p == text.size()) {
      result.endOfInput = true;
      return result;
    }
    size_t wordEnd = p;
    while (wordEnd < text.size() && !IsSpace(text[wordEnd])) ++wordEnd;
    const std::string_view rest = text.substr(p, wordEnd - p);
    const auto stop = [&] {
      // The text starts at p, not at the word's start, and is cut to 40 characters.
      result.stopText = std::string(rest.substr(0, 40));
      return result;
    };
    // Measures the whole word, including any part that earlier values consumed.
    if (wordEnd - wordStart > kLongestWord) return stop();

    const ParameterKind kind = ParameterKindOf(index);
    size_t k = 0;
    if (k < rest.size() && (rest[k] == '+' || rest[k] == '-')) ++k;
    size_t digits = 0;
    while (IsDigit(rest, k)) ++k, ++digits;
    if (kind == ParameterKind::real) {
      if (k < rest.size() && rest[k] == '.') {
        ++k;
        while (IsDigit(rest, k)) ++k, ++digits;
      }
      // Digits on either side of the point count, so "5." and ".5" pass while "." and "+" stop.
      if (digits == 0) return stop();
      if (k < rest.size() && (rest[k] == 'e' || rest[k] == 'E')) {
        size_t e = k + 1;
        if (e < rest.size() && (rest[e] == '+' || rest[e] == '-')) ++e;
        // The exponent is taken only if a digit follows. "1e+" gives 1 and leaves "e+", where the
        // next value stops.
        if (IsDigit(rest, e)) {
          while (IsDigit(rest, e)) ++e;
          k = e;
        }
      }
      // strtod needs a terminated string, and must see only what the grammar took: "0x10" gives 0
      // here, not 16.
      const std::string number(rest.substr(0, k));
      const double value = std::strtod(number.c_str(), nullptr);
      // 1e999 stops the reading; a number too small for a double does not.
      if (std::isinf(value)) return stop();
      *RealParameter(values, index) = value;
    } else {
      if (digits == 0) return stop();
      // Accumulated with a bound, so that no length of digits can overflow.
      const bool negative = rest[0] == '-';
      long long magnitude = 0;
      // The loop ends once the magnitude passes 2147483648, at most one digit beyond it, which a
      // long long holds. That bound lets -2147483648 through as INT_MIN, while 2147483648 without
      // the sign stops below.
      for (size_t d = k - digits; d < k && magnitude <= static_cast<long long>(INT_MAX) + 1; ++d)
        magnitude = magnitude * 10 + (rest[d] - '0');
      const long long value = negative ? -magnitude : magnitude;
      if (value > INT_MAX || value < INT_MIN) return stop();
      if (kind == ParameterKind::integer) {
        *IntegerParameter(values, index) = static_cast<int>(value);
      } else {
        result.shapeCode = static_cast<int>(value);
        // A code without a name is still reported and reading goes on, but the shape keeps its
        // start value.
        if (const char* name = ShapeName(result.shapeCode)) values.m_shape = name;
      }
    }
    // Moves to the end of the value, not of the word.
    p += k;
    result.valuesRead = index + 1;
  }
  // Text after the last value is not looked at.
  return result;
}

std::string CheckParameterFileInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // Against the reference, from the program's start values and from others.
  for (const SolverValues& start : {SolverValues{}, Sentinel()}) {
    SolverValues read = start;
    SolverValues expected = start;
    const ParameterReadResult got = ReadFromStream(text, read);
    const ParameterReadResult want = ReferenceReadParameters(text, expected);
    if (!SameResult(got, want)) return "reader: " + Describe(got) + "; reference: " + Describe(want);
    // Covers unread values too: both copies began equal, so a value changed by only one reader
    // shows.
    std::string failure = CompareAll(read, expected, false);
    if (!failure.empty()) return "after " + std::to_string(got.valuesRead) + " values, " + failure;
  }

  SolverValues read;
  // The result can be dropped: an incomplete reading still leaves a full record, its unread values
  // at their defaults.
  ReadFromStream(text, read);

  // What the window does to every real before a run: its 15-digit text read back.
  for (int i = 0; i < kParameterCount; ++i) {
    if (const double* r = RealParameter(read, i)) {
      char buffer[40];
      std::snprintf(buffer, sizeof buffer, "%.15g", *r);
      const double expected = std::strtod(buffer, nullptr);
      const double got = RoundTrip15(*r);
      if (std::memcmp(&expected, &got, sizeof got) != 0)
        return std::string("RoundTrip15 of ") + buffer + " gave " + SixDigitText(got);
    }
  }

  // What was read is written in the written form and reads back the same.
  std::ostringstream out;
  WriteParameterFile(out, read);
  const std::string written = out.str();
  std::string expectedText;
  for (int i = 0; i < kParameterCount; ++i) {
    if (const int* p = IntegerParameter(read, i)) expectedText += std::to_string(*p);
    else if (const double* r = RealParameter(read, i)) expectedText += SixDigitText(*r);
    else expectedText += std::to_string(ShapeCode(read.m_shape));
    expectedText += '\n';
  }
  if (written != expectedText) return "written \"" + written + "\", expected \"" + expectedText + "\"";
  // Starting from the sentinels, a value the second reading missed cannot pass by matching a
  // default.
  SolverValues again = Sentinel();
  const ParameterReadResult reread = ReadFromStream(written, again);
  if (!reread.Complete()) return "a written file reads back incomplete: " + Describe(reread);
  // Only six digits survive writing: 1234567 becomes 1.23457e+06 and returns as 1234570.
  std::string failure = CompareAll(read, again, true);
  if (!failure.empty()) return "round trip, " + failure;
  return {};
}
