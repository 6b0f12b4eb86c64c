#pragma once
// How far a run has come, told the same way to every front end: the distance
// reached, the steps taken and rejected, the step size, the traces or shots
// done, and the time elapsed and left, estimated in one place from the part
// of the run done.
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <string>

struct IntegrationStats;

struct RunProgress {
  std::string stage;         // "": the run; "error estimate": its truer run
  int shots = 1;             // of the ensemble (1: a single run)
  int shotsDone = 0;
  int traces = 0;            // a single run's; 0 for an ensemble
  int tracesDone = 0;
  // The latest step (stepped: the integrator reports steps; the program's
  // own engine reports its traces only): the shot that took it, the distance
  // reached, that shot's steps taken and rejected so far and the step (m).
  bool stepped = false;
  int shot = 0;
  double z = 0.0, length = 0.0;  // m
  long steps = 0, rejected = 0;
  double step = 0.0;
  double fraction = 0.0;     // of the stage done, 0 to 1
  double elapsedSeconds = 0.0;
  // From the time the part done took; NaN until a part that costs is done.
  double remainingSeconds = std::numeric_limits<double>::quiet_NaN();
};

// Gathers a stage's progress from its run's threads and hands each state to
// report. The part done: an ensemble's shots done plus the distance its
// shots in flight have come, over its shots; a single run's distance, or its
// traces after the first (which costs nothing). Thread safe.
class RunProgressTracker {
 public:
  using Clock = std::function<double()>;  // seconds, from any origin
  using Report = std::function<void(const RunProgress&)>;

  // shots: 1 for a single run of `traces` traces; length in m.
  RunProgressTracker(std::string stage, int shots, int traces, double length, Report report,
                     Clock clock = SteadyClock());

  void Step(int shot, double z, const IntegrationStats& stats, double step);
  void TracesDone(int done);
  void ShotsDone(int done);
  // The state as of now, its elapsed and remaining time read on the clock:
  // for a front end that asks at its own pace rather than at every report.
  RunProgress Current();

  static Clock SteadyClock();

 private:
  void Stamp(RunProgress& progress) const;  // the part done and the times; under m_mutex
  void Send(RunProgress& progress);         // under m_mutex
  double Fraction() const;           // under m_mutex

  const Report m_report;
  const Clock m_clock;
  const double m_start;
  const double m_length;  // m, read without the lock
  std::mutex m_mutex;
  RunProgress m_state;
  std::map<int, double> m_inFlight;  // an ensemble's shots under way: the distance each has come
};

// A duration as every front end shows it: "0:07", "12:03", "1:02:03" (at
// most 99:59:59); "--:--" for one not known (NaN, negative).
std::string DurationText(double seconds);
