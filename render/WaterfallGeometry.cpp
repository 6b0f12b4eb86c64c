/*
 * Turns a plot area and two viewing angles into pixel positions for a waterfall plot.
 * ProjectWaterfall reduces the angles to the lengths a, b and s, and the box, grid, traces and
 * titles are placed from them, so one picture must use the same projection throughout. Trace feet
 * and sample offsets stay in floating point until the polygon is built, so truncation errors do
 * not add up.
 */
#include "render/WaterfallGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

int Ceil(double v) { return static_cast<int>(std::ceil(v)); }

// d * length / (M - 1), 0 for a single trace.
double AlongDistance(int d, double length, int traceCount) {
  return traceCount > 1 ? d * length / (traceCount - 1) : 0.0;
}

}  // namespace

// height / 2 is an integer division, so 301 counts as 150 in b. A 400 by 300 area at theta 45 and
// phi 30 gives about a = 225, b = 37.5, s = 200.
WaterfallProjection ProjectWaterfall(int width, int height, double theta, double phi) {
  const double cosPhi = std::cos(kDegreeToRadian * phi), sinPhi = std::sin(kDegreeToRadian * phi);
  const double cosTheta = std::cos(kDegreeToRadian * theta);
  return WaterfallProjection{height * cosPhi * cosPhi, (height / 2) * sinPhi * sinPhi, width * cosTheta * cosTheta};
}

// The walls share the edge from top to back, where the floor also begins. For a 400 by 300 area at
// (50, 20) with a = 225, b = 37.5 and s = 200, top is (250, 20), back is (250, 245) and wallFoot
// is 282.
WaterfallBox WaterfallBoxOf(const PlotArea& area, const WaterfallProjection& p) {
  const int x0 = area.left, y0 = area.top, w = area.width, h = area.height;
  const int s = TruncPixel(p.s);
  const int wallFoot = TruncPixel(y0 + p.a + p.b);
  const CanvasPoint top{x0 + s, y0}, back{x0 + s, y0 + TruncPixel(p.a)};
  WaterfallBox box;
  box.leftWall = {top, CanvasPoint{x0, TruncPixel(y0 + p.b)}, CanvasPoint{x0, wallFoot}, back};
  box.rightWall = {top, CanvasPoint{x0 + w - 1, y0 + TruncPixel(p.b)}, CanvasPoint{x0 + w - 1, wallFoot}, back};
  box.floor = {back, CanvasPoint{x0 + w, wallFoot}, CanvasPoint{x0 + w - s, y0 + h}, CanvasPoint{x0, wallFoot}};
  return box;
}

std::array<GridLine, 12> WaterfallWallGrid(const PlotArea& area, const WaterfallProjection& p) {
  const int x0 = area.left, y0 = area.top, w = area.width;
  const double a = p.a, b = p.b, s = p.s;
  std::array<GridLine, 12> lines;
  for (int i = 1; i <= 3; ++i) {
    // Each i owns four neighbouring slots, so i = 2 fills 4 to 7. The verticals keep the length a
    // and shift by b / 4 per step, upwards on the left wall and downwards on the right.
    GridLine* line = &lines[static_cast<std::size_t>((i - 1) * 4)];
    const int leftColumn = x0 + TruncPixel(i * s / 4);
    line[0] = {{leftColumn, TruncPixel(y0 + a + b - i * b / 4)}, {leftColumn, TruncPixel(y0 + b - i * b / 4)}};
    line[1] = {{x0, TruncPixel(y0 + i * a / 4 + b)}, {x0 + TruncPixel(s), TruncPixel(y0 + i * a / 4)}};
    const int rightColumn = TruncPixel(x0 + s + (w - 1 - s) * i / 4);
    line[2] = {{rightColumn, TruncPixel(y0 + a + i * b / 4)}, {rightColumn, TruncPixel(y0 + i * b / 4)}};
    line[3] = {{x0 + TruncPixel(s), TruncPixel(y0 + i * a / 4)}, {x0 + w - 1, TruncPixel(y0 + i * a / 4 + b)}};
  }
  return lines;
}

TraceFoot WaterfallTraceFoot(int trace, int traceCount, const PlotArea& area, const WaterfallProjection& p) {
  // Counting is reversed: the last trace gets d = 0 and stands at the back, at L, while trace 0
  // gets the full distance and stands in front, at F.
  const int d = traceCount - 1 - trace;
  return TraceFoot{area.left + AlongDistance(d, area.width - p.s, traceCount),
                   area.top + p.a + p.b + AlongDistance(d, area.height - p.b - p.a, traceCount)};
}

WaterfallSampleAxis MakeWaterfallSampleAxis(int samplesInView, const WaterfallProjection& p) {
  const int n = std::max(samplesInView, 0);
  WaterfallSampleAxis axis;
  axis.alongS.resize(static_cast<std::size_t>(n));
  axis.alongB.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // f falls from 1 to 0 because position 0 belongs to the last sample in view; n = 5 gives 1,
    // 0.75, 0.5, 0.25, 0.
    const double f = n > 1 ? static_cast<double>(n - 1 - i) / (n - 1) : 0.0;
    axis.alongS[static_cast<std::size_t>(i)] = f * p.s;
    axis.alongB[static_cast<std::size_t>(i)] = f * p.b;
  }
  return axis;
}

