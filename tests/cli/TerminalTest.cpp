// zova-run as a command-line tool: what a terminal shows, what Qt may say,
// a field that blew up, and a run too large for memory.
#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include "tests/cli/ZovaRunSupport.h"

namespace {

struct Spawned {
  int exitCode = -1;
  std::string terminal;   // what the pseudo-terminal received (for RunOnTerminal)
  long peakResidentKb = 0;
};

// zova-run and arguments as execv takes them.
struct ArgumentVector {
  explicit ArgumentVector(const std::vector<std::string>& arguments) : words{ZOVA_RUN_PATH} {
    words.insert(words.end(), arguments.begin(), arguments.end());
    for (std::string& w : words) pointers.push_back(w.data());
    pointers.push_back(nullptr);
  }
  std::vector<std::string> words;
  std::vector<char*> pointers;
};

Spawned Wait(pid_t child, Spawned spawned) {
  int status = 0;
  struct rusage usage {};
  wait4(child, &status, 0, &usage);
  spawned.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  spawned.peakResidentKb = usage.ru_maxrss;
  return spawned;
}

// zova-run with standard output and error on a terminal of `columns` columns.
Spawned RunOnTerminal(const fs::path& folder, const std::vector<std::string>& arguments, int columns) {
  int master = -1, slave = -1;
  struct winsize size {};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = 24;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return {};
  ArgumentVector argv(arguments);
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    close(master);
    close(slave);
    if (chdir(folder.c_str()) != 0) _exit(127);
    execv(argv.pointers[0], argv.pointers.data());
    _exit(127);
  }
  close(slave);
  Spawned spawned;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got > 0)
      spawned.terminal.append(buffer, static_cast<size_t>(got));
    else if (!(got < 0 && errno == EINTR))
      break;  // EIO: the child closed the terminal
  }
  close(master);
  return Wait(child, spawned);
}

// zova-run with its output into files; the peak resident size is its own.
Spawned RunMeasured(const fs::path& folder, const std::vector<std::string>& arguments) {
  ArgumentVector argv(arguments);
  const std::string err = (folder / ".stderr").string();
  const pid_t child = fork();
  if (child == 0) {
    const int out = open("/dev/null", O_RDONLY);  // read side only: nothing is written to /dev
    const int log = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDIN_FILENO);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    if (chdir(folder.c_str()) != 0) _exit(127);
    execv(argv.pointers[0], argv.pointers.data());
    _exit(127);
  }
  return Wait(child, Spawned{});
}

}  // namespace

TEST_F(ZovaRun, ATerminalGetsASummaryAndABarThatFitsAndGoes) {
  const Outcome table = Run({"-o", "-", "--quiet"});
  const Spawned run = RunOnTerminal(m_folder, {}, 60);
  ASSERT_EQ(run.exitCode, 0) << run.terminal;
  const std::string& shown = run.terminal;
  EXPECT_LT(shown.size(), 20000u);  // no 1.2 MB table
  EXPECT_EQ(shown.find("Time scale 1x"), std::string::npos);
  EXPECT_NE(shown.find("zova-run: scales: "), std::string::npos) << shown;
  EXPECT_NE(shown.find("1024 samples, 50 traces over 1.5708 m; peak 1 W in, "), std::string::npos) << shown;
  EXPECT_NE(shown.find("energy kept 100%"), std::string::npos) << shown;
  EXPECT_NE(shown.find("-o FILE writes it to a file, -o - shows it here"), std::string::npos) << shown;
  // The bar is redrawn in place ("\r", the line, erase to its end), never
  // wider than the terminal, and erased when the run ends.
  EXPECT_NE(shown.find("50/50 traces"), std::string::npos);
  EXPECT_NE(shown.find("elapsed"), std::string::npos);
  size_t bars = 0;
  for (size_t at = shown.find('\r'); at != std::string::npos; at = shown.find('\r', at + 1)) {
    if (at + 1 < shown.size() && shown[at + 1] == '\n') continue;  // the terminal's own "\r\n"
    const size_t end = shown.find("\x1b[K", at);
    ASSERT_NE(end, std::string::npos);
    if (end > at + 1) {
      EXPECT_LE(end - at - 1, 59u) << shown.substr(at, end - at);
      ++bars;
    }
  }
  EXPECT_GE(bars, 50u);
  const size_t lastBar = shown.rfind("50/50 traces");
  EXPECT_NE(shown.find("\r\x1b[K", lastBar), std::string::npos);

  // -o - still shows the table there (the terminal turns "\n" into "\r\n").
  const Spawned dash = RunOnTerminal(m_folder, {"-o", "-", "--quiet"}, 80);
  std::string lines;
  for (size_t i = 0; i < dash.terminal.size(); ++i)
    if (!(dash.terminal[i] == '\r' && i + 1 < dash.terminal.size() && dash.terminal[i + 1] == '\n'))
      lines += dash.terminal[i];
  EXPECT_EQ(lines, table.out);
}

