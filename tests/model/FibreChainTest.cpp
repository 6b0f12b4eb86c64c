// Fibres one after another: a chain of two identical halves is the whole
// fibre, bit for bit, and a chain is its first fibre run alone with the
// second started from the first one's output field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model/ModelRun.h"
#include "model/RunFile.h"

namespace {

// An N = 1.5 sech of 100 fs at 1550 nm with Raman (the soliton splits and
// shifts, so little of the field is trivial), in `fibre`.
RunDescription ChainRun(const std::string& fibre, const std::string& method, int traces) {
  const std::string text =
      "[pulse]\nshape = \"sech\"\nt0_fs = 100\npeak_power_w = 450\nwavelength_nm = 1550\n"
      "[fibre]\n" + fibre + "\n[raman]\nmodel = \"blow-wood\"\n[nonlinearity]\nself_steepening = true\n"
      "[grid]\nsamples = 512\nwindow_ps = 8\n[output]\ntraces = " + std::to_string(traces) +
      "\n[method]\n" + method + "\n";
  const RunFileResult file = ReadRunText(text, "chain.toml", ".");
  EXPECT_TRUE(file.description) << file.error;
  return file.description ? *file.description : RunDescription{};
}

const char* kStandard = "length_m = 1\nbetas_psk_per_km = [-20, 0.1]\ngamma_per_w_km = 10";
const char* kNormal = "length_m = 0.5\nbetas_psk_per_km = [5]\ngamma_per_w_km = 20\nloss_db_per_km = 2000";

bool SameBits(const std::vector<Complex>& a, const std::vector<Complex>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Complex)) == 0;
}

double PeakRelativeDifference(const std::vector<Complex>& a, const std::vector<Complex>& b) {
  double peak = 0, largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    peak = std::max(peak, std::hypot(a[i].re, a[i].im));
    largest = std::max(largest, std::hypot(a[i].re - b[i].re, a[i].im - b[i].im));
  }
  return largest / peak;
}

TEST(FibreChain, TwoIdenticalHalvesGiveTheBitsOfTheWholeFibre) {
  // Dyadic lengths and steps: the steps and the traces of the halves fall on
  // the same distances as the whole fibre's, exactly.
  const RunDescription whole = ChainRun(kStandard, "integrator = \"rk4ip\"\nsteps = 64", 9);
  RunDescription half = ChainRun(kStandard, "integrator = \"rk4ip\"\nsteps = 32", 5);
  half.fibre.length = 0.5;
  std::vector<double> starts;
  const ModelResults one = RunModel(whole);
  const ModelResults chain = RunChain(half, {half.fibre, half.fibre}, {}, &starts);
  ASSERT_TRUE(one.failure.empty() && chain.failure.empty()) << one.failure << chain.failure;
  EXPECT_EQ(starts, (std::vector<double>{0, 0.5}));
  ASSERT_EQ(chain.fields.size(), one.fields.size());
  EXPECT_EQ(chain.distances, one.distances);
  for (std::size_t i = 0; i < one.fields.size(); ++i) {
    EXPECT_TRUE(SameBits(chain.fields[i], one.fields[i])) << "trace " << i;
    EXPECT_TRUE(SameBits(chain.spectra[i], one.spectra[i])) << "trace " << i;
  }
  EXPECT_EQ(chain.stats.steps, one.stats.steps);
}

