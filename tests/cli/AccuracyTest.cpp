// What zova-run tells about the trust a run deserves: the physical scales,
// the error estimate by step doubling and its tolerance, the fourth-order
// method, and sweeps of one value under GNU parallel.
#include <regex>

#include "tests/cli/ZovaRunSupport.h"

namespace {

struct Estimate {
  bool found = false;
  std::string method;
  int order = 0;
  double time = 0, frequency = 0;
};

Estimate ReadEstimate(const std::string& err) {
  static const std::regex line(
      R"(error estimate of the output \(([a-z0-9-]+), order (\d) assumed; \d+ steps against \d+\): )"
      R"(([0-9.e+-]+) of its peak in time, ([0-9.e+-]+) in frequency)");
  std::smatch m;
  Estimate e;
  if (!std::regex_search(err, m, line)) return e;
  e.found = true;
  e.method = m[1];
  e.order = std::stoi(m[2]);
  e.time = std::stod(m[3]);
  e.frequency = std::stod(m[4]);
  return e;
}

double LargestRelativeDifference(const std::vector<double>& a, const std::vector<double>& b) {
  double worst = 0;
  for (size_t k = 0; k < a.size(); ++k) worst = std::max(worst, std::abs(a[k] - b[k]));
  return worst / Peak(b);
}

}  // namespace

