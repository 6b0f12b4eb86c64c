/*
 * Condenses a results store into one line of text. Both summaries start from the same counts and
 * peaks; one adds the share of energy kept, the other the drifts from BudgetOf. A store without
 * traces yields the counts alone.
 */
#include "cli/RunSummary.h"

#include <algorithm>
#include <cstdio>

#include "cli/RunDiagnostics.h"
#include "engine/SimulationResults.h"
#include "parameters/RealFormat.h"

namespace {

// The count test keeps an empty row from dereferencing the end iterator.
double Peak(const double* row, int count) { return count > 0 ? *std::max_element(row, row + count) : 0.0; }

// No sample spacing is applied; it cancels in the ratio RunSummaryText forms.
double Sum(const double* row, int count) {
  double sum = 0.0;
  for (int i = 0; i < count; ++i) sum += row[i];
  return sum;
}

std::string CountsAndPeaks(const ResultsStore& results) {
  const int n = results.sampleCount, m = results.traceCount;
  std::string text = std::to_string(n) + " samples, " + std::to_string(m) + " traces";
  if (m < 1 || results.timeTraces == nullptr) return text;
  const double* in = results.timeTraces[0];
  // With a single trace this is the input row again.
  const double* out = results.timeTraces[m - 1];
  text += " over " + FormatReal(results.traceDistances[m - 1]) + " m; peak " + FormatReal(Peak(in, n)) + " W in, " +
          FormatReal(Peak(out, n)) + " W out";
  return text;
}

}  // namespace

std::string RunSummaryText(const ResultsStore& results) {
  std::string text = CountsAndPeaks(results);
  const int n = results.sampleCount, m = results.traceCount;
  if (m < 1 || results.timeTraces == nullptr) return text;
  const double* in = results.timeTraces[0];
  const double* out = results.timeTraces[m - 1];
  const double energyIn = Sum(in, n);
  // Skips a zero input, which would divide by zero. Sums of 200 in and 150 out give 75%.
  if (energyIn > 0) text += "; energy kept " + FormatReal(100.0 * Sum(out, n) / energyIn) + "%";
  return text;
}

std::string RunFileSummaryText(const ResultsStore& results, double carrier) {
  std::string text = CountsAndPeaks(results);
  if (results.traceCount < 1 || results.timeTraces == nullptr) return text;
  // Ample: the fixed text takes 37 characters and each number at most 10.
  char drifts[96];
  const TraceBudget budget = BudgetOf(results, carrier);
  std::snprintf(drifts, sizeof drifts, "; energy drift %.2e, photon number drift %.2e",
                TraceBudget::Drift(budget.energy), TraceBudget::Drift(budget.photons));
  return text + drifts;
}
