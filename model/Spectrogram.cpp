#include "model/Spectrogram.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/FFTPlan.h"

namespace {

// The intensity below which the gate counts as zero: its support ends there.
constexpr double kGateFloor = 1e-12;

double Intensity(const Complex& c) { return c.re * c.re + c.im * c.im; }

std::size_t Wrap(long long index, std::size_t n) {
  const long long size = static_cast<long long>(n);
  return static_cast<std::size_t>(((index % size) + size) % size);
}

std::size_t PowerOfTwoAtLeast(std::size_t value) {
  std::size_t p = 1;
  while (p < value) p *= 2;
  return p;
}

}  // namespace

std::optional<std::string> GaussianGateProblem(double fwhm, int samples, double dT) {
  char text[200];
  // Narrower than two samples the gate is one or two samples wide: its spectrogram would have a
  // handful of frequencies, a picture of one colour over a wavelength axis of one value.
  if (fwhm < 2 * dT) {
    std::snprintf(text, sizeof text,
                  "the Gaussian gate of %.4g fs FWHM is narrower than two of the grid's samples (%.4g fs apart): "
                  "give a gate of %.4g fs or more, or more samples",
                  fwhm * 1e3, dT * 1e3, 2 * dT * 1e3);
    return std::string(text);
  }
  // Wider than the window the gate passes the whole field at every delay: the spectrum, not a spectrogram.
  if (fwhm > samples * dT) {
    std::snprintf(text, sizeof text,
                  "the Gaussian gate of %.4g fs FWHM is wider than the time window (%.4g fs): give a narrower gate",
                  fwhm * 1e3, samples * dT * 1e3);
    return std::string(text);
  }
  return std::nullopt;
}

std::vector<Complex> GaussianGate(const double* time, int samples, double fwhm) {
  std::vector<Complex> gate(static_cast<std::size_t>(std::max(samples, 0)));
  for (std::size_t k = 0; k < gate.size(); ++k)
    gate[k] = Complex(std::exp(-2 * std::log(2.0) * time[k] * time[k] / (fwhm * fwhm)), 0.0);
  return gate;
}

std::optional<std::string> MakeSpectrogram(const Complex* field, const Complex* gate, int samples, double dT,
                                           const double* omega, Spectrogram& out) {
  const std::size_t n = static_cast<std::size_t>(std::max(samples, 0));
  if (n < 2 || !(dT > 0)) return std::string("the grid has no samples");
  // The gate at unit peak modulus, its peak, its FWHM and its support, all
  // measured cyclically from the peak (the window is periodic).
  std::size_t peakAt = 0;
  double peak = 0.0;
  for (std::size_t k = 0; k < n; ++k)
    if (Intensity(gate[k]) > peak) {
      peak = Intensity(gate[k]);
      peakAt = k;
    }
  if (!(peak > 0) || !std::isfinite(peak)) return std::string("the gate is zero everywhere");
  const double scale = 1 / std::sqrt(peak);
  long long halfFirst = 0, halfLast = 0, support = 0;
  for (std::size_t k = 0; k < n; ++k) {
    long long offset = static_cast<long long>(Wrap(static_cast<long long>(k) - static_cast<long long>(peakAt), n));
    if (offset >= static_cast<long long>(n / 2)) offset -= static_cast<long long>(n);
    const double level = Intensity(gate[k]) / peak;
    if (level >= 0.5) {
      halfFirst = std::min(halfFirst, offset);
      halfLast = std::max(halfLast, offset);
    }
    if (level > kGateFloor) support = std::max(support, std::abs(offset));
  }
  out.gateFwhm = static_cast<double>(halfLast - halfFirst + 1) * dT;
  const std::size_t columns = std::min(n, PowerOfTwoAtLeast(static_cast<std::size_t>(2 * support + 1)));
  std::size_t stride = 1;
  while (2 * stride <= n && static_cast<double>(2 * stride) * dT <= out.gateFwhm / 4) stride *= 2;
  while (stride < n && (n / stride) * columns > kLargestSpectrogramValues) stride *= 2;
  const std::size_t rows = n / stride;

  FFTPlan::Made made = FFTPlan::Make(static_cast<unsigned>(columns), nullptr);
  if (!made) return std::string("out of memory for the spectrogram's transform");
  const FFTPlan& plan = *made.plan;
  out.delayStride = static_cast<int>(stride);
  out.frequencyStride = static_cast<int>(n / columns);
  out.delay.resize(rows);
  for (std::size_t j = 0; j < rows; ++j)
    out.delay[j] = (static_cast<double>(j) - static_cast<double>(rows / 2)) * static_cast<double>(stride) * dT;
  out.omega.resize(columns);
  const long long step = static_cast<long long>(n / columns);
  for (std::size_t m = 0; m < columns; ++m)
    out.omega[m] = omega[static_cast<std::size_t>(static_cast<long long>(n / 2) +
                                                  (static_cast<long long>(m) - static_cast<long long>(columns / 2)) * step)];
  out.values.assign(rows * columns, 0.0);
  std::vector<Complex> product(columns), transform(columns);
  std::vector<double> work(plan.ScratchDoubles());
  for (std::size_t j = 0; j < rows; ++j) {
    // The gate moved by tau = shift dT; the L samples centred on it.
    const long long shift = (static_cast<long long>(j) - static_cast<long long>(rows / 2)) *
                            static_cast<long long>(stride);
    const long long first = static_cast<long long>(peakAt) + shift - static_cast<long long>(columns / 2);
    for (std::size_t m = 0; m < columns; ++m) {
      const std::size_t k = Wrap(first + static_cast<long long>(m), n);
      const Complex g = gate[Wrap(static_cast<long long>(k) - shift, n)];
      product[m] = field[k] * Complex(g.re * scale, g.im * scale);
    }
    // The segment's own centre stands for T = 0 in its transform: a phase
    // exp(i w T_centre) that the modulus does not see.
    plan.Forward(product.data(), transform.data(), work.data());
    double* row = out.values.data() + j * columns;
    for (std::size_t m = 0; m < columns; ++m) row[m] = Intensity(transform[m]) * dT * dT;
  }
  return std::nullopt;
}

std::optional<std::string> MakeSpectrogram(const Complex* field, const Complex* input, const SpectrogramGate& gate,
                                           int samples, double dT, const double* time, const double* omega,
                                           Spectrogram& out) {
  if (gate.kind == SpectrogramGateKind::input) return MakeSpectrogram(field, input, samples, dT, omega, out);
  if (!(gate.fwhm > 0) || !std::isfinite(gate.fwhm)) return std::string("the Gaussian gate has no width");
  if (const auto problem = GaussianGateProblem(gate.fwhm, samples, dT)) return problem;
  const std::vector<Complex> gaussian = GaussianGate(time, samples, gate.fwhm);
  return MakeSpectrogram(field, gaussian.data(), samples, dT, omega, out);
}

std::string GateName(const SpectrogramGate& gate) {
  if (gate.kind == SpectrogramGateKind::input) return "input pulse";
  char text[64];
  std::snprintf(text, sizeof text, "Gaussian of %.6g fs FWHM", gate.fwhm * 1e3);
  return text;
}
