#include "modelwindow/ModelRunController.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <new>
#include <stdexcept>

#include "engine/FiniteResults.h"
#include "engine/RunProtocol.h"
#include "engine/WorkerPool.h"
#include "model/EngineCase.h"
#include "model/RunMemory.h"
#include "modelwindow/RunDocument.h"
#include "modelwindow/RunFileEditor.h"
#include "platform/FileBytes.h"
#include "results/ResultsFile.h"
#include "run/CarrierDispersion.h"
#include "run/EngineRoute.h"
#include "run/KeptBytes.h"
#include "run/RunFileRun.h"
#include "run/TracesOfRun.h"

namespace {

std::atomic<int> g_runsAlive{0};

// How often the window takes the run's traces and figures: ten frames a
// second, fewer when the paints take longer than a twentieth of that.
constexpr int kRepaintMilliseconds = 100;
constexpr double kLiveShare = 20.0;

}  // namespace

// The program's own engine's reports: the traces recorded so far, as the
// run's progress (its fixed steps lie evenly between its traces), and the
// texts of its failures (kept, not shown, so the run never waits on a box).
class EngineWatch : public RunReceiver, public MessageSink {
 public:
  void Post(unsigned message, std::intptr_t wParam, std::intptr_t) override {
    if (message == WM_RUN_PROGRESS) Traced(++traces);
    if (message == WM_RUN_FINISHED) outcome = static_cast<int>(wParam);
  }
  void ShowMessage(const std::string& text, const std::string&, MessageIcon) override {
    const std::lock_guard<std::mutex> lock(mutex);
    if (failure.empty()) failure = text;  // "\n\r" pairs as the engine writes them: the box shows them as lines
  }
  std::atomic<int> traces{0};
  int outcome = kRunSucceeded;  // WM_RUN_FINISHED's, read after the join
  std::mutex mutex;
  std::string failure;
  // Set before the run: what the traces made say of the distance and steps.
  std::shared_ptr<RunProgressTracker> tracker;
  double length = 0.0;  // m
  long steps = 0;
  int traceCount = 0;

 private:
  void Traced(int made) {
    if (!tracker) return;
    const int spans = std::max(traceCount - 1, 1);
    const int done = std::clamp(made - 1, 0, spans);
    IntegrationStats stats;
    stats.steps = static_cast<long>(static_cast<double>(steps) * done / spans);
    tracker->Step(0, length * done / spans, stats, steps > 0 ? length / static_cast<double>(steps) : 0.0);
    tracker->TracesDone(made);
  }
};

// What the run's thread hands back, read by the window's thread after the join.
struct ModelRunController::Job {
  std::shared_ptr<const RunDescription> run;
  GeneralModelRequest request;
  RunObserver observer;
  GeneralModelTraces traces;
  // A run file of the program's own model: its engine's run.
  std::optional<EngineCase> engineCase;
  SolverValues values;
  EngineWatch watch;
  ResultsStore store;
  EngineRun engineRun;
};

ModelRunController::ModelRunController(ModelDocument& document, QObject* parent)
    : QObject(parent), m_document(document) {
  m_timer.setInterval(m_interval = kRepaintMilliseconds);
  connect(&m_timer, &QTimer::timeout, this, &ModelRunController::Tick);
}

ModelRunController::~ModelRunController() { StopAndJoin(); }

int ModelRunController::RunsAlive() { return g_runsAlive.load(); }

