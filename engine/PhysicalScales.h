#pragma once
// The length scales of a fibre and pulse, by which a physicist judges a run:
//   dispersion length  L_D  = T0^2 / |b2|
//   nonlinear length   L_NL = 1 / (g P0)
//   soliton order      N    = sqrt(L_D / L_NL) = sqrt(g P0 T0^2 / |b2|)
//   soliton period     z0   = (pi/2) L_D
// A length without its effect (b2 = 0, or g P0 = 0) is infinite; N is then
// infinite or zero, and undefined (NaN) when both effects are absent.
struct PhysicalScales {
  double dispersionLength = 0.0;
  double nonlinearLength = 0.0;
  double solitonOrder = 0.0;
  double solitonPeriod = 0.0;
};

PhysicalScales ComputePhysicalScales(double beta2, double gamma, double peakPower, double pulseWidth);
