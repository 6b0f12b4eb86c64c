#pragma once
// What a headless run tells its user: its progress on standard error (a bar
// on a terminal, a line every few seconds in a batch log, nothing when
// silenced), the propagator's messages, the outcome.
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/MessageSink.h"
#include "engine/RunProtocol.h"
#include "run/RunProgress.h"

// The one progress reporter of zova-run, for every kind of run: the run
// layer's progress (run/RunProgress.h, with its elapsed and remaining time)
// as a bar redrawn in place and erased at the end (of a run's traces or of
// an ensemble's shots), or, where standard error is no terminal, as a line
// every interval, so that a slow or stuck run shows where it is in a batch
// log. Safe to call from the threads of an ensemble's shots at once.
class ProgressReporter {
 public:
  enum class Mode { none, bar, lines };
  using Print = std::function<void(const std::string&)>;
  using Clock = RunProgressTracker::Clock;

  // The bar on a terminal; lines elsewhere when batchLines; nothing when quiet.
  static Mode ModeFor(bool quiet, bool batchLines);

  explicit ProgressReporter(Mode mode, double intervalSeconds = 5.0, Print print = nullptr,
                            Clock clock = RunProgressTracker::SteadyClock());
  ~ProgressReporter() { Finish(); }
  ProgressReporter(const ProgressReporter&) = delete;
  ProgressReporter& operator=(const ProgressReporter&) = delete;

  void Report(const RunProgress& progress);
  // Clears the bar's line, so that later text starts on a clean line (the
  // next report draws it again).
  void Finish();

 private:
  const Mode m_mode;
  const double m_interval;
  const Print m_print;
  const Clock m_clock;
  std::mutex m_mutex;
  bool m_drawn = false;
  double m_lastLine;
  double m_lastDraw = -1e300;
  int m_lastCount = -1;
};

// The reporter of the run under way, which every message of zova-run on
// standard error clears first (none: there is none).
void SetActiveProgress(ProgressReporter* reporter);

class ConsoleReporter : public RunReceiver, public MessageSink {
 public:
  // stage names the run in the bar, e.g. "error estimate" for the second run of an estimate.
  ConsoleReporter(int traceCount, bool showProgress, std::string stage = "");
  ~ConsoleReporter() override;

  void Post(unsigned message, std::intptr_t wParam, std::intptr_t lParam) override;
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;

  // The outcome code of WM_RUN_FINISHED; -1 until it arrives.
  int Outcome() const { return m_outcome; }
  // Clears the progress line, so that later text starts on a clean line.
  void FinishProgress();

 private:
  ProgressReporter m_reporter;
  RunProgressTracker m_tracker;
  int m_tracesDone = 0;
  int m_outcome = -1;
};

// One line of progress, at most columns - 1 characters (the last column
// would wrap on some terminals): "zova-run [####......] 12/50 traces
// 0:03 elapsed, 0:09 left (error estimate)"; of the shots for an ensemble.
// The bar takes what room is left and goes first when there is too little;
// the times are the run layer's, "--:--" where it has none yet.
std::string ProgressLine(const RunProgress& progress, int columns);

// The line of a batch log: "z = 0.125 m of 0.5 m (25 %), 3 steps, 1 rejected,
// step 0.0002 m, 0:05 elapsed, 0:15 left"; an ensemble's begins "3 of 8
// shots done; shot 5 at z = ..."; a run that reports its traces only gives
// them in place of the steps.
std::string BatchProgressLine(const RunProgress& progress);

// "zova-run: " + text on standard error, through TerminalText.
void PrintError(const std::string& text);
void PrintWarning(const std::string& text);
// "zova-run: " + text, for what a run reports besides errors (its scales,
// the error estimate).
void PrintNote(const std::string& text);
