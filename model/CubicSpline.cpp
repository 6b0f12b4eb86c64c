/*
 * Solves once, in the constructor, for the second derivative at each point, then evaluates by
 * finding the interval and applying its cubic. Later calls only read the stored arrays. The points
 * must rise strictly, because the gaps between neighbours are divisors.
 */
#include "model/CubicSpline.h"

#include <algorithm>

CubicSpline::CubicSpline(std::vector<double> x, std::vector<double> y)
    : m_x(std::move(x)), m_y(std::move(y)), m_second(m_x.size(), 0.0) {
  // The tridiagonal system of the natural spline (y'' = 0 at both ends),
  // solved by the Thomas algorithm.
  const std::size_t n = m_x.size();
  if (n < 3) return;
  std::vector<double> diagonal(n, 0.0), right(n, 0.0);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const double left = m_x[i] - m_x[i - 1], next = m_x[i + 1] - m_x[i];
    diagonal[i] = 2 * (left + next);
    right[i] = 6 * ((m_y[i + 1] - m_y[i]) / next - (m_y[i] - m_y[i - 1]) / left);
  }
  for (std::size_t i = 2; i + 1 < n; ++i) {
    const double lower = m_x[i] - m_x[i - 1];
    const double factor = lower / diagonal[i - 1];
    diagonal[i] -= factor * lower;
    right[i] -= factor * right[i - 1];
  }
  // n is at least 3 here, so the unsigned i starts at 1 or more and ends at 0 without wrapping.
  for (std::size_t i = n - 2; i >= 1; --i) {
    const double upper = m_x[i + 1] - m_x[i];
    m_second[i] = (right[i] - upper * m_second[i + 1]) / diagonal[i];
  }
}

double CubicSpline::operator()(double x) const {
  if (x <= m_x.front()) return m_y.front();
  if (x >= m_x.back()) return m_y.back();
  // The two returns above leave x strictly inside, so upper is between 1 and n - 1 and lower is
  // valid.
  const std::size_t upper = static_cast<std::size_t>(std::upper_bound(m_x.begin(), m_x.end(), x) - m_x.begin());
  const std::size_t lower = upper - 1;
  const double h = m_x[upper] - m_x[lower];
  const double a = (m_x[upper] - x) / h, b = (x - m_x[lower]) / h;
  return a * m_y[lower] + b * m_y[upper] +
         ((a * a * a - a) * m_second[lower] + (b * b * b - b) * m_second[upper]) * (h * h) / 6;
}
