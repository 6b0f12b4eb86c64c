/*
 * Runs a run file by one of two routes and leaves its traces, record and status in a RunFileRun.
 * RunRunFile checks the input, lets ChooseRunFileRoute decide, calls RunThroughEngine or
 * RunOnGeneralModel, brings the result of either into out.traces and, when asked, has
 * EstimateRunError repeat the case more finely and compare. Each of these stages must end well
 * before the next begins; a status other than done ends the whole, with the reason in out.error
 * except for stopped, which sets no text. Progress passes from the run's callbacks through a
 * RunProgressTracker to the observer.
 */
#include "run/RunFileRun.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <utility>

#include "engine/FiniteResults.h"
#include "engine/MessageSink.h"
#include "engine/RunProtocol.h"
#include "engine/WorkerPool.h"
#include "model/FibreModel.h"
#include "model/RunMemory.h"
#include "run/CarrierDispersion.h"
#include "run/EngineValues.h"
#include "run/KeptBytes.h"

namespace {

constexpr const char* kOutOfMemoryText = "the run failed: out of memory; nothing written";
// The stage name that the truer run's progress carries; the first run passes an empty one, so a
// front end can tell the two apart.
constexpr const char* kEstimateStage = "error estimate";

// Four significant digits, for messages and attributes only: 1234567 becomes "1.235e+06".
std::string Real(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", v);
  return text;
}

// A null flag means the run cannot be stopped. Relaxed order is enough because the flag's value
// alone is read, with no other data handed over through it.
bool Stopped(const RunFileChoices& choices) {
  return choices.stop != nullptr && choices.stop->load(std::memory_order_relaxed);
}

RunProgressTracker::Report ReportTo(const RunFileObserver& observer) {
  if (!observer.progress) return nullptr;
  return observer.progress;
}

// The program's engine's posts and messages, as the run's progress and problems.
class EngineWatch : public RunReceiver, public MessageSink {
 public:
  // Keeps references to both arguments, so the tracker and the observer must outlive the watch.
  EngineWatch(RunProgressTracker& tracker, const RunFileObserver& observer) : m_tracker(tracker), m_observer(observer) {}
  void Post(unsigned message, std::intptr_t wParam, std::intptr_t) override {
    if (message == WM_RUN_PROGRESS) {
      // The traces are counted by the posts themselves, not read from the message, so each
      // progress post must stand for one finished trace.
      m_tracker.TracesDone(++m_tracesDone);
    } else if (message == WM_RUN_FINISHED) {
      m_outcome = static_cast<int>(wParam);
    }
  }
  // A message is passed on as a problem but does not change the outcome; only WM_RUN_FINISHED does
  // that.
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon) override {
    if (m_observer.problem) m_observer.problem(caption + ": " + text);
  }
  int Outcome() const { return m_outcome; }

 private:
  RunProgressTracker& m_tracker;
  const RunFileObserver& m_observer;
  int m_tracesDone = 0;
  // Stays -1 until WM_RUN_FINISHED brings the engine's own code, so an error text with code -1 can
  // mean that no such post came.
  int m_outcome = -1;
};

// The program's own engine, for a run file of the program's own model; the
// engine's steps in *steps.
RunFileStatus RunThroughEngine(const std::string& name, const EngineCase& engineCase, const RunFileChoices& choices,
                               const RunFileObserver& observer, const std::string& stage, ResultsStore& store,
                               EngineRun& engineRun, int& steps, std::string& error) {
  SolverValues values;
  if (const auto refusal = PrepareEngineRun(engineCase, engineRun.keepFields, values)) {
    error = name + ": " + refusal->text;
    // A bad value is the run file's fault and becomes badInput; any other refusal of the engine
    // becomes refused.
    return refusal->kind == EngineRefusal::Kind::badValue ? RunFileStatus::badInput : RunFileStatus::refused;
  }
  RunProgressTracker tracker(stage, 1, values.m_numTraces, engineCase.distance, ReportTo(observer));
  EngineWatch watch(tracker, observer);
  EngineRunRequest request;
  request.threads = choices.threads;
  request.stop = choices.stop;
  // One object serves as both receiver and message sink. The request borrows it by pointer, so it
  // is made in this scope and lives until RunEngineCase returns.
  request.receiver = &watch;
  request.messages = &watch;
  RunEngineCase(engineCase, values, request, store, engineRun);
  // Asked before the outcome, so that a run ended by the user is reported as stopped and not as a
  // failure with a code.
  if (Stopped(choices)) return RunFileStatus::stopped;
  if (watch.Outcome() != kRunSucceeded) {
    error = "run failed (outcome code " + std::to_string(watch.Outcome()) + ")";
    return RunFileStatus::failed;
  }
  // Written only on success; on the other ways out the caller's count keeps its old value.
  steps = values.m_numSteps;
  return RunFileStatus::done;
}

