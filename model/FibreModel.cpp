#include "model/FibreModel.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <new>
#include <optional>
#include <random>
#include <sstream>

#include "engine/FFTPlan.h"
#include "model/CubicSpline.h"
#include "model/RamanResponse.h"
#include "processing/Energy.h"
#include "processing/Wavelength.h"

namespace {

// Rows go to the spline in table order, unsorted, with column 0 as the abscissa; each row must
// reach as far as the given column.
CubicSpline SplineOf(const NumberTable& table, int column) {
  std::vector<double> x, y;
  for (const auto& row : table.rows) {
    x.push_back(row[0]);
    y.push_back(row[column]);
  }
  return CubicSpline(std::move(x), std::move(y));
}

std::string Nm(double value) {
  std::ostringstream text;
  // Five significant digits: 1550.123 prints as "1550.1 nm".
  text.precision(5);
  text << value << " nm";
  return text.str();
}

// The wavelength at which a table is read for frequency sample k: beyond the
// physical frequencies (w0 + w <= 0) the longest wavelength of the table.
double TableWavelength(const FibreModel& model, std::size_t k, const CubicSpline& spline) {
  return HasWavelength(model.wavelength[k]) ? model.wavelength[k] : spline.Highest();
}

// A warning when the grid reaches beyond the table's wavelengths, ending in
// what holds beyond it; the run adds how much light went there.
void WarnIfBeyond(FibreModel& model, const CubicSpline& spline, const std::string& what, const std::string& beyond) {
  double shortest = 0, longest = 0;
  bool unphysical = false;
  for (const double lambda : model.wavelength) {
    if (!HasWavelength(lambda)) {
      unphysical = true;
      continue;
    }
    if (shortest == 0 || lambda < shortest) shortest = lambda;
    if (lambda > longest) longest = lambda;
  }
  if (shortest >= spline.Lowest() && longest <= spline.Highest() && !unphysical) return;
  model.tableReaches.push_back(
      {model.warnings.size(), CarrierFrequency(spline.Highest()) - model.carrier,
       CarrierFrequency(spline.Lowest()) - model.carrier});
  model.warnings.push_back(what + " covers " + Nm(spline.Lowest()) + " to " + Nm(spline.Highest()) +
                           " but the grid reaches from " + Nm(shortest) + " to " +
                           (unphysical ? std::string("beyond zero frequency") : Nm(longest)) + "; " + beyond);
}

// beta(w) of an effective-index table: the spline of beta_i = n_i (w0 + w_i)/c
// over w (closer to the table's own beta3 and beta4 than a spline of n over
// the wavelength, see the tests), with each end's y'' from the cubic through
// its last four points. Beyond the table beta continues as the parabola of
// its end value, slope and curvature, so beta, the group delay beta1 and
// beta2 stay continuous and beta2 holds its end value.
class IndexTableBeta {
 public:
  IndexTableBeta(const NumberTable& table, double carrier) {
    std::vector<double> w, beta;
    for (std::size_t i = table.rows.size(); i-- > 0;) {
      w.push_back(CarrierFrequency(table.rows[i][0]) - carrier);
      beta.push_back(table.rows[i][1] * (carrier + w.back()) / kSpeedOfLightMPerPs);
    }
    // Less the chord through the ends, which the spline keeps exactly: the
    // values it interpolates are then small, and their differences exact.
    m_first = w.front();
    m_level = beta.front();
    m_tilt = (beta.back() - beta.front()) / (w.back() - w.front());
    for (std::size_t i = 0; i < w.size(); ++i) beta[i] -= m_level + m_tilt * (w[i] - m_first);
    m_spline.emplace(std::move(w), std::move(beta), SplineEnds::endCubics);
  }

  // beta(w) less a straight line (the same for every w).
  double operator()(double w) const {
    const double end = std::clamp(w, m_spline->Lowest(), m_spline->Highest()), d = w - end;
    if (d == 0) return (*m_spline)(w);
    return (*m_spline)(end) + m_spline->Slope(end) * d + m_spline->Curvature(end) * d * d / 2;
  }
  double Slope(double w) const {
    const double end = std::clamp(w, m_spline->Lowest(), m_spline->Highest());
    return m_spline->Slope(end) + m_spline->Curvature(end) * (w - end);
  }

