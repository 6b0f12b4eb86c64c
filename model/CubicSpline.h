#pragma once
// The cubic spline through points (x_i, y_i), x strictly rising, and its
// flat extension: outside [x_0, x_last] the end values hold.
//
// Its end conditions: natural (y'' = 0 at both ends), or y'' at each end
// taken from the cubic through the four points there (at least four points),
// which keeps a curve's second derivative near the ends instead of forcing
// it to zero.
#include <vector>

enum class SplineEnds { natural, endCubics };

class CubicSpline {
 public:
  // At least two points; with two the spline is the straight line.
  CubicSpline(std::vector<double> x, std::vector<double> y, SplineEnds ends = SplineEnds::natural);

  double operator()(double x) const;
  // y' and y'' of the spline; outside the points those at the nearest end.
  double Slope(double x) const;
  double Curvature(double x) const;
  bool Covers(double x) const { return x >= m_x.front() && x <= m_x.back(); }
  double Lowest() const { return m_x.front(); }
  double Highest() const { return m_x.back(); }

 private:
  std::size_t Interval(double x) const;  // the lower point of x's interval
  std::vector<double> m_x, m_y;
  std::vector<double> m_second;  // y'' at each point
};
