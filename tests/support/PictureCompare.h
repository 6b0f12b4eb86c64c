#pragma once
// Pictures compared as a person would: the same picture but for antialiasing.
#include <QImage>

#include <cstdlib>

// The fraction of pixels of a that differ clearly from b with no neighbour
// within one pixel of the same colour in the other; 1 when the sizes differ.
inline double FractionApart(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return 1.0;
  const auto near = [](QRgb p, QRgb q) {
    return std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) < 96;
  };
  int apart = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (near(a.pixel(x, y), b.pixel(x, y))) continue;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int u = x + dx, v = y + dy;
          found = u >= 0 && v >= 0 && u < a.width() && v < a.height() &&
                  (near(a.pixel(x, y), b.pixel(u, v)) || near(a.pixel(u, v), b.pixel(x, y)));
        }
      apart += !found;
    }
  return static_cast<double>(apart) / (static_cast<double>(a.width()) * a.height());
}