 private:
  std::optional<CubicSpline> m_spline;
  double m_first = 0, m_level = 0, m_tilt = 0;
};

// beta(w) - beta0 - beta1 w from beta2(w) on the grid, by integrating twice
// from the carrier (index N/2) outward with the trapezoid rule.
std::vector<double> IntegrateTwice(const std::vector<double>& beta2, double dw) {
  const std::size_t n = beta2.size(), centre = n / 2;
  std::vector<double> beta1(n, 0.0), beta(n, 0.0);
  // Each beta step needs beta1 at both its ends, so beta1[k] is set first. For a constant beta2 =
  // b the sums are exact: one sample out gives b dw^2 / 2, two give 2 b dw^2, which is b (2 dw)^2
  // / 2.
  for (std::size_t k = centre + 1; k < n; ++k) {
    beta1[k] = beta1[k - 1] + 0.5 * (beta2[k] + beta2[k - 1]) * dw;
    beta[k] = beta[k - 1] + 0.5 * (beta1[k] + beta1[k - 1]) * dw;
  }
  // Starts at centre - 1 and stops after 0; the test comes before the decrement, so the unsigned
  // index never wraps inside the loop. The signs are negative because the integration runs toward
  // lower frequency.
  for (std::size_t k = centre; k-- > 0;) {
    beta1[k] = beta1[k + 1] - 0.5 * (beta2[k] + beta2[k + 1]) * dw;
    beta[k] = beta[k + 1] - 0.5 * (beta1[k] + beta1[k + 1]) * dw;
  }
  return beta;
}

std::vector<double> PropagationConstant(const RunDescription& run, FibreModel& model) {
  const std::size_t n = static_cast<std::size_t>(model.count);
  std::vector<double> beta(n, 0.0);
  const FibreDescription& fibre = run.fibre;
  if (fibre.dispersion == DispersionSource::betas) {
    for (std::size_t k = 0; k < n; ++k) {
      // sum over k >= 2 of beta_k w^k / k!
      const double w = model.omega[k];
      double sum = 0, power = w * w, factorial = 2;
      for (std::size_t j = 0; j < fibre.betas.size(); ++j) {
        sum += fibre.betas[j] * power / factorial;
        power *= w;
        factorial *= static_cast<double>(j + 3);
      }
      beta[k] = sum;
    }
    return beta;
  }
  const CubicSpline spline = SplineOf(fibre.dispersionTable, 1);
  WarnIfBeyond(model, spline, "the dispersion table " + fibre.dispersionTable.path,
               "beyond it beta2 holds its value at the table's end");
  if (fibre.dispersion == DispersionSource::dTable) {
    // beta2 = -lambda^2 D / (2 pi c): ps^2/km from ps/(nm km), then per metre;
    // beyond the table that of its end wavelength.
    std::vector<double> beta2(n, 0.0);
    for (std::size_t k = 0; k < n; ++k) {
      const double lambda = std::clamp(TableWavelength(model, k, spline), spline.Lowest(), spline.Highest());
      beta2[k] = -lambda * lambda * spline(lambda) / (2 * kPi * kSpeedOfLightNmPerPs) * 1e-3;
    }
    return IntegrateTwice(beta2, model.omega[n / 2 + 1]);  // dw itself, the same for any N
  }
  // Effective index: beta = n (w0 + w) / c, less its value and slope at the carrier.
  const IndexTableBeta betaAt(fibre.dispersionTable, model.carrier);
  const double beta0 = betaAt(0), beta1 = betaAt.Slope(0);
  for (std::size_t k = 0; k < n; ++k) beta[k] = betaAt(model.omega[k]) - beta0 - beta1 * model.omega[k];
  return beta;
}

// The gain g0(w) of the power: flat, or from its table over wavelength and
// zero outside it (a gain band ends where its table does; holding the end
// values would amplify light far outside the band). Unsaturated, it is part
// of the linear operator, exactly; saturable, it depends on the field's
// energy and goes with the nonlinear part (InteractionPicture), so that the
// fourth-order method treats it as the function of the field it is.
void AddGain(const FibreDescription& fibre, FibreModel& model) {
  const std::size_t count = model.linear.size();
  std::vector<double> gain(count, fibre.gain);
  if (fibre.gainTable) {
    const CubicSpline spline = SplineOf(*fibre.gainTable, 1);
    for (std::size_t k = 0; k < count; ++k) {
      const double lambda = model.wavelength[k];
      gain[k] = lambda > 0 && spline.Covers(lambda) ? spline(lambda) : 0.0;
    }
  }
  bool any = false;
  for (const double g : gain) any = any || g != 0;
  if (!any) return;
  if (fibre.saturationEnergy > 0) {
    model.saturableGain.resize(count);
    for (std::size_t k = 0; k < count; ++k) model.saturableGain[k] = gain[k] / 2;
    model.saturationEnergy = fibre.saturationEnergy;
    return;
  }
  for (std::size_t k = 0; k < count; ++k) model.linear[k].re += gain[k] / 2;
}

// A measured spectrum over the frequency relative to the carrier, rising:
// the amplitude (the square root of the intensity per unit frequency) and
// the phase, unwrapped so that no two neighbouring rows differ by more than
// pi (a phase exported modulo 2 pi would otherwise be splined through its
// jumps).
struct SpectrumOverFrequency {
  std::vector<double> omega, amplitude, phase;
};

SpectrumOverFrequency SpectrumRows(const SpectrumDescription& spectrum, double carrier) {
  SpectrumOverFrequency rows;
  std::vector<double> rawPhase;
  for (const auto& row : spectrum.table.rows) {
    const double absolute = spectrum.overWavelength ? CarrierFrequency(row[0]) : 2 * kPi * row[0];
    // Per unit wavelength to per unit frequency: |d lambda / d w| = lambda^2 / (2 pi c).
    const double intensity = spectrum.perWavelength ? row[1] * row[0] * row[0] : row[1];
    rows.omega.push_back(absolute - carrier);
    rows.amplitude.push_back(std::sqrt(intensity));
    rawPhase.push_back(row.size() > 2 ? row[2] : 0.0);
  }
  if (spectrum.overWavelength) {  // rising wavelength is falling frequency
    std::reverse(rows.omega.begin(), rows.omega.end());
    std::reverse(rows.amplitude.begin(), rows.amplitude.end());
    std::reverse(rawPhase.begin(), rawPhase.end());
  }
  rows.phase.resize(rawPhase.size());
  rows.phase[0] = rawPhase[0];
  for (std::size_t i = 1; i < rawPhase.size(); ++i)
    rows.phase[i] = rows.phase[i - 1] + std::remainder(rawPhase[i] - rawPhase[i - 1], 2 * kPi);
  return rows;
}

// The file's spectrum on the grid (unscaled), zero outside the file.
std::vector<Complex> SpectrumOnGrid(const SpectrumDescription& spectrum, const FibreModel& model) {
  const SpectrumOverFrequency rows = SpectrumRows(spectrum, model.carrier);
  // The ends' curvature from the cubic through the last four rows: a phase
  // of GDD, TOD (a cubic) is then splined exactly, to the file's last row.
  const SplineEnds ends = rows.omega.size() >= 4 ? SplineEnds::endCubics : SplineEnds::natural;
  const CubicSpline amplitude(rows.omega, rows.amplitude, ends), phase(rows.omega, rows.phase, ends);
  std::vector<Complex> values(model.omega.size());
  for (std::size_t k = 0; k < values.size(); ++k) {
    const double w = model.omega[k];
    if (!amplitude.Covers(w)) continue;
    const double a = amplitude(w), p = phase(w);
    values[k] = Complex(a * std::cos(p), a * std::sin(p));
  }
  return values;
}

// The spectrum must fit the grid's frequencies and be seen by them.
std::optional<std::string> CheckSpectrumOnGrid(const SpectrumDescription& spectrum, const FibreModel& model) {
  const SpectrumOverFrequency rows = SpectrumRows(spectrum, model.carrier);
  const double lowest = model.omega.front(), highest = model.omega.back();
  double total = 0, outside = 0;
  for (std::size_t i = 1; i < rows.omega.size(); ++i) {
    const double a = rows.amplitude[i], b = rows.amplitude[i - 1];
    const double part = 0.5 * (a * a + b * b) * (rows.omega[i] - rows.omega[i - 1]);
    const double middle = 0.5 * (rows.omega[i] + rows.omega[i - 1]);
    total += part;
    if (middle < lowest || middle > highest) outside += part;
  }
  const std::string& path = spectrum.table.path;
  if (total > 0 && outside > 1e-6 * total) {
    std::ostringstream text;
    text.precision(3);
    text << path << ": " << outside / total << " of the spectrum's energy lies beyond the grid's frequencies ("
         << lowest << " to " << highest << " rad/ps from the carrier): more samples over the same window";
    return text.str();
  }
  double seen = 0;
  for (const Complex& value : SpectrumOnGrid(spectrum, model)) seen += value.re * value.re + value.im * value.im;
  if (seen == 0) {
    std::ostringstream text;
    text.precision(3);
    text << path << ": the spectrum lies between two frequencies of the grid (" << model.omega[1] - model.omega[0]
         << " rad/ps apart): a wider window_ps";
    return text.str();
  }
  return std::nullopt;
}

}  // namespace

