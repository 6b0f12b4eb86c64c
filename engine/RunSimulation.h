#pragma once
// One run: grids, input pulse, split-step propagation, trace recording.
#include "engine/SimulationRequest.h"
#include "engine/SimulationResults.h"

// Copies request, replaces the contents of store (which belongs to the run
// for the length of the call), posts progress and outcome to
// request.receiver. Returns 0 after a successful run and 1 otherwise. The
// front ends reach it through the run layer (run/ParameterFileRun.h).
int RunSimulation(const SimulationRequest& request, ResultsStore& store);
