// Shot noise and ensembles: one photon per mode, reproducible by its seed,
// and the first-order coherence of an ensemble.
#include <gtest/gtest.h>

#include <complex>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>

#include "model/Ensemble.h"
#include "tests/model/ModelTestSupport.h"

namespace {

RunDescription NoisyRun(std::uint64_t seed) {
  RunDescription run = FundamentalSoliton(0.1, 0.5, 1024, 4.0);
  run.noise.shotNoise = true;
  run.noise.seed = seed;
  run.output.traces = 2;
  run.method.tolerance = 1e-6;
  return run;
}

bool SameBits(const std::vector<Complex>& a, const std::vector<Complex>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Complex)) == 0;
}

TEST(ShotNoise, HoldsOnePhotonPerModeOnAverage) {
  RunDescription run = NoisyRun(7);
  run.pulse.peakPower = 0;  // the noise alone
  const ModelResults r = RunModel(run);
  // The spectrum the run records is dT times the transform; PhotonsPerMode
  // takes the plain transform.
  std::vector<Complex> transform = r.spectra[0];
  for (Complex& c : transform) c = c * (1 / r.model.dT);
  const std::vector<double> counts = PhotonsPerMode(r.model, transform);
  double mean = 0, square = 0;
  for (const double n : counts) {
    mean += n;
    square += n * n;
  }
  mean /= static_cast<double>(counts.size());
  const double spread = std::sqrt(square / static_cast<double>(counts.size()) - mean * mean);
  const double standardError = spread / std::sqrt(static_cast<double>(counts.size()));
  EXPECT_NEAR(mean, 1.0, std::max(3 * standardError, 1e-9));
}

TEST(ShotNoise, TheSameSeedGivesTheSameBitsAndAnotherSeedOthers) {
  const ModelResults a = RunModel(NoisyRun(42)), b = RunModel(NoisyRun(42)), c = RunModel(NoisyRun(43));
  EXPECT_TRUE(SameBits(a.fields.back(), b.fields.back()));
  EXPECT_FALSE(SameBits(a.fields.back(), c.fields.back()));
  // Another shot of the same run has other noise as well.
  ModelRunOptions secondShot;
  secondShot.shot = 1;
  EXPECT_FALSE(SameBits(a.fields.back(), RunModel(NoisyRun(42), secondShot).fields.back()));
}

