#include "cli/ConsoleReporter.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "cli/TerminalText.h"

namespace {

// The width of the terminal on standard error; 80 when it cannot be told.
int TerminalColumns() {
  struct winsize size {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  if (const char* columns = std::getenv("COLUMNS")) {
    const int value = std::atoi(columns);
    if (value > 0) return value;
  }
  return 80;
}

std::string Clock(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return "--:--";
  const long long total = std::llround(std::min(seconds, 359999.0));
  char text[32];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  return text;
}

void PrintLine(const std::string& prefix, const std::string& text) {
  const std::string line = "zova-run: " + prefix + TerminalText(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

std::string ProgressLine(int done, int total, double elapsedSeconds, int columns, const std::string& label,
                         const std::string& unit, bool firstIsFree) {
  total = std::max(total, 1);
  done = std::clamp(done, 0, total);
  const int costly = firstIsFree ? done - 1 : done;  // the items whose time elapsed counts
  const double remaining =
      costly >= 1 ? elapsedSeconds / costly * (total - done) : std::numeric_limits<double>::quiet_NaN();
  // The count padded to the width of the total, so that the bar keeps its
  // length as the count grows.
  const std::string totalText = std::to_string(total), doneText = std::to_string(done);
  const std::string counts =
      " " + std::string(totalText.size() - doneText.size(), ' ') + doneText + "/" + totalText + " " + unit;
  const std::string times = "  " + Clock(elapsedSeconds) + " elapsed, " + Clock(remaining) + " left";
  const std::string head = "zova-run";
  const size_t room = static_cast<size_t>(std::max(columns - 1, 0));
  const size_t fixed = head.size() + counts.size() + times.size() + label.size();
  constexpr size_t kShortestBar = 10, kLongestBar = 40;
  std::string line = head;
  if (fixed + 3 + kShortestBar <= room) {
    const size_t width = std::min(kLongestBar, room - fixed - 3);
    const size_t filled = static_cast<size_t>(static_cast<long long>(done) * static_cast<long long>(width) / total);
    line += " [" + std::string(filled, '#') + std::string(width - filled, '.') + "]";
  }
  line += counts + times + label;
  if (line.size() > room) line.resize(room);
  return line;
}

ProgressBar::ProgressBar(int total, bool show, std::string unit, bool firstIsFree, std::string label)
    : m_total(std::max(total, 1)),
      m_show(show),
      m_unit(std::move(unit)),
      m_firstIsFree(firstIsFree),
      m_label(std::move(label)) {}

void ProgressBar::Draw(int done) {
  if (!m_show) return;
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
  // Back to the line's start, the line, then erase what an earlier, longer
  // line left to its right.
  const std::string line = ProgressLine(done, m_total, elapsed, TerminalColumns(), m_label, m_unit, m_firstIsFree);
  const std::string text = "\r" + line + "\x1b[K";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  m_drawn = true;
}

void ProgressBar::Finish() {
  if (!m_drawn) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  m_drawn = false;
}

ConsoleReporter::ConsoleReporter(int traceCount, bool showProgress, std::string label)
    : m_bar(traceCount, showProgress, "traces", true, std::move(label)) {}

void ConsoleReporter::Post(unsigned message, std::intptr_t wParam, std::intptr_t) {
  if (message == WM_RUN_PROGRESS) {
    ++m_tracesDone;
    m_bar.Draw(m_tracesDone);
  } else if (message == WM_RUN_FINISHED) {
    m_outcome = static_cast<int>(wParam);
    FinishProgress();
  }
}

void ConsoleReporter::ShowMessage(const std::string& text, const std::string& caption, MessageIcon) {
  FinishProgress();
  PrintError(caption + ": " + text);
}

void ConsoleReporter::FinishProgress() { m_bar.Finish(); }

void PrintError(const std::string& text) { PrintLine("", text); }

void PrintWarning(const std::string& text) { PrintLine("warning: ", text); }

void PrintNote(const std::string& text) { PrintLine("", text); }
