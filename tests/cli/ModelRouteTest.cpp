// The program's model as a special case of the general one: a run file of
// beta2, beta3, loss, gamma, a linear T_R and s gives, with the fixed-step
// split step, the same bits as the parameter file of the same values; the
// adaptive integrator agrees with the engine's RK4IP to its tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "cli/RunValues.h"
#include "run/EngineRoute.h"
#include "run/EngineValues.h"
#include "engine/RunSimulation.h"
#include "model/ModelRun.h"
#include "model/RunFile.h"
#include "parameters/RunChecks.h"
#include "tests/support/UniqueFolder.h"

namespace fs = std::filesystem;

namespace {

// T0 1 ps, P0 0.5 W, window +-20 ps; beta2 -1 ps^2/m, beta3 0.1 ps^3/m,
// gamma 0.5 /(W m) (with the P0 above a soliton order of about 0.5), loss
// 1 dB/km, T_R 30 fs, s 2 fs (self-steepening and Raman on: the generalized
// step), 200 steps over 2 m, 11 traces.
const char* kRunFile = R"([pulse]
shape = "gaussian"
t0_fs = 1000
peak_power_w = 0.5
chirp = 0.5
wavelength_nm = 1550
[fibre]
length_m = 2
betas_psk_per_km = [-1000, 100]
loss_db_per_km = 1
gamma_per_w_km = 500
[raman]
model = "linear"
t_r_fs = 30
[nonlinearity]
shock_time_fs = 2
[grid]
samples = 512
window_ps = 40
[output]
traces = 11
[method]
integrator = "split-step"
steps = 200
)";

// The parameter file of the same values, in the window's units (ps, m, W),
// in its line order: samples, steps, traces, alpha, gamma, beta2, beta3,
// shape code, chirp, width, time scale, power, distance, raman, steepening,
// then the eight plot boxes.
std::string ParameterFileText() {
  const double alpha = 1 * std::log(10.0) / 10 / 1000;
  char alphaText[40];
  std::snprintf(alphaText, sizeof alphaText, "%.17g", alpha);
  return std::string("512\n200\n11\n") + alphaText +
         "\n0.5\n-1\n0.1\n2\n0.5\n1\n20\n0.5\n2\n0.03\n0.002\n0\n0\n1\n0\n0\n0\n0\n0\n";
}

bool SameStore(const ResultsStore& a, const ResultsStore& b) {
  if (a.sampleCount != b.sampleCount || a.traceCount != b.traceCount) return false;
  const std::size_t n = static_cast<std::size_t>(a.sampleCount) * sizeof(double);
  bool same = std::memcmp(a.timeAxis, b.timeAxis, n) == 0 && std::memcmp(a.frequencyAxis, b.frequencyAxis, n) == 0;
  for (int t = 0; t < a.traceCount; ++t)
    same = same && a.traceDistances[t] == b.traceDistances[t] && std::memcmp(a.timeTraces[t], b.timeTraces[t], n) == 0 &&
           std::memcmp(a.spectrumTraces[t], b.spectrumTraces[t], n) == 0;
  return same;
}

class ModelRoute : public ::testing::Test {
 protected:
  void SetUp() override { m_folder = MakeUniqueFolder("zova-model-route"); }
  void TearDown() override { fs::remove_all(m_folder); }

  // The run file's values through the model's route into a store.
  void RunFileThroughEngine(const std::string& text, ResultsStore& store, StepMethod* method = nullptr) {
    const RunFileResult file = ReadRunText(text, "case.toml", m_folder.string());
    ASSERT_TRUE(file.description) << file.error;
    std::string why;
    const auto engineCase = AsEngineCase(*file.description, &why);
    ASSERT_TRUE(engineCase) << why;
    SolverValues values;
    const auto refusal = PrepareEngineRun(*engineCase, false, values);
    ASSERT_FALSE(refusal) << refusal->text;
    if (method != nullptr) *method = EngineMethod(*engineCase);
    EngineRun run;
    ASSERT_EQ(RunEngineCase(*engineCase, values, EngineRunRequest{}, store, run), 0);
  }
  // The parameter file through zova-run's own path for it.
  void ParameterFileThroughEngine(const std::string& text, StepMethod method, ResultsStore& store) {
    const fs::path path = m_folder / "case.zov";
    std::ofstream(path) << text;
    SolverValues values;
    std::vector<std::string> warnings;
    ASSERT_FALSE(LoadParameterFile(path.string(), values, warnings));
    ASSERT_FALSE(RoundTripReals(values));
    SolverValues checked = values;
    ASSERT_FALSE(CheckRunValues(checked));
    EngineRunRequest route;
    route.method = method;
    ASSERT_EQ(RunSimulation(EngineRequest(values, route, nullptr), store), 0);
  }

  fs::path m_folder;
};

TEST_F(ModelRoute, RunFileOfTheProgramsModelGivesTheBitsOfItsParameterFile) {
  for (const bool rk4ip : {false, true}) {
    std::string text = kRunFile;
    if (rk4ip) text.replace(text.find("\"split-step\""), 12, "\"rk4ip\"");
    ResultsStore fromRunFile, fromParameterFile;
    StepMethod method = StepMethod::splitStep;
    RunFileThroughEngine(text, fromRunFile, &method);
    EXPECT_EQ(method, rk4ip ? StepMethod::rk4ip : StepMethod::splitStep);
    ParameterFileThroughEngine(ParameterFileText(), method, fromParameterFile);
    EXPECT_TRUE(SameStore(fromRunFile, fromParameterFile)) << (rk4ip ? "rk4ip" : "split-step");
  }
}

TEST_F(ModelRoute, AdaptiveIntegratorAgreesWithTheEnginesRk4ipToItsTolerance) {
  // The engine's RK4IP at 2000 steps is converged far below the tolerance.
  std::string engineText = kRunFile;
  engineText.replace(engineText.find("\"split-step\""), 12, "\"rk4ip\"");
  engineText.replace(engineText.find("steps = 200"), 11, "steps = 2000");
  ResultsStore engine;
  RunFileThroughEngine(engineText, engine);

  std::string adaptiveText = kRunFile;
  adaptiveText.replace(adaptiveText.find("integrator = \"split-step\"\nsteps = 200"), 37,
                       "integrator = \"adaptive\"\ntolerance = 1e-7");
  const RunFileResult file = ReadRunText(adaptiveText, "case.toml", m_folder.string());
  ASSERT_TRUE(file.description) << file.error;
  const ModelResults adaptive = RunModel(*file.description);
  ASSERT_TRUE(adaptive.failure.empty()) << adaptive.failure;
  ASSERT_EQ(engine.traceCount, 11);
  // Both record the traces at z = 0.2 r m; the field's relative difference
  // at the end stays within the sum of the local errors, steps * tolerance.
  EXPECT_DOUBLE_EQ(engine.traceDistances[10], adaptive.distances[10]);
  double difference = 0, norm = 0;
  for (int i = 0; i < 512; ++i) {
    const double a = engine.timeTraces[10][i];
    const Complex b = adaptive.fields[10][i];
    difference += std::pow(std::sqrt(a) - std::sqrt(b.re * b.re + b.im * b.im), 2);
    norm += a;
  }
  const double bound = static_cast<double>(adaptive.stats.steps) * 1e-7;
  EXPECT_LT(std::sqrt(difference / norm), bound) << adaptive.stats.steps << " steps";
  // The engine keeps its truncated pi in the frequency axis; the general
  // model uses pi itself.
  EXPECT_NEAR(engine.frequencyAxis[257], adaptive.model.omega[257], 1e-10);
}

}  // namespace
