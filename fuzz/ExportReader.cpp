/*
 * Parses an exported text in one forward pass and stops at the first departure from the layout.
 * ReadExport chains the sections with &&, so each step starts where the last one stopped, and the
 * counts read by the time axis are set before later sections are checked against them. Axis and
 * Table read the headers and leave the values to the Cursor, which holds the position and the
 * error that the steps share. The texts in the result are views into the input, which must outlive
 * them. After a failure the table may be partly filled.
 */
#include "fuzz/ExportReader.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace {

class Cursor {
 public:
  explicit Cursor(std::string_view text) : m_text(text) {}

  bool Literal(std::string_view expected) {
    // Near the end substr yields a shorter view, which simply compares unequal. The position moves
    // only on a match, so an error names the byte where the literal should have begun.
    if (m_text.substr(m_position, expected.size()) != expected)
      return Fail("expected \"" + Escaped(expected) + "\"");
    m_position += expected.size();
    return true;
  }

  // A count as the writer prints an int that is not negative: decimal digits,
  // no sign, no leading zero.
  bool Count(int& value) {
    const size_t from = m_position;
    while (m_position < m_text.size() && m_text[m_position] >= '0' && m_text[m_position] <= '9') ++m_position;
    const std::string_view digits = m_text.substr(from, m_position - from);
    if (digits.empty()) return Fail("expected a count");
    if (digits.size() > 1 && digits[0] == '0') return Fail("count with a leading zero");
    // The token is all digits, so overflow is the one failure left: 2147483648 is refused where
    // int has 32 bits.
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (parsed.ec != std::errc{}) return Fail("count out of range");
    return true;
  }

  // One row: `columns` values, each followed by one blank, then a line break
  // or the end of the text.
  bool Row(int columns, ExportBlock& block) {
    for (int c = 0; c < columns; ++c) {
      const size_t from = m_position;
      while (m_position < m_text.size() && m_text[m_position] != ' ' && m_text[m_position] != '\n') ++m_position;
      const std::string_view token = m_text.substr(from, m_position - from);
      if (token.empty()) return Fail("expected a value");
      double value = 0;
      const auto parsed = std::from_chars(token.data(), token.data() + token.size(), value);
      // The end pointer must reach the token's end, or "1.5\r" would pass as 1.5.
      if (parsed.ec != std::errc{} || parsed.ptr != token.data() + token.size())
        return Fail("not a real: \"" + Escaped(token) + "\"");
      block.values.push_back(value);
      block.texts.push_back(token);
      if (!Literal(" ")) return false;
    }
    // The line break is left for the caller's next Literal. With two columns, "1 2 3 " fails here
    // at the 3, while "1 \n" has already failed on an empty second token.
    if (m_position < m_text.size() && m_text[m_position] != '\n') return Fail("more values than the header says");
    return true;
  }

  bool AtEnd() const { return m_position == m_text.size(); }
  bool Fail(const std::string& what) {
    // Keeps the first error, so a later Fail cannot hide the cause.
    if (m_error.empty()) m_error = what + " at byte " + std::to_string(m_position);
    return false;
  }
  const std::string& Error() const { return m_error; }

 private:
  static std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text.substr(0, 40)) {
      if (c == '\n') out += "\\n";
      else if (c == '\r') out += "\\r";
      else out += c;
    }
    return out;
  }

  std::string_view m_text;
  size_t m_position = 0;
  std::string m_error;
};

bool Axis(Cursor& in, std::string_view title, int& n, ExportBlock& block) {
  if (!in.Literal(title) || !in.Count(n) || !in.Literal("\n")) return false;
  block.rows = 1;
  block.columns = n;
  return in.Row(n, block);
}

bool Table(Cursor& in, std::string_view title, int n, int& m, ExportBlock& block) {
  int columns = 0;
  if (!in.Literal(title) || !in.Count(m) || !in.Literal("x") || !in.Count(columns)) return false;
  if (columns != n) return in.Fail("table of " + std::to_string(columns) + " columns under an axis of " + std::to_string(n));
  block.rows = m;
  block.columns = n;
  // Each row takes its own leading line break, so a table of no rows ends right after its header.
  // Values are appended row by row: row r, column c lands at r * n + c.
  for (int r = 0; r < m; ++r)
    if (!in.Literal("\n") || !in.Row(n, block)) return false;
  return true;
}

}  // namespace

ExportReadResult ReadExport(std::string_view text) {
  ExportReadResult result;
  ExportTable& table = result.table;
  Cursor in(text);
  int frequencySamples = 0;
  int spectrumTraces = 0;
  const bool read =
      Axis(in, "Time scale 1x", table.sampleCount, table.timeAxis) &&
      in.Literal("\n\n") &&
      Table(in, "Intensity in the Time domain ", table.sampleCount, table.traceCount, table.timeTraces) &&
      in.Literal("\n\n") &&
      Axis(in, "Frequency scale 1x", frequencySamples, table.frequencyAxis) &&
      (frequencySamples == table.sampleCount || in.Fail("frequency axis of another length than the time axis")) &&
      in.Literal("\n\n") &&
      Table(in, "Intensity in the Frequency domain ", table.sampleCount, spectrumTraces, table.spectrumTraces) &&
      (spectrumTraces == table.traceCount || in.Fail("another number of spectra than of time traces")) &&
      (in.AtEnd() || in.Fail("text after the last value"));
  result.ok = read;
  if (!read) result.error = in.Error();
  return result;
}