TEST_F(ZovaRun, PicturesBringNoQtChatter) {
  // Without XDG_RUNTIME_DIR Qt's standard paths complain once per process.
  const Outcome run = Run({"--quiet", "--set", "samples=256", "--set", "steps=20", "--set", "traces=5", "--plot",
                           "io-time=io.png"},
                          "unset XDG_RUNTIME_DIR;");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fs::exists(m_folder / "io.png"));
}

TEST_F(ZovaRun, AFieldThatBlowsUpIsWrittenAndNamedWithItsOwnStatus) {
  // A Secant of width 2.32 and power 2.03, gamma 12.9, T_R 0.085, s 0.037
  // over 1 m in 1235 steps: the field overflows to NaN from trace 11 on.
  WriteFile(m_folder / "nan.zov",
            "1024 1235 122 0 12.9284 -1 0 1 0 2.32414 10 2.02636 1 0.08456221431923347 0.037487440531124391 0 0 0 0 "
            "0 0 0 0\n");
  const Outcome run = Run({"nan.zov", "-o", "t.txt", "--quiet"});
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_EQ(run.err.rfind("zova-run: trace 11: The field became infinite or NaN: the results from z = ", 0), 0u)
      << run.err;
  EXPECT_NE(run.err.find("More steps, or smaller Raman (T_R) and self-steepening (s) values"), std::string::npos);
  const Table t = ParseTable(ReadFile(m_folder / "t.txt"));  // the results are kept
  ASSERT_EQ(t.m, 122);
  EXPECT_TRUE(std::isfinite(Peak(t.timeRows[10])));
}

TEST_F(ZovaRun, ARunTooLargeForMemoryIsRefusedBeforeAnythingIsAllocated) {
  // 2^27 samples and 1000 traces want 2 TB, beyond any machine's budget;
  // the work arrays alone would be 4 GB, zero-filled before a late refusal.
  const Spawned run = RunMeasured(m_folder, {"--set", "samples=134217728", "--set", "steps=1000", "--set",
                                             "traces=1000", "--quiet", "-o", "t.txt"});
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_NE(ReadFile(m_folder / ".stderr").find("Unable to allocate Memory"), std::string::npos);
  EXPECT_LT(run.peakResidentKb, 400 * 1024) << "kB";
  EXPECT_FALSE(fs::exists(m_folder / "t.txt"));
  fs::remove(m_folder / ".stderr");
}

TEST_F(ZovaRun, ARunFileOnATerminalGetsItsSummaryWithTheDriftsInsteadOfTheTable) {
  WriteFile(m_folder / "soliton.toml",
            "[pulse]\nshape = \"sech\"\nt0_fs = 100\npeak_power_w = 1\nwavelength_nm = 1550\n"
            "[fibre]\nlength_m = 1\nbetas_psk_per_km = [-20]\ngamma_per_w_km = 2000\n"
            "[grid]\nsamples = 256\nwindow_ps = 4\n[output]\nsaves = 3\n");
  const Spawned run = RunOnTerminal(m_folder, {"soliton.toml"}, 200);
  ASSERT_EQ(run.exitCode, 0) << run.terminal;
  EXPECT_LT(run.terminal.size(), 4000u) << run.terminal;  // not the table
  EXPECT_NE(run.terminal.find("256 samples, 3 traces over 1 m; peak 1 W in, "), std::string::npos) << run.terminal;
  EXPECT_NE(run.terminal.find("photon number drift "), std::string::npos) << run.terminal;
  EXPECT_NE(run.terminal.find("zova-run: scales: L_D = 0.5 m, L_NL = 0.5 m, N = 1"), std::string::npos)
      << run.terminal;
  EXPECT_NE(run.terminal.find("-o FILE writes it to a file"), std::string::npos) << run.terminal;
}
