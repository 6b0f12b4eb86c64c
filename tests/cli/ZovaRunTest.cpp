// Runs the built zova-run as a user would and looks at its exit status,
// messages and files.
#include "tests/cli/ZovaRunSupport.h"

TEST_F(ZovaRun, ExamplesRunCleanAndShowTheirPhysics) {
  for (const char* name : {"third-order-soliton.zov", "fundamental-soliton.zov", "chirped-gaussian-dispersion.zov",
                           "raman-self-frequency-shift.zov"}) {
    // Adds the example's name to each failure message, since the same checks run for all four
    // files.
    SCOPED_TRACE(name);
    const Outcome run = Run({Example(name), "-o", "table.txt"});
    // A failed ASSERT leaves the whole test function, so the table is parsed only after a run that
    // ended well, and one failing example also skips those after it.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The scales line only: no progress bar when standard error is no terminal.
    EXPECT_EQ(run.err.rfind("zova-run: scales: L_D = ", 0), 0u) << run.err;
    // The scales line is the one line break allowed, so a warning on a line of its own would fail
    // here even though the exit status stays 0.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    const Table t = ParseTable(ReadFile(m_folder / "table.txt"));
    // Each of the m traces has one row per domain; the other nine lines are headings, axes and
    // separators. With m = 50 that makes 2 * 50 + 9 = 109 lines.
    ASSERT_EQ(t.lineCount, static_cast<size_t>(2 * t.m + 9));
    ASSERT_EQ(t.m, 50);
    // The first row is the pulse as launched and the last one the pulse at the full distance; the
    // checks below compare these two.
    const std::vector<double>&in = t.timeRows.front(), &out = t.timeRows.back();
    ASSERT_EQ(out.size(), static_cast<size_t>(t.n));
    // The window holds the pulse: nothing reaches its edges, and without
    // loss the energy stays.
    EXPECT_LT(out.front(), 1e-6 * Peak(out));
    EXPECT_LT(out.back(), 1e-6 * Peak(out));
    // The spectrum needs the same margin: if it reached the ends of the frequency axis, the time
    // grid would be too coarse for the pulse.
    EXPECT_LT(t.spectrumRows.back().front(), 1e-6 * Peak(t.spectrumRows.back()));
    EXPECT_LT(t.spectrumRows.back().back(), 1e-6 * Peak(t.spectrumRows.back()));
    // Comparing the ratio with 1 makes the tolerance relative, so it means the same for each
    // example whatever its pulse energy.
    EXPECT_NEAR(Energy(out) / Energy(in), 1.0, 1e-5);
  }
}

