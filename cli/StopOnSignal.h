#pragma once
// Ctrl+C (SIGINT) and a scheduler's SIGTERM end zova-run's run within one pass
// of its step loop: the handler only sets the flag the run reads, the run ends
// with kRunStopped, and the runner writes nothing more and exits with 128 +
// the signal (130, 143). A write under way stops too (cli/OutputFile.h): the
// old file stays. A second signal of the same kind ends the process at once,
// as it would without us.
#include <atomic>

class StopOnSignal {
 public:
  StopOnSignal();   // installs the handlers
  ~StopOnSignal();  // puts the previous ones back
  StopOnSignal(const StopOnSignal&) = delete;
  StopOnSignal& operator=(const StopOnSignal&) = delete;

  // What a run's request takes as its stop flag.
  static const std::atomic<bool>* Flag();
  // The signal that asked to stop, 0 while none has.
  static int Signal();
  // The exit status of a runner the signal stopped.
  static int ExitStatus() { return 128 + Signal(); }
  // "SIGINT" or "SIGTERM".
  static const char* SignalName();
  // Whether a signal has asked to stop.
  static bool Asked() { return Flag()->load(); }
  // ExitStatus() once a signal has asked to stop, said on standard error
  // ("stopped by SIGINT; nothing written"); 0 while none has.
  static int Stopped();
};
