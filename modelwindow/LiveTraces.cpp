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
  observer.stepDone = [this](int, double z, const IntegrationStats& stats, double) {
    // An ensemble's shots report side by side: the figures are the latest
    // shot's, the shots finished say how far the ensemble is.
    m_z.store(z, std::memory_order_relaxed);
    m_steps.store(stats.steps, std::memory_order_relaxed);
    m_rejected.store(stats.rejected, std::memory_order_relaxed);
  };
  observer.shotsDone = [this](int done) { m_shotsDone.store(done, std::memory_order_relaxed); };
  return observer;
}

std::vector<LiveTrace> LiveTraces::Take() {
  std::vector<LiveTrace> taken;
  const std::lock_guard<std::mutex> lock(m_mutex);
  taken.swap(m_pending);
  return taken;
}

LiveFigures LiveTraces::Figures() const {
  LiveFigures figures;
  figures.z = m_z.load(std::memory_order_relaxed);
  figures.steps = m_steps.load(std::memory_order_relaxed);
  figures.rejected = m_rejected.load(std::memory_order_relaxed);
  figures.shotsDone = m_shotsDone.load(std::memory_order_relaxed);
  return figures;
}
