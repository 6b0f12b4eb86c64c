#include "parameters/FieldRules.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "parameters/RealFormat.h"

namespace {

std::string_view Trimmed(std::string_view view) {
  while (!view.empty() && (view.front() == ' ' || view.front() == '\t')) view.remove_prefix(1);
  while (!view.empty() && (view.back() == ' ' || view.back() == '\t')) view.remove_suffix(1);
  return view;
}

// The window's reals in the order its data exchange binds them.
const RealFieldRule kRealFields[] = {
    {&SolverValues::m_gamma, "gamma", &kGammaRange},
    {&SolverValues::m_beta2, "beta_2", nullptr},
    {&SolverValues::m_beta3, "beta_3", nullptr},
    {&SolverValues::m_alpha, "alpha", nullptr},
    {&SolverValues::m_width, "Width (T0)", nullptr},
    {&SolverValues::m_peakPower, "Peak Power", nullptr},
    {&SolverValues::m_chirp, "Chirp", nullptr},
    {&SolverValues::m_timeScale, "Time Scale", nullptr},
    {&SolverValues::m_distance, "Propagation Distance", nullptr},
    {&SolverValues::m_ramanResponse, "Raman Response", nullptr},
    {&SolverValues::m_selfSteepening, "Self-Steepening", nullptr},
};

}  // namespace

std::optional<double> ReadRealField(std::string_view text) { return ParseReal(Trimmed(text)); }

std::optional<int> ReadIntegerField(std::string_view text) { return ParseInt(Trimmed(text)); }

std::string ShowRealField(double v) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

double RoundTrip15(double v) {
  const std::string shown = ShowRealField(v);
  if (const auto read = ParseReal(shown)) return *read;
  // Only an overflow is refused: the text of a finite double is a real of
  // the grammar, and inf and nan do not round trip.
  if (std::isnan(v)) return v;
  return std::signbit(v) ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

const RealFieldRule& RuleOfField(double SolverValues::*value) {
  for (const RealFieldRule& rule : kRealFields)
    if (rule.value == value) return rule;
  return kRealFields[0];  // unreachable for the window's reals
}
