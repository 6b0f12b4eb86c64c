#pragma once
// The rules of the solver window's fields, written once for the window's data
// exchange and for zova-run, which must accept and refuse the same texts: how
// a typed text reads as a number, how a real is shown (and so the 15-digit
// round trip every real takes before a run), the names the messages give the
// fields, and gamma's range.
#include <optional>
#include <string>
#include <string_view>

#include "parameters/SolverValues.h"

// A field's text as a real: blanks (spaces, tabs) around it allowed, then the
// one real grammar of the program (ParseReal, RealFormat.h). nullopt for
// anything else: an empty field, trailing text, "inf", "nan", an overflow.
std::optional<double> ReadRealField(std::string_view text);
// The same for a count: blanks around an integer that fits an int.
std::optional<int> ReadIntegerField(std::string_view text);

// A real as its field shows it: 15 significant digits ("%.15g"), whatever
// the locale.
std::string ShowRealField(double v);

// What the window does to every real before a run: shows it and reads the
// text back. A value whose 15-digit text lies beyond the largest double
// comes back infinite.
double RoundTrip15(double v);

struct FieldRange {
  double minimum;
  double maximum;
};

// One real field of the solver window.
struct RealFieldRule {
  double SolverValues::*value;
  const char* fieldName;  // as the window's messages name it: "gamma", "Width (T0)"
  const FieldRange* range;  // closed range checked as the field is read; nullptr: none
};

// gamma's closed range, checked by the window's data exchange.
inline constexpr FieldRange kGammaRange{0.0, 1000.0};

// The rule of the field that holds value (one of the window's eleven reals).
const RealFieldRule& RuleOfField(double SolverValues::*value);

// The count fields of Advanced Options, named as its messages name them.
inline constexpr const char* kStepsFieldName = "Number of Steps in Z";
inline constexpr const char* kTracesFieldName = "Number of Traces";
