#pragma once
// A run file's run made in the model window: on a thread of its own, which
// the controller always joins, through the run layer (run/GeneralModelRun.h)
// only. The run's observer copies each trace as it is recorded; a timer on
// the window's thread takes what has come and fills the document, at most
// once an interval and at most a twentieth of the time with the paints
// that follow, so that painting never holds the run up. Stop ends the
// run within one step and keeps the traces made so far; the destructor
// stops and joins. Widget-free: tests and benchmarks drive it with an event
// loop.
#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/FibreModel.h"
#include "modelwindow/LiveTraces.h"
#include "modelwindow/ModelDocument.h"
#include "run/GeneralModelRun.h"
#include "run/RunProgress.h"
#include "run/TracesOfRun.h"
#include "run/RunFileResults.h"

class ModelRunController : public QObject {
  Q_OBJECT
 public:
  enum class Phase { ready, running, finished, stopped, failed };

  // document: the window's, which must hold a run file (document.runFile, its form) and
  // outlive the controller.
  explicit ModelRunController(ModelDocument& document, QObject* parent = nullptr);
  ~ModelRunController() override;

  // Starts the document's run; the runner's text when it cannot start (a
  // refused value, a table that cannot be read), and nothing changes then.
  std::optional<std::string> Start();
  // Asks the run to end; it ends within one step and ended() follows.
  void Stop();
  // Stops the run and waits for its thread (Close, the program's end); the
  // document keeps what it showed.
  void StopAndJoin();

  Phase CurrentPhase() const { return m_phase; }
  bool Running() const { return m_phase == Phase::running; }
  RunProgress Progress() const;
  // The runner's text of a failed run.
  const std::string& Failure() const { return m_failure; }
  // The form's text the last run began with.
  const std::string& RunText() const { return m_runText; }
  // The run's warnings (the edges of the windows, a step held at min_step_m, a field no longer finite).
  const std::vector<std::string>& Warnings() const { return m_warnings; }
  // The traces of the last run of the general model that ended (finished or
  // stopped), as the run layer gave them (empty for the program's own engine).
  const GeneralModelTraces& Traces() const { return *m_traces; }

  // The results file of the run that finished here, the bytes zova-run -o
  // writes for the same run (.mat: its MATLAB form); the error text.
  std::optional<std::string> SaveResults(const std::string& path) const;

  // The maps filled as the run goes (on by default); off: the run alone, for the benchmark's comparison.
  void SetLiveView(bool on) { m_liveView = on; }
  // The shortest time between two takes (ms); longer when the paints take more than a twentieth of it.
  void SetRepaintInterval(int milliseconds) { m_interval = milliseconds; }

  // Threads of any controller's runs that have not returned yet.
  static int RunsAlive();

 signals:
  void traced();      // the document gained traces (at most once an interval)
  void progressed();  // Progress() moved on (once an interval while running)
  void ended();       // finished, stopped or failed: CurrentPhase() says which

 private:
  struct Job;
  void Tick();
  void OnEnded(const std::shared_ptr<Job>& job);
  void Join();
  void EngineEnded(Job& job);
  RunTraces EngineFields() const;

  ModelDocument& m_document;
  Phase m_phase = Phase::ready;
  bool m_liveView = true;
  bool m_begun = false;  // the document was emptied for this run's traces
  QTimer m_timer;
  int m_interval = 0;  // ms
  std::atomic<bool> m_stop{false};
  std::unique_ptr<LiveTraces> m_live;
  std::thread m_thread;
  // The run's progress, told by the run layer as to every front end; what
  // it was when the run ended, frozen.
  std::shared_ptr<RunProgressTracker> m_tracker;
  RunProgress m_endedProgress;
  FibreModel m_grid;        // the run's axes, for the live traces
  ModelRunRecord m_record;  // what its results file keeps beside the traces
  std::shared_ptr<const RunDescription> m_run;  // the description run
  std::string m_runText;
  // Shared with the document, whose spectrograms read its fields.
  std::shared_ptr<GeneralModelTraces> m_traces = std::make_shared<GeneralModelTraces>();
  // A run file of the program's own model: the engine's run, kept for its traces.
  std::shared_ptr<Job> m_engineJob;
  std::string m_failure;
  std::vector<std::string> m_warnings;
  int m_shots = 1;
};
