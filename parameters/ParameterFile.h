#pragma once
// The parameter file: 23 numbers, one per line, no header. The reader takes
// any white space between values, so files with carriage returns read the
// same; the writer puts "\n" after each value.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "parameters/SolverValues.h"

inline constexpr int kParameterCount = 23;
// A run of text without white space is never longer than this in a sound
// file; a longer one is not read (instead of growing without bound).
inline constexpr size_t kLongestParameterWord = 4096;

// The name of each value in file order (index 0 is line 1), as zova-run's
// --set and its messages spell them: "samples", "steps", ..., "animated-freq".
const char* ParameterName(int index);

// What a reading came to. Callers that only need the values ignore it.
struct ParameterReadResult {
  int valuesRead = 0;       // values taken, 0 .. 23, in file order
  bool endOfInput = false;  // stopped because the input ended (a short file)
  std::int64_t stopLine = 0;  // 1-based line of the text where reading stopped (files may pass 2^31 lines)
  std::string stopText;       // the text that could not be read (up to the next white space, 40 bytes at most)
  bool stopWordTooLong = false;  // that text began a word longer than any value is read from
  int shapeCode = 0;        // code read from line 8; 0 when not reached
  bool Complete() const { return valuesRead == kParameterCount; }
};

// Reads the values in file order, storing each as soon as it is read. The
// first value that cannot be read (end of input, text that is not a number of
// the expected kind, an integer outside the range of int) ends the reading:
// it and all later values keep their current values. Shape codes other than
// 1 to 4 leave m_shape unchanged and reading goes on. No range checks.
ParameterReadResult ReadParameterFile(std::istream& in, SolverValues& values);

// Writes the 23 values, each followed by "\n"; reals with six significant
// digits. Line 8 is ShapeCode(values.m_shape) (0 for an unknown name).
void WriteParameterFile(std::ostream& out, const SolverValues& values);

// 1 "Secant", 2 "Gaussian", 3 "Super-Guassian m=3", 4 "From File"; the name
// is compared exactly. 0 for any other text.
int ShapeCode(const std::string& shape);
// The name of a shape code; nullptr for a code other than 1 to 4.
const char* ShapeName(int code);

// "Save Parameters": replaces bad values before writing, in this order:
// distance, peak power, time scale and width below 0; samples below 16,
// steps below 2 and traces below 10. Zero is never replaced here.
void ApplySaveReplacements(SolverValues& values);

// Access to the values by their place in the file, for zova-run's --set.
enum class ParameterKind { integer, real, shape };
ParameterKind ParameterKindOf(int index);
// Index (0 .. 22) of a name of ParameterName; -1 for any other text.
int ParameterIndex(const std::string& name);
// The member behind an integer or real value; nullptr for the other kinds.
int* IntegerParameter(SolverValues& values, int index);
double* RealParameter(SolverValues& values, int index);

