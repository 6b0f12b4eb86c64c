#pragma once
// What the parameter file fuzzer holds ReadParameterFile to: a second reader
// written straight from the file's grammar over the whole text (no stream, no
// scanner state), and the round trip through WriteParameterFile.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "parameters/ParameterFile.h"

// Reads like ReadParameterFile: values in file order, white space (blank,
// tab, line feed, carriage return, vertical tab, form feed) skipped before
// each; an integer is [sign] digits and must fit an int, a real
// [sign] digits [. digits] [(e|E) [sign] digits] with at least one digit in
// the mantissa and must not overflow; a value may end inside a word and the
// next one starts there; a word longer than 4096 characters is unreadable.
ParameterReadResult ReferenceReadParameters(std::string_view text, SolverValues& values);

// Empty when ReadParameterFile agrees with the reference from two different
// sets of start values, leaves unread values alone, RoundTrip15 of each real
// read is printf's "%.15g" read back by strtod, and the values survive
// WriteParameterFile and a second reading to six digits; otherwise what failed.
std::string CheckParameterFileInput(const uint8_t* data, size_t size);