TEST_F(ZovaRun, ScalesLineGivesTheLengthsOfFibreAndPulse) {
  const struct {
    std::vector<std::string> settings;
    const char* line;
  } cases[] = {
      // The start values: a third-order soliton over one soliton period.
      {{},
       "zova-run: scales: L_D = 1 m, L_NL = 0.111111 m, N = 3, soliton period z0 = 1.5708 m; "
       "fibre length 1.5708 m = 1.5708 L_D = 14.1372 L_NL = 1 z0\n"},
      {{"--set", "width=2", "--set", "beta2=0.5", "--set", "power=5", "--set", "gamma=0.05", "--set", "distance=8"},
       "L_D = 8 m, L_NL = 4 m, N = 1.41421, soliton period z0 = 12.5664 m; fibre length 8 m = 1 L_D = 2 L_NL = "
       "0.63662 z0\n"},
      {{"--set", "beta2=0"},
       "L_D = infinite (beta2 = 0), L_NL = 0.111111 m, N = infinite, soliton period z0 = infinite; "
       "fibre length 1.5708 m = 14.1372 L_NL\n"},
      {{"--set", "gamma=0"}, "L_NL = infinite (gamma P0 = 0), N = 0,"},
      {{"--set", "gamma=0", "--set", "beta2=0"}, "N = undefined,"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.settings;
    for (const char* a : {"--set", "samples=64", "--set", "steps=4", "--set", "traces=2", "-o", "t.txt"})
      arguments.push_back(a);
    const Outcome run = Run(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
  }
  // --quiet silences it, and it is no part of the table.
  const Outcome quiet = Run({"--quiet", "--set", "samples=64", "--set", "steps=4", "--set", "traces=2"});
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.out.find("L_D"), std::string::npos);
}

TEST_F(ZovaRun, ErrorEstimateMatchesTheTrueErrorAndLeavesTheTableAsItWas) {
  // The split step at 1000 steps: the start values are converged to about
  // 1e-3 of the peak, s = 0.01 is not converged at all (the peak lands at the
  // wrong time), s = 0.001 is some 14 % off. The true error is taken against
  // rk4ip with twice the steps, itself right to about 1e-6.
  const struct {
    const char* steepening;
    double low, high;  // where the estimate must lie
  } cases[] = {{"0", 1e-4, 3e-3}, {"0.001", 0.05, 0.5}, {"0.01", 0.5, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("s = ") + c.steepening);
    const std::vector<std::string> values{"--set", std::string("steepening=") + c.steepening};
    std::vector<std::string> arguments = values;
    for (const char* a : {"--error-estimate", "-o", "estimated.txt"}) arguments.push_back(a);
    const Outcome estimated = Run(arguments);
    ASSERT_EQ(estimated.exitCode, 0) << estimated.err;
    const Estimate e = ReadEstimate(estimated.err);
    ASSERT_TRUE(e.found) << estimated.err;
    EXPECT_EQ(e.method, "split-step");
    EXPECT_EQ(e.order, 1);
    EXPECT_GT(e.time, c.low);
    EXPECT_LT(e.time, c.high);

    arguments = values;
    for (const char* a : {"-o", "plain.txt"}) arguments.push_back(a);
    ASSERT_EQ(Run(arguments).exitCode, 0);
    EXPECT_EQ(ReadFile(m_folder / "estimated.txt"), ReadFile(m_folder / "plain.txt"));
    arguments = values;
    for (const char* a : {"--method", "rk4ip", "--set", "steps=2000", "-o", "reference.txt"}) arguments.push_back(a);
    ASSERT_EQ(Run(arguments).exitCode, 0);
    const Table plain = ParseTable(ReadFile(m_folder / "plain.txt"));
    const Table reference = ParseTable(ReadFile(m_folder / "reference.txt"));
    const double timeError = LargestRelativeDifference(plain.timeRows.back(), reference.timeRows.back());
    const double frequencyError = LargestRelativeDifference(plain.spectrumRows.back(), reference.spectrumRows.back());
    // An estimate, not a bound: within a factor of two of the truth.
    EXPECT_GT(e.time, 0.5 * timeError);
    EXPECT_LT(e.time, 2 * timeError);
    EXPECT_GT(e.frequency, 0.5 * frequencyError);
    EXPECT_LT(e.frequency, 2 * frequencyError);
  }
}

TEST_F(ZovaRun, ToleranceExceededHasItsOwnExitStatusAndKeepsTheResults) {
  const Outcome within = Run({"--set", "steps=4000", "--tolerance", "1e-3", "-o", "t.txt", "--quiet"});
  EXPECT_EQ(within.exitCode, 0) << within.err;
  EXPECT_TRUE(ReadEstimate(within.err).found) << within.err;  // asked for, so shown even with --quiet

  const Outcome beyond =
      Run({"--set", "steepening=0.01", "--tolerance", "1e-3", "-o", "t.txt", "--plot", "io-time=io.png"});
  EXPECT_EQ(beyond.exitCode, 5) << beyond.err;
  EXPECT_NE(beyond.err.find("the error estimate exceeds the tolerance 0.001 (--tolerance)"), std::string::npos)
      << beyond.err;
  EXPECT_EQ(ParseTable(ReadFile(m_folder / "t.txt")).m, 50);
  EXPECT_TRUE(fs::exists(m_folder / "io.png"));

  // A run that blows up (two steps of some 10^8 nonlinear lengths) has no
  // estimate, which no tolerance accepts; its field is not finite, which is
  // the stronger news (exit status 6).
  const Outcome blownUp = Run({"--method", "rk4ip", "--set", "gamma=1000", "--set", "power=1e6", "--set", "steps=2",
                               "--set", "traces=2", "--set", "samples=64", "--tolerance", "1", "-o", "t.txt"});
  EXPECT_EQ(blownUp.exitCode, 6) << blownUp.err;
  EXPECT_NE(blownUp.err.find("exceeds the tolerance"), std::string::npos) << blownUp.err;
  EXPECT_NE(blownUp.err.find("none can be formed, an output is not finite"), std::string::npos) << blownUp.err;

  // rk4ip meets the same tolerance with the same steps.
  const Outcome rk4ip = Run({"--set", "steepening=0.01", "--method", "rk4ip", "--tolerance", "1e-3", "-o", "t.txt"});
  EXPECT_EQ(rk4ip.exitCode, 0) << rk4ip.err;
  const Estimate e = ReadEstimate(rk4ip.err);
  EXPECT_EQ(e.method, "rk4ip");
  EXPECT_EQ(e.order, 4);
  EXPECT_LT(e.time, 1e-3);
}

TEST_F(ZovaRun, BadAccuracyOptionsAreRefused) {
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"--method", "euler"}, "--method \"euler\": expected split-step or rk4ip"},
      {{"--method", "rk4ip", "--method", "split-step"}, "--method given more than once"},
      {{"--method"}, "Missing value after '--method'"},
      {{"--tolerance", "small"}, "--tolerance \"small\": expected a positive number"},
      {{"--tolerance", "0"}, "--tolerance \"0\": expected a positive number"},
      {{"--tolerance", "-1e-3"}, "--tolerance \"-1e-3\": expected a positive number"},
      {{"--tolerance", "1e999"}, "--tolerance \"1e999\": expected a positive number"},
      {{"--tolerance", "1e-3", "--tolerance", "1e-2"}, "--tolerance given more than once"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("-o");
    arguments.push_back("t.txt");
    if (c.arguments.back() == "--method") arguments = c.arguments;
    const Outcome run = Run(arguments);
    EXPECT_EQ(run.exitCode, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.message << "\n" << run.err;
    EXPECT_TRUE(Files().empty()) << c.message;
  }
  const Outcome help = Run({"--help"});
  for (const char* text : {"--method <METHOD>", "--error-estimate", "--tolerance <X>", "5 the error estimate exceeds"})
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
}

