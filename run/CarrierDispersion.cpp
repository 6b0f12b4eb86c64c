/*
 * Works out gamma, beta2 to beta4 at the carrier and the zero-dispersion wavelengths. DispersionOf
 * sets gamma first, then samples beta2 over the grid, and last looks for sign changes between
 * neighbouring samples. A grid of fewer than 8 samples, or a linear table of another length,
 * returns with gamma alone.
 */
#include "run/CarrierDispersion.h"

#include "model/CubicSpline.h"
#include "processing/Wavelength.h"

namespace {

// beta2(w) = sum over k >= 2 of beta_k w^(k-2) / (k-2)!, from a run file's betas.
double TaylorBeta2(const std::vector<double>& betas, double w) {
  // power and factorial lag one step behind j: the third beta (j = 2) is taken times w^2 / 2.
  double sum = 0, power = 1, factorial = 1;
  for (std::size_t j = 0; j < betas.size(); ++j) {
    sum += betas[j] * power / factorial;
    power *= w;
    factorial *= static_cast<double>(j + 1);
  }
  return sum;
}

double AreaAtCarrier(const FibreDescription& fibre, double wavelength) {
  if (!fibre.areaTable) return fibre.effectiveArea;
  std::vector<double> x, y;
  for (const auto& row : fibre.areaTable->rows) {
    x.push_back(row[0]);
    y.push_back(row[1]);
  }
  return CubicSpline(std::move(x), std::move(y))(wavelength);
}

}  // namespace

CarrierDispersion DispersionOf(const RunDescription& run, const FibreModel& model) {
  CarrierDispersion d;
  const FibreDescription& fibre = run.fibre;
  d.gamma = fibre.gammaFromArea
                ? fibre.n2 * model.carrier / kSpeedOfLightMPerPs / (AreaAtCarrier(fibre, run.pulse.wavelength) * 1e-12)
                : fibre.gamma;
  const int n = model.count;
  if (n < 8 || static_cast<int>(model.linear.size()) != n) return d;
  const int c = n / 2;
  const double dw = model.omega[1] - model.omega[0];
  std::vector<double> beta2(static_cast<std::size_t>(n), 0.0);
  const bool taylor = fibre.dispersion == DispersionSource::betas;
  if (taylor) {
    const std::vector<double>& b = fibre.betas;
    d.beta2 = b.size() > 0 ? b[0] : 0.0;
    d.beta3 = b.size() > 1 ? b[1] : 0.0;
    d.beta4 = b.size() > 2 ? b[2] : 0.0;
    for (int k = 0; k < n; ++k) beta2[k] = TaylorBeta2(b, model.omega[k]);
  } else {
    const auto beta = [&](int k) { return model.linear[static_cast<std::size_t>(k)].im; };
    // Central differences about index c = n / 2, the carrier's place on the grid. For beta = w^2
    // and dw = 1 the sum is -4 + 16 + 16 - 4 = 24, and 24 / 12 = 2.
    d.beta2 = (-beta(c + 2) + 16 * beta(c + 1) - 30 * beta(c) + 16 * beta(c - 1) - beta(c - 2)) / (12 * dw * dw);
    d.beta3 = (beta(c + 2) - 2 * beta(c + 1) + 2 * beta(c - 1) - beta(c - 2)) / (2 * dw * dw * dw);
    d.beta4 = (beta(c + 2) - 4 * beta(c + 1) + 6 * beta(c) - 4 * beta(c - 1) + beta(c - 2)) / (dw * dw * dw * dw);
    for (int k = 1; k + 1 < n; ++k) beta2[k] = (beta(k + 1) - 2 * beta(k) + beta(k - 1)) / (dw * dw);
    // The end samples lack a neighbour; copying the next value keeps a false sign change out of
    // the end intervals.
    beta2[0] = beta2[1];
    beta2[n - 1] = beta2[n - 2];
  }
  // Zeros between neighbouring samples of physical frequency: a Taylor
  // series's by bisection, a table's by the straight line between them.
  for (int k = 0; k + 1 < n; ++k) {
    const double a = beta2[k], b = beta2[k + 1];
    // A sample of exactly 0 counts as not negative, so the signs -, 0, + give one zero, not two.
    if (model.carrier + model.omega[k] <= 0 || (a < 0) == (b < 0)) continue;
    double low = model.omega[k], high = model.omega[k + 1], root = 0;
    if (taylor) {
      for (int i = 0; i < 200; ++i) {
        const double middle = 0.5 * (low + high);
        // Stops once no double lies strictly between low and high.
        if (middle <= low || middle >= high) break;
        ((TaylorBeta2(fibre.betas, middle) < 0) == (a < 0) ? low : high) = middle;
      }
      root = 0.5 * (low + high);
    } else {
      // a and b differ in sign here, so a - b is not 0; a = -1 and b = 3 put the root a quarter of
      // the way along.
      root = low + (high - low) * a / (a - b);
    }
    d.zeroDispersion.push_back(WavelengthNm(model.carrier, root));
  }
  // Shortest wavelength first: the samples run from low to high frequency.
  std::vector<double> ascending(d.zeroDispersion.rbegin(), d.zeroDispersion.rend());
  d.zeroDispersion = std::move(ascending);
  return d;
}