TEST(FibreChain, IsItsFirstFibreThenTheSecondStartedFromTheFirstOutput) {
  const RunDescription first = ChainRun(kStandard, "tolerance = 1e-8", 4);
  const RunDescription second = ChainRun(kNormal, "tolerance = 1e-8", 4);
  std::vector<double> starts;
  const ModelResults chain = RunChain(first, {first.fibre, second.fibre}, {}, &starts);
  const ModelResults a = RunModel(first);
  ModelRunOptions fromA;
  fromA.startField = &a.fields.back();
  const ModelResults b = RunModel(second, fromA);
  ASSERT_TRUE(chain.failure.empty() && a.failure.empty() && b.failure.empty());
  EXPECT_EQ(starts, (std::vector<double>{0, 1}));
  // One boundary trace, not two; the second fibre's traces after the first's.
  ASSERT_EQ(chain.fields.size(), a.fields.size() + b.fields.size() - 1);
  EXPECT_EQ(chain.distances.back(), 1.5);
  for (std::size_t i = 0; i < a.fields.size(); ++i) EXPECT_TRUE(SameBits(chain.fields[i], a.fields[i]));
  // The chain goes on from the integrator's spectrum, the second run from
  // the saved field: they differ by the rounding of one transform and back.
  for (std::size_t i = 1; i < b.fields.size(); ++i) {
    EXPECT_LT(PeakRelativeDifference(chain.fields[a.fields.size() - 1 + i], b.fields[i]), 1e-10) << "trace " << i;
    EXPECT_DOUBLE_EQ(chain.distances[a.fields.size() - 1 + i], 1 + b.distances[i]);
  }
  // The second fibre's loss of 1 dB over 0.5 m shows in the energy it ends with.
  const double in = FieldEnergy(chain.model, a.fields.back()), out = FieldEnergy(chain.model, chain.fields.back());
  EXPECT_LT(out, in);
}

}  // namespace

TEST(FibreChain, HandsEachTraceToItsWatcherOnceAsItIsMade) {
  // The streamed traces are the kept ones, in order, the boundary once; with
  // only the output kept, only the output is handed on, unless the traces
  // are streamed: then every trace is, with the bits of a run that keeps
  // them all, while the run itself keeps the output alone and checks every
  // trace's light as that run does.
  RunDescription half = ChainRun(kStandard, "integrator = \"rk4ip\"\nsteps = 32", 5);
  half.fibre.length = 0.5;
  const ModelResults reference = RunChain(half, {half.fibre, half.fibre});
  ASSERT_TRUE(reference.failure.empty()) << reference.failure;
  enum class Mode { all, outputOnly, streamed };
  for (const Mode mode : {Mode::all, Mode::outputOnly, Mode::streamed}) {
    SCOPED_TRACE(static_cast<int>(mode));
    std::vector<int> indices;
    std::vector<double> distances;
    std::vector<std::vector<Complex>> fields, spectra;
    ModelRunOptions options;
    options.allTraces = mode == Mode::all;
    options.streamTraces = mode == Mode::streamed;
    options.traceMade = [&](int index, double z, const std::vector<Complex>& field,
                            const std::vector<Complex>& spectrum) {
      indices.push_back(index);
      distances.push_back(z);
      fields.push_back(field);
      spectra.push_back(spectrum);
    };
    const ModelResults chain = RunChain(half, {half.fibre, half.fibre}, options);
    ASSERT_TRUE(chain.failure.empty()) << chain.failure;
    const bool every = mode != Mode::outputOnly;
    EXPECT_EQ(indices, every ? (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}) : std::vector<int>{8});
    EXPECT_EQ(distances, every ? reference.distances : std::vector<double>{reference.distances.back()});
    EXPECT_EQ(chain.fields.size(), mode == Mode::all ? reference.fields.size() : 1u);
    const std::size_t first = every ? 0 : reference.fields.size() - 1;
    ASSERT_EQ(fields.size(), reference.fields.size() - first);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      EXPECT_TRUE(SameBits(fields[i], reference.fields[first + i])) << i;
      EXPECT_TRUE(SameBits(spectra[i], reference.spectra[first + i])) << i;
    }
    EXPECT_TRUE(SameBits(chain.fields.back(), reference.fields.back()));
    if (mode == Mode::streamed) {
      EXPECT_EQ(chain.model.warnings, reference.model.warnings);
      EXPECT_EQ(chain.model.edgeChecks.frequencyEdge, reference.model.edgeChecks.frequencyEdge);
      EXPECT_EQ(chain.model.edgeChecks.timeEdge, reference.model.edgeChecks.timeEdge);
    }
  }
}
