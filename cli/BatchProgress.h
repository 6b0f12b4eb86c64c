#pragma once
// The progress of a run file's run in a batch log (standard error that is no
// terminal, where no progress bar is drawn): a line every few seconds, so that
// a run that is slow or stuck shows where it is. The clock is given, so that
// the lines can be tested without waiting.
#include <functional>
#include <mutex>
#include <string>

class BatchProgress {
 public:
  using Clock = std::function<double()>;  // seconds, from any origin
  using Print = std::function<void(const std::string&)>;

  // length: the fibre's, m; shots: of the ensemble (1: a single run).
  BatchProgress(double length, int shots, double intervalSeconds, Clock clock, Print print);

  // After a step of shot `shot` reached z (m) in `steps` steps, the last of
  // `step` m. Prints when the interval has passed since the last line. Safe
  // to call from the threads of the shots at once.
  void Step(int shot, double z, long steps, double step);
  // The shots finished so far.
  void ShotsDone(int done);

  // The steady clock of the machine.
  static Clock SteadyClock();

 private:
  const double m_length;
  const int m_shots;
  const double m_interval;
  const Clock m_clock;
  const Print m_print;
  std::mutex m_mutex;
  double m_start = 0.0;
  double m_lastLine = 0.0;
  int m_done = 0;
};
