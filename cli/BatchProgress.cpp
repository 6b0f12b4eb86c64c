/*
 * Prints progress lines at least one interval apart, from whichever shot's thread happens to take
 * the step that is due. Step and ShotsDone share one mutex, which guards the time of the last line
 * and the count of finished shots.
 */
#include "cli/BatchProgress.h"

#include <chrono>
#include <cstdio>

BatchProgress::BatchProgress(double length, int shots, double intervalSeconds, Clock clock, Print print)
    : m_length(length), m_shots(shots), m_interval(intervalSeconds), m_clock(std::move(clock)),
      m_print(std::move(print)) {
  m_start = m_lastLine = m_clock();
}

void BatchProgress::Step(int shot, double z, long steps, double step) {
  // The shots' threads do not wait for each other here: one that finds the
  // line being printed goes on.
  const std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
  if (!lock.owns_lock()) return;
  const double now = m_clock();
  if (now - m_lastLine < m_interval) return;
  // Steps that return early leave this time alone, so the interval runs from the last printed
  // line.
  m_lastLine = now;
  char text[256];
  const double percent = m_length > 0 ? 100 * z / m_length : 0.0;
  if (m_shots > 1) {
    std::snprintf(text, sizeof text, "%d of %d shots done; shot %d at z = %.6g m of %.6g m (%.0f %%), %ld steps, "
                  "step %.3g m, %.0f s", m_done, m_shots, shot, z, m_length, percent, steps, step, now - m_start);
  } else {
    std::snprintf(text, sizeof text, "z = %.6g m of %.6g m (%.0f %%), %ld steps, step %.3g m, %.0f s", z, m_length,
                  percent, steps, step, now - m_start);
  }
  // The mutex is still held here, so the print function must not call back into this object.
  m_print(text);
}

void BatchProgress::ShotsDone(int done) {
  // Unlike Step this waits for the lock, since a skipped count would leave later lines out of
  // date.
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_done = done;
}

BatchProgress::Clock BatchProgress::SteadyClock() {
  return [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
}
