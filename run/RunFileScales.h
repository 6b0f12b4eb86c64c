#pragma once
// The scales by which a physicist judges a run file before running it: the
// dispersion and nonlinear lengths, the soliton order and period at the
// carrier (engine/PhysicalScales.h on the fibre's beta2 and gamma there),
// the zero-dispersion wavelengths inside the window, and the grid's span and
// resolution in time, frequency and wavelength.
#include <string>

#include "engine/PhysicalScales.h"
#include "model/RunDescription.h"
#include "run/CarrierDispersion.h"

struct RunFileScales {
  double fibreLength = 0.0;  // m, the whole chain's
  // L_D, L_NL, N and z0 need the pulse's T0 and P0: a pulse from a table has neither.
  bool pulseWidth = false;
  PhysicalScales scales;
  // beta2, beta3, gamma at the carrier and the zero-dispersion wavelengths;
  // dispersionError says why they are missing (a grid that cannot be built).
  CarrierDispersion dispersion;
  std::string dispersionError;
  // The grid: the time window and its step (ps), the frequency window and
  // its step (THz, 1/dT and 1/window), the wavelengths the window reaches
  // (nm; the longest is infinite when it reaches zero frequency) and the
  // wavelength step at the carrier (nm).
  double window = 0.0, timeStep = 0.0;
  double frequencySpan = 0.0, frequencyStep = 0.0;
  double shortestWavelength = 0.0, longestWavelength = 0.0;
  double wavelengthStep = 0.0;
};

RunFileScales ScalesOfRun(const RunDescription& run);
