// Ctrl+C or a scheduler's SIGTERM during a long zova-run: the run ends within
// one pass, nothing is written, and the exit status is 128 + the signal; a
// write under way, or the wait for a FIFO's reader, stops as well.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "cli/OutputFile.h"
#include "cli/StopOnSignal.h"
#include "results/ResultsFile.h"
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

namespace {

// zova-run started by fork and exec in folder, its standard error in err.
pid_t Start(const fs::path& folder, const std::vector<std::string>& arguments) {
  const pid_t child = fork();
  if (child == 0) {
    const int errFd = open((folder / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int nullFd = open("/dev/null", O_RDWR);
    if (errFd < 0 || nullFd < 0 || chdir(folder.c_str()) != 0) _exit(121);
    dup2(nullFd, STDIN_FILENO);
    dup2(nullFd, STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(ZOVA_RUN_PATH)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(ZOVA_RUN_PATH, argv.data());
    _exit(122);
  }
  return child;
}

// Waits for the child's end; a child that has not ended a minute after the
// signal never would (it is killed, and -1 returned).
int ExitStatusOf(pid_t child) {
  int status = 0;
  for (int waited = 0; waited < 6000; ++waited) {
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(10'000);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

// Whether the process sleeps in a system call of a wait loop (nanosleep),
// as the writer does only while it waits for a FIFO's reader.
bool WaitsInASleep(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return static_cast<bool>(in >> number) && (number == SYS_nanosleep || number == SYS_clock_nanosleep);
}

const std::vector<std::string> kQuickRun = {"--set", "samples=1024", "--set", "steps=50", "--set", "traces=50"};

}  // namespace

TEST_F(ZovaRunSignal, SigtermEndsTheWaitForAFifosReader) {
  if (!std::ifstream("/proc/self/syscall")) GTEST_SKIP() << "this kernel shows no /proc/PID/syscall, which tells when the writer waits";
  ASSERT_EQ(mkfifo((m_folder / "pipe").c_str(), 0600), 0);
  std::vector<std::string> arguments = kQuickRun;
  arguments.insert(arguments.end(), {"-o", "pipe"});
  const pid_t child = Start(m_folder, arguments);
  // The run takes a moment; then the writer waits for a reader that never comes.
  for (int polls = 0; polls < 6000 && !WaitsInASleep(child); ++polls) usleep(10'000);
  ASSERT_TRUE(WaitsInASleep(child));
  kill(child, SIGTERM);
  EXPECT_EQ(ExitStatusOf(child), 143);
  EXPECT_NE(ReadFile(m_folder / "err").find("cannot write \"pipe\": stopped by SIGTERM"), std::string::npos)
      << ReadFile(m_folder / "err");
  EXPECT_TRUE(fs::is_fifo(m_folder / "pipe"));
}

TEST_F(ZovaRunSignal, SigtermStopsAWriteUnderWay) {
  // A reader that holds the FIFO open and reads nothing: the table (about a
  // megabyte) fills the pipe and the write blocks once it has begun.
  ASSERT_EQ(mkfifo((m_folder / "pipe").c_str(), 0600), 0);
  const int reader = open((m_folder / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::vector<std::string> arguments = kQuickRun;
  arguments.insert(arguments.end(), {"-o", "pipe"});
  const pid_t child = Start(m_folder, arguments);
  pollfd wait{reader, POLLIN, 0};
  ASSERT_EQ(poll(&wait, 1, 60'000), 1);  // the first bytes have come
  kill(child, SIGTERM);
  EXPECT_EQ(ExitStatusOf(child), 143);
  close(reader);
  EXPECT_NE(ReadFile(m_folder / "err").find("cannot write \"pipe\": stopped by SIGTERM"), std::string::npos)
      << ReadFile(m_folder / "err");
}

TEST(StopOnSignalWrites, ASignalDuringAWriteKeepsTheOldFileAndEndsTheResultsFile) {
  const fs::path folder = MakeUniqueFolder("zova-stop-write");
  const fs::path target = folder / "table.txt";
  WriteFile(target, "the old table");
  const StopOnSignal stopOnSignal;
  const auto error = WriteOutputFile(target.string(), [](std::ostream& out) {
    for (int line = 0; line < 100000; ++line) {
      if (line == 1000) std::raise(SIGTERM);  // half way through, as a scheduler's would come
      out << "0.123456789 0.987654321 0.5\n";
    }
    return true;
  });
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("stopped by SIGTERM; the file is as it was"), std::string::npos) << *error;
  EXPECT_EQ(WriteFailureStatus(), 143);
  EXPECT_EQ(ReadFile(target), "the old table");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary file left";
  // The results file is abandoned between traces once the flag is up.
  const double axis[2] = {0, 1}, distances[2] = {0, 1};
  const Complex fields[4] = {};
  ResultsView view;
  view.traces = RunTraces::OfBlocks(2, 2, axis, axis, distances, fields, fields);
  view.energy = {0, 0};
  std::vector<unsigned char> bytes;
  const auto stopped = WriteResults(
      view, ResultsFormat::hdf5, folder.string(),
      [&](const unsigned char* piece, std::size_t size) {
        bytes.insert(bytes.end(), piece, piece + size);
        return true;
      },
      [] { return StopOnSignal::Asked(); });
  ASSERT_TRUE(stopped);
  EXPECT_EQ(*stopped, "stopped");
  EXPECT_TRUE(bytes.empty());
  fs::remove_all(folder);
}
