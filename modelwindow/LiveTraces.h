#pragma once
// What a run hands the model window while it goes, gathered from the run's
// threads and taken by the window's thread at its own pace: each trace as it
// is recorded (a copy, so the run goes on at once) and the figures of its
// progress (distance, steps taken and rejected, shots finished). The run's
// side does no more than a copy and a few stores, so that watching a run
// does not slow it.
#include <atomic>
#include <mutex>
#include <vector>

#include "engine/Complex.h"
#include "run/GeneralModelRun.h"

struct LiveTrace {
  int index = 0;  // on the run's distance axis
  double z = 0.0;  // m
  std::vector<Complex> field, spectrum;
};

struct LiveFigures {
  double z = 0.0;          // m: the distance reached (one shot)
  long steps = 0, rejected = 0;
  int shotsDone = 0;       // an ensemble's
};

class LiveTraces {
 public:
  // keepTraces: copy each trace for the live view (else only the figures).
  explicit LiveTraces(bool keepTraces) : m_keepTraces(keepTraces) {}
  LiveTraces(const LiveTraces&) = delete;
  LiveTraces& operator=(const LiveTraces&) = delete;

  // The observer that feeds this; it must not outlive this.
  RunObserver Observer();

  // The window's side: the traces recorded since the last call, in order.
  std::vector<LiveTrace> Take();
  LiveFigures Figures() const;

 private:
  const bool m_keepTraces;
  mutable std::mutex m_mutex;
  std::vector<LiveTrace> m_pending;
  std::atomic<double> m_z{0.0};
  std::atomic<long> m_steps{0}, m_rejected{0};
  std::atomic<int> m_shotsDone{0};
};
