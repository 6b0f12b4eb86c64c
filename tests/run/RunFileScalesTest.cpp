// The scales of a run file before it runs, against their closed forms.
#include <gtest/gtest.h>

#include <cmath>

#include "model/RunFile.h"
#include "run/RunFileScales.h"

namespace {

// A text that does not parse fails the test here without ending it; the caller then goes on with a
// default description.
RunDescription Read(const std::string& text) {
  const RunFileResult result = ReadRunText(text, "run.toml", ".");
  EXPECT_TRUE(result.description) << result.error;
  return result.description.value_or(RunDescription{});
}

// beta2 + beta3 w: one zero of the dispersion, at w = -beta2/beta3.
const char* kRun = R"([pulse]
fwhm_fs = 50
peak_power_w = 10000
wavelength_nm = 835
[fibre]
length_m = 0.15
betas_psk_per_km = [-11.83, 0.081038]
gamma_per_w_km = 110
[grid]
samples = 8192
window_ps = 12.5
)";

TEST(RunFileScales, TheSolitonScalesAndTheZeroOfTheDispersionFollowFromTheirClosedForms) {
  const RunFileScales s = ScalesOfRun(Read(kRun));
  ASSERT_EQ(s.dispersionError, "");
  // The sech² pulse falls to half its peak at acosh(√2) T0 ≈ 0.8814 T0, so the full width is 1.763
  // T0: 50 fs gives T0 ≈ 0.02837 ps.
  const double t0 = 0.050 / (2 * std::acosh(std::sqrt(2.0)));  // ps
  // The file's per-kilometre values over 1000, so that the lengths below come out in metres.
  const double beta2 = -11.83e-3, beta3 = 0.081038e-3, gamma = 0.110, power = 1e4;
  EXPECT_NEAR(s.dispersion.beta2, beta2, 1e-12);
  EXPECT_NEAR(s.dispersion.gamma, gamma, 1e-12);
  ASSERT_TRUE(s.pulseWidth);
  EXPECT_NEAR(s.scales.dispersionLength, t0 * t0 / -beta2, 1e-9);
  EXPECT_NEAR(s.scales.nonlinearLength, 1 / (gamma * power), 1e-12);
  EXPECT_NEAR(s.scales.solitonOrder, std::sqrt(gamma * power * t0 * t0 / -beta2), 1e-6);
  EXPECT_NEAR(s.scales.solitonPeriod, M_PI / 2 * t0 * t0 / -beta2, 1e-9);
  // c in nm/ps, so the carrier is in rad/ps, about 2256 at 835 nm. The zero lies 11.83 / 0.081038
  // ≈ 146 rad/ps above it, near 784 nm.
  const double c = 299792.458, carrier = 2 * M_PI * c / 835;
  ASSERT_EQ(s.dispersion.zeroDispersion.size(), 1u);
  EXPECT_NEAR(s.dispersion.zeroDispersion[0], 2 * M_PI * c / (carrier - beta2 / beta3), 1e-6);
  // The grid: 8192 samples over 12.5 ps.
  EXPECT_DOUBLE_EQ(s.timeStep, 12.5 / 8192);
  EXPECT_DOUBLE_EQ(s.frequencySpan, 8192 / 12.5);
  EXPECT_DOUBLE_EQ(s.frequencyStep, 1 / 12.5);
  // The grid reaches 327.68 THz to either side of the 359.03 THz carrier, from about 437 nm to
  // 9562 nm.
  EXPECT_NEAR(s.shortestWavelength, 2 * M_PI * c / (carrier + M_PI * 8192 / 12.5), 1e-9);
  EXPECT_NEAR(s.longestWavelength, 2 * M_PI * c / (carrier - M_PI * 8192 / 12.5), 1e-6);
  EXPECT_NEAR(s.wavelengthStep, 835.0 * 835.0 / (12.5 * c), 1e-12);
}

TEST(RunFileScales, AWindowBeyondZeroFrequencyAndAPulseWithoutWidthAreSaidSo) {
  std::string text = kRun;
  // Half the span is now 2621 THz, more than the carrier's 359, so the lower edge has no finite
  // wavelength.
  text.replace(text.find("samples = 8192"), 14, "samples = 65536");
  const RunFileScales wide = ScalesOfRun(Read(text));
  EXPECT_TRUE(std::isinf(wide.longestWavelength));
  // A spectrum table has no T0: no soliton scales, the dispersion all the same.
  RunDescription run = Read(kRun);
  run.pulse.t0 = 0;
  const RunFileScales table = ScalesOfRun(run);
  EXPECT_FALSE(table.pulseWidth);
  EXPECT_NEAR(table.dispersion.beta2, -11.83e-3, 1e-12);
}

}  // namespace