TEST_F(ZovaRun, Rk4ipWritesTheSameLayoutAndPictures) {
  const Outcome run = Run({Example("raman-self-frequency-shift.zov"), "--method", "rk4ip", "--set", "steps=500", "-o",
                           "t.txt", "--plot", "surface-freq=s.png"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Table t = ParseTable(ReadFile(m_folder / "t.txt"));
  ASSERT_EQ(t.lineCount, static_cast<size_t>(2 * t.m + 9));
  EXPECT_EQ(t.n, 2048);
  EXPECT_EQ(t.m, 50);
  EXPECT_TRUE(fs::exists(m_folder / "s.png"));
  // T_R = 0.1 over z = 20: the soliton's spectrum moves by about -8 T_R z / 15.
  EXPECT_NEAR(Centre(t.frequency, t.spectrumRows.back()), -8 * 0.1 * 20 / 15, 0.1);
}

TEST_F(ZovaRun, SweepRunsOneProcessPerValueUnderGnuParallel) {
  if (std::system("command -v parallel >/dev/null 2>&1") != 0) GTEST_SKIP() << "GNU parallel is not installed";
  const std::string command = "cd " + ShellQuoted(m_folder.string()) + " && ZOVA_RUN=" + ShellQuoted(ZOVA_RUN_PATH) +
                              " " + ShellQuoted(std::string(ZOVA_EXAMPLES_DIR) + "/sweep.sh") +
                              " -p io-freq raman 0.01 0.02 0.05 -- " + ShellQuoted(Example("raman-self-frequency-shift.zov")) +
                              " --set samples=512 --set steps=200 --set traces=5 >sweep.out 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << ReadFile(m_folder / "sweep.out");
  double previous = 0;
  for (const char* value : {"0.01", "0.02", "0.05"}) {
    const fs::path table = m_folder / "sweep-raman" / (std::string("raman-") + value + ".txt");
    const Table t = ParseTable(ReadFile(table));
    ASSERT_EQ(t.m, 5) << table;
    EXPECT_TRUE(fs::exists(m_folder / "sweep-raman" / (std::string("raman-") + value + ".png"))) << value;
    // Each table holds its own value: a stronger Raman term shifts further.
    const double shift = Centre(t.frequency, t.spectrumRows.back());
    EXPECT_LT(shift, previous) << value;
    previous = shift;
  }
  // A refused value fails the sweep and is named; the others are written.
  const std::string failing = "cd " + ShellQuoted(m_folder.string()) + " && ZOVA_RUN=" + ShellQuoted(ZOVA_RUN_PATH) +
                              " " + ShellQuoted(std::string(ZOVA_EXAMPLES_DIR) + "/sweep.sh") +
                              " -p none -d widths width 1 -1 -- --set samples=64 --set steps=10 --set traces=2"
                              " >failing.out 2>&1";
  const int failed = std::system(failing.c_str());
  EXPECT_EQ(WIFEXITED(failed) ? WEXITSTATUS(failed) : -1, 1);
  EXPECT_NE(ReadFile(m_folder / "failing.out").find("width=-1: exit status 3"), std::string::npos)
      << ReadFile(m_folder / "failing.out");
  EXPECT_TRUE(fs::exists(m_folder / "widths" / "width-1.txt"));
}
