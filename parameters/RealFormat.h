#pragma once
// The two textual forms of a real that the program uses. Both are
// independent of the process locale (a decimal point, never a comma).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Six significant digits in general notation, as printf's "%g": 9, -1, 0.5,
// 1.5708, 1e-05, 2.5e+06. The written form of parameter and export files.
std::string FormatReal(double v);

// Appends FormatReal(v) to out without building a temporary string.
void AppendReal(std::string& out, double v);

// The length of the longest prefix of text that reads as a real of the
// parameter file's grammar, [sign] digits [. digits] [(e|E) [sign] digits]
// (the point may also lead: ".5"); an exponent counts only with its digits.
// 0 when no prefix does.
size_t RealPrefixLength(std::string_view text);
// The same for an integer: [sign] digits.
size_t IntegerPrefixLength(std::string_view text);

// Parses the whole of text as a real of the parameter file's grammar
// (optional sign, digits, optional point and digits, optional exponent).
// nullopt when text is anything else or the value overflows a double; an
// underflow gives the nearest double. The program's one real parser: --set,
// the options of zova-run and the window's fields (FieldRules.h) read by it.
std::optional<double> ParseReal(std::string_view text);

// Parses the whole of text as an integer (optional sign, decimal digits) that
// fits an int; nullopt otherwise.
std::optional<int> ParseInt(std::string_view text);
