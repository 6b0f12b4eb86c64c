/*
 * Carries the counts from the solver's values into the dialog's state and back. Opening copies
 * them in with acceptance off; the refusal check judges the entries; applying writes them back
 * only if acceptance was set meanwhile.
 */
#include "solver/AdvancedOptionsModel.h"

#include <cstddef>

int SampleIndexOf(int sampleCount) {
  for (std::size_t i = 0; i < kSampleCounts.size(); ++i)
    if (kSampleCounts[i] == sampleCount) return static_cast<int>(i);
  return -1;
}

AdvancedOptionsModel AdvancedOptionsFor(const SolverValues& values) {
  AdvancedOptionsModel dialog;
  dialog.m_numSteps = values.m_numSteps;
  dialog.m_numTraces = values.m_numTraces;
  dialog.m_sampleIndex = SampleIndexOf(values.m_numSamples);
  dialog.m_accepted = false;
  return dialog;
}

const char* AdvancedOptionsRefusal(int numSteps, int numTraces) {
  // Every recorded trace needs a step of its own.
  if (numSteps < numTraces) return "You have attempted to view more traces than you will have data for";
  if (numTraces < 2) return "The number of traces must be > 2";
  if (numSteps < 10) return "The number of steps must be > 10";
  return nullptr;
}

bool ApplyAdvancedOptions(const AdvancedOptionsModel& dialog, SolverValues& values) {
  if (!dialog.m_accepted) return false;
  values.m_numSteps = dialog.m_numSteps;
  values.m_numTraces = dialog.m_numTraces;
  // A count outside the list, say 300, opens as index -1; if nothing is then chosen, this test
  // fails and 300 stays.
  if (dialog.m_sampleIndex >= 0 && dialog.m_sampleIndex < static_cast<int>(kSampleCounts.size()))
    values.m_numSamples = kSampleCounts[static_cast<std::size_t>(dialog.m_sampleIndex)];
  return true;
}
