// The input pulse from a measured spectrum and with an added spectral phase,
// against the analytic pulses: the transform of a sech, the chirped Gaussian
// and the moments a spectral phase gives the pulse in time.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "model/FibreModel.h"
#include "model/RunFile.h"
#include "tests/support/UniqueFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr double kC = 299792.458;  // nm/ps
constexpr double kLambda0 = 1550;  // nm
const double kW0 = 2 * M_PI * kC / kLambda0;

double Power(const Complex& c) { return c.re * c.re + c.im * c.im; }

class InputPulse : public ::testing::Test {
 protected:
  void SetUp() override { m_folder = MakeUniqueFolder("zova-input-pulse"); }
  void TearDown() override { fs::remove_all(m_folder); }

  // A run file of the given [pulse] lines on samples over window ps.
  RunDescription Run(const std::string& pulse, int samples, double window) {
    const std::string text = "[pulse]\nwavelength_nm = 1550\n" + pulse +
                             "\n[fibre]\nlength_m = 1\nbetas_psk_per_km = [0]\ngamma_per_w_km = 0\n"
                             "[grid]\nsamples = " +
                             std::to_string(samples) + "\nwindow_ps = " + std::to_string(window) + "\n";
    const RunFileResult result = ReadRunText(text, "run.toml", m_folder.string());
    EXPECT_TRUE(result.description) << result.error;
    return result.description.value_or(RunDescription{});
  }
  std::vector<Complex> Field(const RunDescription& run, FibreModel& model) {
    const auto error = BuildFibreModel(run, model);
    EXPECT_FALSE(error) << *error;
    return ::InputPulse(run, model);
  }
  // Writes rows of the abscissa, intensity(w) and phase(w), w from the
  // carrier; with columns = 2 no phase, with 5 also the real and imaginary
  // parts, as some programs add them.
  void WriteSpectrum(const std::string& name, bool overWavelength, double from, double to,
                     const std::function<double(double)>& intensity, const std::function<double(double)>& phase,
                     int columns = 3) {
    std::ofstream out(m_folder / name);
    out.precision(17);
    out << "# a retrieved pulse\n";
    for (int i = 0; i <= 4000; ++i) {
      const double w = from + (to - from) * i / 4000;
      const double abscissa = overWavelength ? 2 * M_PI * kC / (kW0 + w) : (kW0 + w) / (2 * M_PI);
      out << abscissa << "\t" << intensity(w);
      if (columns >= 3) out << "\t" << phase(w);
      const double amplitude = std::sqrt(intensity(w));
      if (columns == 5) out << "\t" << amplitude * std::cos(phase(w)) << "\t" << amplitude * std::sin(phase(w));
      out << "\n";
    }
  }
  fs::path m_folder;
};

// The largest difference of two fields relative to the first one's peak amplitude.
double Difference(const std::vector<Complex>& a, const std::vector<Complex>& b) {
  double peak = 0, worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    peak = std::max(peak, Power(a[i]));
    worst = std::max(worst, Power(a[i] - b[i]));
  }
  return std::sqrt(worst / peak);
}

TEST_F(InputPulse, ATransformLimitedSechSpectrumGivesTheSechPulse) {
  // sqrt(P0) sech(T/T0) has the spectrum pi T0 sqrt(P0) sech(pi T0 w / 2).
  // T0 = 100 fs on 1024 samples over 8 ps: both ends of both domains lie
  // below 1e-17 of the peak, so the grid holds the pulse and its spectrum.
  const double t0 = 0.1;
  const auto sech2 = [&](double w) { return std::pow(1 / std::cosh(M_PI * t0 * w / 2), 2); };
  const auto flat = [](double) { return 0.0; };
  WriteSpectrum("nm.txt", true, -150, 150, sech2, flat);
  // A spectrometer's density per unit wavelength: per unit frequency times 2 pi c / lambda^2.
  WriteSpectrum("per-nm.txt", true, -150, 150, [&](double w) { return sech2(w) * std::pow(kW0 + w, 2); }, flat, 2);
  WriteSpectrum("thz.txt", false, -150, 150, sech2, flat, 5);
  const RunDescription sech = Run("shape = \"sech\"\nt0_fs = 100\npeak_power_w = 50", 1024, 8);
  FibreModel model;
  const std::vector<Complex> expected = Field(sech, model);
  const char* cases[] = {
      "spectrum_file = \"nm.txt\"\nspectrum_axis = \"wavelength_nm\"\nspectrum_density = \"per-frequency\"",
      "spectrum_file = \"per-nm.txt\"\nspectrum_axis = \"wavelength_nm\"\nspectrum_density = \"per-wavelength\"",
      "spectrum_file = \"thz.txt\"\nspectrum_axis = \"frequency_thz\"",
  };
  for (const char* spectrum : cases) {
    // The same pulse by its peak power and by its energy 2 P0 T0 (10 pJ).
    for (const char* scale : {"peak_power_w = 50", "energy_nj = 0.01"}) {
      const RunDescription run = Run(std::string("shape = \"spectrum\"\n") + spectrum + "\n" + scale, 1024, 8);
      EXPECT_LT(Difference(expected, Field(run, model)), 1e-8) << spectrum << "\n" << scale;
    }
  }
}

