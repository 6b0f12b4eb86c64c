#pragma once
// The Advanced Options dialog without its widgets: the sample counts it
// offers, the checks of "Ok", and how an accepted dialog changes the solver
// window's counts.
#include <array>

#include "parameters/SolverValues.h"

// The list of dialog 133, top to bottom; a list index is an index here.
inline constexpr std::array<int, 6> kSampleCounts = {64, 128, 256, 512, 1024, 2048};

// The index of a sample count in kSampleCounts; -1 for any other count.
int SampleIndexOf(int sampleCount);

// The members of CAdvancedDlg that hold state.
struct AdvancedOptionsModel {
  bool m_accepted = false;  // left through "Ok" after its checks passed
  int m_sampleIndex = -1;   // 0 .. 5, anything else: no choice
  int m_numSteps = 0;
  int m_numTraces = 0;
};

// The dialog as "Advanced Options" opens it on the window's values.
AdvancedOptionsModel AdvancedOptionsFor(const SolverValues& values);

// The checks of "Ok" in their order; the message of the first that fails,
// or nullptr when the entries are accepted. 2 traces and 10 steps pass,
// whatever the messages say.
const char* AdvancedOptionsRefusal(int numSteps, int numTraces);

// Copies an accepted dialog into the window's counts; the sample count only
// when an entry was chosen. Returns whether the dialog was accepted.
bool ApplyAdvancedOptions(const AdvancedOptionsModel& dialog, SolverValues& values);
