/*
 * Maps each line of the parameter file to a member of SolverValues through one ordered table,
 * kSlots, which reading, writing and access by index or name all share. Reading pulls text from a
 * scanner, measures how much of it fits the slot's grammar, parses that part, stores it and
 * consumes just those characters, so the rest of a word goes to the next slot. The first value
 * that fails ends the reading, with the earlier ones already stored. Changing the order of the
 * table changes the file format and the meaning of every index.
 */
#include "parameters/ParameterFile.h"

#include <array>
#include <algorithm>
#include <istream>
#include <ostream>
#include <string_view>

#include "parameters/RealFormat.h"

namespace {

// One line of the file. An integer or real slot has exactly one of the two member pointers set;
// the shape slot has neither, because its code has to be translated to and from the name in
// m_shape.
struct Slot {
  const char* name;
  ParameterKind kind;
  int SolverValues::*integer;
  double SolverValues::*real;
};

constexpr Slot Int(const char* name, int SolverValues::*member) { return {name, ParameterKind::integer, member, nullptr}; }
constexpr Slot Real(const char* name, double SolverValues::*member) { return {name, ParameterKind::real, nullptr, member}; }

// File order. Note how it differs from the window: the counts first, alpha
// before gamma, width / time scale / power after chirp.
constexpr std::array<Slot, kParameterCount> kSlots{{
    Int("samples", &SolverValues::m_numSamples),
    Int("steps", &SolverValues::m_numSteps),
    Int("traces", &SolverValues::m_numTraces),
    Real("alpha", &SolverValues::m_alpha),
    Real("gamma", &SolverValues::m_gamma),
    Real("beta2", &SolverValues::m_beta2),
    Real("beta3", &SolverValues::m_beta3),
    {"shape", ParameterKind::shape, nullptr, nullptr},
    Real("chirp", &SolverValues::m_chirp),
    Real("width", &SolverValues::m_width),
    Real("timescale", &SolverValues::m_timeScale),
    Real("power", &SolverValues::m_peakPower),
    Real("distance", &SolverValues::m_distance),
    Real("raman", &SolverValues::m_ramanResponse),
    Real("steepening", &SolverValues::m_selfSteepening),
    Int("io-time", &SolverValues::m_ioTime),
    Int("waterfall-time", &SolverValues::m_waterfallTime),
    Int("surface-time", &SolverValues::m_surfaceTime),
    Int("animated-time", &SolverValues::m_animatedTime),
    Int("io-freq", &SolverValues::m_ioFreq),
    Int("waterfall-freq", &SolverValues::m_waterfallFreq),
    Int("surface-freq", &SolverValues::m_surfaceFreq),
    Int("animated-freq", &SolverValues::m_animatedFreq),
}};

constexpr std::array<const char*, 4> kShapeNames{kShapeSecant, kShapeGaussian, kShapeSuperGaussian, kShapeFromFile};

constexpr size_t kLongestWord = kLongestParameterWord;

// Takes the stream's int_type so that the result of get() can be tested before it is narrowed to
// char; the end-of-file value matches none of the six characters.
bool IsSpace(std::istream::int_type c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads white-space separated words and hands out values from them. A value
// may end inside a word ("1.5" read as an integer leaves ".5"), and the next
// value then starts right there, as stream extraction would.
class ValueScanner {
 public:
  // Keeps a reference, so the stream must outlive the scanner.
  explicit ValueScanner(std::istream& in) : m_in(in) {}

  // The text the next value starts with; empty at the end of the input.
  std::string_view Next() {
    // Unconsumed text of the current word comes first, so calling Next again without Consume gives
    // the same text. The view points into m_word and holds only until Next reads a new word.
    if (m_position < m_word.size()) return std::string_view(m_word).substr(m_position);
    m_word.clear();
    m_position = 0;
    std::istream::int_type c;
    while ((c = m_in.get()) != std::istream::traits_type::eof() && IsSpace(c)) {
      if (c == '\n') ++m_line;
    }
    // Taken after the leading white space, so it names the line the word stands on, or the line
    // where the input ended.
    m_wordLine = m_line;
    while (c != std::istream::traits_type::eof() && !IsSpace(c)) {
      m_word.push_back(static_cast<char>(c));
      // A word of exactly 4096 characters is still read; the next character sets the flag and
      // stops the loop, which bounds the memory a file without white space can take.
      if (m_word.size() > kLongestWord) {
        m_overlong = true;
        break;
      }
      c = m_in.get();
    }
    if (c == '\n') ++m_line;
    return m_word;
  }
  // The length must not exceed the text Next returned; reaching the end of the word makes the next
  // call read on.
  void Consume(size_t length) { m_position += length; }
  // Line of the word that Next returned last, from 1.
  std::int64_t Line() const { return m_wordLine; }
  // The word was cut at kLongestWord characters and cannot be read.
  bool Overlong() const { return m_overlong; }

 private:
  std::istream& m_in;
  std::string m_word;
  size_t m_position = 0;
  std::int64_t m_line = 1;
  std::int64_t m_wordLine = 1;
  bool m_overlong = false;
};

}  // namespace

// Returns nullptr outside 0 .. 22, whereas the accessors below use at() and throw
// std::out_of_range.
const char* ParameterName(int index) {
  if (index < 0 || index >= kParameterCount) return nullptr;
  return kSlots[index].name;
}

ParameterKind ParameterKindOf(int index) { return kSlots.at(index).kind; }

int ParameterIndex(const std::string& name) {
  for (int i = 0; i < kParameterCount; ++i)
    if (name == kSlots[i].name) return i;
  return -1;
}

// The pointer leads into the caller's values and is good only as long as they live.
int* IntegerParameter(SolverValues& values, int index) {
  const Slot& slot = kSlots.at(index);
  return slot.integer ? &(values.*slot.integer) : nullptr;
}

double* RealParameter(SolverValues& values, int index) {
  const Slot& slot = kSlots.at(index);
  return slot.real ? &(values.*slot.real) : nullptr;
}

int ShapeCode(const std::string& shape) {
  for (size_t i = 0; i < kShapeNames.size(); ++i)
    if (shape == kShapeNames[i]) return static_cast<int>(i) + 1;
  return 0;
}

const char* ShapeName(int code) {
  if (code < 1 || code > static_cast<int>(kShapeNames.size())) return nullptr;
  return kShapeNames[code - 1];
}

ParameterReadResult ReadParameterFile(std::istream& in, SolverValues& values) {
  ParameterReadResult result;
  ValueScanner scanner(in);
  for (int index = 0; index < kParameterCount; ++index) {
    const Slot& slot = kSlots[index];
    const std::string_view text = scanner.Next();
    result.stopLine = scanner.Line();
    if (text.empty()) {
      result.endOfInput = true;
      return result;
    }
    if (scanner.Overlong()) {
      result.stopText = std::string(text.substr(0, 40));
      result.stopWordTooLong = true;
      return result;
    }
    // The shape slot reads by the integer grammar too. If the word for traces is "50.5", the
    // prefix has length 2, traces becomes 50, and ".5" is left to be read as alpha 0.5.
    const size_t length = slot.kind == ParameterKind::real ? RealPrefixLength(text) : IntegerPrefixLength(text);
    const std::string_view number = text.substr(0, length);
    bool stored = false;
    if (slot.kind == ParameterKind::real) {
      // A prefix of length 0 needs no test of its own: the parsers refuse empty text, and stored
      // stays false.
      if (const auto real = ParseReal(number)) {
        values.*slot.real = *real;
        stored = true;
      }
    } else if (const auto integer = ParseInt(number)) {
      if (slot.kind == ParameterKind::integer) {
        values.*slot.integer = *integer;
      } else {
        // The code is reported even when it names no shape; it still counts as a value read, so
        // the remaining lines keep their places.
        result.shapeCode = *integer;
        if (const char* name = ShapeName(*integer)) values.m_shape = name;
      }
      stored = true;
    }
    if (!stored) {
      result.stopText = std::string(text.substr(0, std::min(text.size(), size_t{40})));
      return result;
    }
    scanner.Consume(length);
    result.valuesRead = index + 1;
  }
  return result;
}

// Builds the whole text first and inserts it once, so number formatting set on the stream does not
// touch the values. Errors show only in the state of out.
void WriteParameterFile(std::ostream& out, const SolverValues& values) {
  std::string text;
  for (const Slot& slot : kSlots) {
    switch (slot.kind) {
      case ParameterKind::integer: text += std::to_string(values.*slot.integer); break;
      case ParameterKind::real: AppendReal(text, values.*slot.real); break;
      case ParameterKind::shape: text += std::to_string(ShapeCode(values.m_shape)); break;
    }
    text += '\n';
  }
  out << text;
}

// The tests are independent, so one call can replace several values, unlike CheckRunValues, which
// stops at its first failure. A NaN compares false and stays as it is.
void ApplySaveReplacements(SolverValues& values) {
  if (values.m_distance < 0) values.m_distance = 1.570796326795;
  if (values.m_peakPower < 0) values.m_peakPower = 1;
  if (values.m_timeScale < 0) values.m_timeScale = 20;
  if (values.m_width < 0) values.m_width = 1;
  if (values.m_numSamples < 16) values.m_numSamples = 1024;
  if (values.m_numSteps < 2) values.m_numSteps = 50;
  if (values.m_numTraces < 10) values.m_numTraces = 1000;
}
