// The one traces type: a copy of traces that hold their fields points at
// its own blocks (the original may go), and the store filled from traces has
// the intensities as the run formed them, from fields or kept intensities.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/RunTraces.h"
#include "engine/SimulationResults.h"

namespace {

RunTraces HeldTraces() {
  RunTraces traces;
  traces.samples = 2;
  traces.time = {-0.5, 0.5};
  traces.omega = {-1.0, 0.0};
  traces.distances = {0.0, 1.0};
  traces.OwnFields({Complex(3, 4), Complex(1, 0), Complex(0, 2), Complex(6, 8)},
                   {Complex(1, 1), Complex(0, 0), Complex(2, 0), Complex(0, 3)});
  return traces;
}

}  // namespace

TEST(RunTraces, ACopyHoldsItsOwnRowsAndTheStoreHasTheirIntensities) {
  auto original = std::make_unique<RunTraces>(HeldTraces());
  const RunTraces copy = *original;
  ASSERT_TRUE(copy.HasFields());
  EXPECT_EQ(copy.fields[1], copy.fieldBlock.data() + 2);
  original.reset();
  EXPECT_EQ(copy.fields[1][1].im, 8.0);
  for (const IntensityForm form : {IntensityForm::sumOfSquares, IntensityForm::squaredMagnitude}) {
    RunTraces traces = copy;
    traces.intensityForm = form;
    ResultsStore store;
    ASSERT_TRUE(StoreOfTraces(traces, store));
    EXPECT_EQ(store.traceCount, 2);
    EXPECT_EQ(store.traceDistances[1], 1.0);
    EXPECT_DOUBLE_EQ(store.timeTraces[0][0], 25.0);
    EXPECT_DOUBLE_EQ(store.spectrumTraces[1][1], 9.0);
  }
  // Intensities kept without fields go to the store as they are.
  RunTraces kept;
  kept.samples = 2;
  kept.time = {-0.5, 0.5};
  kept.omega = {-1.0, 0.0};
  kept.distances = {0.0};
  kept.OwnIntensities({1.5, 2.5}, {3.5, 4.5});
  ResultsStore store;
  ASSERT_TRUE(StoreOfTraces(kept, store));
  EXPECT_EQ(store.spectrumTraces[0][1], 4.5);
  EXPECT_FALSE(StoreOfTraces(RunTraces{}, store));
}
