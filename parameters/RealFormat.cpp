#include "parameters/RealFormat.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

// strtod in the "C" locale whatever locale the process has set (Qt sets the
// user's, in which the decimal separator may be a comma).
double StrtodC(const char* text, char** end) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return strtod_l(text, end, cLocale);
}

}  // namespace

size_t RealPrefixLength(std::string_view text) {
  size_t i = 0;
  const auto isDigit = [&](size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t mantissaDigits = 0;
  while (isDigit(i)) ++i, ++mantissaDigits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (isDigit(i)) ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t k = i + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    if (isDigit(k)) {
      while (isDigit(k)) ++k;
      i = k;
    }
  }
  return i;
}

size_t IntegerPrefixLength(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t digitsFrom = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  return i == digitsFrom ? 0 : i;
}

void AppendReal(std::string& out, double v) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6);
  out.append(buffer, result.ptr);
}

std::string FormatReal(double v) {
  std::string text;
  AppendReal(text, v);
  return text;
}

std::optional<double> ParseReal(std::string_view text) {
  if (text.empty() || RealPrefixLength(text) != text.size()) return std::nullopt;
  const std::string copy(text);
  errno = 0;
  char* end = nullptr;
  const double value = StrtodC(copy.c_str(), &end);
  // ERANGE with an infinite result is an overflow; with a tiny one, an
  // underflow to a subnormal or zero, which is the nearest double and fine.
  if (errno == ERANGE && std::isinf(value)) return std::nullopt;
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
}

std::optional<int> ParseInt(std::string_view text) {
  if (text.empty() || IntegerPrefixLength(text) != text.size()) return std::nullopt;
  // from_chars takes a minus sign but no plus sign.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  int value = 0;
  const auto result = std::from_chars(first, text.data() + text.size(), value);
  if (result.ec != std::errc{}) return std::nullopt;  // outside the range of int
  return value;
}
