#pragma once
// What a headless run tells its user: a progress bar on standard error (when
// that is a terminal and not silenced), the propagator's messages, the outcome.
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/MessageSink.h"
#include "engine/RunProtocol.h"

// The progress bar on standard error, redrawn in place and erased at the
// end: of a run's traces (trace 0 costs nothing) or of an ensemble's shots.
class ProgressBar {
 public:
  ProgressBar(int total, bool show, std::string unit, bool firstIsFree, std::string label = "");
  ~ProgressBar() { Finish(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;
  void Draw(int done);
  // Clears the line, so that later text starts on a clean line.
  void Finish();

 private:
  int m_total;
  bool m_show;
  std::string m_unit;
  bool m_firstIsFree;
  std::string m_label;
  bool m_drawn = false;
  std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

class ConsoleReporter : public RunReceiver, public MessageSink {
 public:
  // label follows the bar, e.g. for the second run of an error estimate.
  ConsoleReporter(int traceCount, bool showProgress, std::string label = "");

  void Post(unsigned message, std::intptr_t wParam, std::intptr_t lParam) override;
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;

  // The outcome code of WM_RUN_FINISHED; -1 until it arrives.
  int Outcome() const { return m_outcome; }
  // Clears the progress line, so that later text starts on a clean line.
  void FinishProgress();

 private:
  ProgressBar m_bar;
  int m_tracesDone = 0;
  int m_outcome = -1;
};

// One line of progress, at most columns - 1 characters (the last column
// would wrap on some terminals): "zova-run [####......] 12/50 traces
// 0:03 elapsed, 0:09 left" and the label; the bar takes what room is left
// and goes first when there is too little. Remaining time is estimated from
// the items done, after the first where it costs nothing (a run's trace 0),
// "--:--" until then.
std::string ProgressLine(int done, int total, double elapsedSeconds, int columns, const std::string& label,
                         const std::string& unit = "traces", bool firstIsFree = true);

// "zova-run: " + text on standard error, through TerminalText.
void PrintError(const std::string& text);
void PrintWarning(const std::string& text);
// "zova-run: " + text, for what a run reports besides errors (its scales,
// the error estimate).
void PrintNote(const std::string& text);
