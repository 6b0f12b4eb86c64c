// Ctrl+C or a scheduler's SIGTERM during a long zova-run: the run ends within
// one pass, nothing is written, and the exit status is 128 + the signal.
#include <csignal>
#include <string>

#include "tests/cli/ZovaRunSupport.h"

namespace {

class ZovaRunSignal : public ZovaRun {
 protected:
  // Starts a run far longer than the test, waits for its first line on
  // standard error (written once the handlers are in place), then sends the
  // signal and waits for the exit.
  Outcome RunAndSignal(const char* signal) {
    const std::string command =
        "cd " + ShellQuoted(m_folder.string()) + " && (" + ShellQuoted(ZOVA_RUN_PATH) +
        " --set samples=16 --set steps=20000000 --set traces=2 -o out.txt 2>err & pid=$!;"
        " while [ ! -s err ]; do sleep 0.02; done; kill -" + signal + " $pid; wait $pid; echo $? >status)";
    EXPECT_EQ(std::system(command.c_str()), 0);
    Outcome outcome;
    outcome.exitCode = std::stoi(ReadFile(m_folder / "status"));
    outcome.err = ReadFile(m_folder / "err");
    fs::remove(m_folder / "status");
    fs::remove(m_folder / "err");
    return outcome;
  }
};

TEST_F(ZovaRunSignal, SigintAndSigtermEndTheRunCleanlyAndWriteNothing) {
  const struct {
    const char* signal;
    int status;
  } cases[] = {{"INT", 130}, {"TERM", 143}};
  for (const auto& c : cases) {
    const Outcome run = RunAndSignal(c.signal);
    EXPECT_EQ(run.exitCode, c.status) << c.signal;
    // Said by the runner itself: the run was stopped, not the process killed.
    EXPECT_NE(run.err.find(std::string("stopped by SIG") + c.signal + "; nothing written"), std::string::npos)
        << run.err;
    EXPECT_TRUE(Files().empty()) << c.signal << ": no table and no temporary file are left";
  }
}

}  // namespace
