/*
 * Keeps one shared progress state, which Step, TracesDone and ShotsDone update under a mutex. Each
 * update is stamped with the fraction done and the times, then passed to the report function while
 * the lock is still held. Current stamps a copy instead, so asking for the state sends no report.
 */
#include "run/RunProgress.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

#include "model/ModelRun.h"

// The clock member is declared ahead of the start time, so it is already in place when the start
// is read from it.
RunProgressTracker::RunProgressTracker(std::string stage, int shots, int traces, double length, Report report,
                                       Clock clock)
    : m_report(std::move(report)), m_clock(std::move(clock)), m_start(m_clock()), m_length(length) {
  m_state.stage = std::move(stage);
  // At least one shot, so that Fraction never divides by zero.
  m_state.shots = std::max(shots, 1);
  m_state.traces = m_state.shots > 1 ? 0 : traces;
  m_state.length = length;
}

RunProgressTracker::Clock RunProgressTracker::SteadyClock() {
  return [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
}

double RunProgressTracker::Fraction() const {
  const double length = m_state.length;
  // With 4 shots, 1 done and another halfway along, the part done is 1.5 / 4 = 0.375.
  if (m_state.shots > 1) {
    double partial = 0;
    if (length > 0)
      for (const auto& [shot, z] : m_inFlight) partial += std::clamp(z / length, 0.0, 1.0);
    return std::clamp((m_state.shotsDone + partial) / m_state.shots, 0.0, 1.0);
  }
  double done = 0;
  if (m_state.stepped && length > 0) done = m_state.z / length;
  // Takes whichever measure is further on: 6 of 11 traces count as 5 / 10, even if no step has
  // been reported.
  if (m_state.traces > 1) done = std::max(done, (m_state.tracesDone - 1.0) / (m_state.traces - 1.0));
  return std::clamp(done, 0.0, 1.0);
}

void RunProgressTracker::Stamp(RunProgress& progress) const {
  // The remaining time assumes a steady pace: 30 s for a quarter of the work leaves 30 * 0.75 /
  // 0.25 = 90 s.
  progress.fraction = Fraction();
  progress.elapsedSeconds = std::max(0.0, m_clock() - m_start);
  progress.remainingSeconds = progress.fraction > 0
                                  ? progress.elapsedSeconds * (1 - progress.fraction) / progress.fraction
                                  : std::numeric_limits<double>::quiet_NaN();
}

void RunProgressTracker::Send(RunProgress& progress) {
  Stamp(progress);
  // The report runs under m_mutex, which is not recursive, so it must not call back into this
  // tracker.
  if (m_report) m_report(progress);
}

RunProgress RunProgressTracker::Current() {
  const std::lock_guard<std::mutex> lock(m_mutex);
  RunProgress now = m_state;
  Stamp(now);
  return now;
}

void RunProgressTracker::Step(int shot, double z, const IntegrationStats& stats, double step) {
  // The shots' threads do not queue here on every step: a step that finds
  // the state being updated is left out (the next one says more), all but a
  // shot's last, which takes it out of those in flight.
  std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
  if (!lock.owns_lock()) {
    if (z < m_length) return;
    lock.lock();
  }
  m_state.stepped = true;
  m_state.shot = shot;
  m_state.z = z;
  m_state.steps = stats.steps;
  m_state.rejected = stats.rejected;
  m_state.step = step;
  if (m_state.shots > 1) {
    if (z >= m_state.length) {
      m_inFlight.erase(shot);
    } else {
      m_inFlight[shot] = z;
    }
  }
  Send(m_state);
}

void RunProgressTracker::TracesDone(int done) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_state.tracesDone = done;
  Send(m_state);
}

void RunProgressTracker::ShotsDone(int done) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_state.shotsDone = done;
  Send(m_state);
}

std::string DurationText(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return "--:--";
  // The cap of 359999 s is 99:59:59. Rounding comes before the split, so 59.6 s shows as 1:00, not
  // 0:60.
  const long long total = std::llround(std::min(seconds, 359999.0));
  char text[32];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  return text;
}
