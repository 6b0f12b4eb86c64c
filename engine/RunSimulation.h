#pragma once
// One run: grids, input pulse, split-step propagation, trace recording.
#include "engine/SimulationRequest.h"
#include "engine/SimulationResults.h"

// The worker-thread procedure of the desktop program: copies *request, fills
// the process-wide SimulationResults, posts progress and outcome to
// request->window. Returns 0 after a successful run and 1 otherwise.
int RunSimulation(const SimulationRequest* request);

// The same run writing into a given store (tests, the headless runner).
int RunSimulation(const SimulationRequest& request, ResultsStore& store);
