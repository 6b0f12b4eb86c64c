#pragma once
// What a headless run tells its user: a progress bar on standard error (when
// that is a terminal and not silenced), the propagator's messages, the outcome.
#include <cstdio>
#include <string>

#include "engine/MessageSink.h"
#include "engine/RunProtocol.h"

class ConsoleReporter : public RunReceiver, public MessageSink {
 public:
  // label follows the bar, e.g. for the second run of an error estimate.
  ConsoleReporter(int traceCount, bool showProgress, std::string label = "");

  void Post(unsigned message, std::intptr_t wParam, std::intptr_t lParam) override;
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;

  // The outcome code of WM_RUN_FINISHED; -1 until it arrives.
  int Outcome() const { return m_outcome; }
  // Ends the progress line so that later text starts on a line of its own.
  void FinishProgress();

 private:
  void DrawProgress();
  int m_traceCount;
  int m_tracesDone = 0;
  bool m_showProgress;
  std::string m_label;
  bool m_progressDrawn = false;
  int m_outcome = -1;
};

// "zova-run: " + text on standard error, with the program's "\n\r" line
// pairs shown as line breaks.
void PrintError(const std::string& text);
void PrintWarning(const std::string& text);
// "zova-run: " + text, for what a run reports besides errors (its scales,
// the error estimate).
void PrintNote(const std::string& text);
// The program's two-line texts ("\n\r" pairs) as terminal lines.
std::string TerminalText(const std::string& text);
