/*
 * Derives a run's grid figures by plain arithmetic, then builds a fibre model to read the
 * dispersion from it. A model that cannot be built leaves text in dispersionError, and the grid
 * figures stay usable beside it. The physical scales come last because they take beta2 and gamma
 * from that dispersion.
 */
#include "run/RunFileScales.h"

#include <limits>
#include <new>
#include <stdexcept>

#include "model/FibreModel.h"
#include "processing/Wavelength.h"

RunFileScales ScalesOfRun(const RunDescription& run) {
  RunFileScales s;
  s.fibreLength = run.fibre.length;
  s.window = run.window;
  s.timeStep = run.samples > 0 ? run.window / run.samples : 0.0;
  // The centred grid's frequencies run over 1/dT (THz for dT in ps) in steps of 1/window.
  s.frequencySpan = s.timeStep > 0 ? 1.0 / s.timeStep : 0.0;
  s.frequencyStep = run.window > 0 ? 1.0 / run.window : 0.0;
  const double carrier = CarrierFrequency(run.pulse.wavelength);  // rad/ps
  // A 10 ps window of 1000 samples has a 0.01 ps step and a 100 THz span, so half is about 314
  // rad/ps.
  const double half = kPi * s.frequencySpan;                        // rad/ps either side
  s.shortestWavelength = 2 * kPi * kSpeedOfLightNmPerPs / (carrier + half);
  s.longestWavelength = carrier > half ? 2 * kPi * kSpeedOfLightNmPerPs / (carrier - half)
                                       : std::numeric_limits<double>::infinity();
  // d lambda = lambda^2 d nu / c at the carrier.
  s.wavelengthStep = run.pulse.wavelength * run.pulse.wavelength * s.frequencyStep / kSpeedOfLightNmPerPs;
  try {
    FibreModel grid;
    if (const auto error = BuildFibreModel(run, grid)) {
      s.dispersionError = *error;
    } else {
      s.dispersion = DispersionOf(run, grid);
    }
  } catch (const std::bad_alloc&) {
    s.dispersionError = "the grid does not fit the memory";
  } catch (const std::length_error&) {
    s.dispersionError = "the grid does not fit the memory";
  }
  s.pulseWidth = run.pulse.t0 > 0;
  // Without a positive t0, or without a dispersion, scales keeps its defaults.
  if (s.pulseWidth && s.dispersionError.empty())
    s.scales = ComputePhysicalScales(s.dispersion.beta2, s.dispersion.gamma, run.pulse.peakPower, run.pulse.t0);
  return s;
}
