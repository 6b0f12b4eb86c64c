/*
 * Maps samples, values and pointer positions to pixels and back, without drawing or keeping state.
 * Forward mappings work in real numbers and truncate through TruncPixel; pointer mappings also
 * clamp to an existing index. Rows count downwards while values and distances grow upwards, hence
 * the subtractions from the height or trace count.
 */
#include "render/PlotGeometry.h"

#include <algorithm>
#include <cmath>


namespace {

int Clamp(long long v, int low, int high) { return static_cast<int>(std::clamp<long long>(v, low, high)); }

// ceil(numerator / 4) of an integer numerator, as the real quotient's ceiling.
int CeilQuarter(long long numerator) { return static_cast<int>(std::ceil(static_cast<double>(numerator) / 4.0)); }

}  // namespace

PlotArea AreaOf(const PlotModel& model) {
  return PlotArea{model.m_plotLeft, model.m_plotTop, model.m_plotWidth, model.m_plotHeight};
}

// The sum is formed in 64 bits, so two large ints cannot overflow before the clamp.
CanvasPoint OffsetPoint(CanvasPoint origin, int x, int y) {
  constexpr long long limit = kCanvasCoordinateLimit;
  return {static_cast<int>(std::clamp(static_cast<long long>(origin.x) + x, -limit, limit)),
          static_cast<int>(std::clamp(static_cast<long long>(origin.y) + y, -limit, limit))};
}

// With a view of 100 to 500 and a width of 800, sample 300 falls on column 400 and the last one,
// 499, on 798. The view must not be empty.
int SampleColumn(int j, int firstPoint, int endPoint, int width) {
  return TruncPixel(static_cast<double>(j - firstPoint) / static_cast<double>(endPoint - firstPoint) * width);
}

// Dividing first keeps the ticks evenly spaced but can leave the last one short of the edge: a
// width of 402 puts tick 4 at 400.
int TickColumn(int i, int width) { return i * (width / 4); }
int TickRow(int i, int height) { return i * (height / 4); }

// The - 1 makes tick 4 name the last sample in view: for 0 to 100 the ticks name samples 0, 25,
// 50, 75 and 99.
int AbscissaTickSample(int i, int firstPoint, int endPoint) {
  return firstPoint + CeilQuarter(static_cast<long long>(endPoint - firstPoint - 1) * i);
}

CanvasPoint AbscissaTickLabelAt(const PlotArea& area, int i) {
  return {area.left + i * (area.width / 4) - 8, area.top + area.height + 4};
}

CanvasPoint OrdinateTickLabelAt(const PlotArea& area, int i) {
  return {area.left - 26, TruncPixel(area.top + area.height - 7 - area.height * i / 4.0)};
}

const char* AbscissaTitle(PlotDomain domain) {
  return domain == domainFrequency ? "Frequency Shift (v-v_s)T0" : "Time (t/T0)";
}

CanvasPoint AbscissaTitleAt(const PlotArea& area, PlotDomain domain) {
  const int shift = domain == domainFrequency ? 70 : 26;
  return {area.left + area.width / 2 - shift, area.top + area.height + 14};
}

CanvasPoint OrdinateTitleAt(const PlotArea& area) { return {area.left - 45, area.top + area.height / 2 + 40}; }

// Needs a plot width above zero. The clamp covers a pointer on or past the right edge, where the
// formula gives m_endPoint, possibly one beyond the last sample; it holds to the samples, not to
// the view.
int ReadoutSample(const PlotModel& model) {
  const double position = std::floor(static_cast<double>(model.m_pointerX) / model.m_plotWidth *
                                         (model.m_endPoint - model.m_firstPoint) +
                                     model.m_firstPoint);
  return Clamp(TruncPixel(position), 0, std::max(model.m_pointCount - 1, 0));
}

int ProfileRow(double value, int height, int baselineOffset, double yMax) {
  const double span = static_cast<double>(height) + baselineOffset;
  return TruncPixel(span - ScaledLength(span, value, yMax)) - 1;
}

// With a height of 400, zero lands on row 399, half the peak on 199 and the peak itself on -1,
// just above the canvas.
int AnimatedRow(double value, int height, double peak) {
  return TruncPixel(height - ScaledLength(height, value, peak)) - 1;
}

int SurfaceTraceOfRow(int row, int traceCount, int firstTrace) { return traceCount - 1 - firstTrace - row; }

// Counts up from the bottom row's trace. With 10 traces and a range of 2 to 8, SurfaceTraceOfRow
// gives 7 for the top row and 2 for the bottom one; ticks 0 and 4 name the same 2 and 7.
int SurfaceTickTrace(int i, int traceCount, int firstTrace, int endTrace) {
  return traceCount - endTrace + CeilQuarter(static_cast<long long>(endTrace - firstTrace - 1) * i);
}

// Follows the same upward count as the ticks: in that example pointer row 0 gives 7 and a pointer
// at the full height gives 2. The plot height must be above zero.
int SurfaceReadoutTrace(const PlotModel& model) {
  const double rows = model.m_endTrace - model.m_firstTrace - 1;
  const double up = std::ceil((1.0 - static_cast<double>(model.m_pointerY) / model.m_plotHeight) * rows);
  const long long trace = static_cast<long long>(model.m_traceCount) - model.m_endTrace + TruncPixel(up);
  return Clamp(trace, 0, std::max(model.m_traceCount - 1, 0));
}
