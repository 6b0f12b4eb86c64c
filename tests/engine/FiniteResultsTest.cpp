// The pass over the store that finds where a run's field stopped being finite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/FiniteResults.h"
#include "engine/SimulationResults.h"

TEST(FiniteResults, NamesTheFirstTraceHoldingAnInfinityOrNaNInEitherDomain) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    int trace;
    bool spectrum;
    double value;
    int expected;
  } cases[] = {
      {-1, false, 0.0, -1},  // all finite
      {3, false, nan, 3},    {2, true, inf, 2},  {0, true, -inf, 0},
      {4, false, std::numeric_limits<double>::max(), -1},  // large is finite
  };
  for (const auto& c : cases) {
    ResultsStore store;
    ASSERT_TRUE(store.Replace(8, 5, nullptr));
    if (c.trace >= 0) (c.spectrum ? store.spectrumTraces : store.timeTraces)[c.trace][5] = c.value;
    // A later trace that is not finite either does not hide the first.
    if (c.expected >= 0) store.timeTraces[4][0] = nan;
    EXPECT_EQ(FirstNonFiniteTrace(store), c.expected) << c.trace << " " << c.value;
  }
  ResultsStore empty;
  EXPECT_EQ(FirstNonFiniteTrace(empty), -1);
  EXPECT_NE(NonFiniteFieldText(0.25).find("from z = 0.25 m on"), std::string::npos);
}
