#pragma once
// The fibre's dispersion and nonlinearity at the carrier of a run file's
// run, with the zero-dispersion wavelengths inside the frequency window.
#include <vector>

#include "model/FibreModel.h"
#include "model/RunDescription.h"

struct CarrierDispersion {
  double beta2 = 0.0;  // ps^2/m at the carrier
  double beta3 = 0.0;  // ps^3/m
  double beta4 = 0.0;  // ps^4/m
  double gamma = 0.0;  // 1/(W m) at the carrier
  std::vector<double> zeroDispersion;  // nm, where beta2(w) = 0 inside the window, shortest first
};

// For a Taylor series the values are the run file's own and beta2(w) its
// derivative, with the zeros found to the last bits; for a table, from the
// propagation constant on the grid (Im L(w), by finite differences), the
// zeros between the samples where beta2 changes its sign.
CarrierDispersion DispersionOf(const RunDescription& run, const FibreModel& model);
