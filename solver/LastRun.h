#pragma once
// What a results file from the window needs to know of the run that made the
// store: the values it ran with (the fields may have changed since) and where
// its complex fields are kept.
#include "engine/StepMethod.h"
#include "parameters/SolverValues.h"

class FieldTraces;

struct RunRecord {
  SolverValues values;
  StepMethod method = StepMethod::splitStep;
  const FieldTraces* fields = nullptr;  // nullptr: only the store's intensities
};

// The record of the desktop program's last run.
RunRecord& LastRun();

struct SimulationRequest;
// Before a run of the window starts: the last run's fields go (their room is
// the new run's), the new run keeps its fields in SimulationFields where they
// fit, and values become the last run's.
void KeepFieldsOfThisRun(SimulationRequest& request, const SolverValues& values);
