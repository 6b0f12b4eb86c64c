/*
 * Solves once, in the constructor, for y'' at the points, after which a lookup needs only the two
 * points around x. Value, slope and curvature share the interval search and the weights a and b,
 * which sum to 1 and equal 1 at the lower and the upper point. Spacings of x are divisors
 * throughout, so no two points may share an x.
 */
#include "model/CubicSpline.h"

#include <algorithm>

namespace {

// y'' at x[i] of the cubic through the four points i, j, k, l.
double EndCurvature(const std::vector<double>& x, const std::vector<double>& y, std::size_t i, std::size_t j,
                    std::size_t k, std::size_t l) {
  // Newton's divided differences, which hold for points in falling order too, so one formula
  // serves both ends. For y = x^3 at 0, 1, 2, 3: d012 = 3, d0123 = 1, and y'' at 0 is 6 - 6 = 0.
  const double d01 = (y[j] - y[i]) / (x[j] - x[i]), d12 = (y[k] - y[j]) / (x[k] - x[j]);
  const double d23 = (y[l] - y[k]) / (x[l] - x[k]);
  const double d012 = (d12 - d01) / (x[k] - x[i]), d123 = (d23 - d12) / (x[l] - x[j]);
  const double d0123 = (d123 - d012) / (x[l] - x[i]);
  // p = y_i + d01 (x - x_i) + d012 (x - x_i)(x - x_j) + d0123 (x - x_i)(x - x_j)(x - x_k)
  return 2 * d012 + 2 * d0123 * ((x[i] - x[j]) + (x[i] - x[k]));
}

}  // namespace

CubicSpline::CubicSpline(std::vector<double> x, std::vector<double> y, SplineEnds ends)
    : m_x(std::move(x)), m_y(std::move(y)), m_second(m_x.size(), 0.0) {
  // The tridiagonal system for y'' at the inner points, the end values given
  // (0: natural), solved by the Thomas algorithm.
  const std::size_t n = m_x.size();
  if (n < 3) return;
  // With three points endCubics falls back to zero end values.
  if (ends == SplineEnds::endCubics && n >= 4) {
    m_second[0] = EndCurvature(m_x, m_y, 0, 1, 2, 3);
    m_second[n - 1] = EndCurvature(m_x, m_y, n - 1, n - 2, n - 3, n - 4);
  }
  std::vector<double> diagonal(n, 0.0), right(n, 0.0);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const double left = m_x[i] - m_x[i - 1], next = m_x[i + 1] - m_x[i];
    diagonal[i] = 2 * (left + next);
    right[i] = 6 * ((m_y[i + 1] - m_y[i]) / next - (m_y[i] - m_y[i - 1]) / left);
  }
  right[1] -= (m_x[1] - m_x[0]) * m_second[0];  // the last end's term enters in the back substitution
  for (std::size_t i = 2; i + 1 < n; ++i) {
    const double lower = m_x[i] - m_x[i - 1];
    const double factor = lower / diagonal[i - 1];
    diagonal[i] -= factor * lower;
    right[i] -= factor * right[i - 1];
  }
  // Runs downwards because each value needs its upper neighbour; stopping at 1 leaves m_second[0]
  // as set and keeps the unsigned index from wrapping.
  for (std::size_t i = n - 2; i >= 1; --i) {
    const double upper = m_x[i + 1] - m_x[i];
    m_second[i] = (right[i] - upper * m_second[i + 1]) / diagonal[i];
  }
}

std::size_t CubicSpline::Interval(double x) const {
  // A point belongs to the interval it starts, except the last: for points 0, 1, 2, x = 2 gives
  // upper 3, clamped to 2, hence interval 1.
  const std::size_t upper = static_cast<std::size_t>(std::upper_bound(m_x.begin(), m_x.end(), x) - m_x.begin());
  return std::clamp<std::size_t>(upper, 1, m_x.size() - 1) - 1;
}

double CubicSpline::operator()(double x) const {
  if (x <= m_x.front()) return m_y.front();
  if (x >= m_x.back()) return m_y.back();
  const std::size_t lower = Interval(x), upper = lower + 1;
  const double h = m_x[upper] - m_x[lower];
  const double a = (m_x[upper] - x) / h, b = (x - m_x[lower]) / h;
  return a * m_y[lower] + b * m_y[upper] +
         ((a * a * a - a) * m_second[lower] + (b * b * b - b) * m_second[upper]) * (h * h) / 6;
}

double CubicSpline::Slope(double x) const {
  x = std::clamp(x, m_x.front(), m_x.back());
  const std::size_t lower = Interval(x), upper = lower + 1;
  const double h = m_x[upper] - m_x[lower];
  const double a = (m_x[upper] - x) / h, b = (x - m_x[lower]) / h;
  // The derivative of operator()'s formula, with a' = -1/h and b' = 1/h.
  return (m_y[upper] - m_y[lower]) / h + ((1 - 3 * a * a) * m_second[lower] + (3 * b * b - 1) * m_second[upper]) * h / 6;
}

double CubicSpline::Curvature(double x) const {
  x = std::clamp(x, m_x.front(), m_x.back());
  const std::size_t lower = Interval(x), upper = lower + 1;
  const double h = m_x[upper] - m_x[lower];
  const double a = (m_x[upper] - x) / h, b = (x - m_x[lower]) / h;
  return a * m_second[lower] + b * m_second[upper];
}