std::optional<std::string> ModelRunController::Start() {
  if (Running()) return std::nullopt;
  if (!m_document.runFile) return "\"" + m_document.name + "\" is no run file";
  // The form's text as edited, by the reader's own rules: a value it refuses
  // is not run.
  const std::optional<RunDescription> edited = m_document.description();
  if (!edited) return m_document.runFile->Error();
  const auto run = std::make_shared<const RunDescription>(*edited);
  const std::string& name = m_document.name;
  // The refusals zova-run makes before a run, in its words.
  if (const auto error = PulseTableBeyondWindow(*run)) return *error;
  auto job = std::make_shared<Job>();
  if (const auto refusal = ChooseRunFileRoute(*run, name, job->engineCase)) return *refusal;
  // The program's own model goes through its engine, with a parameter file's checks.
  if (job->engineCase)
    if (const auto refusal = PrepareEngineRun(*job->engineCase, true, job->values)) return name + ": " + refusal->text;
  if (const auto refusal = job->engineCase ? std::nullopt : CheckTraceMemory(*run)) return name + ": " + *refusal;
  const bool ensemble = !job->engineCase && run->noise.shots > 1;
  job->run = run;
  job->request.ensemble = ensemble;
  if (ensemble) {
    const unsigned wanted = std::min<unsigned>(UsableCores(), static_cast<unsigned>(run->noise.shots));
    const MemoryPlanResult memory =
        PlanRunMemory(*run, wanted, KeptBytes(*run, true, true, false, 0, 0), CurrentMemoryLimit());
    if (!memory.plan) return name + ": " + memory.refusal;
    job->request.shotsInFlight = memory.plan->shotsInFlight;
  }
  // The grid (the live traces' axes), the fibre at the carrier and the
  // tables' texts for the results file, as the run reads them.
  FibreModel grid;
  ModelRunRecord record;
  try {
    if (const auto error = BuildFibreModel(*run, grid)) return name + ": the run failed: " + *error;
    record.dispersion = DispersionOf(*run, grid);
  } catch (const std::bad_alloc&) {
    return name + ": the run failed: out of memory";
  } catch (const std::length_error&) {
    return name + ": the run failed: out of memory";
  }
  if (const auto error = ReadRunInputs(*run, record.inputs)) return *error;

  m_grid = std::move(grid);
  m_record = std::move(record);
  m_run = run;
  m_runText = m_document.runFile->Text();
  m_shots = ensemble ? run->noise.shots : 1;
  m_failure.clear();
  m_warnings.clear();
  m_begun = false;
  m_stop = false;
  // An ensemble hands over no traces while it runs: its shots' progress shows.
  // So does the engine, which keeps its traces to the end.
  m_live = std::make_unique<LiveTraces>(m_liveView && !ensemble && !job->engineCase);
  m_engineJob = job->engineCase ? job : nullptr;
  job->observer = m_live->Observer();
  // Read with no report: the window asks for it at its timer's pace.
  const auto tracker = std::make_shared<RunProgressTracker>(
      "", m_shots, job->engineCase ? job->values.m_numTraces : run->output.traces, run->fibre.length, nullptr);
  m_tracker = tracker;
  job->observer.tracesDone = [tracker](int done) { tracker->TracesDone(done); };
  job->observer.shotsDone = [tracker](int done) { tracker->ShotsDone(done); };
  job->observer.stepDone = [tracker](int shot, double z, const IntegrationStats& stats, double step) {
    tracker->Step(shot, z, stats, step);
  };
  if (job->engineCase) {
    job->watch.tracker = tracker;
    job->watch.length = run->fibre.length;
    job->watch.steps = job->values.m_numSteps;
    job->watch.traceCount = job->values.m_numTraces;
  }
  job->request.stop = &m_stop;
  m_phase = Phase::running;
  ++g_runsAlive;
  try {
    m_thread = std::thread([this, job] {
      try {
        if (job->engineCase) {
          job->engineRun.keepFields = true;
          EngineRunRequest request;
          request.stop = job->request.stop;
          request.receiver = &job->watch;
          request.messages = &job->watch;
          RunEngineCase(*job->engineCase, job->values, request, job->store, job->engineRun);
        } else {
          job->traces = RunGeneralModel(*job->run, job->request, job->observer);
        }
      } catch (const std::bad_alloc&) {
        job->traces = GeneralModelTraces{};
        job->traces.results.failure = "out of memory";
      } catch (const std::length_error&) {
        job->traces = GeneralModelTraces{};
        job->traces.results.failure = "out of memory";
      }
      // The window's thread takes the end; the controller joins this
      // thread before it goes, so the call never outlives it.
      QMetaObject::invokeMethod(this, [this, job] { OnEnded(job); }, Qt::QueuedConnection);
      --g_runsAlive;
    });
  } catch (const std::system_error& error) {
    --g_runsAlive;
    m_phase = Phase::ready;
    m_live.reset();
    return name + ": no thread for the run (" + error.what() + ")";
  }
  m_timer.start(m_interval);
  emit progressed();
  return std::nullopt;
}

void ModelRunController::Stop() {
  if (Running()) m_stop = true;
}

void ModelRunController::Join() {
  if (m_thread.joinable()) m_thread.join();
}

void ModelRunController::StopAndJoin() {
  m_stop = true;
  Join();
  m_timer.stop();
}

RunProgress ModelRunController::Progress() const {
  if (Running() && m_tracker) return m_tracker->Current();
  return m_endedProgress;
}

void ModelRunController::Tick() {
  if (!m_live) return;
  const auto from = std::chrono::steady_clock::now();
  std::vector<LiveTrace> traces = m_live->Take();
  if (!traces.empty() && m_liveView) {
    if (!m_begun) {
      BeginLiveDocument(m_document, m_grid, m_run->fibre.length);
      m_begun = true;
    }
    for (const LiveTrace& trace : traces) AddLiveTrace(m_document, m_grid, trace);
    emit traced();
  }
  if (!Running()) return;
  emit progressed();
  // The traces taken and the paints of those who watch (the window paints
  // at once) take at most a twentieth of the time: on a machine whose cores
  // the run takes, the live view costs it at most 5 %.
  const double spent = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
  m_timer.setInterval(std::max(m_interval, static_cast<int>(std::min(spent * kLiveShare, 10000.0))));
}

