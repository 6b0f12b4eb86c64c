// The Raman convolution by real transforms of N/2 against the same
// convolution by complex transforms of N, on the intensity of the
// benchmark's pulse under shot noise (every frequency of the grid lit).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/FFTPlan.h"
#include "engine/WorkerPool.h"
#include "model/RealConvolution.h"
#include "tests/model/ModelTestSupport.h"

namespace {

// Two algorithms can agree only to rounding, so the real and complex ways are compared within a
// tolerance, while the real way on more threads must repeat its own serial result bit for bit.
// Each discretisation builds its own model and input.
TEST(RealConvolution, AgreesWithTheComplexTransformsToRoundingAtAnyThreadCount) {
  for (const RamanDiscretisation discretisation : {RamanDiscretisation::analytic, RamanDiscretisation::sampled}) {
    SCOPED_TRACE(discretisation == RamanDiscretisation::analytic ? "analytic response" : "sampled response");
    RunDescription run = Benchmark();
    run.raman.discretisation = discretisation;
    FibreModel model;
    ASSERT_FALSE(BuildFibreModel(run, model));
    std::vector<Complex> field = InputPulse(run, model);
    AddShotNoise(model, 7, field);
    const std::size_t n = field.size();
    std::vector<double> intensity(n);
    for (std::size_t i = 0; i < n; ++i) intensity[i] = Power(field[i]);

    // The complex way: F^-1[H F[|A|^2]], its real part.
    FFTPlan::Made plan = FFTPlan::Make(static_cast<unsigned>(n), nullptr);
    ASSERT_TRUE(plan);
    std::vector<Complex> spectrum(n);
    // The transforms run in place, with the same array as input and output, and take 2n doubles of
    // scratch beside it.
    std::vector<double> work(2 * n);
    for (std::size_t i = 0; i < n; ++i) spectrum[i] = Complex(intensity[i], 0.0);
    plan.plan->Forward(spectrum.data(), spectrum.data(), work.data());
    for (std::size_t k = 0; k < n; ++k) {
      const Complex s = spectrum[k], h = model.ramanTransform[k];
      spectrum[k] = Complex(s.re * h.re - s.im * h.im, s.re * h.im + s.im * h.re);
    }
    // No factor 1/n follows, so both ways must share one scaling to agree.
    plan.plan->Inverse(spectrum.data(), spectrum.data(), work.data());

    const auto convolve = [&](WorkerPool* pool) {
      // A new convolution for each call, so nothing carries over from a run with another pool.
      RealConvolution convolution(n, model.ramanTransform);
      for (std::size_t i = 0; i < n; ++i) convolution.SetInput(i, intensity[i]);
      std::vector<double> out(n, NAN);
      // Results are fetched range by range from within Convolve; each call writes just the
      // elements from begin up to, but without, end.
      auto take = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) out[i] = convolution.Output(i);
      };
      convolution.Convolve(pool, take);
      return out;
    };
    const std::vector<double> real = convolve(nullptr);
    double peak = 0, largest = 0;
    for (std::size_t i = 0; i < n; ++i) {
      peak = std::max(peak, std::fabs(spectrum[i].re));
      largest = std::max(largest, std::fabs(real[i] - spectrum[i].re));
    }
    // With a peak of 0 the bound below would be 0 <= 0 and would compare nothing.
    EXPECT_GT(peak, 0);
    // The bound is relative to the peak, not to each sample: a transform spreads its rounding over
    // the whole window, so samples near zero carry errors of the peak's scale.
    EXPECT_LE(largest, 1e-13 * peak);
    for (const unsigned threads : {2u, 5u}) {
      WorkerPool pool(threads);
      const std::vector<double> shared = convolve(&pool);
      EXPECT_EQ(std::memcmp(shared.data(), real.data(), n * sizeof(double)), 0) << threads << " threads";
    }
  }
}

}  // namespace
