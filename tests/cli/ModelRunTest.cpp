// zova-run with run files: outputs, errors (exit 2, nothing written), the
// summary, and an ensemble split into shots and combined.
#include <sys/stat.h>

#include "results/ResultsFile.h"
#include "tests/cli/ZovaRunSupport.h"

namespace {

// A small fundamental soliton in physical units (T0 100 fs, 1550 nm).
const char* kSoliton = R"([pulse]
t0_fs = 100
peak_power_w = 1538.46
wavelength_nm = 1550
[fibre]
length_m = 0.5
betas_psk_per_km = [-20]
gamma_per_w_km = 1.3
[grid]
samples = 256
window_ps = 4
[output]
traces = 5
)";

using ZovaModelRun = ZovaRun;

// The pulse is a soliton of order one: gamma P0 T0^2 / |beta2| = 0.0013 x 1538.46 x 0.1^2 / 0.02 =
// 1, and the 0.5 m of fibre are one dispersion length, T0^2 / |beta2| = 0.01 / 0.02. Dispersion
// alone would broaden it visibly over that length, so an unchanged shape needs both effects at the
// right strength.
TEST_F(ZovaModelRun, WritesTheResultsTableOfARunFile) {
  WriteFile(m_folder / "soliton.toml", kSoliton);
  const Outcome outcome = Run({"soliton.toml", "-o", "out.txt"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const Table table = ParseTable(ReadFile(m_folder / "out.txt"));
  ASSERT_EQ(table.n, 256);
  ASSERT_EQ(table.m, 5);
  // Time in ps, the soliton's shape kept: peak power and width at the end.
  EXPECT_NEAR(table.time.front(), -2.0, 1e-9);
  // Ratios of the last trace to the first, so these two checks do not depend on the units of the
  // table.
  EXPECT_NEAR(Peak(table.timeRows.back()) / Peak(table.timeRows.front()), 1.0, 1e-4);
  EXPECT_NEAR(RmsWidth(table.time, table.timeRows.back()) / RmsWidth(table.time, table.timeRows.front()), 1.0, 1e-4);
  // The summary names the steps, the rejected ones and the smallest.
  EXPECT_NE(outcome.err.find(" steps, "), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find(" rejected, smallest "), std::string::npos) << outcome.err;
}

TEST_F(ZovaModelRun, RefusesABadRunFileWithExitTwoAndWritesNothing) {
  std::string bad = kSoliton;
  bad.replace(bad.find("samples = 256"), 13, "samples = 250");
  WriteFile(m_folder / "bad.toml", bad);
  const Outcome outcome = Run({"bad.toml", "-o", "out.txt", "--plot", "io-time=io.png"});
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_NE(outcome.err.find("bad.toml:10:11: [grid] samples: expected a power of two"), std::string::npos)
      << outcome.err;
  EXPECT_EQ(Files(), std::vector<std::string>{"bad.toml"});

  // The split step is the program's own model only.
  std::string beyond = kSoliton;
  beyond += "[raman]\nmodel = \"blow-wood\"\n[method]\nintegrator = \"split-step\"\nsteps = 100\n";
  WriteFile(m_folder / "beyond.toml", beyond);
  const Outcome split = Run({"beyond.toml", "-o", "out.txt"});
  EXPECT_EQ(split.exitCode, 2);
  EXPECT_NE(split.err.find("[raman] model"), std::string::npos) << split.err;
  EXPECT_FALSE(fs::exists(m_folder / "out.txt"));

  // Traces beyond the memory of any machine are refused before the run.
  std::string huge = kSoliton;
  huge.replace(huge.find("samples = 256"), 13, "samples = 4194304");
  huge.replace(huge.find("traces = 5"), 10, "traces = 100000");
  WriteFile(m_folder / "huge.toml", huge);
  const Outcome memory = Run({"huge.toml", "-o", "out.txt"});
  EXPECT_EQ(memory.exitCode, 3);
  EXPECT_NE(memory.err.find("100000 traces of 4194304 samples take 2.01e+04 GB, more than the"), std::string::npos)
      << memory.err;
  EXPECT_FALSE(fs::exists(m_folder / "out.txt"));

  // A pulse table the time window cannot hold is a bad table, not a failed run.
  std::string pulse = kSoliton;
  pulse.replace(pulse.find("t0_fs = 100\npeak_power_w = 1538.46\n"), 35, "shape = \"file\"\nfile = \"pulse.txt\"\n");
  WriteFile(m_folder / "pulse.toml", pulse);
  WriteFile(m_folder / "pulse.txt", "-3000 0\n0 1\n3000 0\n");  // +-3 ps in a window of +-2 ps
  const Outcome wide = Run({"pulse.toml", "-o", "out.txt"});
  EXPECT_EQ(wide.exitCode, 2);
  EXPECT_NE(wide.err.find("pulse.txt: the table's times (-3.000000 to 3.000000 ps) reach beyond the time window"),
            std::string::npos)
      << wide.err;
  EXPECT_FALSE(fs::exists(m_folder / "out.txt"));

  const Outcome missing = Run({"absent.toml"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("absent.toml: cannot be opened"), std::string::npos) << missing.err;
}

// A run its process cannot have the memory for is refused before it starts,
// naming its need and the limit, whether one run or an ensemble.
TEST_F(ZovaModelRun, ARunBeyondTheAddressSpaceLimitIsRefusedBeforeItStarts) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "needs an address-space limit, which AddressSanitizer cannot run under";
#endif
  const struct {
    const char* samples;
    const char* noise;
    const char* need;
  } cases[] = {
      {"samples = 4194304", "", "for the run of 4194304 samples"},
      {"samples = 1048576", "[noise]\nshot_noise = \"one-photon-per-mode\"\nshots = 64\n",
       "for each shot in flight of 1048576 samples"},
  };
  for (const auto& c : cases) {
    std::string big = kSoliton;
    big.replace(big.find("samples = 256"), 13, c.samples);
    big.replace(big.find("window_ps = 4"), 13, "window_ps = 400");
    WriteFile(m_folder / "big.toml", big + c.noise);
    const Outcome outcome = Run({"big.toml", "-o", "out.txt"}, "ulimit -v 400000;");
    EXPECT_EQ(outcome.exitCode, 3) << outcome.err;
    EXPECT_NE(outcome.err.find("big.toml: the run needs about "), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(c.need), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("the address space left under its limit (ulimit -v)"), std::string::npos)
        << outcome.err;
    EXPECT_FALSE(fs::exists(m_folder / "out.txt"));
  }
}

// A results file alone is written as the run goes: the run keeps one trace,
// so traces x samples beyond the address space a run may have still run,
// while a picture beside the file (which needs every trace) is refused.
TEST_F(ZovaModelRun, AResultsFileAloneNeedsNoRoomForEveryTrace) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "needs an address-space limit, which AddressSanitizer cannot run under";
#endif
  std::string run = kSoliton;
  run.replace(run.find("samples = 256"), 13, "samples = 128");
  run.replace(run.find("length_m = 0.5"), 14, "length_m = 0.05");
  run.replace(run.find("traces = 5"), 10, "traces = 20000");
  WriteFile(m_folder / "many.toml", run);  // about 300 MB of traces, fields and outputs kept
  const Outcome kept = Run({"--threads", "1", "many.toml", "-o", "kept.h5", "--plot", "output-pulse=p.png"},
                           "ulimit -v 300000;");
  EXPECT_EQ(kept.exitCode, 3) << kept.err;
  EXPECT_NE(kept.err.find("for the traces and the outputs"), std::string::npos) << kept.err;
  const Outcome streamed = Run({"--threads", "1", "-q", "many.toml", "-o", "streamed.h5"}, "ulimit -v 300000;");
  ASSERT_EQ(streamed.exitCode, 0) << streamed.err;
  ResultsData data;
  ASSERT_EQ(ReadResultsFile((m_folder / "streamed.h5").string(), data), std::nullopt);
  EXPECT_EQ(data.traces.TraceCount(), 20000);
  EXPECT_EQ(data.traces.samples, 128);
  EXPECT_EQ(data.traces.distances.back(), 0.05);
}

TEST_F(ZovaModelRun, AResultsFileWhoseTracesCannotFitOnTheDiskIsRefusedBeforeTheRun) {
  // 100000 traces of 2^22 samples: some 13 TB of fields, which no disk here
  // holds; the run would fill the disk hours later. Refused at once, the old
  // file kept, the folder named.
  std::string run = kSoliton;
  run.replace(run.find("samples = 256"), 13, "samples = 4194304");
  run.replace(run.find("traces = 5"), 10, "traces = 100000");
  WriteFile(m_folder / "huge.toml", run);
  WriteFile(m_folder / "huge.h5", "old");
  const Outcome refused = Run({"huge.toml", "-o", "huge.h5"});
  EXPECT_EQ(refused.exitCode, 3) << refused.err;
  EXPECT_NE(refused.err.find("before compression, more than the"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("free in \".\""), std::string::npos) << refused.err;
  EXPECT_EQ(ReadFile(m_folder / "huge.h5"), "old");
}

TEST_F(ZovaModelRun, TheTableIsTheSameAtAnyThreadCount) {
  // 4096 samples (the automatic choice shares them) with Raman and self-steepening.
  std::string run = kSoliton;
  run.replace(run.find("samples = 256"), 13, "samples = 4096");
  run.replace(run.find("length_m = 0.5"), 14, "length_m = 0.1");
  run += "[nonlinearity]\nself_steepening = true\n[raman]\nmodel = \"blow-wood\"\n";
  WriteFile(m_folder / "raman.toml", run);
  ASSERT_EQ(Run({"raman.toml", "--threads", "1", "-o", "one.txt"}).exitCode, 0);
  // Neither 3 nor 5 divides 4096, so the samples cannot be shared out equally. The tables are
  // compared as text, which shows differences only down to the digits printed.
  for (const char* threads : {"3", "5"}) {
    const std::string table = std::string("threads-") + threads + ".txt";
    ASSERT_EQ(Run({"raman.toml", "--threads", threads, "-o", table}).exitCode, 0);
    EXPECT_EQ(ReadFile(m_folder / table), ReadFile(m_folder / "one.txt")) << threads;
  }
  // One above the largest count accepted.
  const Outcome refused = Run({"raman.toml", "--threads", "65", "-o", "out.txt"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("--threads \"65\": expected a whole number from 1 to 64"), std::string::npos)
      << refused.err;
  EXPECT_FALSE(fs::exists(m_folder / "out.txt"));
}

TEST_F(ZovaModelRun, AnEnsembleSplitIntoShotsCombinesToTheSameCoherence) {
  std::string noisy = kSoliton;
  noisy.replace(noisy.find("traces = 5\n"), 11,
               "traces = 5\ncoherence = \"g12.txt\"\ncoherence_picture = \"g12.png\"\n");
  noisy += "[noise]\nshot_noise = \"one-photon-per-mode\"\nseed = 3\nshots = 3\n";
  WriteFile(m_folder / "noisy.toml", noisy);
  const Outcome whole = Run({"noisy.toml", "--threads", "2", "-o", "out.txt"});
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  EXPECT_NE(whole.err.find("3 shots: spectrally averaged |g12| = 1"), std::string::npos) << whole.err;

  for (const char* shot : {"0", "1", "2"}) {
    const Outcome task =
        Run({"noisy.toml", "--shot", shot, "--spectrum-out", std::string("shot-") + shot + ".txt", "-o", "-"});
    ASSERT_EQ(task.exitCode, 0) << task.err;
  }
  const Outcome combined = Run(
      {"--combine", "shot-0.txt", "shot-1.txt", "shot-2.txt", "-o", "combined.txt", "--picture", "combined.png"});
  ASSERT_EQ(combined.exitCode, 0) << combined.err;
  EXPECT_EQ(ReadFile(m_folder / "combined.txt"), ReadFile(m_folder / "g12.txt"));
  // The whole ensemble's table is the same bits on any number of threads, its shots joining the sums as they end.
  const std::string twoThreads = ReadFile(m_folder / "g12.txt");
  for (const char* threads : {"1", "3"}) {
    ASSERT_EQ(Run({"noisy.toml", "--threads", threads, "-qo", "out.txt"}).exitCode, 0);
    EXPECT_EQ(ReadFile(m_folder / "g12.txt"), twoThreads) << threads;
  }
  // The picture: a PNG of the plot windows' size, the same from both.
  const std::string png = ReadFile(m_folder / "g12.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  const auto bigEndian = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(bigEndian(16), 585);
  EXPECT_EQ(bigEndian(20), 465);
  EXPECT_EQ(ReadFile(m_folder / "combined.png"), png);
  // By its extension, as every picture.
  ASSERT_EQ(Run({"--combine", "shot-0.txt", "shot-1.txt", "shot-2.txt", "-o", "again.txt", "--picture", "g12.svg"})
                .exitCode,
            0);
  const std::string svg = ReadFile(m_folder / "g12.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("viewBox=\"0 0 585 465\""), std::string::npos);

  // Shots of different runs do not mix.
  std::string other = noisy;
  other.replace(other.find("seed = 3"), 8, "seed = 4");
  WriteFile(m_folder / "other.toml", other);
  ASSERT_EQ(Run({"other.toml", "--shot", "0", "--spectrum-out", "other.txt", "-o", "-"}).exitCode, 0);
  const Outcome mixed = Run({"--combine", "shot-0.txt", "other.txt", "-o", "mixed.txt"});
  EXPECT_EQ(mixed.exitCode, 2);
  EXPECT_NE(mixed.err.find("other.txt: its seed differs"), std::string::npos) << mixed.err;
  WriteFile(m_folder / "broken.txt", "# zova shot spectrum 1\n# samples 4\n");
  const Outcome broken = Run({"--combine", "shot-0.txt", "broken.txt", "-o", "mixed.txt"});
  EXPECT_EQ(broken.exitCode, 2);
  EXPECT_NE(broken.err.find("broken.txt:3: ends before its header line \"# carrier ...\""), std::string::npos)
      << broken.err;
  EXPECT_FALSE(fs::exists(m_folder / "mixed.txt"));
}

// A shot's spectrum as --spectrum-out writes it: 8 samples 100 rad/ps apart
// about a 1550 nm carrier, the same light in every shot but for its phase.
std::string ShotFile(int shot, const char* shots, const char* carrier = "1215.2590756831") {
  std::string text = "# zova shot spectrum 1\n# samples 8\n# carrier " + std::string(carrier) + "\n# shot " + std::to_string(shot) +
                     " seed 3" + shots + "\n";
  for (int k = 0; k < 8; ++k) {
    const double phase = 0.4 * shot * k;
    text += std::to_string(100.0 * (k - 4)) + " " + std::to_string(std::cos(phase)) + " " +
            std::to_string(std::sin(phase)) + "\n";
  }
  return text;
}

TEST_F(ZovaModelRun, CombineRefusesRepeatedAndMissingShotsAndWhatIsNoShotFile) {
  for (int shot = 0; shot < 4; ++shot)
    WriteFile(m_folder / ("s" + std::to_string(shot) + ".txt"), ShotFile(shot, " shots 4"));
  fs::copy_file(m_folder / "s1.txt", m_folder / "again.txt");
  WriteFile(m_folder / "old.txt", ShotFile(3, ""));  // a file of an earlier version: no ensemble size
  WriteFile(m_folder / "long.txt", ShotFile(0, " shots 4") + std::string(100000, '1') + "\n");
  ASSERT_EQ(mkfifo((m_folder / "pipe").c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> files;
    bool allowMissing;
    int exitCode;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"s0.txt", "s1.txt", "again.txt", "s2.txt", "s3.txt"}, false, 2, "shot 1 is given twice: s1.txt and again.txt"},
      {{"s0.txt", "s1.txt", "s1.txt"}, true, 2, "shot 1 is given twice: s1.txt and s1.txt"},
      {{"s3.txt", "s0.txt"}, false, 2, "missing 2 of the ensemble's 4 shots: 1-2 (--allow-missing"},
      {{"s0.txt", "s1.txt", "s2.txt"}, false, 2, "missing 1 of the ensemble's 4 shots: 3"},
      {{"s3.txt", "s0.txt"}, true, 0, "warning: missing 2 of the ensemble's 4 shots: 1-2; the coherence is that of the 2 "
                                      "shots given"},
      {{"s0.txt", "old.txt"}, false, 2,
       "old.txt: its ensemble's size (not given) differs from that of s0.txt (4 shots)"},
      {{"s0.txt", "pipe"}, false, 2, "pipe: is not a regular file"},
      {{"s1.txt", "long.txt", "s2.txt", "s3.txt"}, false, 2, "long.txt:13: a line longer than 256 characters"},
      {{"s2.txt", "absent.txt"}, false, 2, "absent.txt: cannot be opened"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"--combine"};
    arguments.insert(arguments.end(), c.files.begin(), c.files.end());
    arguments.insert(arguments.end(), {"-o", "g12.txt"});
    if (c.allowMissing) arguments.push_back("--allow-missing");
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.message << "\n" << outcome.err;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    EXPECT_EQ(fs::exists(m_folder / "g12.txt"), c.exitCode == 0) << c.message;
    fs::remove(m_folder / "g12.txt");
  }
  // What belongs to a run or its maps is refused with --combine, not ignored.
  const std::vector<std::vector<std::string>> runOnly = {
      {"--plot", "spectrum-map=map.png"}, {"--ticks", "round"}, {"--lambda-range", "1500:1600"}, {"--shot", "1"}};
  for (const std::vector<std::string>& option : runOnly) {
    std::vector<std::string> arguments = {"--combine", "s0.txt", "s1.txt", "s2.txt", "s3.txt", "-o", "g12.txt"};
    arguments.insert(arguments.end(), option.begin(), option.end());
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.exitCode, 2) << option[0];
    EXPECT_NE(outcome.err.find(option[0] + " goes with a run file, not with --combine"), std::string::npos)
        << outcome.err;
    EXPECT_FALSE(fs::exists(m_folder / "g12.txt")) << option[0];
  }
  // Files without the ensemble's size show the gaps below the highest shot.
  WriteFile(m_folder / "old0.txt", ShotFile(0, ""));
  const Outcome old = Run({"--combine", "old0.txt", "old.txt", "-o", "g12.txt"});
  EXPECT_EQ(old.exitCode, 2);
  EXPECT_NE(old.err.find("missing 2 of the ensemble's 4 shots: 1-2"), std::string::npos) << old.err;

  // The shots in any order give the table of the shots in their order.
  ASSERT_EQ(Run({"--combine", "s0.txt", "s1.txt", "s2.txt", "s3.txt", "-o", "ordered.txt"}).exitCode, 0);
  ASSERT_EQ(Run({"--combine", "s3.txt", "s1.txt", "s0.txt", "s2.txt", "-o", "shuffled.txt"}).exitCode, 0);
  EXPECT_EQ(ReadFile(m_folder / "shuffled.txt"), ReadFile(m_folder / "ordered.txt"));
}

// The coherence table's wavelength column is the wavelength of the absolute
// frequency, 2 pi c / (w0 + w), not a mirror of it about the carrier: the
// blue side (w > 0) lies below 1550 nm, and 400 rad/ps either side of the
// carrier is not symmetric in wavelength.
TEST_F(ZovaModelRun, TheCoherenceTableGivesTheWavelengthOfTheAbsoluteFrequency) {
  for (int shot = 0; shot < 2; ++shot)
    WriteFile(m_folder / ("s" + std::to_string(shot) + ".txt"), ShotFile(shot, " shots 2"));
  ASSERT_EQ(Run({"--combine", "s0.txt", "s1.txt", "-o", "g12.txt"}).exitCode, 0);
  std::istringstream table(ReadFile(m_folder / "g12.txt"));
  const double carrier = 1215.2590756831, speedOfLightNmPerPs = 299792.458;
  std::string line;
  int rows = 0;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<double> row = Numbers(line);
    ASSERT_EQ(row.size(), 4u) << line;
    const double expected = 2 * M_PI * speedOfLightNmPerPs / (carrier + row[1]);
    EXPECT_NEAR(row[0], expected, 1e-8 * expected) << line;
    if (row[1] == 300) {
      EXPECT_NEAR(row[0], 1243.1, 0.1);
    }
    if (row[1] == -400) {
      EXPECT_NEAR(row[0], 2310.5, 0.1);
    }
    ++rows;
  }
  EXPECT_EQ(rows, 8);
  // A carrier of 250 rad/ps: the samples at -400 and -300 rad/ps lie below
  // zero frequency and have no wavelength, written as nan.
  for (int shot = 0; shot < 2; ++shot)
    WriteFile(m_folder / ("low" + std::to_string(shot) + ".txt"), ShotFile(shot, " shots 2", "250"));
  ASSERT_EQ(Run({"--combine", "low0.txt", "low1.txt", "-o", "low.txt"}).exitCode, 0);
  std::istringstream low(ReadFile(m_folder / "low.txt"));
  std::vector<std::string> wavelengths;
  while (std::getline(low, line))
    if (!line.empty() && line[0] != '#') wavelengths.push_back(line.substr(0, line.find(' ')));
  ASSERT_EQ(wavelengths.size(), 8u);
  EXPECT_EQ(wavelengths[0], "nan");
  EXPECT_EQ(wavelengths[1], "nan");
  EXPECT_EQ(wavelengths[2], "37673.03135");  // 2 pi c / (50 rad/ps)
}