// The shots' output spectra as they join the ensemble's sums, in shot order.
struct EnsembleSeen {
  EnsembleResults results;
  std::vector<std::vector<Complex>> spectra;
  std::vector<int> order;
};
EnsembleSeen WatchedEnsemble(const RunDescription& run, unsigned threads, unsigned shotsInFlight = 0) {
  EnsembleSeen seen;
  EnsembleWatch watch;
  watch.shotsInFlight = shotsInFlight;
  watch.shotSpectrum = [&](int shot, const std::vector<Complex>& spectrum) {
    seen.order.push_back(shot);
    seen.spectra.push_back(spectrum);
  };
  seen.results = RunEnsemble(run, threads, nullptr, nullptr, watch);
  return seen;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(Ensemble, GivesTheSameBitsOnAnyNumberOfThreadsAndShotsInFlight) {
  RunDescription run = NoisyRun(5);
  run.noise.shots = 4;
  const EnsembleSeen one = WatchedEnsemble(run, 1), three = WatchedEnsemble(run, 3);
  ASSERT_EQ(one.spectra.size(), 4u);
  EXPECT_EQ(one.order, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(three.order, one.order);
  for (std::size_t s = 0; s < 4; ++s) EXPECT_TRUE(SameBits(one.spectra[s], three.spectra[s]));
  EXPECT_TRUE(SameBits(one.results.coherence.g12, three.results.coherence.g12));
  // Eight threads for four shots: two shots' worth of threads each.
  const EnsembleSeen eight = WatchedEnsemble(run, 8);
  for (std::size_t s = 0; s < 4; ++s) EXPECT_TRUE(SameBits(one.spectra[s], eight.spectra[s]));
  // The sums are those of the shots' spectra in shot order, whatever order they finished in.
  EXPECT_TRUE(SameBits(ComputeCoherence(one.spectra).g12, one.results.coherence.g12));
  EXPECT_TRUE(SameBits(ComputeCoherence(one.spectra).meanSpectrum, eight.results.coherence.meanSpectrum));
  // A soliton's spectrum is far above one photon per mode: fully coherent
  // where it has its light.
  EXPECT_GT(one.results.coherence.SpectralAverage(), 0.999);

  // Many more shots than in flight: the spectra held wait in a ring bounded
  // by the shots in flight, not by the shots, and the bits stay.
  RunDescription many = NoisyRun(9);
  many.samples = 256;
  many.noise.shots = 23;
  const EnsembleSeen alone = WatchedEnsemble(many, 1);
  EXPECT_LE(alone.results.mostSpectraHeld, 1u);
  for (const auto& [threads, inFlight] : {std::pair{4u, 2u}, std::pair{5u, 0u}, std::pair{3u, 3u}}) {
    const EnsembleSeen seen = WatchedEnsemble(many, threads, inFlight);
    ASSERT_TRUE(seen.results.failure.empty()) << seen.results.failure;
    EXPECT_LE(seen.results.mostSpectraHeld, EnsembleSpectraHeld(std::min(threads, inFlight ? inFlight : threads)));
    EXPECT_TRUE(SameBits(seen.results.coherence.g12, alone.results.coherence.g12)) << threads << " " << inFlight;
    EXPECT_TRUE(SameBits(seen.results.coherence.meanSpectrum, alone.results.coherence.meanSpectrum));
    EXPECT_EQ(seen.results.stats.steps, alone.results.stats.steps);
  }
}

// Under a process limit that refuses every further thread (in a child, as a
// user with no other processes) the shots run on the calling thread alone.
TEST(Ensemble, ARefusedThreadLeavesTheShotsToTheThreadsRunning) {
  RunDescription run = NoisyRun(5);
  run.noise.shots = 4;
  const EnsembleSeen one = WatchedEnsemble(run, 1);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    int code = 6;
    try {
      const rlimit limit{1, 1};
      if ((geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) || setrlimit(RLIMIT_NPROC, &limit) != 0) {
        code = 5;
      } else {
        const EnsembleSeen limited = WatchedEnsemble(run, 4);
        code = limited.spectra.size() == 4 ? 0 : 1;
        for (std::size_t s = 0; s < 4 && code == 0; ++s) code = SameBits(one.spectra[s], limited.spectra[s]) ? code : 1;
      }
    } catch (...) {
    }
    _exit(code);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1 other bits, 5 no limit set, 6 an exception";
}

TEST(Coherence, IsOneForEqualShotsAndFallsForRandomPhases) {
  const std::vector<Complex> shot = {Complex(1, 0), Complex(0, 2), Complex(0, 0)};
  const Coherence equal = ComputeCoherence({shot, shot, shot});
  EXPECT_NEAR(equal.g12[0], 1.0, 1e-15);
  EXPECT_NEAR(equal.g12[1], 1.0, 1e-15);
  EXPECT_EQ(equal.g12[2], 0.0);  // no light, no coherence
  EXPECT_NEAR(equal.SpectralAverage(), 1.0, 1e-15);
  // Four shots a quarter turn apart: the six pairs S_i* S_j sum to -2 + 2i,
  // so |g12| = sqrt(8) / 6 of the mean intensity 1.
  const Coherence turned = ComputeCoherence(
      {{Complex(1, 0)}, {Complex(0, 1)}, {Complex(-1, 0)}, {Complex(0, -1)}});
  EXPECT_NEAR(turned.g12[0], std::sqrt(8.0) / 6, 1e-15);
}


// The one-pass sum against the sum over every pair i < j, for shots of
// random amplitude and phase, some samples dark in some shots.
TEST(Coherence, TheOnePassSumIsThePairwiseSumToRounding) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  const std::size_t shots = 40, samples = 33;
  std::vector<std::vector<Complex>> spectra(shots, std::vector<Complex>(samples));
  for (std::size_t i = 0; i < shots; ++i)
    for (std::size_t k = 0; k < samples; ++k)
      spectra[i][k] = k % 5 == i % 5 ? Complex() : Complex(uniform(random) + 0.3, uniform(random));
  const Coherence fast = ComputeCoherence(spectra);
  for (std::size_t k = 0; k < samples; ++k) {
    std::complex<double> cross = 0;
    double power = 0;
    for (std::size_t i = 0; i < shots; ++i) {
      power += std::norm(std::complex<double>(spectra[i][k].re, spectra[i][k].im));
      for (std::size_t j = i + 1; j < shots; ++j)
        cross += std::conj(std::complex<double>(spectra[i][k].re, spectra[i][k].im)) *
                 std::complex<double>(spectra[j][k].re, spectra[j][k].im);
    }
    const double mean = power / shots;
    const double g12 = std::abs(cross) / (shots * (shots - 1) / 2.0) / mean;
    EXPECT_NEAR(fast.g12[k], g12, 1e-13 * g12 + 1e-15) << k;
    EXPECT_NEAR(fast.meanSpectrum[k], mean, 1e-14 * mean) << k;
  }
  // A set stop flag ends the sum with no result.
  const std::atomic<bool> stop{true};
  EXPECT_TRUE(ComputeCoherence(spectra, &stop).g12.empty());
}

}  // namespace

namespace {

// Ten shots of the benchmark (its grid, fibre and 10 kW pulse) through the
// first 3 cm, past the fission of both pulses (near 0.8 cm for 50 fs, soliton
// order 8.7; near 2.3 cm for 150 fs, order 26): the longer pulse of higher
// order breaks up from noise-seeded modulation instability and loses its
// coherence, the short one keeps it. The integrator's own error is the same
// in every shot and leaves the coherence alone: 1e-4 gives the values of 1e-6
// to the third digit at half the steps.
double BenchmarkCoherence(double fwhmFs) {
  RunDescription run = Benchmark();
  run.pulse.t0 = fwhmFs * 1e-3 / (2 * std::acosh(std::sqrt(2.0)));
  run.fibre.length = 0.03;
  run.output.traces = 2;
  run.method.tolerance = 1e-4;
  run.noise.shotNoise = true;
  run.noise.seed = 1;
  run.noise.shots = 10;
  const EnsembleResults ensemble = RunEnsemble(run, 2, nullptr);
  EXPECT_TRUE(ensemble.failure.empty()) << ensemble.failure;
  return ensemble.coherence.SpectralAverage();
}

TEST(Ensemble, BenchmarkStaysCoherentFor50FsAndLosesCoherenceFor150Fs) {
  const double shortPulse = BenchmarkCoherence(50), longPulse = BenchmarkCoherence(150);
  EXPECT_GT(shortPulse, 0.99);
  EXPECT_LT(longPulse, 0.6);
}

}  // namespace
