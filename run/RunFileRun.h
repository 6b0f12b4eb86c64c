#pragma once
// A run file's run, for every front end: the route (the program's own engine
// for a run file of the program's own model, else the general model: one
// run, one shot of an ensemble alone, or the ensemble on all its cores), the
// memory it may take and the shots in flight that fit it, the threads, the
// error estimate's truer run; its progress, its notes and its problems told
// to an observer as they come; its traces, record and figures handed back
// for the outputs. It stops within one step when its stop flag is set.
#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "engine/SimulationResults.h"
#include "model/EngineCase.h"
#include "model/Ensemble.h"
#include "model/ModelRun.h"
#include "model/RunDescription.h"
#include "run/EngineRoute.h"
#include "run/CarrierDispersion.h"
#include "run/ErrorEstimate.h"
#include "run/GeneralModelRun.h"
#include "run/TracesOfRun.h"
#include "run/RunFileResults.h"
#include "run/RunProgress.h"

// What the front end chooses beside the run file.
struct RunFileChoices {
  int shot = -1;               // one shot of the ensemble alone (a task of a job array); -1: the run file's run
  unsigned threads = 0;        // in all; 0: chosen from the samples and the machine
  bool errorEstimate = false;  // a second, truer run of the case, and its estimate of the output's error
  // What the outputs need of the run, and keep while they are made:
  bool keepFields = false;     // the complex fields of every trace (results file, pictures over wavelength, a shot's spectrum)
  bool resultsFile = false;    // the results file (its /inputs read before the run)
  bool pictures = false;       // pictures of the traces, the largest pictureWidth x pictureHeight
  // The results file alone needs the traces and takes each as it is made
  // (RunFileObserver::traceMade): the general model's run keeps its output
  // trace only, so its memory does not grow with traces x samples.
  bool streamTraces = false;
  int pictureWidth = 0, pictureHeight = 0;
  const std::atomic<bool>* stop = nullptr;  // set: the run ends within one step (RunFileStatus::stopped)
};

// How a run ended. badInput: the run file asks for what cannot be run;
// refused: a value or a need (memory, steps) the checks refuse before the
// run; failed: the run could not be made; stopped: by the stop flag or by an
// observer of its end.
enum class RunFileStatus { done, badInput, refused, failed, stopped };

// The estimate of the output's error from the truer run.
struct RunEstimate {
  OutputDifference figures;  // the difference scaled to the error of the first run (dB as they are)
  TruerRunDescription truer;
};

// What a run file's run leaves. Not copied or moved: traces borrow the rows
// of the run's own results.
struct RunFileRun {
  RunFileRun() = default;
  RunFileRun(const RunFileRun&) = delete;
  RunFileRun& operator=(const RunFileRun&) = delete;

  std::string error;          // why it ended other than done, for the front end to show
  bool ensemble = false;      // the run file's shots side by side
  std::optional<EngineCase> engineCase;  // set: the program's own engine ran it
  int engineSteps = 0;        // the engine's steps
  ResultsStore store;         // the plot windows' store of the traces
  ModelResults results;       // the general model's run (an ensemble's shot 0, the stats of all)
  EngineRun engineRun;        // the program's own engine's
  Coherence coherence;        // an ensemble's
  RunTraces traces;           // either route's traces in the run file's units (the output only when streamed)
  ModelRunRecord record;      // what the results file keeps beside the traces
  bool finite = true;         // false: the field became infinite or NaN; the traces up to there are kept
  std::optional<RunEstimate> estimate;
};

// What a run file's run tells whoever watches it, as it comes (from the
// run's threads for progress).
struct RunFileObserver {
  // Before the run: the dispersion at the carrier (absent when the grid
  // cannot be built), and the shots in flight planned against those wanted
  // (fewer when the memory does not hold more).
  std::function<void(const CarrierDispersion&)> scales;
  std::function<void(unsigned planned, unsigned wanted)> shotsInFlight;
  std::function<void(const RunProgress&)> progress;
  // A warning the run gives (a step held at min_step_m); a problem that does
  // not end it (a message of the program's engine, a trace that is not finite).
  std::function<void(const std::string&)> warning;
  std::function<void(const std::string&)> problem;
  // Each trace as it is recorded (the general model: one run, or an
  // ensemble's shot 0 when streamed), as RunObserver::traceMade.
  std::function<void(int index, double z, const std::vector<Complex>& field,
                     const std::vector<Complex>& spectrum)> traceMade;
  // After the integration has ended well: the steps it took, the model's
  // warnings.
  std::function<void(const RunFileRun&)> integrated;
  // An ensemble whose shots ended well and finite, before its traces are
  // stored: false ends the run there (RunFileStatus::stopped), as when an
  // output of its coherence could not be written.
  std::function<bool(const RunFileRun&)> ensembleEnded;
  // The traces in the run file's units and the store, before the error
  // estimate's truer run.
  std::function<void(const RunFileRun&)> tracesReady;
};

// The route of a run file: the program's own engine where it can run the
// case (engineCase set), else the general model; the refusal, named by name,
// when the file asks for the program's own model (integrator = "split-step")
// and the engine cannot run it.
std::optional<std::string> ChooseRunFileRoute(const RunDescription& run, const std::string& name,
                                              std::optional<EngineCase>& engineCase);

// Runs `run` (as read, its path the name messages give it) with the front
// end's choices into `out`.
RunFileStatus RunRunFile(const RunDescription& run, const RunFileChoices& choices, const RunFileObserver& observer,
                         RunFileRun& out);