TEST_F(ZovaRun, ExamplesAgreeWithAnalyticResults) {
  {
    // Solitons: the third-order one recurs at pi/2, the fundamental one keeps
    // its shape over five soliton periods (to about 1e-3 with these steps).
    for (const char* name : {"third-order-soliton.zov", "fundamental-soliton.zov"}) {
      ASSERT_EQ(Run({Example(name), "-o", "t.txt"}).exitCode, 0);
      const Table t = ParseTable(ReadFile(m_folder / "t.txt"));
      double largest = 0;
      // Takes the worst deviation over all samples, so a local distortion cannot hide in an
      // average. The rows hold intensities, so the phase a soliton gathers on its way does not
      // count as a change.
      for (int i = 0; i < t.n; ++i) largest = std::max(largest, std::abs(t.timeRows.back()[i] - t.timeRows[0][i]));
      EXPECT_LT(largest, 2e-3) << name;
    }
  }
  {
    // A chirped Gaussian (C = 2, beta2 = -1, T0 = 1) after z = 2: its width
    // grows by sqrt((1 + C beta2 z)^2 + (beta2 z)^2) = sqrt(13), its spectrum stays.
    ASSERT_EQ(Run({Example("chirped-gaussian-dispersion.zov"), "-o", "t.txt"}).exitCode, 0);
    const Table t = ParseTable(ReadFile(m_folder / "t.txt"));
    // With the numbers put in, 1 + 2 * (-1) * 2 = -3 and (-1) * 2 = -2, so the factor is sqrt(9 +
    // 4), about 3.606. Dividing by the input's width leaves only this growth to check.
    EXPECT_NEAR(RmsWidth(t.time, t.timeRows.back()) / RmsWidth(t.time, t.timeRows[0]), std::sqrt(13.0), 1e-3);
    // Dispersion alone changes only the phase of each frequency, not its intensity, which is why
    // this tolerance can be a thousand times tighter than the one for the pulse width.
    EXPECT_NEAR(RmsWidth(t.frequency, t.spectrumRows.back()) / RmsWidth(t.frequency, t.spectrumRows[0]), 1.0, 1e-6);
    // It first compresses, to sqrt(0.2) of its width at z = 0.4 (trace 10 of 49 steps of 2/49).
  }
  {
    // The Raman term shifts a fundamental soliton to lower frequencies, and in
    // anomalous dispersion the slower red-shifted pulse falls behind. The
    // perturbative rate -8 T_R / 15 gives about -1.07 after z = 20.
    ASSERT_EQ(Run({Example("raman-self-frequency-shift.zov"), "-o", "t.txt"}).exitCode, 0);
    const Table t = ParseTable(ReadFile(m_folder / "t.txt"));
    // Taken as an absolute position, not as a difference from the first trace, so the check relies
    // on an input spectrum centred on zero.
    const double shift = Centre(t.frequency, t.spectrumRows.back());
    // The two bounds bracket the perturbative -1.07 loosely, because that rate is itself an
    // approximation; they still reject a missing shift or one of the wrong sign.
    EXPECT_LT(shift, -0.8);
    EXPECT_GT(shift, -1.2);
    // A later arrival is a larger time, so falling behind shows as a positive centre.
    EXPECT_GT(Centre(t.time, t.timeRows.back()), 5.0);
  }
}

TEST_F(ZovaRun, WithoutAFileRunsTheStartValuesToStandardOutput) {
  const Outcome plain = Run({});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  // "-" names standard output explicitly. The comparison with the plain run below also shows that
  // --quiet leaves the table itself unchanged.
  const Outcome dash = Run({"-o", "-", "--quiet"});
  ASSERT_EQ(dash.exitCode, 0) << dash.err;
  const Outcome fromFile = Run({Example("third-order-soliton.zov"), "-o", "file.txt"});
  ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
  EXPECT_EQ(plain.out, dash.out);
  EXPECT_EQ(plain.out, ReadFile(m_folder / "file.txt"));  // the example holds the start values
  // 109 = 2 * 50 + 9, the line count of a table with 50 traces in each domain.
  EXPECT_EQ(ParseTable(plain.out).lineCount, 109u);
}

TEST_F(ZovaRun, SettingsOverrideTheFile) {
  const Outcome byName = Run({Example("third-order-soliton.zov"), "--set", "samples=512", "--set", "traces=10",
                              "--set", "shape=gaussian", "--set", "distance=0.5"});
  ASSERT_EQ(byName.exitCode, 0) << byName.err;
  const Table t = ParseTable(byName.out);
  // Both counts differ from the 1024 samples and 50 traces of a default run, so they can only come
  // from the --set arguments.
  EXPECT_EQ(t.n, 512);
  EXPECT_EQ(t.m, 10);
  const Outcome byCode =
      Run({"--set", "samples=512", "--set", "traces=10", "--set", "shape=2", "--set", "distance=5e-1"});
  // Compared byte for byte: code 2 must select the same shape as the name "gaussian", and 5e-1
  // must read as exactly the same double as 0.5.
  EXPECT_EQ(byCode.out, byName.out);
  // A Gaussian of the start values: |A|^2 = exp(-t^2) at the input.
  const size_t centre = 256;
  // Column 256 of 512 is t = 0, where a sech pulse of the same peak would also be 1, so the check
  // looks 25 samples out on the flank, where the shapes differ. The time comes from the table's
  // own axis, so no grid step is assumed here.
  EXPECT_NEAR(t.timeRows[0][centre + 25], std::exp(-std::pow(t.time[centre + 25], 2)), 1e-5);
}