void LayGrid(const RunDescription& run, FibreModel& model) {
  const int n = run.samples;
  const std::size_t count = static_cast<std::size_t>(n);
  model = FibreModel{};
  model.count = n;
  model.dT = run.window / n;
  model.carrier = CarrierFrequency(run.pulse.wavelength);
  model.time.resize(count);
  model.omega.resize(count);
  model.wavelength.resize(count);
  const double dw = 2 * kPi / (n * model.dT);
  for (int k = 0; k < n; ++k) {
    model.time[k] = (k - n / 2) * model.dT;
    model.omega[k] = (k - n / 2) * dw;
    model.wavelength[k] = WavelengthNm(model.carrier, model.omega[k]);
  }
}

std::optional<std::string> BuildFibreModel(const RunDescription& run, FibreModel& model) {
  const int n = run.samples;
  const std::size_t count = static_cast<std::size_t>(n);
  LayGrid(run, model);

  const std::vector<double> beta = PropagationConstant(run, model);
  std::vector<double> alpha(count, run.fibre.loss);
  if (run.fibre.lossTable) {
    const CubicSpline spline = SplineOf(*run.fibre.lossTable, 1);
    WarnIfBeyond(model, spline, "the loss table " + run.fibre.lossTable->path, "beyond it its end values hold");
    for (std::size_t k = 0; k < count; ++k) alpha[k] = std::max(0.0, spline(TableWavelength(model, k, spline)));
  }
  model.linear.resize(count);
  for (std::size_t k = 0; k < count; ++k) model.linear[k] = Complex(-alpha[k] / 2, beta[k]);
  AddGain(run.fibre, model);

  // gamma at the carrier, and with an effective-area table the photon-number
  // conserving form of Laegsgaard (Opt. Express 15, 16110 (2007)): the four
  // fields of the Kerr overlap each carry Aeff(w)^(-1/4), so
  //   N(A) = i gamma0 (1 + tau w) s(w) F[B ((1 - f_R)|B|^2 + f_R h_R * |B|^2)],
  //   B = F^-1[s A],  s(w) = (Aeff(w0)/Aeff(w))^(1/4),  gamma0 = n2 w0/(c Aeff(w0)),
  // which keeps sum |A(w)|^2/(w0 + w) when tau = 1/w0. (gamma(w) = n2 w0/(c Aeff(w))
  // put on the whole product would not.) A constant table is a constant area.
  double gamma = run.fibre.gamma;
  if (run.fibre.gammaFromArea) {
    // gamma = n2 w0 / (c Aeff); Aeff in um^2 = 1e-12 m^2.
    const double scale = run.fibre.n2 * model.carrier / kSpeedOfLightMPerPs / 1e-12;
    double area = run.fibre.effectiveArea;
    if (run.fibre.areaTable) {
      const CubicSpline spline = SplineOf(*run.fibre.areaTable, 1);
      WarnIfBeyond(model, spline, "the effective-area table " + run.fibre.areaTable->path,
                   "beyond it its end values hold");
      const auto& rows = run.fibre.areaTable->rows;
      const bool constant =
          std::all_of(rows.begin(), rows.end(), [&](const std::vector<double>& row) { return row[1] == rows[0][1]; });
      if (constant) {
        area = rows[0][1];
      } else {
        area = spline(run.pulse.wavelength);
        model.areaScale.resize(count);
        for (std::size_t k = 0; k < count; ++k)
          model.areaScale[k] = std::pow(area / spline(TableWavelength(model, k, spline)), 0.25);
      }
    }
    gamma = scale / area;
  }
  model.nonlinear.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    const double s = model.areaScale.empty() ? 1.0 : model.areaScale[k];
    model.nonlinear[k] = Complex(0.0, gamma * (1 + run.shockTime * model.omega[k]) * s);
  }

  if (run.raman.model == RamanModel::linear && run.raman.ramanTime != 0) {
    model.linearRaman.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
      const double s = model.areaScale.empty() ? 1.0 : model.areaScale[k];
      model.linearRaman[k] = Complex(0.0, gamma * run.raman.ramanTime * s);
    }
  } else if (run.raman.model != RamanModel::none && run.raman.model != RamanModel::linear &&
             run.raman.fraction > 0) {
    model.ramanFraction = run.raman.fraction;
    model.ramanTransform.resize(count);
    if (run.raman.discretisation == RamanDiscretisation::analytic) {
      // H(w_k): the circular convolution is then the band-limited intensity
      // convolved with the response wrapped onto the window, whatever dT. At
      // the Nyquist sample (index 0, where w and -w meet) the real part, so
      // that the convolution of a real intensity stays real. h_R is real, so
      // H(-w) = H(w)*: taken at w >= 0 and mirrored.
      const std::size_t centre = count / 2;
      for (std::size_t j = 0; j < centre; ++j) {
        const std::complex<double> h = RamanTransform(run.raman, model.omega[centre + j]);
        model.ramanTransform[centre + j] = Complex(h.real(), h.imag());
        if (j > 0) model.ramanTransform[centre - j] = Complex(h.real(), -h.imag());
      }
      model.ramanTransform[0] = Complex(RamanTransform(run.raman, -model.omega[0]).real(), 0.0);
    } else {
      const std::vector<double> h = SampledRamanResponse(run.raman, model.dT, n / 2);
      // Lag j at index N/2 + j (the centre is lag 0); negative lags are 0.
      std::vector<Complex> sampled(count);
      for (std::size_t j = 0; j < count / 2; ++j) sampled[count / 2 + j] = Complex(h[j] * model.dT, 0.0);
      FFTPlan::Made plan = FFTPlan::Make(static_cast<unsigned>(count), nullptr);
      if (!plan) return std::string("out of memory");
      std::vector<double> work(2 * count);
      plan.plan->Forward(sampled.data(), model.ramanTransform.data(), work.data());
    }
  }

  // The response must fit the window: the sampled one is cut at half the
  // window, the analytic one wraps around it.
  if (model.ramanFraction > 0 && run.window < 2.0)
    model.warnings.push_back("the time window (" + std::to_string(run.window) +
                             " ps) is shorter than twice the Raman response's 1 ps: the response is " +
                             (run.raman.discretisation == RamanDiscretisation::sampled
                                  ? "cut at half the window"
                                  : "wrapped around the window"));
  return PulseTableBeyondWindow(run);
}

