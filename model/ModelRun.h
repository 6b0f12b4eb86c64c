#pragma once
// One run of the general model: the grid, the input pulse (with its shot
// noise), the integration along the fibre and the recorded traces.
//
// The traces lie at z_r = r L / (traces - 1) exactly: a step that would pass
// the next trace is shortened to land on it. The adaptive integrator keeps
// the relative local error of each step at most the tolerance (a step above
// it is rejected and tried again shorter); the fixed one takes steps of
// L / steps (shortened where a trace falls inside one).
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/FibreModel.h"
#include "model/RunDescription.h"

struct IntegrationStats {
  long steps = 0;        // accepted steps
  long rejected = 0;     // steps tried and rejected (adaptive)
  long forced = 0;       // steps kept at the smallest step although above the tolerance
  double smallestStep = 0.0;  // m, the smallest accepted step not shortened to land on a trace
  double largestStep = 0.0;   // m
  std::uint64_t transforms = 0;  // transforms of N samples taken
};

// The steps in a row at min_step_m above the tolerance after which a run is
// warned that it may not end.
inline constexpr long kStuckStepCount = 1000;

struct ModelResults {
  FibreModel model;
  std::vector<double> distances;  // m, one per trace
  std::vector<std::vector<Complex>> fields;   // per trace, the field A(T) (sqrt W)
  std::vector<std::vector<Complex>> spectra;  // per trace, dT times the forward transform of A
  IntegrationStats stats;
  // The integrator's spectrum at the end, unscaled: a later fibre started
  // from it goes on exactly as one longer fibre would.
  std::vector<Complex> endState;
  bool finite = true;   // false when the field became infinite or NaN (the run stops there)
  std::string failure;  // set when the run could not be made (then nothing else is)
};

struct ModelRunOptions {
  int shot = 0;                // the shot of the ensemble: its noise seed is ShotSeed(seed, shot)
  bool allTraces = true;       // false: keep only the output trace (an ensemble's later shots)
  std::function<void(int)> progress;    // called with the number of traces recorded so far
  // Called as each trace is recorded (before progress), with its index on the
  // run's distance axis, its distance (m), the field A(T) (sqrt W) and its
  // spectrum (dT times the forward transform), from the run's thread: the
  // outputs that stream a run (a results file, a live view) copy what they need.
  std::function<void(int index, double z, const std::vector<Complex>& field,
                     const std::vector<Complex>& spectrum)> traceMade;
  // With allTraces false: traceMade sees every trace all the same, while the
  // run keeps only its output (an output that streams the run keeps what it
  // needs itself, so the run holds one trace, not traces x samples).
  bool streamTraces = false;
  // Called after every accepted step with the distance reached, the run's
  // counts so far and the step taken (for a progress line in a batch log).
  std::function<void(double z, const IntegrationStats& stats, double step)> stepDone;
  // Called once when the step has stayed at min_step_m above the tolerance
  // for kStuckStepCount steps in a row: a run that may never end.
  std::function<void(const std::string&)> warning;
  const std::atomic<bool>* stop = nullptr;  // set: the run ends at its next step (failure "stopped")
  // Threads the run shares its transforms and per-sample loops among (the
  // same bits at any count); 0: AutomaticThreadCount of the samples and the integrator.
  unsigned threads = 0;
  // Set: the run starts from this field A(T) (sqrt W) on the run's grid in
  // place of its input pulse, and adds no shot noise (a later fibre of a chain).
  const std::vector<Complex>* startField = nullptr;
  // Set: the run goes on from this state (ModelResults::endState of a run on
  // the same grid), before startField.
  const std::vector<Complex>* startState = nullptr;
};

ModelResults RunModel(const RunDescription& run, const ModelRunOptions& options = {});

// Fibres one after another (a chain): the run's grid, pulse, noise, method
// and Raman response with each section's fibre in place of run.fibre, each
// section starting from the field the one before it ended with. Every
// section records run.output.traces traces evenly spaced over its own length;
// the trace at a boundary (the end of one section, the start of the next) is
// recorded once, so the results hold sections * (traces - 1) + 1 traces on
// one distance axis. The model is the first section's (the grid is common).
// sectionStarts receives each section's start distance in m.
ModelResults RunChain(const RunDescription& run, const std::vector<FibreDescription>& sections,
                      const ModelRunOptions& options = {}, std::vector<double>* sectionStarts = nullptr);

// The memory the recorded traces take (fields and spectra, and the export
// store that zova-run fills from them), and a refusal when that exceeds the
// engine's array budget (half the physical memory): Linux would promise the
// memory and end the process when it is touched.
double TraceBytes(const RunDescription& run);
std::optional<std::string> CheckTraceMemory(const RunDescription& run);