void WaterfallTracePolygon(const std::vector<double>& values, int firstPoint, int endPoint, TraceFoot foot,
                           const WaterfallSampleAxis& axis, const WaterfallProjection& p, double peak,
                           CanvasPoint* points) {
  const int n = endPoint - firstPoint;
  points[0] = {TruncPixel(foot.x), TruncPixel(foot.y)};
  points[1] = n > 1 ? CanvasPoint{TruncPixel(foot.x + p.s), TruncPixel(foot.y - p.b)} : points[0];
  // Reads backwards from endPoint - 1 while i counts up, so the outline returns to firstPoint
  // above its foot and closes there. points must have room for n + 2 entries.
  const double* sample = values.data() + endPoint - 1;
  for (int i = 0; i < n; ++i, --sample) {
    const auto at = static_cast<std::size_t>(i);
    points[2 + i] = {TruncPixel(foot.x + axis.alongS[at]),
                     TruncPixel(foot.y - axis.alongB[at] - ScaledLength(p.a, *sample, peak))};
  }
}

void WaterfallTracePolygon(const std::vector<double>& values, int firstPoint, int endPoint, TraceFoot foot,
                           const WaterfallProjection& p, double peak, CanvasPoint* points) {
  WaterfallTracePolygon(values, firstPoint, endPoint, foot, MakeWaterfallSampleAxis(endPoint - firstPoint, p), p,
                        peak, points);
}

double WaterfallLabelRow(int i, const PlotArea& area, const WaterfallProjection& p) {
  return area.top + p.a + p.b + (area.height - p.b - p.a) * i / 4;
}

// Label 0 names the last trace and label 4 trace 0, matching the feet. With 8 traces, i = 1 gives
// ceil(5.25) = 6.
int WaterfallDistanceLabelTrace(int i, int traceCount) { return Ceil((traceCount - 1) * (4 - i) / 4.0); }

int WaterfallAbscissaLabelSample(int i, int firstPoint, int endPoint) {
  return firstPoint + Ceil((endPoint - firstPoint - 1) * (4 - i) / 4.0);
}

CanvasPoint WaterfallDistanceLabelAt(int i, const PlotArea& area, const WaterfallProjection& p, double phi) {
  return {TruncPixel(area.left + (area.width - p.s) * i / 4 - 8 - 25 * std::sin(kDegreeToRadian * phi)),
          TruncPixel(WaterfallLabelRow(i, area, p))};
}

CanvasPoint WaterfallAbscissaLabelAt(int i, const PlotArea& area, const WaterfallProjection& p, double theta) {
  return {TruncPixel(area.left + area.width - i * p.s / 4 - 8 + 15 * std::sin(kDegreeToRadian * theta)),
          TruncPixel(WaterfallLabelRow(i, area, p)) + 2};
}

CanvasPoint WaterfallIntensityLabelAt(int i, const PlotArea& area, const WaterfallProjection& p) {
  return {area.left - 25, TruncPixel((1 - i / 4.0) * p.a + p.b + 12)};
}

CanvasPoint WaterfallAnglesAt(const PlotArea& area) { return {20, area.top + area.height + 20}; }

int AbscissaTitleEscapement(const WaterfallProjection& p) {
  return TruncPixel(std::atan2(p.b, p.s) * kRadianToEscapement);
}

int DistanceTitleEscapement(const WaterfallProjection& p, int width, double theta) {
  // At theta 0 s equals the width, so the divisor below would be -1 and the angle would change
  // sign.
  if (theta == 0.0) return -900;  // the edge L-F is then vertical
  return TruncPixel(-std::atan(p.b / (width - 1 - p.s)) * kRadianToEscapement);
}

CanvasPoint WaterfallAbscissaTitleAt(const PlotArea& area, const WaterfallProjection& p, double theta,
                                     PlotDomain domain) {
  const double sinTheta = std::sin(kDegreeToRadian * theta);
  const double row = area.top + p.a + p.b + (area.height - p.b - p.a) / 2 + 25;
  // The two titles start 30 pixels apart at theta 0, and both reach 29 pixels right of the edge's
  // middle at theta 90.
  const double column = domain == domainFrequency ? area.left + area.width - p.s / 2 - 56 + 85 * sinTheta
                                                  : area.left + area.width - p.s / 2 - 26 + 55 * sinTheta;
  return {TruncPixel(column), TruncPixel(row)};
}

CanvasPoint WaterfallDistanceTitleAt(const PlotArea& area, const WaterfallProjection& p) {
  const double y4 = WaterfallLabelRow(4, area, p);
  return {(area.left + area.width - TruncPixel(p.s)) / 2, TruncPixel(y4 + 20 - p.b / 2)};
}
