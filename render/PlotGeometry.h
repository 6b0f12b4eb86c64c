#pragma once
// Where things go on a plot: pure functions from the model's numbers to
// pixels, shared by the painters and checked by value in the tests.
// Real coordinates become pixels by dropping the fraction (trunc); pixel
// sizes are divided by integer division.
#include <algorithm>
#include <cmath>

#include "platform/Canvas.h"
#include "plotmodel/PlotModel.h"

// The plot area in client pixels: X0, Y0, W, H.
struct PlotArea {
  int left = 0, top = 0, width = 0, height = 0;
};
PlotArea AreaOf(const PlotModel& model);

// trunc(r) as a pixel: toward zero, with NaN taken as 0 and values beyond the
// canvas's coordinate range held at its edge, so that no conversion is undefined.
inline int TruncPixel(double r) {
  constexpr double limit = kCanvasCoordinateLimit;
  if (std::isnan(r)) return 0;
  return static_cast<int>(std::clamp(r, -limit, limit));
}
// origin + (x, y), held within the canvas's coordinate range (no overflow).
CanvasPoint OffsetPoint(CanvasPoint origin, int x, int y);
// value / scale, but 0 where that is not a number (0 / 0: an all-zero plot).
inline double Fraction(double value, double scale) {
  const double q = value / scale;
  return std::isnan(q) ? 0.0 : q;
}
// length * value / scale in that order, 0 where that is not a number.
inline double ScaledLength(double length, double value, double scale) {
  const double q = length * value / scale;
  return std::isnan(q) ? 0.0 : q;
}

// c(j) = trunc((j - P0) / (P1 - P0) * W).
int SampleColumn(int j, int firstPoint, int endPoint, int width);
// xi = i * (W div 4), yi = i * (H div 4).
int TickColumn(int i, int width);
int TickRow(int i, int height);
// The sample whose abscissa labels tick i: P0 + ceil((P1 - P0 - 1) * i / 4).
int AbscissaTickSample(int i, int firstPoint, int endPoint);

// Tick labels and axis titles, client coordinates (top-left of the text cell).
CanvasPoint AbscissaTickLabelAt(const PlotArea& area, int i);
CanvasPoint OrdinateTickLabelAt(const PlotArea& area, int i);
const char* AbscissaTitle(PlotDomain domain);
CanvasPoint AbscissaTitleAt(const PlotArea& area, PlotDomain domain);
CanvasPoint OrdinateTitleAt(const PlotArea& area);

// The sample under the pointer: trunc(floor(pointerX / W * (P1 - P0) + P0)),
// held within the samples that exist.
int ReadoutSample(const PlotModel& model);

// Input/output profiles: r(v) = trunc((H + D) - (H + D) * v / Ymax) - 1.
int ProfileRow(double value, int height, int baselineOffset, double yMax);
// Animated plot: trunc(H - H * v / Vpk) - 1.
int AnimatedRow(double value, int height, double peak);

// Surface map: (255, g, g) with g the low 8 bits of trunc(255 * (1 - v / Vpk)).
inline Rgb SurfaceColour(double value, double peak) {
  const int g = TruncPixel(255.0 * (1.0 - Fraction(value, peak)));
  const auto low = static_cast<std::uint8_t>(static_cast<unsigned>(g) & 0xffu);
  return Rgb{255, low, low};
}
// Trace shown on map row r: M - 1 - Q0 - r.
int SurfaceTraceOfRow(int row, int traceCount, int firstTrace);
// Trace whose distance labels ordinate tick i: M - Q1 + ceil((Q1 - Q0 - 1) * i / 4).
int SurfaceTickTrace(int i, int traceCount, int firstTrace, int endTrace);
// Trace under the pointer: M - Q1 + ceil((1 - pointerY / H) * (Q1 - Q0 - 1)),
// held within the traces that exist.
int SurfaceReadoutTrace(const PlotModel& model);