TEST_F(ZovaRun, CarriageReturnsReadTheSame) {
  std::string crlf;
  // Only the line feeds are expanded to CR LF; every other character is copied, so the two files
  // differ in nothing but their line ends.
  for (const char c : ReadFile(Example("fundamental-soliton.zov"))) crlf += c == '\n' ? "\r\n" : std::string(1, c);
  WriteFile(m_folder / "crlf.zov", crlf);
  // Fewer steps keep the two runs short. Accuracy does not matter here, because both runs use the
  // same settings and are compared only with each other.
  const Outcome a = Run({"crlf.zov", "--set", "steps=100"});
  const Outcome b = Run({Example("fundamental-soliton.zov"), "--set", "steps=100"});
  ASSERT_EQ(a.exitCode, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
}

TEST_F(ZovaRun, ShortFileWarnsAndUsesStartValuesForTheRest) {
  // Five values, one per line; the third is the number of traces. The check for 20 traces below
  // thus shows that the values present are kept, where the start value would have given 50.
  WriteFile(m_folder / "short.zov", "256\n100\n20\n0\n1\n");
  const Outcome run = Run({"short.zov", "-o", "t.txt"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.err.find("warning: short.zov holds 5 of the 23 values"), std::string::npos) << run.err;
  EXPECT_EQ(ParseTable(ReadFile(m_folder / "t.txt")).m, 20);
}

TEST_F(ZovaRun, EveryFaultHasItsExitStatusAndNamesTheCulprit) {
  WriteFile(m_folder / "garbage.zov", "1024\n1000\n50\n0\nnine\n");
  // All the values stand on one line, parted by blanks; the eighth is the shape, and 7 is no known
  // code.
  WriteFile(m_folder / "shape7.zov", "1024 1000 50 0 9 -1 0 7 0 1 10 1 1 0 0\n");
  // 5000 digits exceed the limit of 4096 characters for one word, so the message reports the
  // length and not a number out of range.
  WriteFile(m_folder / "longword.zov", "1024\n1000\n50\n0\n" + std::string(5000, '9') + "\n");
  // 2147483648 is 2^31, one more than the largest 32-bit int.
  WriteFile(m_folder / "bigint.zov", "2147483648\n");
  // The largest double is about 1.8e308, so 1e400 is well formed as a number but cannot be held.
  WriteFile(m_folder / "bigreal.zov", "1024 1000 50 1e400\n");
  // The length 23 is given because the text holds a NUL, at which a plain C string would end. The
  // expected message shows the control characters as \x1b, \x07 and \x00, so that a file's content
  // cannot send commands to the user's terminal. Adjust the count whenever the text changes.
  WriteFile(m_folder / "escape.zov", std::string("1024 1000 \x1b]0;owned\x07\0x\n", 23));
  const struct {
    std::vector<std::string> arguments;
    // 2 stands for arguments, files and values that cannot be taken in and for outputs that cannot
    // be opened; 3 for values that were read but that the run's own limits refuse.
    int exitCode;
    const char* message;  // part of what standard error must say
  } cases[] = {
      {{"--frobnicate"}, 2, "frobnicate"},
      {{"a.zov", "b.zov"}, 2, "a.zov b.zov"},
      {{"missing.zov"}, 2, "\"missing.zov\""},
      {{"."}, 2, "is a folder"},
      {{"garbage.zov"}, 2, "garbage.zov:5: value 5 (gamma) must be a real number, found \"nine\""},
      {{"shape7.zov"}, 2, "value 8 (shape) is 7"},
      {{"--set", "raman2=1"}, 2, "unknown name \"raman2\" (did you mean raman?)"},
      {{"--set", "nonsense=1"}, 2, "unknown name \"nonsense\" (names: samples, steps,"},
      {{"--set", "gamma"}, 2, "--set \"gamma\": expected NAME=VALUE"},
      {{"--set", "gamma=fast"}, 2, "gamma takes a real number, not \"fast\""},
      {{"--set", "steps=1e3"}, 2, "steps takes an integer, not \"1e3\""},
      {{"--set", "samples=99999999999"}, 2, "samples takes an integer"},
      {{"--set", "shape=Lorentzian"}, 2, "unknown shape \"Lorentzian\""},
      {{"--set", "shape=9"}, 2, "no shape has the code 9"},
      {{"--set", "distance=1.7976931348623157e308"}, 2,
       "distance = 1.7976931348623157e+308: its 15-digit form, as the window shows it, lies beyond the range of a "
       "double (1.79769313486232e+308)"},
      {{"longword.zov"}, 2, "longword.zov:5: value 5 (gamma) starts a word of more than 4096 characters"},
      {{"bigint.zov"}, 2, "bigint.zov:1: value 1 (samples) \"2147483648\" is out of range for an integer"},
      {{"bigreal.zov"}, 2, "value 4 (alpha) \"1e400\" lies beyond the range of a double"},
      {{"escape.zov"}, 2, "found \"\\x1b]0;owned\\x07\\x00x\""},
      {{"--set", "steps=2147483648"}, 2, "\"2147483648\" is out of range"},
      {{"--set", "gamma=1000.0000000001"}, 3, "gamma = 1000.0000000001: enter a number between 0 and 1000"},
      {{"-o", "no-such-folder/t.txt"}, 2, "no-such-folder/t.txt"},
      {{"-o", "."}, 2, "it is a folder"},
      {{"--set", "alpha=-0.1"}, 3, "Note: This code does not currently include gain.\nNice attempt to include it though. (alpha = -0.1)"},
      {{"--set", "distance=-1"}, 3, "Distances must be > 0 (distance = -1)"},
      {{"--set", "power=-1"}, 3, "Power must be positive (power = -1)"},
      {{"--set", "timescale=0"}, 3, "The time scale must be positive (timescale = 0)"},
      {{"--set", "width=0"}, 3, "The pulse width must be positive (width = 0)"},
      {{"--set", "samples=15"}, 3, "The number of samples must be > 16 (samples = 15)"},
      {{"--set", "steps=1"}, 3, "The number of steps to take must be > 2 (steps = 1)"},
      {{"--set", "steps=20", "--set", "traces=21"}, 3, "more traces than you will have data for (traces = 21 > steps = 20)"},
      {{"--set", "traces=1"}, 3, "The number of traces must be > 2 (traces = 1)"},
      {{"--set", "gamma=1000.5"}, 3, "gamma = 1000.5: enter a number between 0 and 1000"},
      {{"--set", "gamma=-0.5"}, 3, "between 0 and 1000"},
      {{"--set", "samples=48"}, 3, "Fatal Error: This code only works for fields with 2^n elements! (samples = 48)"},
      {{"--set", "samples=1000"}, 3, "2^n elements"},
      {{"--set", "shape=From File"}, 3, "Importing a profile from file is Currently not supported.\nSorry"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    std::string shown;
    for (const auto& a : arguments) shown += a + " ";
    arguments.push_back("-o");
    arguments.push_back("table.txt");
    // The -o table.txt added above would be a second output for the rows that test -o itself, so
    // these are cut back to their own two arguments: "-o . -o table.txt" becomes "-o ." again. The
    // row "a.zov b.zov" also has two arguments but does not begin with -o, so it keeps the
    // addition.
    if (c.arguments.size() == 2 && c.arguments[0] == "-o") arguments.resize(2);
    const Outcome run = Run(arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << shown << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << shown << "\n" << run.err;
    // Holds for each row, whichever stage refused it: a run that fails must not leave even an
    // empty table behind.
    EXPECT_FALSE(fs::exists(m_folder / "table.txt")) << shown;
  }
  // Success and help.
  EXPECT_EQ(Run({"--set", "samples=64", "--set", "steps=10", "--set", "traces=2"}).exitCode, 0);
  // Help that was asked for is a success, so it belongs on standard output and not among the
  // messages.
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--set <NAME=VALUE>"), std::string::npos);
}

TEST_F(ZovaRun, OutOfMemoryIsAFailedRun) {
#ifdef __SANITIZE_ADDRESS__
  // AddressSanitizer reserves its shadow memory at start, which a limited
  // address space refuses before the program runs.
  GTEST_SKIP() << "needs an address-space limit, which AddressSanitizer cannot run under";
#endif
  // Limit the address space so that the store of 2^22 samples and 50 traces
  // (about 3.4 GB) cannot be had.
  const Outcome run = Run({"--set", "samples=4194304", "-o", "t.txt"}, "ulimit -v 1500000;");
  // The store needs 2^22 samples * 50 traces * 2 domains * 8 bytes = 3.36 GB, while ulimit -v
  // counts in KiB and allows about 1.5 GB. Status 4 keeps this failure apart from bad input (2)
  // and refused values (3), and shows that the failed allocation was handled and did not end the
  // process.
  EXPECT_EQ(run.exitCode, 4) << run.err;
  EXPECT_NE(run.err.find("Unable to allocate Memory\nThe heap is full"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(m_folder / "t.txt"));
}

TEST_F(ZovaRun, WriteFailuresAreReportedAndLeaveNoPartialFile) {
  WriteFile(m_folder / "table.txt", "results of an earlier run");
  // A file-size limit of 100 KiB: the 1.2 MB table cannot be written. An
  // output that cannot be written is exit status 2, found before the run or
  // after it.
  const Outcome limited = Run({"-o", "table.txt"}, "ulimit -f 100;");
  // Writing past the limit raises SIGXFSZ, whose default action kills the process, so an ordinary
  // exit status of 2 shows that the runner outlived the signal and reported the failure itself.
  EXPECT_EQ(limited.exitCode, 2);
  EXPECT_NE(limited.err.find("cannot write \"table.txt\""), std::string::npos) << limited.err;
  EXPECT_EQ(ReadFile(m_folder / "table.txt"), "results of an earlier run");
  // The folder must hold this one name and nothing else, which also rules out a temporary file
  // left by the failed write.
  EXPECT_EQ(Files(), std::vector<std::string>{"table.txt"});
  // Standard output that takes nothing.
  const int status = std::system((ShellQuoted(ZOVA_RUN_PATH) + " --set samples=64 --set steps=4 --set traces=2 "
                                  ">/dev/full 2>/dev/null").c_str());
  // Writes to /dev/full fail with "no space left". A table this small may sit in a buffer until
  // the final flush, so an error that appears only then has to count too. A process that did not
  // exit normally gives -1 and fails the check.
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
}

TEST_F(ZovaRun, FailedRunLeavesAnExistingTargetUntouchedAndNoStrayFile) {
  WriteFile(m_folder / "table.txt", "results of an earlier run");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--set", "samples=48", "-o", "table.txt"},
        std::vector<std::string>{"--set", "width=-1", "-o", "table.txt"},
        std::vector<std::string>{"missing.zov", "-o", "table.txt"}}) {
    // The rows fail for different reasons and with different statuses, so only non-zero is asked
    // for; what counts here is the state of the folder afterwards.
    EXPECT_NE(Run(arguments).exitCode, 0);
    EXPECT_EQ(ReadFile(m_folder / "table.txt"), "results of an earlier run");
    EXPECT_EQ(Files(), std::vector<std::string>{"table.txt"});
  }
  // A successful run replaces it.
  ASSERT_EQ(Run({"--set", "samples=64", "--set", "steps=10", "--set", "traces=2", "-o", "table.txt"}).exitCode, 0);
  // 64 samples can only come from the new run, as the old content was no table at all.
  EXPECT_EQ(ParseTable(ReadFile(m_folder / "table.txt")).n, 64);
  EXPECT_EQ(Files(), std::vector<std::string>{"table.txt"});
}

namespace {

// Width and height from a PNG's header chunk; 0 x 0 when it is no PNG.
std::pair<int, int> PngSize(const std::string& bytes) {
  // 24 bytes are the signature (8), the chunk's length (4), its type (4), the width (4) and the
  // height (4). This check must come first, since the reads below do not test their range.
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
    return {0, 0};
  const auto word = [&](size_t at) {
    int v = 0;
    // PNG stores its integers with the highest byte first: 465 is 0, 0, 1, 209, read as 1 * 256 +
    // 209. Without the cast a signed char would turn 209 into -47 and give 209 as the result.
    for (size_t i = 0; i < 4; ++i) v = v * 256 + static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {word(16), word(20)};
}

}  // namespace

TEST_F(ZovaRun, PlotsEveryKindAndDomainAsPng) {
  std::vector<std::string> arguments{"--set", "samples=256", "--set", "steps=200", "--set", "traces=20", "--quiet"};
  std::vector<std::string> files;
  for (const char* kind : {"io", "waterfall", "surface", "animated"}) {
    for (const char* domain : {"time", "freq"}) {
      files.push_back(std::string(kind) + "-" + domain + ".png");
      arguments.push_back("--plot");
      // The file name was pushed just before, so back() is the one for this plot, as in
      // "io-time=io-time.png". All eight pictures are asked for in a single run.
      arguments.push_back(std::string(kind) + "-" + domain + "=" + files.back());
    }
  }
  const Outcome byDefault = Run(arguments);
  ASSERT_EQ(byDefault.exitCode, 0) << byDefault.err;
  EXPECT_EQ(byDefault.out, "");  // pictures only: no table unless -o asks for one
  for (const std::string& file : files) EXPECT_EQ(PngSize(ReadFile(m_folder / file)), std::make_pair(585, 465)) << file;

  // The second run repeats the same plots into the same files, so the new size also shows that
  // existing pictures are replaced. With -o added, the table is written beside them.
  arguments.push_back("--size");
  arguments.push_back("800x600");
  arguments.push_back("-o");
  arguments.push_back("table.txt");
  ASSERT_EQ(Run(arguments).exitCode, 0);
  for (const std::string& file : files) EXPECT_EQ(PngSize(ReadFile(m_folder / file)), std::make_pair(800, 600)) << file;
  EXPECT_EQ(ParseTable(ReadFile(m_folder / "table.txt")).n, 256);
}

TEST_F(ZovaRun, PlotWarnsWhenEnergyReachesTheWindowEdges) {
  const Outcome run = Run({"--set", "timescale=2", "--set", "samples=256", "--plot", "io-time=io.png"});
  // Leaked energy is a warning and no failure: the status stays 0 and the picture is still
  // written, as the size check at the end shows. The message names the picture it concerns.
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("warning: io.png: Energy has leaked out of the simulation window!\nThe numerical results "
                         "should not be trusted."),
            std::string::npos)
      << run.err;
  EXPECT_EQ(PngSize(ReadFile(m_folder / "io.png")).first, 585);
}

TEST_F(ZovaRun, BadPlotRequestsAreRefused) {
  const struct {
    std::vector<std::string> arguments;
    // There is no status column here because each of these requests must end with 2.
    // "waterfall=c.png" has no hyphen, so its domain is reported as empty.
    const char* message;
  } cases[] = {
      {{"--plot", "contour-time=c.png"}, "unknown kind \"contour\""},
      {{"--plot", "io-space=c.png"}, "unknown domain \"space\""},
      {{"--plot", "waterfall=c.png"}, "unknown domain \"\""},
      {{"--plot", "io-time"}, "expected KIND-DOMAIN=FILE.png"},
      {{"--plot", "io-time="}, "no file name"},
      {{"--plot", "io-time=c.jpg"}, "name the file *.png"},
      {{"--plot", "io-time=c.png", "--plot", "io-freq=c.png"}, "\"c.png\" is named for two outputs"},
      {{"--plot", "io-time=c.png", "--size", "585"}, "expected WIDTHxHEIGHT"},
      {{"--plot", "io-time=c.png", "--size", "100x100"}, "the size must lie from 200x150"},
      {{"--plot", "io-time=c.png", "--size", "-5x300"}, "expected WIDTHxHEIGHT"},
      {{"--plot", "io-time=missing/c.png"}, "missing/c.png"},
  };
  for (const auto& c : cases) {
    const Outcome run = Run(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.message << "\n" << run.err;
    // Refusal has to come before any output: even the row with two valid plots for one file name
    // must not leave the first of them behind.
    EXPECT_TRUE(Files().empty()) << c.message;
  }
  // A run that is refused writes no picture.
  EXPECT_EQ(Run({"--set", "samples=48", "--plot", "io-time=c.png"}).exitCode, 3);
  // These plot arguments are valid and only the sample count is refused, hence status 3 above and
  // not 2; the folder must stay empty all the same.
  EXPECT_TRUE(Files().empty());
}
