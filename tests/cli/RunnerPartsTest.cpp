// The runner's parts that need no process: the command line, the text a
// terminal is given, the progress line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cli/RunOptions.h"
#include "cli/ConsoleReporter.h"
#include "cli/TerminalText.h"

TEST(RunOptions, TakeTheUsualSpellingsAndKeepNamesAsBytes) {
  const struct {
    std::vector<std::string> arguments;
    std::string output;         // the -o value, "" when none
    std::string parameterFile;  // "" when none
    std::string error;          // part of the error text, "" for none
  } cases[] = {
      {{"-o", "a.txt"}, "a.txt", "", ""},
      {{"--output=a=b.txt"}, "a=b.txt", "", ""},
      {{"-output", "a.txt", "in.zov"}, "a.txt", "in.zov", ""},
      {{"-o", "-"}, "-", "", ""},
      {{"--", "-in.zov"}, "", "-in.zov", ""},
      {{"in\xff.zov", "-o", "out\xfe\xc3.txt"}, "out\xfe\xc3.txt", "in\xff.zov", ""},  // bytes, not text
      {{"--frobnicate\xff"}, "", "", "frobnicate\xff"},
      {{"-o"}, "", "", "-o"},
      {{"a.zov", "b.zov"}, "", "", "one parameter file at most"},
      // Bundled short options, the last taking its value from the next word or the rest of its own.
      {{"-qo", "x.txt", "in.zov"}, "x.txt", "in.zov", ""},
      {{"-qox.txt"}, "x.txt", "", ""},
      {{"-o", "-qo"}, "-qo", "", ""},  // a value is never taken apart
      {{"-qz"}, "", "", "Unknown option 'qz'"},
      // A mistyped option is named with the one meant, when it is near.
      {{"--plto", "io-time=a.png"}, "", "", "Unknown option 'plto' (did you mean --plot?)"},
      {{"--treads", "2"}, "", "", "(did you mean --threads?)"},
      {{"--db-rnage=3"}, "", "", "(did you mean --db-range?)"},
      {{"--xyzzy"}, "", "", "Unknown option 'xyzzy' (see zova-run --help)"},
      {{"--shot", "1"}, "", "", "Unknown option 'shot' (an option of a run file's run, zova-run RUN.toml)"},
  };
  for (const auto& c : cases) {
    const std::string shown = c.arguments.front();
    const CommandLineOutcome outcome = ReadRunOptions(c.arguments, "1.0");
    if (c.error.empty()) {
      ASSERT_TRUE(outcome.run) << shown << ": " << outcome.error.value_or("");
      EXPECT_EQ(outcome.run->output, c.output) << shown;
      EXPECT_EQ(outcome.run->parameterFile, c.parameterFile) << shown;
    } else {
      ASSERT_TRUE(outcome.error) << shown;
      EXPECT_NE(outcome.error->find(c.error), std::string::npos) << *outcome.error;
    }
  }
  const CommandLineOutcome repeated =
      ReadRunOptions({"--plot", "io-time=a.png", "-plot=io-freq=b.png", "-q", "--set", "gamma=1"}, "1.0");
  ASSERT_TRUE(repeated.run);
  EXPECT_EQ(repeated.run->plots.size(), 2u);
  EXPECT_EQ(repeated.run->plots[1].file, "b.png");
  EXPECT_TRUE(repeated.run->quiet);
  EXPECT_EQ(repeated.run->settings, std::vector<std::string>{"gamma=1"});
}

TEST(TerminalText, EscapesWhatATerminalWouldObeyAndKeepsText) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},          // sets the window title
      {"\x1b[2J", "\\x1b[2J"},                              // clears the screen
      {std::string("a\0b", 3), "a\\x00b"},                  // a NUL no longer ends the message
      {"one\n\rtwo", "one\ntwo"},                           // the program's own line pairs
      {"lone\rreturn\x7f", "lone\\x0dreturn\\x7f"},
      {"Schr\xc3\xb6" "dinger \xe2\x88\x82", "Schr\xc3\xb6" "dinger \xe2\x88\x82"},  // UTF-8 stays
      {"out\xff.txt \xc3", "out\\xff.txt \\xc3"},           // not UTF-8, or cut short
      {"\xc2\x9b" "1m", "\\xc2\\x9b1m"},                     // C1 control sequence introducer
      {"\xc0\xaf", "\\xc0\\xaf"},                            // overlong form
  };
  for (const auto& c : cases) EXPECT_EQ(TerminalText(c.in), c.out) << c.out;
}

// A run's progress as the run layer states it: traces or shots, the part
// done, the time elapsed and left.
RunProgress Traces(int done, int total, double elapsed, double remaining) {
  RunProgress p;
  p.traces = total;
  p.tracesDone = done;
  p.fraction = total > 1 ? (done - 1.0) / (total - 1.0) : 0.0;
  p.elapsedSeconds = elapsed;
  p.remainingSeconds = remaining;
  return p;
}

