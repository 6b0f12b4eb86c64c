/*
 * Puts a run's figures into words for the console. BudgetText compares the first and last traces'
 * energy and photon number, and RunScalesText gives the pulse's scales and the dispersion at the
 * carrier. Both only format values computed elsewhere, through Real.
 */
#include "cli/RunDiagnostics.h"

#include <cstdio>

#include "cli/AccuracyReport.h"
#include "parameters/SolverValues.h"

namespace {

std::string Real(double v, const char* format = "%.4g") {
  char text[32];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

}  // namespace

std::string BudgetText(const TraceBudget& budget) {
  // Guards front and back below. photons has no test of its own, so it must be filled whenever
  // energy is.
  if (budget.energy.empty()) return "no traces";
  return "energy " + Real(budget.energy.front()) + " pJ in, " + Real(budget.energy.back()) + " pJ out (drift " +
         Real(TraceBudget::Drift(budget.energy), "%.2e") + "); photon number " + Real(budget.photons.front()) +
         " in, " + Real(budget.photons.back()) + " out (drift " + Real(TraceBudget::Drift(budget.photons), "%.2e") +
         ")";
}

std::string RunScalesText(const RunDescription& run, const CarrierDispersion& dispersion) {
  std::string text;
  if (run.pulse.t0 > 0) {
    // Only the five values set here differ from the defaults of SolverValues.
    SolverValues values;
    values.m_beta2 = dispersion.beta2;
    values.m_gamma = dispersion.gamma;
    values.m_peakPower = run.pulse.peakPower;
    values.m_width = run.pulse.t0;
    values.m_distance = run.fibre.length;
    text = ScalesText(values) + "; ";
  } else {
    text = "a pulse from a file has no T0 (no L_D, N or z0); fibre length " + Real(run.fibre.length) + " m; ";
  }
  // The factor 1e3 turns per metre into per kilometre: a beta2 of -0.02 prints as -20 ps^2/km.
  text += "at " + Real(run.pulse.wavelength) + " nm beta2 = " + Real(dispersion.beta2 * 1e3) +
          " ps^2/km, beta3 = " + Real(dispersion.beta3 * 1e3) + " ps^3/km, gamma = " + Real(dispersion.gamma * 1e3) +
          " /W/km; ";
  if (dispersion.zeroDispersion.empty()) return text + "no zero-dispersion wavelength in the window";
  text += "zero dispersion at ";
  for (std::size_t k = 0; k < dispersion.zeroDispersion.size(); ++k) {
    // Three wavelengths read "a, b and c": k = 1 takes the comma, k = 2 is the last and takes
    // "and".
    if (k > 0) text += k + 1 == dispersion.zeroDispersion.size() ? " and " : ", ";
    // Five digits keep a tenth of a nanometre, as in 1312.7, which the default format would round
    // to 1313.
    text += Real(dispersion.zeroDispersion[k], "%.5g");
  }
  return text + " nm";
}