void ModelRunController::OnEnded(const std::shared_ptr<Job>& job) {
  Join();
  m_timer.stop();
  if (m_tracker) m_endedProgress = m_tracker->Current();
  m_traces = std::make_shared<GeneralModelTraces>(std::move(job->traces));
  if (job->engineCase) {
    EngineEnded(*job);
    return;
  }
  const ModelResults& results = m_traces->results;
  const std::string& failure = results.failure;
  if (!failure.empty() && failure != "stopped") {
    // The document keeps what it showed: the traces made so far, or the run before.
    m_phase = Phase::failed;
    m_failure = m_document.name + ": the run failed: " + failure;
    Tick();
    emit ended();
    return;
  }
  m_phase = failure == "stopped" ? Phase::stopped : Phase::finished;
  const RunTraces fields = TracesOfModelRun(results);
  if (fields.TraceCount() > 0 || m_phase == Phase::finished) {
    // The document's spectrograms read the run's own fields (no copy).
    FinishedRunDocument(m_document, fields, m_run->fibre.length, m_phase == Phase::stopped,
                        m_run->output.spectrogramGate, std::shared_ptr<const ModelResults>(m_traces, &m_traces->results));
    m_begun = true;
  }
  if (m_phase == Phase::finished) CoherenceDocument(m_document, m_grid, m_traces->coherence);
  m_warnings = results.model.warnings;
  if (!results.finite)
    m_warnings.push_back("the field became infinite or NaN; the traces up to there are kept");
  emit traced();
  emit ended();
}

RunTraces ModelRunController::EngineFields() const {
  const Job& job = *m_engineJob;
  RunTraces fields = TracesOfEngineRun(job.store, job.engineRun.fields, CarrierFrequency(m_run->pulse.wavelength),
                                       job.engineRun.timeStep, job.engineRun.steps);
  if (m_phase == Phase::stopped) {
    // The traces recorded before the stop.
    const std::size_t made = static_cast<std::size_t>(std::clamp(job.watch.traces.load(), 0, fields.TraceCount()));
    fields.distances.resize(made);
    fields.fields.resize(made);
    fields.spectra.resize(made);
  }
  return fields;
}

void ModelRunController::EngineEnded(Job& job) {
  m_warnings.clear();
  if (job.watch.outcome == kRunStopped) {
    m_phase = Phase::stopped;
  } else if (job.watch.outcome != kRunSucceeded || !job.engineRun.fields.Holds(job.store.sampleCount, job.store.traceCount)) {
    m_phase = Phase::failed;
    const OutcomeMessage* message = MessageOfOutcome(job.watch.outcome);
    m_failure = m_document.name + ": the run failed: " +
                (!job.watch.failure.empty() ? job.watch.failure
                 : message != nullptr       ? std::string(message->text)
                 : job.watch.outcome == kRunSucceeded
                     ? std::string("the complex fields of the run could not be kept (memory)")
                     : "outcome code " + std::to_string(job.watch.outcome));
    m_engineJob.reset();
    emit ended();
    return;
  } else {
    m_phase = Phase::finished;
    if (const int trace = FirstNonFiniteTrace(job.store); trace >= 0)
      m_warnings.push_back("trace " + std::to_string(trace) + ": " + NonFiniteFieldText(job.store.traceDistances[trace]));
  }
  const RunTraces fields = EngineFields();
  if (fields.TraceCount() > 0) FinishedRunDocument(m_document, fields, m_run->fibre.length, m_phase == Phase::stopped,
                        m_run->output.spectrogramGate);
  m_begun = true;
  emit traced();
  emit ended();
}

std::optional<std::string> ModelRunController::SaveResults(const std::string& path) const {
  if (m_phase != Phase::finished || !m_run)
    return std::string(m_phase == Phase::stopped ? "the run was stopped: only a run made to the end has a results file"
                                                 : "no run has been made to the end here");
  const ModelResults& results = m_traces->results;
  ModelRunRecord record = m_record;
  // The general model's checks after the run (the engine makes none).
  if (!m_engineJob) {
    record.edgeChecks = results.model.edgeChecks;
    record.warnings = results.model.warnings;
  }
  // An ensemble's coherence, beside its first shot's traces, as zova-run keeps it.
  if (m_shots > 1 && !m_traces->coherence.g12.empty()) {
    record.coherence = m_traces->coherence;
    record.shots = m_shots;
  }
  ResultsView view;
  const RunTraces traces = m_engineJob ? EngineFields() : TracesOfModelRun(results);
  if (const auto error = RunFileResultsContent(*m_run, traces, m_runText,
                                               QCoreApplication::applicationVersion().toStdString(), record, view))
    return "cannot write \"" + path + "\": " + *error;
  const ResultsFormat format = IsMatlabFileName(path) ? ResultsFormat::matlab : ResultsFormat::hdf5;
  // Built beside the target (the disk that is to hold it), then put in place whole.
  const std::string folder = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
  QByteArray bytes;
  if (const auto error = WriteResults(view, format, folder, [&](const unsigned char* piece, std::size_t size) {
        bytes.append(reinterpret_cast<const char*>(piece), static_cast<qsizetype>(size));
        return true;
      }))
    return "cannot write \"" + path + "\": " + *error + "; nothing was replaced";
  const std::string error = WriteFileBytes(path, bytes);
  if (!error.empty()) return "cannot write \"" + path + "\": " + error;
  return std::nullopt;
}
