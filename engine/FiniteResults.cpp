#include "engine/FiniteResults.h"

#include <charconv>
#include <cmath>

#include "engine/SimulationResults.h"

namespace {

bool AllFinite(const double* row, int count) {
  // x - x is 0 for every finite x and NaN for an infinity or a NaN, and a
  // NaN stays in the sum: the loop needs no branch.
  double probe = 0.0;
  for (int i = 0; i < count; ++i) probe += row[i] - row[i];
  return probe == 0.0;
}

}  // namespace

int FirstNonFiniteTrace(const ResultsStore& store) {
  if (store.timeTraces == nullptr || store.spectrumTraces == nullptr) return -1;
  for (int trace = 0; trace < store.traceCount; ++trace) {
    if (!AllFinite(store.timeTraces[trace], store.sampleCount) ||
        !AllFinite(store.spectrumTraces[trace], store.sampleCount))
      return trace;
  }
  return -1;
}

std::string NonFiniteFieldText(double distance) {
  // Six significant digits with a decimal point whatever the locale.
  char where[64];
  const auto end = std::to_chars(where, where + sizeof where, distance, std::chars_format::general, 6).ptr;
  return "The field became infinite or NaN: the results from z = " + std::string(where, end) +
         " m on are not finite.\n\rMore steps, or smaller Raman (T_R) and self-steepening (s) values, are needed.";
}