TEST_F(InputPulse, GddStretchesAGaussianToTheAnalyticChirpedPulse) {
  // sqrt(P0) exp(-T^2/2T0^2) with the spectral phase GDD w^2/2 is
  // sqrt(P0) (1 - i GDD/T0^2)^(-1/2) exp(-T^2 / (2 (T0^2 - i GDD))): its
  // width grows and its peak power falls by sqrt(1 + (GDD/T0^2)^2), and a
  // positive GDD chirps it up (the phase falls as -T^2).
  const double t0 = 0.1, p0 = 100, gdd = 0.02;  // ps, W, ps^2: GDD = 2 T0^2
  const RunDescription run = Run("shape = \"gaussian\"\nt0_fs = 100\npeak_power_w = 100\ngdd_fs2 = 20000", 2048, 16);
  FibreModel model;
  const std::vector<Complex> field = Field(run, model);
  std::vector<Complex> analytic(field.size());
  const Complex a(t0 * t0, -gdd);
  // (1 - i x)^(-1/2) = (1 + x^2)^(-1/4) exp(i atan(x) / 2)
  const Complex root = exp(Complex(-0.25 * std::log1p(std::pow(gdd / (t0 * t0), 2)), 0.5 * std::atan(gdd / (t0 * t0))));
  for (std::size_t i = 0; i < field.size(); ++i) {
    const double t = model.time[i];
    // 1/(2a) = conj(a) / (2 |a|^2)
    const Complex exponent = Complex(-t * t * a.re, t * t * a.im) * (1 / (2 * Power(a)));
    analytic[i] = exp(exponent) * root * std::sqrt(p0);
  }
  EXPECT_LT(Difference(analytic, field), 1e-10);
  const double stretch = std::sqrt(1 + std::pow(gdd / (t0 * t0), 2));
  double peak = 0, energy = 0, second = 0;
  for (std::size_t i = 0; i < field.size(); ++i) {
    peak = std::max(peak, Power(field[i]));
    energy += Power(field[i]);
    second += Power(field[i]) * model.time[i] * model.time[i];
  }
  EXPECT_NEAR(peak, p0 / stretch, 1e-9 * p0);
  EXPECT_NEAR(std::sqrt(2 * second / energy), t0 * stretch, 1e-9 * t0);  // <T^2> = T^2/2 of a Gaussian

  // An up-chirped pulse (C > 0) is compressed by the negative GDD -C T0^2/(1 + C^2)
  // to the transform-limited Gaussian of T0/sqrt(1 + C^2), its peak power
  // raised by sqrt(1 + C^2) = 2, its phase flat (a constant is left).
  const RunDescription chirped = Run(
      "shape = \"gaussian\"\nt0_fs = 100\npeak_power_w = 100\nchirp = 1.7320508075688772\ngdd_fs2 = -4330.127018922193",
      2048, 16);
  const RunDescription limited = Run("shape = \"gaussian\"\nt0_fs = 50\npeak_power_w = 200", 2048, 16);
  std::vector<Complex> compressed = Field(chirped, model);
  const Complex centre = compressed[compressed.size() / 2];
  const Complex unturn = Complex(centre.re, -centre.im) * (1 / std::sqrt(Power(centre)));
  for (Complex& value : compressed) value = value * unturn;
  EXPECT_LT(Difference(Field(limited, model), compressed), 1e-9);
}

