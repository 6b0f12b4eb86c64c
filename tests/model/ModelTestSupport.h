#pragma once
// Runs of the general model built in code, and the measures the physics
// tests compare.
#include <cmath>
#include <vector>

#include "model/ModelRun.h"
#include "model/RunFile.h"

// A fundamental soliton of width T0 (ps) in a fibre of beta2 = -20 ps^2/km
// and gamma 10 /(W km), over `periods` soliton periods, on N samples of a
// window of `window` ps.
inline RunDescription FundamentalSoliton(double t0, double periods, int samples, double window) {
  RunDescription run;
  run.pulse.shape = PulseShape::sech;
  run.pulse.t0 = t0;
  run.pulse.wavelength = 1550;
  run.fibre.betas = {-0.02};
  run.fibre.gamma = 0.01;
  run.pulse.peakPower = 0.02 / (0.01 * t0 * t0);  // |beta2| / (gamma T0^2)
  run.fibre.length = periods * M_PI / 2 * t0 * t0 / 0.02;
  run.samples = samples;
  run.window = window;
  run.output.traces = 11;
  run.method.tolerance = 1e-8;
  return run;
}

inline RunDescription Benchmark() {
  const RunFileResult file = ReadRunFile(ZOVA_SOURCE_DIR "/examples/supercontinuum-benchmark.toml");
  return *file.description;
}

inline double Power(const Complex& c) { return c.re * c.re + c.im * c.im; }

// sum |S(w)|^2 / (w0 + w): proportional to the number of photons.
inline double PhotonNumber(const ModelResults& r, const std::vector<Complex>& spectrum) {
  double n = 0;
  for (std::size_t k = 0; k < spectrum.size(); ++k) {
    const double w = r.model.carrier + r.model.omega[k];
    if (w > 0) n += Power(spectrum[k]) / w;
  }
  return n;
}

// The spectral centroid, rad/ps relative to the carrier.
inline double Centroid(const ModelResults& r, const std::vector<Complex>& spectrum) {
  double weighted = 0, total = 0;
  for (std::size_t k = 0; k < spectrum.size(); ++k) {
    weighted += r.model.omega[k] * Power(spectrum[k]);
    total += Power(spectrum[k]);
  }
  return weighted / total;
}

// The largest difference in dB between two spectra where the first lies
// above `floorDb` below its peak.
inline double LargestDbDifference(const std::vector<Complex>& a, const std::vector<Complex>& b, double floorDb) {
  double peak = 0;
  for (const Complex& c : a) peak = std::max(peak, Power(c));
  double largest = 0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (10 * std::log10(Power(a[k]) / peak) < floorDb) continue;
    largest = std::max(largest, std::fabs(10 * std::log10(Power(a[k]) / Power(b[k]))));
  }
  return largest;
}
