// How far a run file's results can be trusted, as a user asks zova-run: the
// error estimate against the error measured from a converged run, exit 5
// beyond --tolerance; photon number kept where the physics keeps it; the
// zero-dispersion wavelength where beta2(w) vanishes; and a results file that
// holds what repeats its run (the tables as read, the version).
#include <algorithm>
#include <cmath>
#include <complex>

#include "results/ResultsFile.h"
#include "tests/cli/ZovaRunSupport.h"

namespace {

constexpr double kC = 299792.458;  // nm/ps

// A fundamental soliton (T0 = 100 fs, beta2 = -20 ps^2/km, gamma P0 = 2 /m:
// N = 1) over two dispersion lengths, on a small grid; extra is appended.
std::string SolitonRunFile(double tolerance, const std::string& extra = "") {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", tolerance);
  return "[pulse]\nshape = \"sech\"\nt0_fs = 100\npeak_power_w = 1\nwavelength_nm = 1550\n"
         "[fibre]\nlength_m = 1\nbetas_psk_per_km = [-20]\ngamma_per_w_km = 2000\n"
         "[grid]\nsamples = 256\nwindow_ps = 4\n[output]\nsaves = 3\n[method]\ntolerance = " +
         std::string(text) + "\n" + extra;
}

ResultsData Read(const fs::path& path) {
  ResultsData data;
  const auto error = ReadResultsFile(path.string(), data);
  EXPECT_FALSE(error) << *error;
  return data;
}

// max |A - B| / max |B| over the output trace, in one domain.
double OutputError(const std::vector<Complex>& a, const std::vector<Complex>& b, int samples, int traces) {
  const std::size_t last = static_cast<std::size_t>(traces - 1) * samples;
  double worst = 0, peak = 0;
  for (int k = 0; k < samples; ++k) {
    const std::complex<double> x(a[last + k].re, a[last + k].im), y(b[last + k].re, b[last + k].im);
    worst = std::max(worst, std::abs(x - y));
    peak = std::max(peak, std::abs(y));
  }
  return worst / peak;
}

// The largest change in dB of the output spectrum where the reference lies
// within 40 dB of its peak.
double LargestDecibelChange(const std::vector<Complex>& a, const std::vector<Complex>& b, int samples, int traces) {
  const std::size_t last = static_cast<std::size_t>(traces - 1) * samples;
  const auto power = [](const Complex& c) { return c.re * c.re + c.im * c.im; };
  double peak = 0, largest = 0;
  for (int k = 0; k < samples; ++k) peak = std::max(peak, power(b[last + k]));
  for (int k = 0; k < samples; ++k)
    if (power(b[last + k]) >= 1e-4 * peak)
      largest = std::max(largest, std::abs(10 * std::log10(power(a[last + k]) / power(b[last + k]))));
  return largest;
}

TEST_F(ZovaRun, TheErrorEstimateOfARunFileIsWithinTwiceTheErrorAgainstAConvergedRun) {
  WriteFile(m_folder / "reference.toml", SolitonRunFile(1e-11));
  ASSERT_EQ(Run({"reference.toml", "--quiet", "-o", "reference.h5"}).exitCode, 0);
  const ResultsData reference = Read(m_folder / "reference.h5");
  // The fifth-order pair's global error goes as its tolerance too (h^5 at
  // steps of tolerance^(1/5)), so the same estimate holds for it.
  struct Case {
    double tolerance;
    const char* integrator;
    const char* named;
  };
  for (const Case& c : {Case{1e-5, "adaptive", "adaptive ERK4(3)-IP"}, Case{1e-7, "adaptive", "adaptive ERK4(3)-IP"},
                        Case{1e-5, "adaptive5", "adaptive Dormand-Prince 5(4)-IP"}}) {
    SCOPED_TRACE(testing::Message() << c.integrator << " at " << c.tolerance);
    WriteFile(m_folder / "run.toml", SolitonRunFile(c.tolerance, std::string("integrator = \"") + c.integrator + "\"\n"));
    const Outcome outcome = Run({"run.toml", "--error-estimate", "-o", "run.h5"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_NE(outcome.err.find(std::string("error estimate of the output (") + c.named), std::string::npos)
        << outcome.err;
    const ResultsData run = Read(m_folder / "run.h5");
    ASSERT_TRUE(run.errorEstimate);
    const double time = OutputError(run.traces.fieldBlock, reference.traces.fieldBlock, run.traces.samples, run.traces.TraceCount());
    const double frequency = OutputError(run.traces.spectrumBlock, reference.traces.spectrumBlock, run.traces.samples, run.traces.TraceCount());
    EXPECT_GT(run.errorEstimate->time, time / 2);
    EXPECT_LT(run.errorEstimate->time, time * 2);
    EXPECT_GT(run.errorEstimate->frequency, frequency / 2);
    EXPECT_LT(run.errorEstimate->frequency, frequency * 2);
    const ResultsParameter* decibels = run.DiagnosticValue("error_estimate_largest_db_change");
    ASSERT_NE(decibels, nullptr);
    const double change = LargestDecibelChange(run.traces.spectrumBlock, reference.traces.spectrumBlock, run.traces.samples,
                                               run.traces.TraceCount());
    EXPECT_GT(decibels->real, change / 2);
    EXPECT_LT(decibels->real, change * 2);
  }

  // --tolerance: exit 5 above it with the results written, 0 below it.
  WriteFile(m_folder / "run.toml", SolitonRunFile(1e-5));
  fs::remove(m_folder / "run.h5");
  const Outcome exceeded = Run({"run.toml", "--quiet", "--tolerance", "1e-9", "-o", "run.h5"});
  EXPECT_EQ(exceeded.exitCode, 5) << exceeded.err;
  EXPECT_NE(exceeded.err.find("exceeds the tolerance 1e-09"), std::string::npos) << exceeded.err;
  EXPECT_TRUE(fs::exists(m_folder / "run.h5"));
  EXPECT_EQ(Run({"run.toml", "--quiet", "--tolerance", "0.1", "-o", "run.txt"}).exitCode, 0);
  EXPECT_EQ(Run({"run.toml", "--tolerance", "-1"}).exitCode, 2);
}

TEST_F(ZovaRun, ARunFileKeepsItsPhotonNumberThroughTheRamanEffectAndNamesItsZeroDispersion) {
  // An N = 2 soliton with the full Raman response and self-steepening,
  // lossless: its spectrum shifts to the red, so energy is lost (each photon
  // gives some to the glass) while the photon number stays.
  WriteFile(m_folder / "raman.toml",
            "[pulse]\nshape = \"sech\"\nt0_fs = 50\npeak_power_w = 172\nwavelength_nm = 835\n"
            "[fibre]\nlength_m = 0.4\nbetas_psk_per_km = [-11.83, 0.081038]\ngamma_per_w_km = 110\n"
            "[raman]\nmodel = \"blow-wood\"\nfraction = 0.18\n"
            "[nonlinearity]\nself_steepening = true\n"
            "[grid]\nsamples = 1024\nwindow_ps = 5\n[output]\nsaves = 5\n[method]\ntolerance = 1e-9\n");
  const Outcome outcome = Run({"raman.toml", "-o", "raman.h5"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_NE(outcome.err.find("photon number"), std::string::npos) << outcome.err;
  const ResultsData data = Read(m_folder / "raman.h5");
  const ResultsSeries* photons = data.Series("photon_number");
  ASSERT_NE(photons, nullptr);
  ASSERT_EQ(photons->values.size(), data.energy.size());
  const double photonDrift = photons->values.back() / photons->values.front() - 1;
  const double energyDrift = data.energy.back() / data.energy.front() - 1;
  EXPECT_LT(std::abs(photonDrift), 1e-6);
  EXPECT_LT(energyDrift, -10 * std::abs(photonDrift));  // the red shift costs energy
  // One photon carries hbar w0: the input's photon number is nearly its energy over that.
  const double carrier = 2 * M_PI * kC / 835;
  EXPECT_NEAR(photons->values.front() * 1.054571817e-10 * carrier / data.energy.front(), 1, 1e-2);
  ASSERT_NE(data.DiagnosticValue("photon_number_drift"), nullptr);
  EXPECT_NEAR(data.DiagnosticValue("photon_number_drift")->real, photonDrift, 1e-12);

  // beta2(w) = beta2 + beta3 w vanishes at w = -beta2 / beta3.
  const ResultsSeries* zeros = data.Series("zero_dispersion_wavelength");
  ASSERT_NE(zeros, nullptr);
  ASSERT_EQ(zeros->values.size(), 1u);
  const double zero = 2 * M_PI * kC / (carrier + 11.83 / 0.081038);
  EXPECT_NEAR(zeros->values[0], zero, 1e-9 * zero);
  ASSERT_NE(data.Parameter("beta2_at_carrier"), nullptr);
  EXPECT_EQ(data.Parameter("beta2_at_carrier")->real, -11.83e-3);
  EXPECT_NE(outcome.err.find("zero dispersion at " + std::to_string(static_cast<int>(std::lround(zero)))),
            std::string::npos)
      << outcome.err;
}

TEST_F(ZovaRun, TheZeroDispersionOfADTableIsWhereItsBeta2Vanishes) {
  // D(lambda) of the fibre with beta2 = -20 ps^2/km, beta3 = 0.1 ps^3/km at
  // 1550 nm: D = -2 pi c beta2(w) / lambda^2.
  const double carrier = 2 * M_PI * kC / 1550;
  std::string table = "# wavelength_nm D_ps_per_nm_km\n";
  for (double lambda = 1000; lambda <= 2200; lambda += 5) {
    const double w = 2 * M_PI * kC / lambda - carrier;
    table += std::to_string(lambda) + " " + std::to_string(-2 * M_PI * kC * (-20 + 0.1 * w) / (lambda * lambda)) + "\n";
  }
  WriteFile(m_folder / "d.txt", table);
  WriteFile(m_folder / "d.toml",
            "[pulse]\nshape = \"sech\"\nt0_fs = 100\npeak_power_w = 1\nwavelength_nm = 1550\n"
            "[fibre]\nlength_m = 0.1\ndispersion_file = \"d.txt\"\ngamma_per_w_km = 2000\n"
            "[grid]\nsamples = 512\nwindow_ps = 4\n[output]\nsaves = 2\n");
  const Outcome outcome = Run({"d.toml", "-o", "d.h5"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const ResultsData data = Read(m_folder / "d.h5");
  const ResultsSeries* zeros = data.Series("zero_dispersion_wavelength");
  ASSERT_NE(zeros, nullptr);
  ASSERT_EQ(zeros->values.size(), 1u);
  EXPECT_NEAR(zeros->values[0], 2 * M_PI * kC / (carrier + 200), 0.5);
  EXPECT_NEAR(data.Parameter("beta2_at_carrier")->real, -20e-3, 2e-5);
  EXPECT_NEAR(data.Parameter("beta3_at_carrier")->real, 0.1e-3, 2e-6);

  // The table as it was read, and the version zova-run --version names.
  ASSERT_EQ(data.inputs.size(), 1u);
  EXPECT_EQ(data.inputs[0].name, "dispersion_file");
  EXPECT_EQ(data.inputs[0].text, table);
  EXPECT_EQ(data.parameterFileText, ReadFile(m_folder / "d.toml"));
  const std::string version = Run({"--version"}).out;
  ASSERT_EQ(version.rfind("zova-run ", 0), 0u);
  EXPECT_EQ("zova-run " + data.version + "\n", version);
  EXPECT_FALSE(data.version.empty());
  EXPECT_EQ(Run({"d.toml", "--version"}).out, version);
}

}  // namespace

namespace {

TEST_F(ZovaRun, TheResultsFileKeepsTheEdgeChecksAndTheirWarnings) {
  // The soliton on a window of 0.8 ps, 8 T0: in the input trace its sech^2
  // tails in the outer sixteenths (0.35 ps <= |T| < 0.4 ps) hold
  // (tanh 4 - tanh 3.5) / tanh 4 of the energy on the window, and the worst
  // trace holds at least that (the cut tails shed light that comes round the
  // window); the file keeps it beside the warning. On 4 ps nothing is warned.
  const struct {
    const char* window;
    double timeEdge;  // the input trace's fraction, 0: below 1e-6
  } cases[] = {{"0.8", (std::tanh(4.0) - std::tanh(3.5)) / std::tanh(4.0)}, {"4", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    std::string text = SolitonRunFile(1e-7);
    text.replace(text.find("window_ps = 4"), 13, std::string("window_ps = ") + c.window);
    WriteFile(m_folder / "edge.toml", text);
    const Outcome outcome = Run({"edge.toml", "-o", "edge.h5"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const ResultsData data = Read(m_folder / "edge.h5");
    const ResultsParameter* time = data.DiagnosticValue("time_edge_energy_fraction");
    const ResultsParameter* warnings = data.DiagnosticValue("warnings");
    ASSERT_NE(time, nullptr);
    ASSERT_NE(warnings, nullptr);
    ASSERT_NE(data.DiagnosticValue("frequency_edge_energy_fraction"), nullptr);
    EXPECT_LT(data.DiagnosticValue("frequency_edge_energy_fraction")->real, 1e-6);
    if (c.timeEdge > 0) {
      EXPECT_GE(time->real, 0.97 * c.timeEdge);
      EXPECT_LT(time->real, 10 * c.timeEdge);
      EXPECT_NE(warnings->text.find("widen window_ps"), std::string::npos) << warnings->text;
      EXPECT_NE(outcome.err.find("widen window_ps"), std::string::npos) << outcome.err;
    } else {
      EXPECT_LT(time->real, 1e-6);
      EXPECT_EQ(warnings->text, "");
    }
  }
}

// A run file that names a table for every key that takes one.
const char* kEveryTableRun = R"([pulse]
shape = "spectrum"
spectrum_file = "measured.txt"
spectrum_axis = "wavelength_nm"
spectrum_density = "per-frequency"
peak_power_w = 100
wavelength_nm = 1550
[fibre]
length_m = 0.1
dispersion_file = "disp.txt"
loss_file = "loss.txt"
gain_file = "gain.txt"
n2_m2_per_w = 2.6e-20
effective_area_file = "area.txt"
[grid]
samples = 256
window_ps = 4
[output]
traces = 3
)";

}  // namespace

TEST_F(ZovaRun, EveryTableOfARunFileIsKeptInItsResultsFileAndNoOutputMayReplaceIt) {
  std::string spectrum;
  for (int lambda = 1530; lambda <= 1570; ++lambda)
    spectrum += std::to_string(lambda) + " " + std::to_string(std::exp(-std::pow((lambda - 1550) / 6.0, 2))) + " 0\n";
  const struct {
    const char* key;
    const char* file;
    std::string text;
  } tables[] = {
      {"spectrum_file", "measured.txt", spectrum},
      {"dispersion_file", "disp.txt", "1000 -20\n1400 10\n1550 17\n1700 22\n2000 30\n"},
      {"loss_file", "loss.txt", "1000 0.5\n2000 0.5\n"},
      {"gain_file", "gain.txt", "1000 1\n2000 1\n"},
      {"effective_area_file", "area.txt", "1000 80\n2000 90\n"},
  };
  for (const auto& table : tables) WriteFile(m_folder / table.file, table.text);
  WriteFile(m_folder / "all.toml", kEveryTableRun);

  const Outcome outcome = Run({"all.toml", "-q", "-o", "all.h5"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const ResultsData data = Read(m_folder / "all.h5");
  ASSERT_EQ(data.inputs.size(), std::size(tables));
  for (const auto& table : tables) {
    SCOPED_TRACE(table.key);
    const auto kept = std::find_if(data.inputs.begin(), data.inputs.end(),
                                   [&](const ResultsInputText& input) { return input.name == table.key; });
    ASSERT_NE(kept, data.inputs.end());
    EXPECT_EQ(kept->text, table.text);
    const Outcome over = Run({"all.toml", "-q", "-o", table.file});
    EXPECT_EQ(over.exitCode, 2) << over.err;
    EXPECT_NE(over.err.find(std::string("] ") + table.key + ")"), std::string::npos) << over.err;
    EXPECT_EQ(ReadFile(m_folder / table.file), table.text);
  }
}