// The error estimate's truer run (the adaptive integrator at a tenth of its
// tolerance, fixed steps twice as many), its output against this run's. The
// second run keeps its output trace only.
RunFileStatus EstimateRunError(const RunDescription& run, const RunFileChoices& choices,
                               const RunFileObserver& observer, RunFileRun& out) {
  const std::string& name = run.path;
  // Set at the start and filled piece by piece, so on any return other than done out.estimate
  // holds unfinished figures; RunRunFile resets it then.
  RunEstimate& estimate = out.estimate.emplace();
  TruerRunDescription& truer = estimate.truer;
  // Needs out.traces, so the first run's traces must be in place before this is called. For an
  // ensemble 0 is passed instead of a step count.
  truer.steps = out.ensemble ? 0 : out.traces.steps;
  // These stand outside the branches because truerTraces borrows rows from them and is still read
  // by EstimateOutputError at the end.
  ResultsStore truerStore;
  EngineRun truerEngine;
  ModelResults truerModel;
  RunTraces truerTraces;
  if (out.engineCase) {
    EngineCase doubled;
    if (TruerEngineCase(*out.engineCase, doubled, truer) != TruerRunRefusal::none) {
      out.error = name + ": --error-estimate: twice the run's " + std::to_string(out.engineCase->steps) +
                  " steps are more than a run may take";
      return RunFileStatus::refused;
    }
    // The traces below are built from the complex fields as well as the store, so the engine has
    // to keep them.
    truerEngine.keepFields = true;
    int steps = 0;
    if (const RunFileStatus status = RunThroughEngine(name, doubled, choices, observer, kEstimateStage, truerStore,
                                                      truerEngine, steps, out.error);
        status != RunFileStatus::done)
      return status;
    // The carrier is the first run's, so that both outputs are laid out from the same carrier when
    // they are compared.
    truerTraces = TracesOfEngineRun(truerStore, truerEngine.fields, out.traces.carrier, truerEngine.timeStep,
                                    truerEngine.steps);
  } else {
    RunDescription finer;
    // Unlike the engine's route, which can only take more steps, this one can also fail because
    // the tolerance cannot go lower, so each refusal has its own text.
    switch (TruerModelRun(run, finer, truer)) {
      case TruerRunRefusal::none:
        break;
      case TruerRunRefusal::smallestTolerance:
        out.error = name + ": --error-estimate: no truer run than at the tolerance " + Real(run.method.tolerance) +
                    " can be made (" + kSmallestToleranceWhy + ")";
        return RunFileStatus::refused;
      case TruerRunRefusal::tooManySteps:
        out.error = name + ": --error-estimate: twice the run's " + std::to_string(run.method.steps) +
                    " steps are more than a run may take";
        return RunFileStatus::refused;
    }
    RunProgressTracker tracker(kEstimateStage, 1, finer.output.traces, finer.fibre.length, ReportTo(observer));
    RunObserver watch;
    watch.tracesDone = [&](int done) { tracker.TracesDone(done); };
    watch.stepDone = [&](int shot, double z, const IntegrationStats& stats, double step) {
      tracker.Step(shot, z, stats, step);
    };
    GeneralModelRequest request;
    // The default of -1 becomes 0 and a chosen shot 3 stays 3. The ensemble flag is left unset, so
    // an ensemble is judged by its shot 0 alone, the shot whose traces out.results holds.
    request.shot = std::max(choices.shot, 0);
    // The comparison reads the output only, so the second run need not hold all its traces in
    // memory beside those of the first.
    request.outputOnly = true;
    request.threads = choices.threads;
    request.stop = choices.stop;
    truerModel = RunGeneralModel(finer, request, watch).results;
    if (Stopped(choices)) return RunFileStatus::stopped;
    // The failure is told apart by its exact text: "out of memory" is replaced by the fuller
    // message, anything else is shown as it came.
    if (!truerModel.failure.empty()) {
      out.error = name + ": the truer run of --error-estimate failed: " +
                  (truerModel.failure == "out of memory" ? std::string(kOutOfMemoryText) : truerModel.failure);
      return RunFileStatus::failed;
    }
    truerTraces = TracesOfModelRun(truerModel);
  }
  if (!EstimateOutputError(out.traces, truerTraces, truer, estimate.figures)) {
    out.error = name + ": --error-estimate: the output of a run is missing";
    return RunFileStatus::failed;
  }
  return RunFileStatus::done;
}

