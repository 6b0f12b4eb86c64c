// The run layer's progress: the part of a run done and the time left, on a
// clock the test moves, for a single run and an ensemble alike.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/ModelRun.h"
#include "run/RunProgress.h"

namespace {

TEST(RunProgress, TheTimeLeftFollowsThePartDone) {
  double now = 50;
  std::vector<RunProgress> seen;
  RunProgressTracker single("", 1, 11, 2.0, [&](const RunProgress& p) { seen.push_back(p); }, [&] { return now; });
  single.TracesDone(1);  // trace 0 costs nothing: no estimate yet
  EXPECT_EQ(seen.back().fraction, 0);
  EXPECT_TRUE(std::isnan(seen.back().remainingSeconds));
  now = 54;
  IntegrationStats stats;
  stats.steps = 30;
  stats.rejected = 2;
  single.Step(0, 0.5, stats, 0.01);  // a quarter of the fibre in 4 s: 12 s left
  EXPECT_DOUBLE_EQ(seen.back().fraction, 0.25);
  EXPECT_DOUBLE_EQ(seen.back().elapsedSeconds, 4);
  EXPECT_DOUBLE_EQ(seen.back().remainingSeconds, 12);
  EXPECT_EQ(seen.back().steps, 30);
  EXPECT_EQ(seen.back().rejected, 2);
  single.TracesDone(6);  // half the traces after the first
  EXPECT_DOUBLE_EQ(seen.back().fraction, 0.5);
  EXPECT_DOUBLE_EQ(seen.back().remainingSeconds, 4);
  // Asked between reports, the state is the last one's, its times as of now.
  now = 58;
  const RunProgress asked = single.Current();
  EXPECT_DOUBLE_EQ(asked.fraction, 0.5);
  EXPECT_DOUBLE_EQ(asked.elapsedSeconds, 8);
  EXPECT_DOUBLE_EQ(asked.remainingSeconds, 8);
  EXPECT_EQ(asked.steps, 30);
  single.Step(0, 2.0001, stats, 0.01);  // a last step's rounding past the end
  EXPECT_DOUBLE_EQ(seen.back().fraction, 1);
  EXPECT_DOUBLE_EQ(seen.back().remainingSeconds, 0);

  // An ensemble: the shots done and the distance of those in flight, over the shots.
  now = 54;
  RunProgressTracker shots("", 4, 11, 2.0, [&](const RunProgress& p) { seen.push_back(p); }, [&] { return now; });
  now = 60;
  shots.Step(0, 1.0, stats, 0.01);
  shots.Step(1, 0.5, stats, 0.01);
  EXPECT_DOUBLE_EQ(seen.back().fraction, (0.5 + 0.25) / 4);
  shots.Step(0, 2.0, stats, 0.01);  // shot 0 at the end
  shots.ShotsDone(1);
  EXPECT_DOUBLE_EQ(seen.back().fraction, (1 + 0.25) / 4);
  EXPECT_EQ(seen.back().shotsDone, 1);
  EXPECT_DOUBLE_EQ(seen.back().elapsedSeconds, 6);
  EXPECT_DOUBLE_EQ(seen.back().remainingSeconds, 6 * (1 - 1.25 / 4) / (1.25 / 4));
}

TEST(RunProgress, DurationsAreToldAsEveryFrontEndShowsThem) {
  EXPECT_EQ(DurationText(0), "0:00");
  EXPECT_EQ(DurationText(7.4), "0:07");
  EXPECT_EQ(DurationText(723), "12:03");
  EXPECT_EQ(DurationText(3723), "1:02:03");
  EXPECT_EQ(DurationText(1e9), "99:59:59");
  EXPECT_EQ(DurationText(std::nan("")), "--:--");  // no estimate yet
  EXPECT_EQ(DurationText(-1), "--:--");
}

}  // namespace
