/*
 * Derives the scales from magnitudes, so the signs of beta2 and gamma do not matter.
 */
#include "engine/PhysicalScales.h"

#include <cmath>
#include <limits>
#include <numbers>

PhysicalScales ComputePhysicalScales(double beta2, double gamma, double peakPower, double pulseWidth) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  PhysicalScales scales;
  const double dispersion = std::abs(beta2);
  const double nonlinearity = std::abs(gamma * peakPower);
  const double widthSquared = pulseWidth * pulseWidth;
  scales.dispersionLength = dispersion > 0 ? widthSquared / dispersion : kInfinity;
  scales.nonlinearLength = nonlinearity > 0 ? 1 / nonlinearity : kInfinity;
  if (dispersion > 0) {
    // Formed without the two lengths, so a run with no nonlinearity gives 0. With beta2 = -2,
    // gamma * peakPower = 8 and pulseWidth = 1, the lengths are 0.5 and 0.125 and N is 2.
    scales.solitonOrder = std::sqrt(nonlinearity * widthSquared / dispersion);
  } else {
    scales.solitonOrder = nonlinearity > 0 ? kInfinity : std::numeric_limits<double>::quiet_NaN();
  }
  scales.solitonPeriod = std::numbers::pi / 2 * scales.dispersionLength;
  return scales;
}