// The figures of an estimate as /diagnostics attributes beside the error
// estimate's time, frequency and order.
std::vector<ResultsParameter> EstimateValues(const RunEstimate& estimate) {
  // Leaves the kind at its default, which stands for a real number; the text attribute below has
  // to set its kind itself.
  const auto real = [](const char* name, double value, const char* unit) {
    ResultsParameter p;
    p.name = name;
    p.real = value;
    p.unit = unit;
    return p;
  };
  // Says which of the two methods the figures rest on: a truer tolerance of 1e-7 gives "against a
  // run at a tenth of the tolerance (1e-07)", 2000 truer steps give "against a run with twice the
  // steps (2000)".
  ResultsParameter how;
  how.name = "error_estimate_method";
  how.kind = ResultsParameter::Kind::text;
  how.text = estimate.truer.adaptive
                 ? "against a run at a tenth of the tolerance (" + Real(estimate.truer.truerTolerance) + ")"
                 : "against a run with twice the steps (" + std::to_string(estimate.truer.truerSteps) + ")";
  return {how,
          real("error_estimate_largest_db_change", estimate.figures.largestDecibels, "dB"),
          real("error_estimate_rms_db_change", estimate.figures.rmsDecibels, "dB"),
          real("error_estimate_db_range", kEstimateDecibelRange, "dB below the peak of the output spectrum")};
}

// The general model's run of the run file: the memory planned, then one run,
// one shot alone or the ensemble.
RunFileStatus RunOnGeneralModel(const RunDescription& run, const RunFileChoices& choices,
                                const RunFileObserver& observer, RunFileRun& out) {
  const std::string& name = run.path;
  // Streamed, the run keeps only its output trace.
  if (const auto refusal = choices.streamTraces ? std::nullopt : CheckTraceMemory(run)) {
    out.error = name + ": " + *refusal;
    return RunFileStatus::refused;
  }
  // The run's peak against what the process may really have: the shots in
  // flight, the traces kept, and what the outputs take while written.
  const unsigned cores = choices.threads != 0 ? choices.threads : UsableCores();
  // No more shots at once than there are shots or cores: 8 cores take 3 of 3 shots, or 8 of 100. A
  // run that is not an ensemble counts as 1.
  const unsigned wantedInFlight =
      out.ensemble ? std::min<unsigned>(cores, static_cast<unsigned>(run.noise.shots)) : 1;
  // The plan weighs the run and what the outputs keep together, so a case that would fit alone can
  // still be refused for its pictures or results file.
  const MemoryPlanResult memory =
      PlanRunMemory(run, wantedInFlight,
                    KeptBytes(run, out.ensemble, choices.resultsFile, choices.pictures, choices.pictureWidth,
                              choices.pictureHeight, choices.streamTraces, wantedInFlight),
                    CurrentMemoryLimit());
  if (!memory.plan) {
    out.error = name + ": " + memory.refusal;
    return RunFileStatus::refused;
  }
  // Told even when the two numbers are equal; the observer has to compare them to see whether
  // memory cut the shots.
  if (observer.shotsInFlight) observer.shotsInFlight(memory.plan->shotsInFlight, wantedInFlight);

  RunProgressTracker tracker("", out.ensemble ? run.noise.shots : 1, run.output.traces, run.fibre.length,
                             ReportTo(observer));
  RunObserver watch;
  watch.warning = observer.warning;
  watch.traceMade = observer.traceMade;
  // The callbacks hold the tracker by reference, so it is declared before them and must last until
  // RunGeneralModel returns.
  watch.tracesDone = [&](int done) { tracker.TracesDone(done); };
  watch.shotsDone = [&](int done) { tracker.ShotsDone(done); };
  watch.stepDone = [&](int shot, double z, const IntegrationStats& stats, double step) {
    tracker.Step(shot, z, stats, step);
  };
  GeneralModelRequest request;
  request.ensemble = out.ensemble;
  request.shot = std::max(choices.shot, 0);
  request.threads = choices.threads;
  // The planned number, not the wanted one; passing wantedInFlight would undo the memory plan.
  request.shotsInFlight = memory.plan->shotsInFlight;
  request.streamTraces = choices.streamTraces;
  request.stop = choices.stop;
  GeneralModelTraces delivered = RunGeneralModel(run, request, watch);
  // Moved into out before the checks, so a stopped or failed run still leaves there what was
  // delivered. The traces made later borrow from out.results, which therefore has to stay in
  // place.
  out.results = std::move(delivered.results);
  out.coherence = std::move(delivered.coherence);
  if (Stopped(choices)) return RunFileStatus::stopped;
  if (!out.results.failure.empty()) {
    out.error = name + ": " +
                (out.results.failure == "out of memory" ? std::string(kOutOfMemoryText)
                                                        : "the run failed: " + out.results.failure);
    return RunFileStatus::failed;
  }
  // Copied only after a good end, so the record of a failed run has none of the model's checks or
  // warnings.
  out.record.edgeChecks = out.results.model.edgeChecks;
  out.record.warnings = out.results.model.warnings;
  out.finite = out.results.finite;
  return RunFileStatus::done;
}

}  // namespace

