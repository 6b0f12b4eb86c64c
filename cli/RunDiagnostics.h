#pragma once
// What zova-run says of a run file's run beside its traces: the energy and
// photon budget (run/TraceBudget.h) and the physical scales with the
// dispersion at the carrier (run/CarrierDispersion.h), in words.
#include <string>

#include "model/RunDescription.h"
#include "run/CarrierDispersion.h"
#include "run/TraceBudget.h"

// "energy 40.1 pJ in, 40.1 pJ out (drift -1.2e-07); photon number 1.69e+08
// in, 1.69e+08 out (drift 3.4e-10)".
std::string BudgetText(const TraceBudget& budget);

// The line of physical scales before a run (L_D, L_NL, N, z0 and the fibre
// length in each, as for a parameter file, in m), then beta2 and beta3 at the
// carrier in ps^k/km and the zero-dispersion wavelengths.
std::string RunScalesText(const RunDescription& run, const CarrierDispersion& dispersion);