std::optional<std::string> PulseTableBeyondWindow(const RunDescription& run) {
  if (run.pulse.shape == PulseShape::spectrum && run.samples > 0 && !run.pulse.spectrum.table.rows.empty()) {
    // The grid's frequencies, as BuildFibreModel lays them.
    FibreModel grid;
    grid.count = run.samples;
    grid.dT = run.window / run.samples;
    grid.carrier = CarrierFrequency(run.pulse.wavelength);
    const double dw = 2 * kPi / (run.samples * grid.dT);
    for (int k = 0; k < run.samples; ++k) grid.omega.push_back((k - run.samples / 2) * dw);
    return CheckSpectrumOnGrid(run.pulse.spectrum, grid);
  }
  if (run.pulse.shape != PulseShape::file || run.pulse.file.rows.empty() || run.samples <= 0) return std::nullopt;
  // The grid's first and last times, as BuildFibreModel lays them.
  const int n = run.samples;
  const double dT = run.window / n;
  const double earliest = (0 - n / 2) * dT, latest = (n - 1 - n / 2) * dT;
  const auto& rows = run.pulse.file.rows;
  const double first = rows.front()[0] * 1e-3, last = rows.back()[0] * 1e-3;
  if (first >= earliest && last <= latest) return std::nullopt;
  return run.pulse.file.path + ": the table's times (" + std::to_string(first) + " to " + std::to_string(last) +
         " ps) reach beyond the time window (" + std::to_string(earliest) + " to " + std::to_string(latest) + " ps)";
}