// An empty engineCase is an error only when the file asks for split-step; with another integrator
// it simply sends the run to the general model. The reason AsEngineCase gives is put into the
// message.
std::optional<std::string> ChooseRunFileRoute(const RunDescription& run, const std::string& name,
                                              std::optional<EngineCase>& engineCase) {
  std::string why;
  engineCase = AsEngineCase(run, &why);
  if (run.method.integrator == Integrator::splitStep && !engineCase)
    return name + ": [method] integrator = \"split-step\" is the program's own model, which has no " + why +
           "; use \"adaptive\" or \"rk4ip\"";
  return std::nullopt;
}

RunFileStatus RunRunFile(const RunDescription& run, const RunFileChoices& choices, const RunFileObserver& observer,
                         RunFileRun& out) {
  const std::string& name = run.path;
  // Set before anything else because the memory plan, the observer calls and the estimate all read
  // it. With 20 shots in the file, shot -1 gives the ensemble and shot 4 a single run.
  out.ensemble = run.noise.shots > 1 && choices.shot < 0;
  // A pulse table the window cannot hold is a bad table (zova-run says so
  // before it checks its outputs; a front end that does not is told here).
  if (const auto error = PulseTableBeyondWindow(run)) {
    out.error = *error;
    return RunFileStatus::badInput;
  }
  // Shots count from 0, so 20 shots allow 0 to 19. The maximum with 1 lets shot 0 pass for a file
  // that sets no ensemble.
  if (choices.shot >= std::max(run.noise.shots, 1)) {
    out.error = name + ": shot " + std::to_string(choices.shot) + " of an ensemble of " +
                std::to_string(run.noise.shots) + " shots";
    return RunFileStatus::badInput;
  }
  // The fibre at the carrier and the scales it gives the pulse, before the
  // run as for a parameter file; the tables' texts for the results file, as
  // the run reads them. A grid too large for the memory is left to the run's
  // own refusal.
  try {
    // Built only for the dispersion and freed at the end of the block, before the run takes its
    // own memory. BuildFibreModel returns something on failure, hence the negation; then, as after
    // the exceptions caught below, the scales are not told and the run goes on.
    FibreModel grid;
    if (!BuildFibreModel(run, grid)) {
      out.record.dispersion = DispersionOf(run, grid);
      if (observer.scales) observer.scales(out.record.dispersion);
    }
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  // Done ahead of the run so that an unreadable table is found before any computing time is spent.
  if (choices.resultsFile)
    if (const auto error = ReadRunInputs(run, out.record.inputs)) {
      out.error = *error;
      return RunFileStatus::badInput;
    }
  if (auto refusal = ChooseRunFileRoute(run, name, out.engineCase)) {
    out.error = std::move(*refusal);
    return RunFileStatus::badInput;
  }

  if (out.engineCase) {
    // The error estimate compares complex outputs, so it needs the fields even if no output asked
    // for them.
    out.engineRun.keepFields = choices.keepFields || choices.errorEstimate;
    if (const RunFileStatus status = RunThroughEngine(name, *out.engineCase, choices, observer, "", out.store,
                                                      out.engineRun, out.engineSteps, out.error);
        status != RunFileStatus::done)
      return status;
    // Called before the fields and the finite check: on this route out.finite is still true here
    // whatever the field became, and out.traces is not filled yet.
    if (observer.integrated) observer.integrated(out);
    // Too little memory for the fields does not end the engine's run, so it is looked for here,
    // before the traces are built from them.
    if (out.engineRun.keepFields && !out.engineRun.fields.Holds(out.store.sampleCount, out.store.traceCount)) {
      out.error = name + ": the complex fields of the run could not be kept (memory); nothing written";
      return RunFileStatus::failed;
    }
    // A negative result means that every trace is finite. Otherwise the run still ends as done and
    // its traces are kept; only out.finite and the problem text tell of it.
    if (const int trace = FirstNonFiniteTrace(out.store); trace >= 0) {
      if (observer.problem)
        observer.problem("trace " + std::to_string(trace) + ": " + NonFiniteFieldText(out.store.traceDistances[trace]));
      out.finite = false;
    }
  } else {
    if (const RunFileStatus status = RunOnGeneralModel(run, choices, observer, out); status != RunFileStatus::done)
      return status;
    if (observer.integrated) observer.integrated(out);
    // Coherence over shots that include infinite or NaN values would be meaningless, so the record
    // keeps neither it nor the number of shots.
    if (out.ensemble && out.finite) {
      // The results file keeps it beside the first shot's traces.
      out.record.coherence = out.coherence;
      out.record.shots = run.noise.shots;
    }
    // An observer without this callback lets the run go on. When it returns false the store and
    // out.traces stay empty, though out.results and out.coherence are there.
    if (out.ensemble && out.finite && observer.ensembleEnded && !observer.ensembleEnded(out))
      return RunFileStatus::stopped;
    // The engine fills out.store itself; the general model's traces have to be copied into it so
    // that the plot windows can read either route.
    if (!StoreOfTraces(TracesOfModelRun(out.results), out.store)) {
      out.error = "out of memory for the results table";
      return RunFileStatus::failed;
    }
  }

  // Either integrator's traces in the run file's units.
  out.traces = out.engineCase ? TracesOfEngineRun(out.store, out.engineRun.fields, CarrierFrequency(run.pulse.wavelength),
                                                  out.engineRun.timeStep, out.engineRun.steps)
                              : TracesOfModelRun(out.results);
  // The store and the traces are complete from here on, so a front end can show them while the
  // truer run, which may take longer than the first, is still to come.
  if (observer.tracesReady) observer.tracesReady(out);
  // A field that is not finite has no error to estimate.
  if (choices.errorEstimate && out.finite) {
    // An estimate that fails or is stopped gives its status to the whole run, although the first
    // run's traces are already in out. The reset keeps a set out.estimate a sign of finished
    // figures.
    if (const RunFileStatus status = EstimateRunError(run, choices, observer, out); status != RunFileStatus::done) {
      out.estimate.reset();
      return status;
    }
    // The record gets the estimate only now, so a results file written from it carries either all
    // the error figures or none.
    out.record.errorEstimate =
        ResultsErrorEstimate{out.estimate->figures.time, out.estimate->figures.frequency, out.estimate->truer.order};
    out.record.estimateValues = EstimateValues(*out.estimate);
  }
  // Also reached with out.finite false, so a caller must read that flag beside the status.
  return RunFileStatus::done;
}
