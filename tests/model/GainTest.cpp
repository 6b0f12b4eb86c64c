// Gain along the fibre against its analytic growth: exp(g L) of the energy
// when it is small, flat or from a table, and the saturated growth of
// dE/dz = g0 E / (1 + E/E_sat).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "model/EngineCase.h"
#include "model/ModelRun.h"
#include "model/RunFile.h"
#include "tests/support/UniqueFolder.h"

namespace fs = std::filesystem;

namespace {

// A 5 ps Gaussian (its spectrum 0.2 nm wide) of 0.1 nJ at 1550 nm, in a
// fibre without dispersion or nonlinearity, with the given [fibre] lines.
RunFileResult Amplifier(const std::string& fibre, const std::string& folder, int traces = 2) {
  const std::string text =
      "[pulse]\nshape = \"gaussian\"\nt0_fs = 5000\nenergy_nj = 0.1\nwavelength_nm = 1550\n"
      "[fibre]\nbetas_psk_per_km = [0]\ngamma_per_w_km = 0\n" +
      fibre + "\n[grid]\nsamples = 256\nwindow_ps = 80\n[output]\ntraces = " + std::to_string(traces) +
      "\n[method]\ntolerance = 1e-11\n";
  return ReadRunText(text, "amplifier.toml", folder);
}

// The energy of each trace, pJ.
std::vector<double> Energies(const ModelResults& r) {
  std::vector<double> energies;
  for (const auto& field : r.fields) energies.push_back(FieldEnergy(r.model, field));
  return energies;
}

TEST(Gain, ASmallSignalGrowsTheEnergyByExpGL) {
  const fs::path folder = MakeUniqueFolder("zova-gain");
  // dB/m over wavelength, 12 dB/m at the carrier, falling through it.
  std::ofstream(folder / "gain.txt") << "# nm dB/m\n1500 14.5\n1525 13.25\n1550 12\n1575 10.75\n1600 9.5\n";
  struct Case {
    const char* fibre;
    double decibels;  // the growth of the energy
    double tolerance;
  };
  const Case cases[] = {
      {"length_m = 2\ngain_db_per_m = 10", 20, 1e-12},
      {"length_m = 2\ngain_db_per_m = 10\nloss_db_per_km = 1000", 18, 1e-12},  // the net gain
      // a narrow spectrum sees the table's gain at the carrier
      {"length_m = 1\ngain_file = \"gain.txt\"", 12, 1e-5},
  };
  for (const Case& c : cases) {
    const RunFileResult file = Amplifier(c.fibre, folder.string());
    ASSERT_TRUE(file.description) << file.error;
    const ModelResults r = RunModel(*file.description);
    ASSERT_TRUE(r.failure.empty()) << r.failure;
    const std::vector<double> energy = Energies(r);
    EXPECT_NEAR(energy.front(), 100, 1e-9) << c.fibre;
    EXPECT_NEAR(energy.back() / energy.front() / std::pow(10, c.decibels / 10), 1, c.tolerance) << c.fibre;
  }
  fs::remove_all(folder);
}

// E(z) of dE/dz = g0 E / (1 + E/E_sat) from ln(E/E0) + (E - E0)/E_sat = g0 z, by Newton.
double SaturatedEnergy(double e0, double saturation, double g0z) {
  double e = e0;
  for (int i = 0; i < 100; ++i) {
    const double residual = std::log(e / e0) + (e - e0) / saturation - g0z;
    e -= residual / (1 / e + 1 / saturation);
  }
  return e;
}

TEST(Gain, ASaturatedGainFollowsTheAnalyticGrowthOfTheEnergy) {
  // 0.1 nJ into 3 m of 10 dB/m saturating at 1 nJ: the small signal would
  // grow 1000 times, the saturated gain about 35 times.
  const RunFileResult file =
      Amplifier("length_m = 3\ngain_db_per_m = 10\nsaturation_energy_nj = 1", ".", 7);
  ASSERT_TRUE(file.description) << file.error;
  const ModelResults r = RunModel(*file.description);
  ASSERT_TRUE(r.failure.empty()) << r.failure;
  const std::vector<double> energy = Energies(r);
  const double g0 = std::log(10.0);  // 10 dB/m
  for (std::size_t t = 0; t < energy.size(); ++t) {
    const double expected = SaturatedEnergy(100, 1000, g0 * r.distances[t]);
    EXPECT_NEAR(energy[t] / expected, 1, 1e-8) << "z = " << r.distances[t];
  }
  EXPECT_GT(energy.back(), 1000);  // beyond E_sat, well short of the small signal's 100 nJ
  EXPECT_LT(energy.back(), 5000);
  // The saturation is part of the right-hand side the fourth-order method
  // integrates: with fixed steps its error falls 16 times when the step halves.
  RunDescription fixed = *file.description;
  fixed.method.integrator = Integrator::rk4ip;
  double errors[2];
  for (const int steps : {12, 24}) {
    fixed.method.steps = steps;
    const ModelResults f = RunModel(fixed);
    ASSERT_TRUE(f.failure.empty()) << f.failure;
    errors[steps / 24] = std::fabs(FieldEnergy(f.model, f.fields.back()) / SaturatedEnergy(100, 1000, 3 * g0) - 1);
  }
  EXPECT_NEAR(errors[0] / errors[1], 16, 3) << errors[0] << " " << errors[1];
}

// The program's own engine has neither gain nor a spectral phase: a fixed-step
// run that asks for either must stay on the general model, not lose it there.
TEST(Gain, AFixedStepRunWithGainOrAPhaseIsNotTheProgramsOwnModel) {
  const std::string base =
      "[pulse]\nfwhm_fs = 200\npeak_power_w = 1\nwavelength_nm = 1550\n"
      "[fibre]\nlength_m = 1\nbetas_psk_per_km = [-20]\ngamma_per_w_km = 1\n"
      "[grid]\nsamples = 256\nwindow_ps = 10\n[method]\nintegrator = \"rk4ip\"\nsteps = 100\n";
  std::string why;
  ASSERT_TRUE(AsEngineCase(*ReadRunText(base, "run.toml", ".").description, &why)) << why;
  const std::pair<const char*, const char*> cases[] = {
      {"length_m = 1\n", "length_m = 1\ngain_db_per_m = 3\n"},
      {"wavelength_nm = 1550\n", "wavelength_nm = 1550\ngdd_fs2 = 500\n"},
      {"wavelength_nm = 1550\n", "wavelength_nm = 1550\nfod_fs4 = 1e6\n"},
  };
  for (const auto& [from, to] : cases) {
    std::string text = base;
    text.replace(text.find(from), std::string(from).size(), to);
    const RunFileResult file = ReadRunText(text, "run.toml", ".");
    ASSERT_TRUE(file.description) << file.error;
    EXPECT_FALSE(AsEngineCase(*file.description, &why)) << to;
    EXPECT_NE(why.find(std::string(to).substr(std::string(from).size(), 7)), std::string::npos) << why;
  }
}

}  // namespace
