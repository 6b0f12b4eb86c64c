// zova-run --threads: the count's text, and the same table at any count.
#include <gtest/gtest.h>

#include "cli/ThreadsOption.h"
#include "tests/cli/ZovaRunSupport.h"

namespace {

// Both ends of the range, 1 and 64, are accepted, and the function returns a value only when it
// refuses.
TEST(ThreadsOption, TakesAWholeNumberFromOneToSixtyFour) {
  for (const auto& [text, expected] : {std::pair<const char*, unsigned>{"1", 1}, {"3", 3}, {"64", 64}}) {
    unsigned threads = 0;
    EXPECT_FALSE(ParseThreadCount(text, threads)) << text;
    EXPECT_EQ(threads, expected);
  }
  // 0 and 65 sit just outside the range, and "3 " shows that the whole text must be the number,
  // trailing space included.
  for (const char* text : {"", "0", "65", "-1", "2.5", "four", "3 ", "99999999999"}) {
    // 7 is a value that none of these texts spells, so a refusal that still wrote to the output
    // would be noticed.
    unsigned threads = 7;
    const auto error = ParseThreadCount(text, threads);
    ASSERT_TRUE(error) << text;
    EXPECT_NE(error->find("1 to 64"), std::string::npos) << *error;
    EXPECT_EQ(threads, 7u);
  }
}

TEST_F(ZovaRun, TheTableIsTheSameAtAnyThreadCount) {
  const std::vector<std::string> grid = {"--set", "samples=16384", "--set", "steps=20", "--set", "traces=3",
                                         "--set", "timescale=40",  "-o",    "table.txt"};
  std::vector<std::string> one = grid, three = grid;
  one.insert(one.end(), {"--threads", "1"});
  three.insert(three.end(), {"--threads", "3"});
  ASSERT_EQ(Run(one).exitCode, 0);
  // Both runs write the same table.txt, so the first table must be read before the second run
  // replaces it.
  const std::string single = ReadFile(m_folder / "table.txt");
  ASSERT_EQ(Run(three).exitCode, 0);
  EXPECT_EQ(ReadFile(m_folder / "table.txt"), single);
  const Outcome refused = Run({"--threads", "0"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("--threads \"0\""), std::string::npos) << refused.err;
}

}  // namespace
