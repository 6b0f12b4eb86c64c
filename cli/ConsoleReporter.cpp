#include "cli/ConsoleReporter.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "cli/TerminalText.h"

namespace {

// The width of the terminal on standard error; 80 when it cannot be told.
int TerminalColumns() {
  struct winsize size {};
  // A failed query or a reported width of 0 falls through to COLUMNS, and text there that is not a
  // positive number falls through to 80.
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  if (const char* columns = std::getenv("COLUMNS")) {
    const int value = std::atoi(columns);
    if (value > 0) return value;
  }
  return 80;
}

std::atomic<ProgressReporter*> g_active{nullptr};

// Any message first clears the bar of the run under way, so that it starts on a clean line.
void PrintLine(const std::string& prefix, const std::string& text) {
  if (ProgressReporter* active = g_active.load()) active->Finish();
  const std::string line = "zova-run: " + prefix + TerminalText(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

// The count a bar shows: an ensemble's shots, else a run's traces.
int Count(const RunProgress& p) { return p.shots > 1 ? p.shotsDone : p.tracesDone; }

}  // namespace

std::string ProgressLine(const RunProgress& progress, int columns) {
  const bool shots = progress.shots > 1;
  const int total = std::max(shots ? progress.shots : progress.traces, 1);
  const int done = std::clamp(Count(progress), 0, total);
  // The count padded to the width of the total, so that the bar keeps its
  // length as the count grows.
  const std::string totalText = std::to_string(total), doneText = std::to_string(done);
  const std::string counts = " " + std::string(totalText.size() - doneText.size(), ' ') + doneText + "/" + totalText +
                             (shots ? " shots" : " traces");
  const std::string times =
      "  " + DurationText(progress.elapsedSeconds) + " elapsed, " + DurationText(progress.remainingSeconds) + " left";
  const std::string label = progress.stage.empty() ? std::string() : " (" + progress.stage + ")";
  const std::string head = "zova-run";
  const size_t room = static_cast<size_t>(std::max(columns - 1, 0));
  const size_t fixed = head.size() + counts.size() + times.size() + label.size();
  constexpr size_t kShortestBar = 10, kLongestBar = 40;
  std::string line = head;
  if (fixed + 3 + kShortestBar <= room) {
    const size_t width = std::min(kLongestBar, room - fixed - 3);
    const size_t filled = static_cast<size_t>(std::clamp(progress.fraction, 0.0, 1.0) * static_cast<double>(width));
    line += " [" + std::string(filled, '#') + std::string(width - filled, '.') + "]";
  }
  line += counts + times + label;
  if (line.size() > room) line.resize(room);
  return line;
}

std::string BatchProgressLine(const RunProgress& p) {
  char text[320];
  const double percent = 100 * std::clamp(p.fraction, 0.0, 1.0);
  const std::string times = DurationText(p.elapsedSeconds) + " elapsed, " + DurationText(p.remainingSeconds) + " left";
  const std::string stage = p.stage.empty() ? std::string() : " (" + p.stage + ")";
  if (!p.stepped) {
    // The program's own engine: its traces lie evenly over the fibre.
    const double z = p.traces > 1 ? p.length * std::max(p.tracesDone - 1, 0) / (p.traces - 1) : 0.0;
    std::snprintf(text, sizeof text, "z = %.6g m of %.6g m (%.0f %%), %d of %d traces, %s%s", z, p.length, percent,
                  p.tracesDone, p.traces, times.c_str(), stage.c_str());
  } else if (p.shots > 1) {
    std::snprintf(text, sizeof text,
                  "%d of %d shots done; shot %d at z = %.6g m of %.6g m, %ld steps, %ld rejected, step %.3g m, "
                  "%.0f %% in all, %s%s",
                  p.shotsDone, p.shots, p.shot, p.z, p.length, p.steps, p.rejected, p.step, percent, times.c_str(),
                  stage.c_str());
  } else {
    std::snprintf(text, sizeof text, "z = %.6g m of %.6g m (%.0f %%), %ld steps, %ld rejected, step %.3g m, %s%s", p.z,
                  p.length, percent, p.steps, p.rejected, p.step, times.c_str(), stage.c_str());
  }
  return text;
}

ProgressReporter::Mode ProgressReporter::ModeFor(bool quiet, bool batchLines) {
  if (quiet) return Mode::none;
  if (isatty(STDERR_FILENO)) return Mode::bar;
  return batchLines ? Mode::lines : Mode::none;
}

ProgressReporter::ProgressReporter(Mode mode, double intervalSeconds, Print print, Clock clock)
    : m_mode(mode),
      m_interval(intervalSeconds),
      m_print(print ? std::move(print) : Print([](const std::string& line) { PrintNote(line); })),
      m_clock(std::move(clock)),
      m_lastLine(m_clock()) {}

void ProgressReporter::Report(const RunProgress& progress) {
  if (m_mode == Mode::none) return;
  // The shots' threads do not wait for each other here: one that finds the
  // line being written goes on (the next step reports again).
  const std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
  if (!lock.owns_lock()) return;
  const double now = m_clock();
  if (m_mode == Mode::lines) {
    if (now - m_lastLine < m_interval) return;
    m_lastLine = now;
    m_print(BatchProgressLine(progress));
    return;
  }
  // The bar: redrawn when its count moves, else a few times a second.
  const int count = Count(progress);
  if (count == m_lastCount && now - m_lastDraw < 0.25) return;
  m_lastCount = count;
  m_lastDraw = now;
  // Back to the line's start, the line, then erase what an earlier, longer
  // line left to its right.
  const std::string text = "\r" + ProgressLine(progress, TerminalColumns()) + "\x1b[K";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  m_drawn = true;
}

void ProgressReporter::Finish() {
  // Lines are whole when written: nothing to clear (and a line's own print comes here).
  if (m_mode != Mode::bar) return;
  const std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_drawn) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  m_drawn = false;
  m_lastCount = -1;
}

void SetActiveProgress(ProgressReporter* reporter) { g_active = reporter; }

ConsoleReporter::ConsoleReporter(int traceCount, bool showProgress, std::string stage)
    : m_reporter(showProgress ? ProgressReporter::ModeFor(false, false) : ProgressReporter::Mode::none),
      m_tracker(std::move(stage), 1, traceCount, 0.0, [this](const RunProgress& p) { m_reporter.Report(p); }) {
  SetActiveProgress(&m_reporter);
}

ConsoleReporter::~ConsoleReporter() {
  SetActiveProgress(nullptr);
  FinishProgress();
}

void ConsoleReporter::Post(unsigned message, std::intptr_t wParam, std::intptr_t) {
  if (message == WM_RUN_PROGRESS) {
    m_tracker.TracesDone(++m_tracesDone);
  } else if (message == WM_RUN_FINISHED) {
    m_outcome = static_cast<int>(wParam);
    FinishProgress();
  }
}

void ConsoleReporter::ShowMessage(const std::string& text, const std::string& caption, MessageIcon) {
  FinishProgress();
  PrintError(caption + ": " + text);
}

void ConsoleReporter::FinishProgress() { m_reporter.Finish(); }

void PrintError(const std::string& text) { PrintLine("", text); }

void PrintWarning(const std::string& text) { PrintLine("warning: ", text); }

void PrintNote(const std::string& text) { PrintLine("", text); }