namespace {

std::string Fraction(const TraceLightChecks::Worst& worst) {
  std::ostringstream text;
  text.precision(2);
  text << worst.value << " of its energy (at " << worst.at << " m)";
  return text.str();
}

}  // namespace

TraceLightChecks::TraceLightChecks(const FibreModel& model) : m_beyondTables(model.tableReaches.size()) {}

void TraceLightChecks::Take(const FibreModel& model, const std::vector<Complex>& field,
                            const std::vector<Complex>& spectrum, double z) {
  for (std::size_t r = 0; r < model.tableReaches.size() && r < m_beyondTables.size(); ++r) {
    const FibreModel::TableReach& reach = model.tableReaches[r];
    double beyond = 0, total = 0;
    for (std::size_t k = 0; k < spectrum.size(); ++k) {
      const double power = spectrum[k].re * spectrum[k].re + spectrum[k].im * spectrum[k].im;
      const double w = model.omega[k];
      total += power;
      if (w < reach.lowest || w > reach.highest || model.carrier + w <= 0) beyond += power;
    }
    if (total > 0) m_beyondTables[r].Take(beyond / total, z);
  }
  if (!field.empty()) m_time.Take(NearEdgeFraction(field), z);
  if (spectrum.empty()) return;
  m_frequency.Take(NearEdgeFraction(spectrum), z);
  double below = 0, total = 0;
  for (std::size_t k = 0; k < spectrum.size(); ++k) {
    const double power = spectrum[k].re * spectrum[k].re + spectrum[k].im * spectrum[k].im;
    total += power;
    if (model.carrier + model.omega[k] <= 0) below += power;
  }
  if (total > 0) m_unphysical.Take(below / total, z);
}

