#include "cli/StopOnSignal.h"

#include <csignal>
#include <string>

#include "cli/ConsoleReporter.h"

namespace {

std::atomic<bool> g_stop{false};
volatile std::sig_atomic_t g_signal = 0;
static_assert(std::atomic<bool>::is_always_lock_free, "the handler may only touch a lock-free flag");

struct sigaction g_previousInt;
struct sigaction g_previousTerm;

extern "C" void AskToStop(int signal) {
  g_signal = signal;
  g_stop.store(true);
}

void Install(int signal, struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = AskToStop;
  sigemptyset(&action.sa_mask);
  // Once is enough: the next signal takes the default action and ends the
  // process, for a user who does not want to wait for the pass to end. No
  // SA_RESTART: a call that blocks (opening a FIFO no one reads, writing to
  // a full pipe) returns EINTR, and the writer reads the flag.
  action.sa_flags = SA_RESETHAND;
  sigaction(signal, &action, &previous);
}

}  // namespace

StopOnSignal::StopOnSignal() {
  Install(SIGINT, g_previousInt);
  Install(SIGTERM, g_previousTerm);
}

StopOnSignal::~StopOnSignal() {
  sigaction(SIGINT, &g_previousInt, nullptr);
  sigaction(SIGTERM, &g_previousTerm, nullptr);
}

const std::atomic<bool>* StopOnSignal::Flag() { return &g_stop; }

int StopOnSignal::Signal() { return static_cast<int>(g_signal); }

const char* StopOnSignal::SignalName() {
  switch (Signal()) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "a signal";
  }
}

int StopOnSignal::Stopped() {
  if (Signal() == 0) return 0;
  PrintError(std::string("stopped by ") + SignalName() + "; nothing written");
  return ExitStatus();
}
