#pragma once
// What "the same number to six significant digits" means for the files the
// program writes, which keep each real as printf's "%g" gives it.
#include <string>

// printf's "%.6g" of v: the reference for the written form. The process must
// be in the "C" numeric locale (the fuzzers and tests never change it).
std::string SixDigitText(double v);

// Whether b is a as a file keeps it. Finite values and infinities compare by
// their six-digit text, which is exact even where a value rounds up to a new
// decade (999999.5 and 1e+06) or a zero keeps its sign ("-0"); a relative
// tolerance would pass a writer that truncates. Below DBL_MIN, where a
// double holds fewer than six digits, b may also be the double nearest to
// a's text, which is what reading the file gives. Any NaN equals any NaN: a
// file keeps no payload.
bool SameToSixDigits(double a, double b);