TEST(ProgressLine, FitsTheTerminalAndShowsTheTimesItIsGiven) {
  RunProgress estimate = Traces(26, 51, 10.0, 10.0);
  estimate.stage = "error estimate";
  for (const int columns : {8, 20, 45, 60, 80, 200}) {
    const std::string line = ProgressLine(estimate, columns);
    EXPECT_LE(line.size(), static_cast<size_t>(columns - 1)) << columns;
    EXPECT_EQ(line.find('\n'), std::string::npos);
  }
  EXPECT_NE(ProgressLine(estimate, 200).find("left (error estimate)"), std::string::npos);
  // Half the part after trace 0 done: half the bar.
  const std::string wide = ProgressLine(Traces(26, 51, 10.0, 10.0), 200);
  EXPECT_NE(wide.find("26/51 traces  0:10 elapsed, 0:10 left"), std::string::npos) << wide;
  EXPECT_NE(wide.find("[" + std::string(20, '#') + std::string(20, '.') + "]"), std::string::npos) << wide;
  // Too narrow for a bar: the counts and times stay.
  EXPECT_EQ(ProgressLine(Traces(26, 51, 10.0, 10.0), 45).find('['), std::string::npos);
  EXPECT_NE(ProgressLine(Traces(1, 51, 0.0, std::nan("")), 80).find("--:-- left"), std::string::npos);
  EXPECT_NE(ProgressLine(Traces(3, 51, 7300.0, 1.0), 120).find("2:01:40 elapsed"), std::string::npos);
  // The count keeps the total's width, so the bar does not move as it grows.
  EXPECT_EQ(ProgressLine(Traces(3, 500, 1.0, 1.0), 100).size(), ProgressLine(Traces(499, 500, 1.0, 1.0), 100).size());
  // An ensemble's bar counts its shots, with the same times as a single run's.
  RunProgress shots;
  shots.shots = 4;
  shots.shotsDone = 2;
  shots.fraction = 0.5;
  shots.elapsedSeconds = 10;
  shots.remainingSeconds = 10;
  EXPECT_NE(ProgressLine(shots, 200).find("2/4 shots  0:10 elapsed, 0:10 left"), std::string::npos)
      << ProgressLine(shots, 200);
}

// A batch log's progress lines, on a clock the test moves: one at most per
// interval, none before the first has passed, saying where the run is and
// how long it has taken and will take.
TEST(ProgressReporter, PrintsABatchLineOncePerIntervalOnTheGivenClock) {
  double now = 100;
  std::vector<std::string> lines;
  ProgressReporter single(ProgressReporter::Mode::lines, 5, [&](const std::string& line) { lines.push_back(line); },
                          [&] { return now; });
  const struct {
    double at;        // the clock at a step
    std::size_t lines;  // lines printed by then
  } steps[] = {{100, 0}, {104.9, 0}, {105, 1}, {106, 1}, {109.9, 1}, {110.5, 2}, {200, 3}};
  RunProgress p;
  p.stepped = true;
  p.z = 0.125;
  p.length = 0.5;
  p.fraction = 0.25;
  p.step = 2e-4;
  p.rejected = 1;
  for (const auto& step : steps) {
    now = step.at;
    ++p.steps;
    p.elapsedSeconds = now - 100;
    p.remainingSeconds = 3 * p.elapsedSeconds;
    single.Report(p);
    EXPECT_EQ(lines.size(), step.lines) << step.at;
  }
  EXPECT_EQ(lines[0], "z = 0.125 m of 0.5 m (25 %), 3 steps, 1 rejected, step 0.0002 m, 0:05 elapsed, 0:15 left");
  EXPECT_EQ(lines[2], "z = 0.125 m of 0.5 m (25 %), 7 steps, 1 rejected, step 0.0002 m, 1:40 elapsed, 5:00 left");

  // An ensemble's line keeps the shots done first, and the times of the whole.
  p.shots = 8;
  p.shotsDone = 3;
  p.shot = 5;
  p.z = 1;
  p.length = 2;
  p.steps = 40;
  p.rejected = 0;
  p.step = 0.01;
  p.fraction = 0.4375;
  p.elapsedSeconds = 7;
  p.remainingSeconds = 9;
  EXPECT_EQ(BatchProgressLine(p), "3 of 8 shots done; shot 5 at z = 1 m of 2 m, 40 steps, 0 rejected, step 0.01 m, "
                                  "44 % in all, 0:07 elapsed, 0:09 left");
  // The program's own engine reports its traces: their distance stands for the steps'.
  RunProgress traces = Traces(3, 5, 2, 4);
  traces.length = 2;
  traces.stage = "error estimate";
  EXPECT_EQ(BatchProgressLine(traces), "z = 1 m of 2 m (50 %), 3 of 5 traces, 0:02 elapsed, 0:04 left (error estimate)");
}
