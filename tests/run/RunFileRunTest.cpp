// A run file's run through the run layer's one entry point, as both front
// ends call it: the route it takes, the progress it reports (to the end, with
// its time left), the error estimate's truer run, and a stop.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "run/RunFileRun.h"
#include "tests/model/ModelTestSupport.h"

namespace {

struct Watched {
  std::mutex mutex;
  std::vector<RunProgress> progress;
  int integrated = 0, ensembles = 0, tracesReady = 0;
  bool scales = false;
  RunFileObserver Observer() {
    RunFileObserver observer;
    observer.scales = [this](const CarrierDispersion&) { scales = true; };
    observer.progress = [this](const RunProgress& p) {
      const std::lock_guard lock(mutex);
      progress.push_back(p);
    };
    observer.integrated = [this](const RunFileRun&) { ++integrated; };
    observer.ensembleEnded = [this](const RunFileRun&) { return ++ensembles > 0; };
    observer.tracesReady = [this](const RunFileRun&) { ++tracesReady; };
    return observer;
  }
};

TEST(RunFileRun, RunsEachRouteReportsItsProgressToTheEndAndEstimatesItsError) {
  // The general model: one run, with its error estimate.
  RunDescription run = FundamentalSoliton(0.1, 0.5, 256, 4);
  run.path = "soliton.toml";
  Watched one;
  RunFileChoices choices;
  choices.errorEstimate = true;
  RunFileRun ran;
  ASSERT_EQ(RunRunFile(run, choices, one.Observer(), ran), RunFileStatus::done) << ran.error;
  EXPECT_FALSE(ran.engineCase);
  EXPECT_TRUE(one.scales);
  EXPECT_EQ(one.integrated, 1);
  EXPECT_EQ(one.tracesReady, 1);
  EXPECT_EQ(ran.traces.TraceCount(), 11);
  EXPECT_EQ(ran.store.traceCount, 11);
  ASSERT_TRUE(ran.estimate);
  EXPECT_GT(ran.estimate->figures.time, 0);
  EXPECT_LT(ran.estimate->figures.time, 1e-3);
  EXPECT_TRUE(ran.record.errorEstimate);
  // The run's own stage ends at its whole length with nothing left, then the truer run's begins.
  ASSERT_FALSE(one.progress.empty());
  const auto stageEnd = [&](const std::string& stage) {
    RunProgress last;
    for (const RunProgress& p : one.progress)
      if (p.stage == stage) last = p;
    return last;
  };
  EXPECT_DOUBLE_EQ(stageEnd("").fraction, 1.0);
  EXPECT_EQ(stageEnd("").remainingSeconds, 0.0);
  EXPECT_EQ(stageEnd("").tracesDone, 11);
  EXPECT_DOUBLE_EQ(stageEnd("error estimate").fraction, 1.0);

  // The program's own model at fixed steps goes through the program's own engine.
  RunDescription own = run;
  own.method.integrator = Integrator::splitStep;
  own.method.steps = 200;
  Watched engine;
  RunFileChoices fields;
  fields.keepFields = true;  // as a results file asks
  RunFileRun engineRan;
  ASSERT_EQ(RunRunFile(own, fields, engine.Observer(), engineRan), RunFileStatus::done) << engineRan.error;
  ASSERT_TRUE(engineRan.engineCase);
  EXPECT_EQ(engineRan.engineSteps, 200);
  EXPECT_EQ(engineRan.store.traceCount, 11);
  EXPECT_EQ(engineRan.traces.TraceCount(), 11);
  ASSERT_FALSE(engine.progress.empty());
  EXPECT_FALSE(engine.progress.back().stepped);
  EXPECT_DOUBLE_EQ(engine.progress.back().fraction, 1.0);

  // An ensemble: its shots' progress as one part of the whole, its end observed once.
  RunDescription noisy = run;
  noisy.noise.shotNoise = true;
  noisy.noise.shots = 3;
  Watched shots;
  RunFileChoices two;
  two.threads = 2;
  RunFileRun ensemble;
  ASSERT_EQ(RunRunFile(noisy, two, shots.Observer(), ensemble), RunFileStatus::done) << ensemble.error;
  EXPECT_TRUE(ensemble.ensemble);
  EXPECT_EQ(shots.ensembles, 1);
  EXPECT_EQ(ensemble.coherence.g12.size(), 256u);
  EXPECT_EQ(shots.progress.back().shots, 3);
  EXPECT_EQ(shots.progress.back().shotsDone, 3);
  EXPECT_DOUBLE_EQ(shots.progress.back().fraction, 1.0);
  // One shot of it alone is no ensemble.
  RunFileChoices alone;
  alone.shot = 2;
  RunFileRun shot;
  ASSERT_EQ(RunRunFile(noisy, alone, {}, shot), RunFileStatus::done);
  EXPECT_FALSE(shot.ensemble);
}

TEST(RunFileRun, AStopEndsTheRunWithinOneStepAndAnObserverMayEndIt) {
  RunDescription run = FundamentalSoliton(0.1, 2, 256, 4);
  run.path = "soliton.toml";
  std::atomic<bool> stop{false};
  long stepsAfterStop = 0;
  RunFileObserver observer;
  observer.progress = [&](const RunProgress& p) {
    if (!p.stepped) return;
    if (stop.load()) ++stepsAfterStop;
    if (p.steps == 3) stop = true;
  };
  RunFileChoices choices;
  choices.threads = 1;
  choices.stop = &stop;
  RunFileRun ran;
  EXPECT_EQ(RunRunFile(run, choices, observer, ran), RunFileStatus::stopped);
  EXPECT_EQ(stepsAfterStop, 0);

  // An ensemble whose end an observer refuses (its coherence could not be written) goes no further.
  run.noise.shotNoise = true;
  run.noise.shots = 2;
  run.fibre.length /= 4;
  RunFileObserver refusing;
  bool tracesReady = false;
  refusing.ensembleEnded = [](const RunFileRun&) { return false; };
  refusing.tracesReady = [&](const RunFileRun&) { tracesReady = true; };
  RunFileRun refused;
  EXPECT_EQ(RunRunFile(run, {}, refusing, refused), RunFileStatus::stopped);
  EXPECT_FALSE(tracesReady);
}

}  // namespace
