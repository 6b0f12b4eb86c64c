#include "cli/ConsoleReporter.h"

#include <algorithm>
#include <utility>

ConsoleReporter::ConsoleReporter(int traceCount, bool showProgress, std::string label)
    : m_traceCount(std::max(traceCount, 1)), m_showProgress(showProgress), m_label(std::move(label)) {}

void ConsoleReporter::Post(unsigned message, std::intptr_t wParam, std::intptr_t) {
  if (message == WM_RUN_PROGRESS) {
    ++m_tracesDone;
    DrawProgress();
  } else if (message == WM_RUN_FINISHED) {
    m_outcome = static_cast<int>(wParam);
    FinishProgress();
  }
}

void ConsoleReporter::ShowMessage(const std::string& text, const std::string& caption, MessageIcon) {
  FinishProgress();
  PrintError(caption + ": " + text);
}

void ConsoleReporter::DrawProgress() {
  if (!m_showProgress) return;
  constexpr int kBarWidth = 40;
  const int done = std::min(m_tracesDone, m_traceCount);
  const int filled = static_cast<int>(static_cast<long long>(done) * kBarWidth / m_traceCount);
  std::string bar(static_cast<size_t>(filled), '#');
  bar.resize(kBarWidth, '.');
  std::fprintf(stderr, "\rzova-run [%s] %d/%d traces%s", bar.c_str(), done, m_traceCount, m_label.c_str());
  std::fflush(stderr);
  m_progressDrawn = true;
}

void ConsoleReporter::FinishProgress() {
  if (!m_progressDrawn) return;
  std::fputc('\n', stderr);
  m_progressDrawn = false;
}

std::string TerminalText(const std::string& text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == '\r') {
      shown += '\n';
      ++i;
    } else {
      shown += text[i];
    }
  }
  return shown;
}

void PrintError(const std::string& text) { std::fprintf(stderr, "zova-run: %s\n", TerminalText(text).c_str()); }

void PrintWarning(const std::string& text) {
  std::fprintf(stderr, "zova-run: warning: %s\n", TerminalText(text).c_str());
}

void PrintNote(const std::string& text) { std::fprintf(stderr, "zova-run: %s\n", TerminalText(text).c_str()); }
