// The runner's parts that need no process: the command line, the text a
// terminal is given, the progress line.
#include <gtest/gtest.h>

#include "cli/CommandLine.h"
#include "cli/ConsoleReporter.h"
#include "cli/TerminalText.h"

TEST(CommandLine, TakesTheUsualSpellingsAndRefusesWhatItCannotRead) {
  const std::vector<OptionSpec> options = {
      {"o", "output", "OUT", ""}, {"q", "quiet", "", ""}, {"", "plot", "SPEC", ""}};
  const struct {
    std::vector<std::string> arguments;
    std::string output;  // the last -o value, "" when none
    std::vector<std::string> positional;
    std::string error;  // part of the error text, "" for none
  } cases[] = {
      {{"-o", "a.txt"}, "a.txt", {}, ""},
      {{"-oa.txt"}, "a.txt", {}, ""},
      {{"--output=a=b.txt"}, "a=b.txt", {}, ""},
      {{"-output", "a.txt", "in.zov"}, "a.txt", {"in.zov"}, ""},
      {{"-o", "-"}, "-", {}, ""},
      {{"-", "--", "-o", "x"}, "", {"-", "-o", "x"}, ""},
      {{"in\xff.zov", "-o", "out\xfe.txt"}, "out\xfe.txt", {"in\xff.zov"}, ""},  // bytes, not text
      {{"--frobnicate"}, "", {}, "unknown option \"--frobnicate\""},
      {{"-x"}, "", {}, "unknown option \"-x\""},
      {{"-o"}, "", {}, "-o needs a value: OUT"},
      {{"--quiet=yes"}, "", {}, "--quiet takes no value"},
      {{"-qx"}, "", {}, "unknown option \"-qx\""},
  };
  for (const auto& c : cases) {
    ParsedCommandLine parsed;
    const auto error = ParseCommandLine(c.arguments, options, parsed);
    const std::string shown = c.arguments.front();
    if (c.error.empty()) {
      ASSERT_FALSE(error) << shown << ": " << *error;
      EXPECT_EQ(parsed.Value("output"), c.output) << shown;
      EXPECT_EQ(parsed.positional, c.positional) << shown;
    } else {
      ASSERT_TRUE(error) << shown;
      EXPECT_NE(error->find(c.error), std::string::npos) << *error;
    }
  }
  ParsedCommandLine repeated;
  ASSERT_FALSE(ParseCommandLine({"--plot", "a", "-plot=b", "-q", "-q"}, options, repeated));
  EXPECT_EQ(repeated.Values("plot"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(repeated.Count("quiet"), 2u);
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

TEST(ProgressLine, FitsTheTerminalAndEstimatesTheRemainingTime) {
  for (const int columns : {8, 20, 45, 60, 80, 200}) {
    const std::string line = ProgressLine(26, 51, 10.0, columns, " (error estimate, twice the steps)");
    EXPECT_LE(line.size(), static_cast<size_t>(columns - 1)) << columns;
    EXPECT_EQ(line.find('\n'), std::string::npos);
  }
  // Trace 0 is free: 25 traces after it took 10 s, 25 remain.
  const std::string wide = ProgressLine(26, 51, 10.0, 200, "");
  EXPECT_NE(wide.find("26/51 traces  0:10 elapsed, 0:10 left"), std::string::npos) << wide;
  EXPECT_NE(wide.find("[" + std::string(20, '#') + std::string(20, '.') + "]"), std::string::npos) << wide;
  // Too narrow for a bar: the counts and times stay.
  EXPECT_EQ(ProgressLine(26, 51, 10.0, 45, "").find('['), std::string::npos);
  EXPECT_NE(ProgressLine(1, 51, 0.0, 80, "").find("--:-- left"), std::string::npos);
  EXPECT_NE(ProgressLine(3, 51, 7300.0, 120, "").find("2:01:40 elapsed"), std::string::npos);
}