TEST_F(ZovaModelRun, StandardInputStandsForAFileWhereOneIsRead) {
  std::string noisy = kSoliton;
  noisy += "[noise]\nshot_noise = \"one-photon-per-mode\"\nseed = 3\nshots = 2\n";
  WriteFile(m_folder / "noisy.toml", noisy);
  WriteFile(m_folder / "in.zov", ReadFile(Example("fundamental-soliton.zov")));
  for (const char* shot : {"0", "1"})
    ASSERT_EQ(Run({"noisy.toml", "-q", "--shot", shot, "--spectrum-out", std::string("s") + shot + ".txt", "-o", "r.h5"})
                  .exitCode,
              0);
  const std::vector<std::string> small = {"--set", "samples=64", "--set", "steps=10", "--set", "traces=5", "-q"};
  const auto with = [](std::vector<std::string> words, const std::vector<std::string>& more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
  };
  const struct {
    const char* what;
    std::vector<std::string> byName, byStandardInput;
    const char* input;  // what standard input is given
  } cases[] = {
      {"a parameter file", with(small, {"in.zov", "-o", "a.txt"}), with(small, {"-", "-o", "b.txt"}), "in.zov"},
      {"a run file", {"noisy.toml", "--shot", "0", "-qo", "a.txt"}, {"-", "--shot", "0", "-qo", "b.txt"}, "noisy.toml"},
      {"a run file as /dev/stdin", {"noisy.toml", "--shot", "0", "-qo", "a.txt"},
       {"/dev/stdin", "--shot", "0", "-qo", "b.txt"}, "noisy.toml"},
      {"a shot's spectrum", {"--combine", "s0.txt", "s1.txt", "-qo", "a.txt"},
       {"--combine", "s0.txt", "-", "-qo", "b.txt"}, "s1.txt"},
      {"a results file", {"--from", "r.h5", "-o", "a.txt"}, {"--from", "-", "-o", "b.txt"}, "r.h5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome named = Run(c.byName);
    ASSERT_EQ(named.exitCode, 0) << named.err;
    const Outcome given = Run(c.byStandardInput, std::string("<") + c.input);
    ASSERT_EQ(given.exitCode, 0) << given.err;
    EXPECT_EQ(ReadFile(m_folder / "b.txt"), ReadFile(m_folder / "a.txt"));
  }
  // Through a pipe too, and a run file of any name is known by its content.
  ASSERT_EQ(Run({"noisy.toml", "--shot", "0", "-qo", "a.txt"}).exitCode, 0);
  const Outcome pipedRun = Run({"/dev/stdin", "--shot", "0", "-qo", "c.txt"}, "cat noisy.toml |");
  ASSERT_EQ(pipedRun.exitCode, 0) << pipedRun.err;
  EXPECT_EQ(ReadFile(m_folder / "c.txt"), ReadFile(m_folder / "a.txt"));
  WriteFile(m_folder / "noisy.run", noisy);
  const Outcome renamed = Run({"noisy.run", "--shot", "0", "-qo", "d.txt"});
  ASSERT_EQ(renamed.exitCode, 0) << renamed.err;
  EXPECT_EQ(ReadFile(m_folder / "d.txt"), ReadFile(m_folder / "a.txt"));
  // A results file is read from a file only (HDF5 seeks); through a pipe it is refused by name.
  const Outcome piped = Run({"--from", "-", "-o", "c.txt"}, "cat r.h5 |");
  EXPECT_EQ(piped.exitCode, 2);
  EXPECT_NE(piped.err.find("--from -: standard input is no file"), std::string::npos) << piped.err;
}

// --set SECTION.KEY=VALUE sweeps a run file as the same run file edited.
TEST_F(ZovaModelRun, SetGivesTheRunOfTheFileWithThatValue) {
  WriteFile(m_folder / "soliton.toml", kSoliton);
  std::string edited = kSoliton;
  edited.replace(edited.find("length_m = 0.5"), 14, "length_m = 0.25");
  edited.replace(edited.find("[pulse]\n"), 8, "[pulse]\nshape = \"gaussian\"\n");
  edited += "[method]\ntolerance = 1e-7\n";
  WriteFile(m_folder / "edited.toml", edited);
  ASSERT_EQ(Run({"edited.toml", "-qo", "edited.txt"}).exitCode, 0);
  // A value replaced, a bare word taken as a string, a key and a section added.
  const Outcome set = Run({"soliton.toml", "--set", "fibre.length_m=0.25", "--set", "pulse.shape=gaussian", "--set",
                           "method.tolerance=1e-7", "-qo", "set.txt"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(ReadFile(m_folder / "set.txt"), ReadFile(m_folder / "edited.txt"));
  // The last of two settings of one key holds; the file itself is left as it was.
  ASSERT_EQ(Run({"soliton.toml", "--set", "fibre.length_m=9", "--set", "pulse.shape=gaussian", "--set",
                 "fibre.length_m=0.25", "--set", "method.tolerance=1e-7", "-qo", "again.txt"})
                .exitCode,
            0);
  EXPECT_EQ(ReadFile(m_folder / "again.txt"), ReadFile(m_folder / "edited.txt"));
  EXPECT_EQ(ReadFile(m_folder / "soliton.toml"), kSoliton);

  std::string chain = kSoliton;
  chain.replace(chain.find("[fibre]"), 7, "[[fibre]]");
  chain += "[[fibre]]\nlength_m = 0.1\nbetas_psk_per_km = [-20]\ngamma_per_w_km = 1.3\n";
  WriteFile(m_folder / "chain.toml", chain);
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } refused[] = {
      {{"soliton.toml", "--set", "fibre.lenght_m=1"}, "--set \"fibre.lenght_m=1\": [fibre] has no key lenght_m; did you mean length_m?"},
      {{"soliton.toml", "--set", "fiber.length_m=1"}, "a run file has no section [fiber]; did you mean fibre?"},
      {{"soliton.toml", "--set", "length_m=1"}, "expected SECTION.KEY=VALUE"},
      {{"soliton.toml", "--set", "grid.samples=many"}, "soliton.toml:"},
      {{"chain.toml", "--set", "fibre.length_m=1"}, "a chain of [[fibre]] sections"},
      {{"--combine", "a.txt", "b.txt", "--set", "fibre.length_m=1"}, "--set goes with a run file"},
  };
  for (const auto& c : refused) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"-qo", "refused.txt"});
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.exitCode, 2) << c.message;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    EXPECT_FALSE(fs::exists(m_folder / "refused.txt"));
  }
}

TEST_F(ZovaModelRun, RunsEveryExampleRunFileThatIsQuick) {
  // The benchmark itself is measured in bench/; the others take a second.
  for (const char* name : {"soliton-fission-dispersive-wave.toml", "spm-normal-dispersion.toml"}) {
    const Outcome outcome = Run({Example(name), "-o", "out.txt", "--quiet"});
    EXPECT_EQ(outcome.exitCode, 0) << name << ": " << outcome.err;
    // Searching backwards from position 0 can match only at the start, so this tests how the table
    // begins.
    EXPECT_EQ(ReadFile(m_folder / "out.txt").rfind("Time scale 1x4096", 0), 0u) << name;
  }
}

}  // namespace
