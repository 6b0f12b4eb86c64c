/*
 * Turns the physical scales of fibre and pulse, and the error estimates made after a run, into
 * single lines of text. The three public functions each build one string from left to right and
 * keep no state between calls. Results that are infinite or not a number are mostly turned into
 * words before they reach a number format. The lines carry no newline, and printing them is left
 * to the caller.
 */
#include "cli/AccuracyReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/PhysicalScales.h"
#include "parameters/RealFormat.h"

namespace {

std::string Length(double metres) { return std::isinf(metres) ? "infinite" : FormatReal(metres) + " m"; }

// Two decimals in exponent form, so 0.0125 reads "1.25e-02".
std::string Scientific(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2e", v);
  return text;
}

// Three significant digits with trailing zeros dropped: 1e-6 reads "1e-06" and 40.0 reads "40".
std::string Short(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", v);
  return text;
}

}  // namespace

std::string ScalesText(const SolverValues& values) {
  const PhysicalScales s = ComputePhysicalScales(values.m_beta2, values.m_gamma, values.m_peakPower, values.m_width);
  const double length = values.m_distance;
  std::string text = "L_D = " + Length(s.dispersionLength);
  if (std::isinf(s.dispersionLength)) text += " (beta2 = 0)";
  text += ", L_NL = " + Length(s.nonlinearLength);
  if (std::isinf(s.nonlinearLength)) text += " (gamma P0 = 0)";
  text += ", N = ";
  // isinf is false for NaN, so each case needs its own test before FormatReal gets the number.
  text += std::isnan(s.solitonOrder) ? "undefined" : std::isinf(s.solitonOrder) ? "infinite"
                                                                                : FormatReal(s.solitonOrder);
  text += ", soliton period z0 = " + Length(s.solitonPeriod);
  text += "; fibre length " + FormatReal(length) + " m";
  const struct {
    double scale;
    const char* unit;
  } units[] = {{s.dispersionLength, "L_D"}, {s.nonlinearLength, "L_NL"}, {s.solitonPeriod, "z0"}};
  // An infinite scale would give a ratio of 0 and a zero one a division by zero, so both are left
  // out, as is NaN. A fibre of 100 m with a dispersion length of 50 m gives the ratio 2.
  for (const auto& u : units)
    if (std::isfinite(u.scale) && u.scale > 0) text += " = " + FormatReal(length / u.scale) + " " + u.unit;
  return text;
}

std::string EstimateText(const ErrorEstimate& estimate, StepMethod method, int steps) {
  // The doubled count is formed as long long, because 2 * steps overflows a 32-bit int from
  // 1073741824 steps on.
  std::string text = "error estimate of the output (" + std::string(MethodName(method)) + ", order " +
                     std::to_string(estimate.order) + " assumed; " + std::to_string(steps) + " steps against " +
                     std::to_string(2LL * steps) + "): ";
  // One figure that is not finite is enough to withhold both.
  if (!std::isfinite(estimate.time) || !std::isfinite(estimate.frequency))
    return text + "none can be formed, an output is not finite or zero where the other is not";
  return text + Scientific(estimate.time) + " of its peak in time, " + Scientific(estimate.frequency) +
         " in frequency";
}

// truer.steps also selects the wording: a count above zero is printed beside truerSteps, while
// zero or less gives the ensemble's form with truerSteps alone.
std::string OutputEstimateText(const OutputDifference& estimate, const TruerRunDescription& truer) {
  std::string text = "error estimate of the output (" + truer.integrator;
  text += truer.adaptive ? ", tolerance " + Short(truer.tolerance) + " against " + Short(truer.truerTolerance)
                         : ", order " + std::to_string(truer.order) + " assumed";
  // An ensemble's steps are those of all its shots; the estimate is its first shot's.
  text += truer.steps > 0 ? "; " + std::to_string(truer.steps) + " steps against " + std::to_string(truer.truerSteps)
                          : ", the ensemble's first shot; " + std::to_string(truer.truerSteps) + " steps at the second";
  text += "): ";
  if (!std::isfinite(estimate.Largest()) || !std::isfinite(estimate.largestDecibels))
    return text + "none can be formed, an output is not finite or zero where the other is not";
  // The minus sign before the range is part of the text, so kEstimateDecibelRange has to be
  // positive.
  return text + Scientific(estimate.time) + " of its peak in time, " + Scientific(estimate.frequency) +
         " in frequency; its spectrum above -" + Short(kEstimateDecibelRange) + " dB moves by " +
         Short(estimate.largestDecibels) + " dB at most, " + Short(estimate.rmsDecibels) + " dB RMS";
}
