// The truer run of an error estimate: a tenth of the tolerance or twice the
// steps, the order the step doubling assumes, and the refusal where no truer
// run can be made.
#include <gtest/gtest.h>

#include "run/ErrorEstimate.h"

TEST(TruerRun, OfTheGeneralModelATenthOfTheToleranceOrTwiceTheSteps) {
  struct Case {
    Integrator integrator;
    double tolerance;
    int steps;
    TruerRunRefusal refusal;
    double truerTolerance;
    int truerSteps;
    bool adaptive;
  };
  // The tenth is floored at kSmallestTolerance, which is where 1e-13 ends; a run already at the
  // floor has nothing truer and is refused. Fixed steps are doubled instead, and 60 million would
  // become 120 million, past the limit.
  const Case cases[] = {
      {Integrator::adaptive, 1e-6, 0, TruerRunRefusal::none, 1e-7, 0, true},
      {Integrator::adaptive, 1e-13, 0, TruerRunRefusal::none, kSmallestTolerance, 0, true},
      {Integrator::adaptive, kSmallestTolerance, 0, TruerRunRefusal::smallestTolerance, 0, 0, true},
      {Integrator::rk4ip, 1e-6, 1000, TruerRunRefusal::none, 0, 2000, false},
      {Integrator::rk4ip, 1e-6, 60000000, TruerRunRefusal::tooManySteps, 0, 0, false},
  };
  for (const Case& c : cases) {
    RunDescription run;
    run.method.integrator = c.integrator;
    run.method.tolerance = c.tolerance;
    run.method.steps = c.steps;
    RunDescription finer;
    TruerRunDescription truer;
    EXPECT_EQ(TruerModelRun(run, finer, truer), c.refusal) << c.tolerance << " " << c.steps;
    // Checked before the refusals are skipped: a refused adaptive run must still be described as
    // adaptive.
    EXPECT_EQ(truer.adaptive, c.adaptive);
    // The zeros that refused rows carry for tolerance and steps are fillers and are not compared.
    if (c.refusal != TruerRunRefusal::none) continue;
    if (c.adaptive) {
      EXPECT_DOUBLE_EQ(finer.method.tolerance, c.truerTolerance);
      EXPECT_DOUBLE_EQ(truer.truerTolerance, c.truerTolerance);
    } else {
      EXPECT_EQ(finer.method.steps, c.truerSteps);
      // At order 4, halving the step divides the error by about 2^4 = 16.
      EXPECT_EQ(truer.order, 4);
    }
  }
}

// The engine has fixed steps in both methods, so the truer case doubles 500 to 1000 either way.
// Only the order differs: the error shrinks about 16 times with rk4ip and about 2 times without
// it.
TEST(TruerRun, OfTheEngineTwiceTheStepsAtTheMethodsOrder) {
  for (const bool rk4ip : {false, true}) {
    EngineCase engineCase;
    engineCase.rk4ip = rk4ip;
    engineCase.steps = 500;
    EngineCase doubled;
    TruerRunDescription truer;
    ASSERT_EQ(TruerEngineCase(engineCase, doubled, truer), TruerRunRefusal::none);
    EXPECT_EQ(doubled.steps, 1000);
    EXPECT_FALSE(truer.adaptive);
    EXPECT_EQ(truer.order, rk4ip ? 4 : 1);
  }
  EngineCase huge;
  huge.steps = 60000000;
  EngineCase doubled;
  TruerRunDescription truer;
  EXPECT_EQ(TruerEngineCase(huge, doubled, truer), TruerRunRefusal::tooManySteps);
}
