/*
 * Passes traces from the run's threads to the window through one mutex-guarded list: the
 * observer's callback appends, and Take empties it.
 */
#include "modelwindow/LiveTraces.h"

RunObserver LiveTraces::Observer() {
  RunObserver observer;
  if (m_keepTraces)
    observer.traceMade = [this](int index, double z, const std::vector<Complex>& field,
                                const std::vector<Complex>& spectrum) {
      LiveTrace trace{index, z, field, spectrum};  // copied outside the lock
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_pending.push_back(std::move(trace));
    };
  return observer;
}

std::vector<LiveTrace> LiveTraces::Take() {
  std::vector<LiveTrace> taken;
  const std::lock_guard<std::mutex> lock(m_mutex);
  // The swap only exchanges buffers, so a recording thread waits briefly.
  taken.swap(m_pending);
  return taken;
}
