#include "cli/HeadlessRun.h"

#include <unistd.h>

#include <iostream>
#include <map>

#include "cli/AccuracyReport.h"
#include "cli/ConsoleReporter.h"
#include "cli/ExitCodes.h"
#include "cli/OutputFile.h"
#include "cli/PlotPictures.h"
#include "cli/ResultsOutput.h"
#include "cli/RunSummary.h"
#include "cli/RunValues.h"
#include "cli/SavedRun.h"
#include "cli/StopOnSignal.h"
#include "engine/FiniteResults.h"
#include "run/EngineRoute.h"
#include "run/ParameterFileRun.h"
#include "parameters/DataExport.h"
#include "parameters/ParameterFile.h"
#include "parameters/RunChecks.h"

namespace {

// The values of the run, and each value's text as the user typed it (a
// --set) or as the shortest form of what a file gave, for messages.
struct RunInput {
  SolverValues values;
  std::map<std::string, std::string> typed;  // by parameter name

  std::string Shown(const std::string& name) const {
    if (const auto found = typed.find(name); found != typed.end()) return found->second;
    const int index = ParameterIndex(name);
    if (index < 0) return "";
    SolverValues copy = values;  // the accessors hand out members to write
    if (const int* integer = IntegerParameter(copy, index)) return std::to_string(*integer);
    if (const double* real = RealParameter(copy, index)) return ShortestReal(*real);
    return "";
  }
  // "width = 0"; the trace check also names the steps it is compared with.
  std::string Describe(const std::string& name) const {
    if (ParameterIndex(name) < 0) return name;
    const std::string value = name + " = " + Shown(name);
    if (name == "traces" && values.m_numTraces >= 2) return value + " > steps = " + Shown("steps");
    return value;
  }
};

// Start values, the parameter file, every --set, then the 15-digit round
// trip every real takes through the window's fields. 0 or an exit status.
int AssembleValues(const RunOptions& options, RunInput& run) {
  if (!options.parameterFile.empty()) {
    std::vector<std::string> warnings;
    if (const auto error = LoadParameterFile(options.parameterFile, run.values, warnings)) {
      PrintError(*error);
      return kExitBadInput;
    }
    for (const std::string& warning : warnings) PrintWarning(warning);
  }
  for (const std::string& setting : options.settings) {
    if (const auto error = ApplySetting(setting, run.values)) {
      PrintError(*error);
      return kExitBadInput;
    }
    const size_t equals = setting.find('=');
    run.typed[setting.substr(0, equals)] = setting.substr(equals + 1);
  }
  if (const auto error = RoundTripReals(run.values)) {
    PrintError(*error);
    return kExitBadInput;
  }
  return 0;
}

// gamma's range, the checks of "Run Program" and what the run itself would
// refuse, all before anything is run. The checks run on a copy: a refused
// value is reported, never replaced.
int CheckValues(const RunInput& run) {
  if (const auto error = CheckGammaRange(run.values, run.Shown("gamma"))) {
    PrintError(*error);
    return kExitCheckFailed;
  }
  SolverValues checked = run.values;
  if (const auto failure = CheckRunValues(checked)) {
    PrintError(failure->caption + ": " + failure->text + " (" + run.Describe(failure->valueName) + ")");
    return kExitCheckFailed;
  }
  if (const auto error = CheckRunnable(run.values)) {
    PrintError(*error);
    return kExitCheckFailed;
  }
  return 0;
}

// Every output is tried before a long run is spent on it.
int CheckOutputs(const RunOptions& options) {
  if (options.WritesTable() && !options.TableToStandardOutput()) {
    if (const auto error = CheckWritable(options.output)) {
      PrintError(*error + " (-o)");
      return kExitBadInput;
    }
  }
  for (const PlotRequest& picture : options.plots) {
    if (const auto error = CheckWritable(picture.file)) {
      PrintError(*error + " (--plot)");
      return kExitBadInput;
    }
  }
  return 0;
}

std::string RunFailureText(int outcome) {
  if (const OutcomeMessage* message = MessageOfOutcome(outcome)) return message->text;
  return "the run ended without results (outcome code " + std::to_string(outcome) + ")";
}

// One run into results, with its progress bar (label: the stage it names in the bar); 0 or kExitRunFailed.
int Simulate(const SimulationRequest& request, int traces, bool showProgress, const std::string& label,
             const std::string& failure, ResultsStore& results) {
  ConsoleReporter reporter(traces, showProgress, label);
  SimulationRequest own = request;
  own.receiver = &reporter;
  own.messages = &reporter;
  RunParameterFile(own, results);
  reporter.FinishProgress();
  if (const int status = StopOnSignal::Stopped()) return status;
  if (reporter.Outcome() == kRunSucceeded) return 0;
  PrintError(failure + RunFailureText(reporter.Outcome()));
  return kExitRunFailed;
}

// The same case with the step halved, its traces at the same distances;
// sets *exceeded when the estimate is above --tolerance. 0 or kExitRunFailed.
int EstimateAccuracy(const RunOptions& options, const SimulationRequest& request, const RunInput& run,
                     bool showProgress, const ResultsStore& results, bool* exceeded,
                     std::optional<ResultsErrorEstimate>* figures) {
  // The results file holds the run's own fields.
  const SimulationRequest doubled = WithTwiceTheSteps(request);
  ResultsStore fine;
  if (const int status = Simulate(doubled, run.values.m_numTraces, showProgress, "error estimate",
                                  "the run with twice the steps (--error-estimate) failed: ", fine))
    return status;
  const ErrorEstimate estimate = EstimateError(results, fine, MethodOrder(options.method));
  PrintNote(EstimateText(estimate, options.method, run.values.m_numSteps));
  *figures = ResultsErrorEstimate{estimate.time, estimate.frequency, estimate.order};
  // A non-finite estimate (a run that blew up) exceeds every tolerance.
  if (options.tolerance > 0 && !(estimate.Largest() <= options.tolerance)) {
    *exceeded = true;
    PrintError("the error estimate exceeds the tolerance " + ShortestReal(options.tolerance) +
               " (--tolerance); more steps" + (options.method == StepMethod::rk4ip ? "" : ", or --method rk4ip,") +
               " would bring it down");
  }
  return 0;
}

// The table to standard output, or its summary when that is a terminal
// and no -o asked for the table there.
int WriteTableToStandardOutput(const RunOptions& options, const ResultsStore& results) {
  if (!options.outputGiven && isatty(STDOUT_FILENO)) {
    std::cout << RunSummaryText(results) << '\n';
    std::cout.flush();
    PrintNote(kTableHint);
    return 0;
  }
  if (const auto error = WriteStandardOutput([&](std::ostream& out) { return WriteExport(out, results); })) {
    PrintError(*error);
    return WriteFailureStatus();
  }
  return 0;
}

int WriteOutputs(const RunOptions& options, const RunInput& run, const ResultsStore& results,
                 const FieldTraces& fields, const std::optional<ResultsErrorEstimate>& estimate) {
  if (options.results.hdf5 && options.WritesTable()) {
    if (const auto error =
            WriteResultsOutput(options.TableToStandardOutput() ? "-" : options.output, run.values, options.method,
                               results, fields, estimate,
                               options.results.matlab ? ResultsFormat::matlab : ResultsFormat::hdf5)) {
      PrintError(*error);
      return WriteFailureStatus();
    }
  } else if (options.TableToStandardOutput()) {
    if (const int status = WriteTableToStandardOutput(options, results)) return status;
  } else if (options.WritesTable()) {
    const auto table = [&](std::ostream& out) { return WriteExport(out, results); };
    if (const auto error = WriteOutputFile(options.output, table)) {
      PrintError(*error);
      return WriteFailureStatus();
    }
  }
  for (const PlotRequest& picture : options.plots) {
    if (const auto error =
            WritePlotPicture(picture, results, run.values.m_width, options.pictureWidth, options.pictureHeight)) {
      PrintError(*error);
      return WriteFailureStatus();
    }
  }
  return 0;
}

// The run follows its steps even when the field overflows; its results are
// written as they are, and the user is told where they stop being finite.
bool ReportNonFinite(const ResultsStore& results) {
  const int trace = FirstNonFiniteTrace(results);
  if (trace < 0) return false;
  PrintError("trace " + std::to_string(trace) + ": " + NonFiniteFieldText(results.traceDistances[trace]));
  return true;
}

}  // namespace