void TraceLightChecks::Note(FibreModel& model) const {
  for (std::size_t r = 0; r < model.tableReaches.size() && r < m_beyondTables.size(); ++r) {
    const FibreModel::TableReach& reach = model.tableReaches[r];
    const Worst& worst = m_beyondTables[r];
    model.edgeChecks.beyondTables = std::max(model.edgeChecks.beyondTables, worst.value);
    std::ostringstream text;
    text.precision(3);
    text << "; the traces had at most " << worst.value << " of their energy beyond it";
    if (worst.value > 0) text << " (at " << worst.at << " m)";
    model.warnings[reach.warning] += text.str();
  }
  const Worst &time = m_time, &frequency = m_frequency, &unphysical = m_unphysical;
  model.edgeChecks.made = true;
  model.edgeChecks.timeEdge = time.value;
  model.edgeChecks.frequencyEdge = frequency.value;
  model.edgeChecks.atOrBelowZeroFrequency = unphysical.value;
  const bool timeEdge = time.value > kEdgeFraction, frequencyEdge = frequency.value > kEdgeFraction;
  std::ostringstream step;
  step.precision(3);
  step << model.dT * 1e3 << " fs";
  if (timeEdge && frequencyEdge) {
    model.warnings.push_back("a trace had " + Fraction(time) + " in the outer sixteenths of the time window and one " +
                             Fraction(frequency) +
                             " in those of the frequency window: widen window_ps and raise samples more, so that dT "
                             "(now " + step.str() + ") falls");
  } else if (timeEdge) {
    model.warnings.push_back("a trace had " + Fraction(time) +
                             " in the outer sixteenths of the time window: widen window_ps (and raise samples in "
                             "proportion to keep dT = " + step.str() + ")");
  } else if (frequencyEdge) {
    model.warnings.push_back("a trace had " + Fraction(frequency) +
                             " in the outer sixteenths of the frequency window: raise samples at the same window_ps, "
                             "so that dT (now " + step.str() + ") falls and the frequency window widens (a wider "
                             "window_ps would narrow it)");
  }
  if (unphysical.value > kUnphysicalFraction)
    model.warnings.push_back("a trace had " + Fraction(unphysical) +
                             " at or below zero frequency (w0 + w <= 0), where light has no meaning: if it came round "
                             "the frequency window's far edge, raise samples; if the spectrum truly reached so far, the "
                             "envelope model does not hold");
}

