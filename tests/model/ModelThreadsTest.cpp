// The model's integrator shares its transforms and per-sample loops among a
// worker pool: every trace, and the step history the error control chose,
// must be the same bits at any thread count.
#include <gtest/gtest.h>

#include <cstring>

#include "ModelTestSupport.h"
#include "engine/WorkerPool.h"
#include "model/InteractionPicture.h"

namespace {

bool SameBits(const std::vector<Complex>& a, const std::vector<Complex>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Complex)) == 0;
}

// A soliton of 4096 samples (or as many as given) with self-steepening and
// the given Raman model, short enough to take a few dozen adaptive steps.
RunDescription SolitonWithRaman(RamanModel raman, int samples = 4096) {
  RunDescription run = FundamentalSoliton(0.05, 0.5, samples, 5);
  run.raman.model = raman;
  run.raman.fraction = 0.18;
  run.shockAtCarrier = true;
  run.shockTime = run.pulse.wavelength / (2 * kPi * kSpeedOfLightNmPerPs);  // 1 / w0
  run.output.traces = 4;
  run.method.tolerance = 1e-7;
  return run;
}

TEST(ModelThreads, EveryTraceIsTheSameBitsAtAnyThreadCount) {
  // The third case adds a saturable gain, whose energy is summed anew in
  // every evaluation of the nonlinear part; the last takes the fifth-order pair.
  struct Case {
    RamanModel raman;
    bool saturable;
    Integrator integrator;
  };
  for (const auto& [raman, saturable, integrator] :
       {Case{RamanModel::blowWood, false, Integrator::adaptive}, Case{RamanModel::linear, false, Integrator::adaptive},
        Case{RamanModel::blowWood, true, Integrator::adaptive},
        Case{RamanModel::blowWood, true, Integrator::adaptive5}}) {
    RunDescription run = SolitonWithRaman(raman);
    run.method.integrator = integrator;
    if (saturable) {
      run.fibre.gain = 5;                // 1/m
      run.fibre.saturationEnergy = 50;   // pJ; the soliton has 80
    }
    ModelRunOptions single;
    single.threads = 1;
    const ModelResults reference = RunModel(run, single);
    ASSERT_TRUE(reference.failure.empty()) << reference.failure;
    ASSERT_EQ(reference.fields.size(), 4u);
    EXPECT_GT(reference.stats.steps, 3);  // the error control had choices to make
    for (const unsigned threads : {2u, 3u, 5u}) {
      SCOPED_TRACE(testing::Message() << "Raman model " << static_cast<int>(raman)
                                      << (saturable ? ", saturable gain, " : ", ") << threads << " threads"
                                      << (integrator == Integrator::adaptive5 ? ", adaptive5" : ""));
      ModelRunOptions options;
      options.threads = threads;
      const ModelResults shared = RunModel(run, options);
      ASSERT_TRUE(shared.failure.empty()) << shared.failure;
      EXPECT_EQ(shared.stats.steps, reference.stats.steps);
      EXPECT_EQ(shared.stats.rejected, reference.stats.rejected);
      ASSERT_EQ(shared.fields.size(), reference.fields.size());
      for (std::size_t t = 0; t < reference.fields.size(); ++t) {
        EXPECT_TRUE(SameBits(shared.fields[t], reference.fields[t])) << "trace " << t;
        EXPECT_TRUE(SameBits(shared.spectra[t], reference.spectra[t])) << "trace " << t;
      }
    }
  }
}

// The adaptive steps keep to a ladder of sizes, so a last-bit change of the
// local error seldom changes a run; the error itself must not change either.
// From 16384 samples the transforms share their passes, and the stages' sums
// riding on their stores are made on several threads at once.
TEST(ModelThreads, TheLocalErrorIsTheSameBitsAtAnyThreadCount) {
  for (const int samples : {4096, 16384}) {
    SCOPED_TRACE(testing::Message() << samples << " samples");
    const RunDescription run = SolitonWithRaman(RamanModel::blowWood, samples);
    FibreModel model;
    ASSERT_FALSE(BuildFibreModel(run, model));
    const std::vector<Complex> input = InputPulse(run, model);
    const auto errors = [&](WorkerPool* pool, EmbeddedPair pair) {
      InteractionPicture picture(model, input, pool, pair);
      std::vector<double> tried;
      for (const double h : {1e-3, 2e-3, 5e-4}) {
        tried.push_back(picture.TryStep(h));
        picture.Accept();
      }
      return std::make_pair(tried, picture.Spectrum());
    };
    for (const EmbeddedPair pair : {EmbeddedPair::erk43, EmbeddedPair::dormandPrince54}) {
      const auto reference = errors(nullptr, pair);
      for (const unsigned threads : {2u, 3u, 5u}) {
        WorkerPool pool(threads);
        const auto shared = errors(&pool, pair);
        EXPECT_EQ(std::memcmp(shared.first.data(), reference.first.data(), 3 * sizeof(double)), 0) << threads;
        EXPECT_TRUE(SameBits(shared.second, reference.second)) << threads;
      }
    }
  }
}

}  // namespace