int RunHeadless(const RunOptions& options) {
  if (!options.results.from.empty()) return DrawSavedRun(options);
  RunInput run;
  if (const int status = AssembleValues(options, run)) return status;
  if (const int status = CheckValues(run)) return status;
  if (const int status = CheckOutputs(options)) return status;
  if (const auto error = options.results.hdf5 ? CheckFieldsFit(run.values) : std::nullopt) {
    PrintError(*error);
    return kExitCheckFailed;
  }

  // From here on Ctrl+C and SIGTERM end the run within one pass, and nothing is written.
  const StopOnSignal stopOnSignal;
  if (!options.quiet) PrintNote("scales: " + ScalesText(run.values));
  const bool showProgress = !options.quiet && isatty(STDERR_FILENO);
  EngineRunRequest route;
  route.method = options.method;
  route.threads = options.threads;
  route.stop = StopOnSignal::Flag();
  FieldTraces fields;
  const SimulationRequest request = EngineRequest(run.values, route, options.results.hdf5 ? &fields : nullptr);
  ResultsStore results;
  if (const int status = Simulate(request, run.values.m_numTraces, showProgress, "", "run failed: ", results))
    return status;
  bool toleranceExceeded = false;
  std::optional<ResultsErrorEstimate> estimate;
  if (options.errorEstimate) {
    if (const int status =
            EstimateAccuracy(options, request, run, showProgress, results, &toleranceExceeded, &estimate))
      return status;
  }
  if (const int status = StopOnSignal::Stopped()) return status;
  if (const int status = WriteOutputs(options, run, results, fields, estimate)) return status;
  // A field that is not finite says more than an error estimate it spoils.
  if (ReportNonFinite(results)) return kExitNotFinite;
  return toleranceExceeded ? kExitToleranceExceeded : kExitSuccess;
}