TEST_F(InputPulse, ASpectralPhaseMovesAndWidensThePulseByItsMoments) {
  // For A with the spectral phase phi(w), <T> = <phi'(w)> and
  // <T^2> = T0^2/2 + <phi'(w)^2> over the Gaussian spectrum exp(-T0^2 w^2)
  // (variance s2 = 1/(2 T0^2)): a positive phi' delays, as a fibre's beta2 L does.
  const double t0 = 0.1, s2 = 1 / (2 * t0 * t0);
  struct Case {
    const char* keys;
    double gdd, tod, fod;  // ps^2, ps^3, ps^4
  };
  const Case cases[] = {
      {"gdd_fs2 = 5000", 5e-3, 0, 0},
      {"tod_fs3 = 1000000", 0, 1e-3, 0},
      {"fod_fs4 = 200000000", 0, 0, 2e-4},
      {"gdd_fs2 = -3000\ntod_fs3 = -200000", -3e-3, -2e-4, 0},
  };
  for (const Case& c : cases) {
    const RunDescription run = Run(std::string("shape = \"gaussian\"\nt0_fs = 100\nenergy_nj = 0.001\n") + c.keys,
                                   4096, 40);
    FibreModel model;
    const std::vector<Complex> field = Field(run, model);
    double energy = 0, first = 0, second = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
      const double t = model.time[i], p = Power(field[i]);
      energy += p;
      first += p * t;
      second += p * t * t;
    }
    // phi' = gdd w + tod w^2/2 + fod w^3/6; <w^2> = s2, <w^4> = 3 s2^2, <w^6> = 15 s2^3.
    const double mean = c.tod * s2 / 2;
    const double square = c.gdd * c.gdd * s2 + c.tod * c.tod * 3 * s2 * s2 / 4 + c.gdd * c.fod * 3 * s2 * s2 / 3 +
                          c.fod * c.fod * 15 * s2 * s2 * s2 / 36;
    EXPECT_NEAR(energy * model.dT, 1.0, 1e-12) << c.keys;  // pJ: a phase keeps the energy
    EXPECT_NEAR(first / energy, mean, 1e-9 * t0) << c.keys;
    EXPECT_NEAR(second / energy, t0 * t0 / 2 + square, 1e-9 * t0 * t0) << c.keys;
  }
}

TEST_F(InputPulse, APhaseFromTheFileGivesTheFieldOfTheSameGdd) {
  // The Gaussian's spectrum with phi = GDD w^2/2 in the file, and the same
  // phase wrapped into (-pi, pi] as some programs export it, against the
  // built-in Gaussian with gdd_fs2; the energy given scales both.
  const double t0 = 0.1, gdd = 0.01;
  const auto gaussian = [&](double w) { return std::exp(-t0 * t0 * w * w); };
  WriteSpectrum("phase.txt", true, -100, 100, gaussian, [&](double w) { return gdd * w * w / 2; });
  WriteSpectrum("wrapped.txt", true, -100, 100, gaussian,
                [&](double w) { return std::remainder(gdd * w * w / 2, 2 * M_PI); });
  FibreModel model;
  const std::vector<Complex> expected =
      Field(Run("shape = \"gaussian\"\nt0_fs = 100\nenergy_nj = 0.002\ngdd_fs2 = 10000", 2048, 16), model);
  for (const char* file : {"phase.txt", "wrapped.txt"}) {
    const RunDescription run = Run(std::string("shape = \"spectrum\"\nspectrum_file = \"") + file +
                                       "\"\nspectrum_axis = \"wavelength_nm\"\n"
                                       "spectrum_density = \"per-frequency\"\nenergy_nj = 0.002",
                                   2048, 16);
    EXPECT_LT(Difference(expected, Field(run, model)), 1e-8) << file;
  }
}

TEST_F(InputPulse, RefusesASpectrumTheGridCannotHold) {
  const auto one = [](double) { return 1.0; };
  const auto flat = [](double) { return 0.0; };
  WriteSpectrum("wide.txt", false, -600, 600, one, flat);
  WriteSpectrum("narrow.txt", false, 0.3, 0.31, one, flat);
  struct Bad {
    const char* file;
    int samples;
    double window;
    const char* expected;
  };
  const Bad cases[] = {
      // +-600 rad/ps of flat spectrum on a grid of +-402 rad/ps
      {"wide.txt", 1024, 8, "of the spectrum's energy lies beyond the grid's frequencies"},
      // 0.01 rad/ps wide between the grid's 0 and 0.785 rad/ps
      {"narrow.txt", 1024, 8, "the spectrum lies between two frequencies of the grid"},
  };
  // Intensities are measured powers: none below 0.
  std::ofstream(m_folder / "negative.txt") << "1540 0.5 0\n1550 1 0\n1560 -0.1 0\n";
  const RunFileResult negative = ReadRunText(
      "[pulse]\nwavelength_nm = 1550\nshape = \"spectrum\"\nspectrum_file = \"negative.txt\"\n"
      "spectrum_axis = \"wavelength_nm\"\nspectrum_density = \"per-wavelength\"\npeak_power_w = 1\n",
      "run.toml", m_folder.string());
  EXPECT_NE(negative.error.find("[pulse] spectrum_file: intensities must be 0 or above"), std::string::npos)
      << negative.error;
  for (const Bad& c : cases) {
    const RunDescription run = Run(std::string("shape = \"spectrum\"\nspectrum_file = \"") + c.file +
                                       "\"\nspectrum_axis = \"frequency_thz\"\npeak_power_w = 1",
                                   c.samples, c.window);
    FibreModel model;
    const auto error = BuildFibreModel(run, model);
    ASSERT_TRUE(error) << c.file;
    EXPECT_NE(error->find(c.file), std::string::npos) << *error;
    EXPECT_NE(error->find(c.expected), std::string::npos) << *error;
  }
}

}  // namespace
