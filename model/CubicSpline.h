#pragma once
// The natural cubic spline through points (x_i, y_i), x strictly rising, and
// its flat extension: outside [x_0, x_last] the end values hold.
#include <vector>

class CubicSpline {
 public:
  // At least two points; with two the spline is the straight line.
  CubicSpline(std::vector<double> x, std::vector<double> y);

  double operator()(double x) const;
  bool Covers(double x) const { return x >= m_x.front() && x <= m_x.back(); }
  double Lowest() const { return m_x.front(); }
  double Highest() const { return m_x.back(); }

 private:
  std::vector<double> m_x, m_y;
  std::vector<double> m_second;  // y'' at each point
};