// The edge is n / 16 rounded down: 1024 samples give 64 at each end, and a uniform field would
// return 0.125. An all-zero field returns 0 instead of dividing by zero.
double NearEdgeFraction(const std::vector<Complex>& field) {
  const std::size_t n = field.size(), edge = n / 16;
  double near = 0, total = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double power = field[i].re * field[i].re + field[i].im * field[i].im;
    total += power;
    if (i < edge || i >= n - edge) near += power;
  }
  return total > 0 ? near / total : 0.0;
}

namespace {

// The shape itself, scaled by its peak power or energy; plan is needed for a
// measured spectrum only.
std::vector<Complex> PulseShapeOnGrid(const RunDescription& run, const FibreModel& model, const FFTPlan* plan,
                                      std::vector<double>& work) {
  const std::size_t count = static_cast<std::size_t>(model.count);
  std::vector<Complex> field(count);
  const PulseDescription& pulse = run.pulse;
  if (pulse.shape == PulseShape::spectrum) {
    field = SpectrumOnGrid(pulse.spectrum, model);
    plan->Inverse(field.data(), field.data(), work.data());
    // The file's scale means nothing: the peak power or the energy given sets it.
    double scale = 0;
    if (pulse.energy) {
      const double energy = FieldEnergy(model, field);
      scale = energy > 0 ? std::sqrt(*pulse.energy / energy) : 0.0;
    } else {
      double peak = 0;
      for (const Complex& value : field) peak = std::max(peak, value.re * value.re + value.im * value.im);
      scale = peak > 0 ? std::sqrt(pulse.peakPower / peak) : 0.0;
    }
    for (Complex& value : field) value = value * scale;
    return field;
  }
  if (pulse.shape == PulseShape::file) {
    const auto& rows = pulse.file.rows;
    const bool complexField = rows.front().size() == 3;
    const NumberTable& table = pulse.file;
    std::vector<double> times;
    for (const auto& row : rows) times.push_back(row[0] * 1e-3);
    std::vector<double> re, im;
    for (const auto& row : table.rows) {
      re.push_back(row[1]);
      im.push_back(complexField ? row[2] : 0.0);
    }
    const CubicSpline realPart(times, re), imaginaryPart(times, im);
    for (std::size_t i = 0; i < count; ++i) {
      const double t = model.time[i];
      if (!realPart.Covers(t)) continue;  // no field outside the table
      field[i] = Complex(realPart(t), imaginaryPart(t));
    }
    return field;
  }
  const double amplitude = std::sqrt(pulse.peakPower);
  const Complex onePlusIC(1.0, pulse.chirp);
  for (std::size_t i = 0; i < count; ++i) {
    const double x = model.time[i] / pulse.t0;
    double exponent = 0;
    switch (pulse.shape) {
      case PulseShape::sech: {
        // ln cosh x without overflow: |x| + ln((1 + e^-2|x|) / 2).
        const double ax = std::fabs(x);
        exponent = ax + std::log1p(std::exp(-2 * ax)) - std::log(2.0);
        break;
      }
      case PulseShape::gaussian: exponent = x * x / 2; break;
      case PulseShape::superGaussian: exponent = std::pow(x * x, pulse.order) / 2; break;
      case PulseShape::file:
      case PulseShape::spectrum: break;
    }
    field[i] = amplitude * exp(onePlusIC * -exponent);
  }
  return field;
}

// Adds the phase gdd w^2/2 + tod w^3/6 + fod w^4/24 to the field's spectrum.
void AddSpectralPhase(const PulseDescription& pulse, const FibreModel& model, const FFTPlan& plan,
                      std::vector<double>& work, std::vector<Complex>& field) {
  plan.Forward(field.data(), field.data(), work.data());
  for (std::size_t k = 0; k < field.size(); ++k) {
    const double w = model.omega[k], w2 = w * w;
    const double phase = pulse.gdd * w2 / 2 + pulse.tod * w2 * w / 6 + pulse.fod * w2 * w2 / 24;
    field[k] = field[k] * Complex(std::cos(phase), std::sin(phase));
  }
  plan.Inverse(field.data(), field.data(), work.data());
}

}  // namespace

