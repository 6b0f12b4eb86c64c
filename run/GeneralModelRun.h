#pragma once
// A run file's run on the general model, one shot or an ensemble, behind one
// request and one observer: the front ends say what to run and watch it; the
// run chooses the route, shares the threads and hands back the traces.
#include <atomic>
#include <functional>
#include <string>

#include "model/Ensemble.h"
#include "model/ModelRun.h"
#include "model/RunDescription.h"

// What a run tells whoever watches it, from the run's threads (an
// ensemble's shots call it side by side).
struct RunObserver {
  std::function<void(int)> tracesDone;  // one shot: the traces recorded so far
  // One shot: each trace as it is recorded (its index on the run's distance
  // axis, distance in m, the field A(T) and its spectrum), before tracesDone.
  // With outputOnly, only the output trace. Copy what is kept: the vectors
  // belong to the run.
  std::function<void(int index, double z, const std::vector<Complex>& field,
                     const std::vector<Complex>& spectrum)> traceMade;
  std::function<void(int)> shotsDone;   // an ensemble: the shots finished so far
  // After every accepted step: the shot, the distance reached (m), the counts
  // so far (steps taken and rejected) and the step taken (m).
  std::function<void(int shot, double z, const IntegrationStats& stats, double step)> stepDone;
  // Once, when the step has stayed at min_step_m above the tolerance: a run
  // that may never end.
  std::function<void(const std::string&)> warning;
};

struct GeneralModelRequest {
  bool ensemble = false;      // all the run file's shots; else the one shot below
  int shot = 0;               // the shot run alone
  bool outputOnly = false;    // the one shot keeps only its output trace
  // The observer's traceMade sees every trace of the one shot (an
  // ensemble's shot 0), which keeps only its output (an output that streams
  // the run, such as the results file, keeps them).
  bool streamTraces = false;
  unsigned threads = 0;       // in all; 0: chosen from the samples and the machine
  unsigned shotsInFlight = 0; // an ensemble's shots at once (memory); 0: as many as threads
  const std::atomic<bool>* stop = nullptr;  // set: the run ends within one step (failure "stopped")
};

struct GeneralModelTraces {
  ModelResults results;  // every trace of the one shot (an ensemble's shot 0), with the stats of all
  Coherence coherence;   // an ensemble's
};

GeneralModelTraces RunGeneralModel(const RunDescription& run, const GeneralModelRequest& request,
                                   const RunObserver& observer);
