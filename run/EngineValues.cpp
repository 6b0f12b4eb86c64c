/*
 * Turns an engine case into the solver's values and holds checks on such values. EngineValues
 * copies the case over defaults and ends in RoundTripReals, which replaces each real by what its
 * 15-digit text reads back as. The functions that can refuse return the text for the user, or
 * nullopt when the values pass.
 */
#include "run/EngineValues.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/RunProtocol.h"
#include "parameters/FieldRules.h"
#include "parameters/ParameterFile.h"
#include "parameters/RealFormat.h"

namespace {

// "%.15g" of value as the window's field shows it; "1.79769313486232e+308"
// for the largest double.
std::string Fifteen(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::optional<std::string> RoundTripReals(SolverValues& values) {
  for (int i = 0; i < kParameterCount; ++i) {
    double* value = RealParameter(values, i);
    if (!value) continue;
    const double shown = RoundTrip15(*value);
    // Rounding to 15 digits can carry a finite value out of range: 1.7976931348623157e+308 becomes
    // 1.79769313486232e+308, more than the largest double. The parameters before it are already
    // rounded when this returns.
    if (!std::isfinite(shown))
      return std::string(ParameterName(i)) + " = " + ShortestReal(*value) +
             ": its 15-digit form, as the window shows it, lies beyond the range of a double (" +
             Fifteen(*value) + ")";
    *value = shown;
  }
  return std::nullopt;
}

std::optional<std::string> CheckGammaRange(const SolverValues& values, const std::string& shown) {
  const RealFieldRule& rule = RuleOfField(&SolverValues::m_gamma);
  const FieldRange& range = *rule.range;
  // Both limits are allowed, and a NaN fails both comparisons and so is refused.
  if (values.m_gamma >= range.minimum && values.m_gamma <= range.maximum) return std::nullopt;
  return std::string(rule.fieldName) + " = " + shown + ": enter a number between " + ShowRealField(range.minimum) +
         " and " + ShowRealField(range.maximum);
}

std::optional<std::string> CheckRunnable(const SolverValues& values) {
  const int n = values.m_numSamples;
  // n & (n - 1) clears the lowest set bit: 1024 gives 0, 1000 gives 992. Zero would pass that
  // test, hence n <= 0 first.
  if (n <= 0 || (n & (n - 1)) != 0)
    return std::string(kPropagatorFailureCaption) + ": " + kPropagatorNotPowerOfTwoText +
           " (samples = " + std::to_string(n) + ")";
  if (values.m_shape == kShapeFromFile)
    return std::string(kShapeFromFileMessage.caption) + ": " + kShapeFromFileMessage.text;
  return std::nullopt;
}

std::optional<std::string> EngineValues(const EngineCase& engineCase, SolverValues& values) {
  // Clears what the caller's values held, so a field not set below has its default.
  values = SolverValues{};
  values.m_numSamples = engineCase.samples;
  values.m_numSteps = engineCase.steps;
  values.m_numTraces = engineCase.traces;
  values.m_gamma = engineCase.gamma;
  values.m_beta2 = engineCase.beta2;
  values.m_beta3 = engineCase.beta3;
  values.m_alpha = engineCase.alpha;
  values.m_shape = engineCase.shapeName;
  values.m_width = engineCase.width;
  values.m_peakPower = engineCase.peakPower;
  values.m_chirp = engineCase.chirp;
  values.m_timeScale = engineCase.timeScale;
  values.m_distance = engineCase.distance;
  values.m_ramanResponse = engineCase.ramanTime;
  values.m_selfSteepening = engineCase.selfSteepening;
  return RoundTripReals(values);
}

std::string ShortestReal(double value) {
  char buffer[64];
  // Without a precision to_chars picks the shortest text that reads back exactly. It writes no
  // terminating zero, so the end comes from result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}