double FieldEnergy(const FibreModel& model, const std::vector<Complex>& field) {
  double sum = 0;
  for (const Complex& value : field) sum += value.re * value.re + value.im * value.im;
  return sum * model.dT;
}

std::vector<Complex> InputPulse(const RunDescription& run, const FibreModel& model) {
  const std::size_t count = static_cast<std::size_t>(model.count);
  const PulseDescription& pulse = run.pulse;
  const bool phase = pulse.gdd != 0 || pulse.tod != 0 || pulse.fod != 0;
  std::optional<FFTPlan> plan;
  std::vector<double> work;
  if (phase || pulse.shape == PulseShape::spectrum) {
    FFTPlan::Made made = FFTPlan::Make(static_cast<unsigned>(count), nullptr);
    if (!made) throw std::bad_alloc();
    plan.emplace(std::move(*made.plan));
    work.resize(2 * count);
  }
  std::vector<Complex> field = PulseShapeOnGrid(run, model, plan ? &*plan : nullptr, work);
  if (phase) AddSpectralPhase(pulse, model, *plan, work, field);
  return field;
}

std::uint64_t ShotSeed(std::uint64_t seed, int shot) {
  // splitmix64 of the pair: nearby seeds and shots give unrelated streams.
  std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(shot) + 0x632BE59BD9B4E019ull;
  // Each of these steps is reversible modulo 2^64, so two shot numbers under one run seed cannot
  // end in the same value.
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void AddShotNoise(const FibreModel& model, std::uint64_t seed, std::vector<Complex>& field) {
  const std::size_t count = static_cast<std::size_t>(model.count);
  std::mt19937_64 generator(seed);
  std::vector<Complex> noise(count);
  for (std::size_t k = 0; k < count; ++k) {
    // A phase from the top 53 bits (the same on every platform, unlike the
    // library's distributions), drawn for every sample so that the stream
    // does not depend on where the physical frequencies end.
    const double phase = 2 * kPi * static_cast<double>(generator() >> 11) * 0x1.0p-53;
    const double absolute = model.carrier + model.omega[k];
    if (absolute <= 0) continue;
    // dT |S_k|^2 / N = hbar w: one photon's energy in the sample.
    const double magnitude = std::sqrt(PhotonEnergy(absolute) * model.count / model.dT);
    noise[k] = Complex(magnitude * std::cos(phase), magnitude * std::sin(phase));
  }
  FFTPlan::Made plan = FFTPlan::Make(static_cast<unsigned>(count), nullptr);
  if (!plan) throw std::bad_alloc();
  std::vector<double> work(2 * count);
  plan.plan->Inverse(noise.data(), noise.data(), work.data());
  for (std::size_t i = 0; i < count; ++i) field[i] = field[i] + noise[i];
}

std::vector<double> PhotonsPerMode(const FibreModel& model, const std::vector<Complex>& spectrum) {
  std::vector<double> photons(spectrum.size(), 0.0);
  for (std::size_t k = 0; k < spectrum.size(); ++k) {
    const double absolute = model.carrier + model.omega[k];
    if (absolute <= 0) continue;
    const double intensity = spectrum[k].re * spectrum[k].re + spectrum[k].im * spectrum[k].im;
    photons[k] = SpectralSampleEnergy(intensity, model.dT, model.count) / PhotonEnergy(absolute);
  }
  return photons;
}
