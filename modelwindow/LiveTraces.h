#pragma once
// What a run hands the model window while it goes, gathered from the run's
// threads and taken by the window's thread at its own pace: each trace as it
// is recorded (a copy, so the run goes on at once). The run's side does no
// more than a copy, so that watching a run does not slow it. Its progress is
// the run layer's (run/RunProgress.h).
#include <mutex>
#include <vector>

#include "engine/Complex.h"
#include "run/GeneralModelRun.h"

struct LiveTrace {
  int index = 0;  // on the run's distance axis
  double z = 0.0;  // m
  std::vector<Complex> field, spectrum;
};

class LiveTraces {
 public:
  // keepTraces: copy each trace for the live view (else none).
  explicit LiveTraces(bool keepTraces) : m_keepTraces(keepTraces) {}
  LiveTraces(const LiveTraces&) = delete;
  LiveTraces& operator=(const LiveTraces&) = delete;

  // The observer that feeds this; it must not outlive this.
  RunObserver Observer();

  // The window's side: the traces recorded since the last call, in order.
  std::vector<LiveTrace> Take();

 private:
  const bool m_keepTraces;
  mutable std::mutex m_mutex;
  std::vector<LiveTrace> m_pending;
};
