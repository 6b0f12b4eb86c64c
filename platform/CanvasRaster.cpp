/*
 * Rasterises lines, rectangles and polygons straight into the caller's pixel memory. DrawLine
 * picks the longer axis and lets StepLine walk it; each step that is drawn lands in Plot, which
 * writes one pixel or hands a square to FillRect. FillPolygon is a separate scanline path that
 * writes horizontal runs itself. The dot pattern position and the polygon work vectors belong to
 * the caller, so one scratch must not serve two fills at once.
 */
#include "platform/CanvasRaster.h"

#include <algorithm>
#include <cmath>

namespace canvas_raster {
namespace {

inline void Plot(const PixelBuffer& buffer, long long x, long long y, const LineStyle& style) {
  if (style.width <= 1) {
    if (x >= 0 && y >= 0 && x < buffer.width && y < buffer.height)
      buffer.Row(static_cast<int>(y))[x] = style.colour;
    return;
  }
  // An even width reaches one pixel further left and up: at x = 10, width 3 covers columns 9 to
  // 11, width 2 covers 9 and 10.
  const long long left = x - style.width / 2, top = y - style.width / 2;
  FillRect(buffer, static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + style.width),
           static_cast<int>(top + style.width), style.colour);
}

inline bool PatternOn(long long position) {
  const long long period = kDotOn + kDotOff;
  long long phase = position % period;
  // The C++ remainder takes the sign of the dividend, so position -1 has to be moved up to phase
  // 5, which lies in the gap.
  if (phase < 0) phase += period;
  return phase < kDotOn;
}

// Steps the major coordinate m = m0 + sm * t for t in [0, length), with the
// minor coordinate n0 + sn * round(t * minorSpan / length) (halves round up),
// calling put(m, n) for every step that can touch the buffer.
template <typename Put>
void StepLine(long long m0, long long n0, long long sm, long long sn, long long length, long long minorSpan,
              long long majorSize, long long margin, const LineStyle& style, long long pattern, Put put) {
  // Steps whose major coordinate lies within the buffer (widened by the pen).
  long long tLow, tHigh;
  // Solving for t up front keeps the cost to the steps near the buffer. With majorSize 100, margin
  // 1, m0 = -50 and sm = 1, t runs from 49 to 150 at most.
  if (sm > 0) {
    tLow = -margin - m0;
    tHigh = majorSize - 1 + margin - m0;
  } else {
    tLow = m0 - (majorSize - 1 + margin);
    tHigh = m0 + margin;
  }
  tLow = std::max(tLow, 0LL);
  tHigh = std::min(tHigh, length - 1);
  if (tLow > tHigh) return;

  const long long twiceLength = 2 * length, twiceSpan = 2 * minorSpan;
  // Starts the error term as if all earlier steps had been walked, so clipping does not shift the
  // line. For length 5 and minorSpan 2 the remainder starts at 5 of 10 and grows by 4, giving
  // minor offsets 0, 0, 1, 1, 2.
  const long long numerator = 2 * tLow * minorSpan + length;
  long long minor = numerator / twiceLength;
  long long remainder = numerator % twiceLength;
  for (long long t = tLow; t <= tHigh; ++t) {
    if (!style.dotted || PatternOn(pattern + t)) put(m0 + sm * t, n0 + sn * minor);
    remainder += twiceSpan;
    // One subtraction is enough because DrawLine passes the larger extent as length, so minorSpan
    // never exceeds it.
    if (remainder >= twiceLength) {
      ++minor;
      remainder -= twiceLength;
    }
  }
}

}  // namespace

void DrawLine(const PixelBuffer& buffer, int x0, int y0, int x1, int y1, const LineStyle& style,
              long long& patternPosition) {
  x0 = LimitCoordinate(x0);
  y0 = LimitCoordinate(y0);
  x1 = LimitCoordinate(x1);
  y1 = LimitCoordinate(y1);
  const long long dx = static_cast<long long>(x1) - x0, dy = static_cast<long long>(y1) - y0;
  const long long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const long long length = std::max(adx, ady);
  if (length == 0) return;
  const long long pattern = patternPosition;
  // Advances before the buffer check and by the full length, so the dots of the next line do not
  // depend on clipping.
  patternPosition += length;
  if (buffer.Empty()) return;

  const long long sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const long long margin = style.width;
  if (adx >= ady) {
    StepLine(x0, y0, sx, sy, adx, ady, buffer.width, margin, style, pattern,
             [&](long long x, long long y) { Plot(buffer, x, y, style); });
  } else {
    StepLine(y0, x0, sy, sx, ady, adx, buffer.height, margin, style, pattern,
             [&](long long y, long long x) { Plot(buffer, x, y, style); });
  }
}

void FillRect(const PixelBuffer& buffer, int left, int top, int right, int bottom, std::uint32_t colour) {
  if (buffer.Empty()) return;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, buffer.width);
  bottom = std::min(bottom, buffer.height);
  if (left >= right || top >= bottom) return;
  for (int y = top; y < bottom; ++y) std::fill(buffer.Row(y) + left, buffer.Row(y) + right, colour);
}

void FillPolygon(const PixelBuffer& buffer, const Point* points, int count, std::uint32_t colour,
                 PolygonScratch& scratch) {
  if (buffer.Empty() || points == nullptr || count < 3) return;

  int yMin = LimitCoordinate(points[0].y), yMax = yMin;
  for (int i = 1; i < count; ++i) {
    const int y = LimitCoordinate(points[i].y);
    yMin = std::min(yMin, y);
    yMax = std::max(yMax, y);
  }
  const int rowLow = std::max(yMin, 0), rowHigh = std::min(yMax - 1, buffer.height - 1);
  if (rowLow > rowHigh) return;

  // Edges that cross a visible row, bucketed by the first visible row they cross.
  auto& edges = scratch.edges;
  auto& head = scratch.firstInRow;
  auto& next = scratch.next;
  edges.clear();
  next.clear();
  head.assign(static_cast<std::size_t>(rowHigh - rowLow + 1), -1);
  for (int i = 0; i < count; ++i) {
    Point a{LimitCoordinate(points[i].x), LimitCoordinate(points[i].y)};
    const Point& bRaw = points[i + 1 < count ? i + 1 : 0];
    Point b{LimitCoordinate(bRaw.x), LimitCoordinate(bRaw.y)};
    // A horizontal edge crosses no row centre, and its zero rise would become a divisor below.
    if (a.y == b.y) continue;
    if (a.y > b.y) std::swap(a, b);
    if (b.y <= rowLow || a.y > rowHigh) continue;
    // The centre line of row y crosses at xTop + (2 (y - yTop) + 1) run / (2 rise):
    // an exact integer numerator, so a crossing on a pixel centre is found exactly.
    PolygonScratch::Edge edge{a.y, b.y, static_cast<double>(a.x), static_cast<double>(b.x - a.x),
                              static_cast<double>(b.y - a.y)};
    const int firstRow = std::max(a.y, rowLow) - rowLow;
    // Each bucket is a linked list: next runs parallel to edges and holds the index of the edge
    // previously at the head, -1 ending the chain.
    next.push_back(head[firstRow]);
    head[firstRow] = static_cast<int>(edges.size());
    edges.push_back(edge);
  }

  auto& active = scratch.active;
  auto& crossings = scratch.crossings;
  active.clear();
  for (int y = rowLow; y <= rowHigh; ++y) {
    for (int e = head[y - rowLow]; e >= 0; e = next[e]) active.push_back(e);
    crossings.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < active.size(); ++i) {
      const auto& edge = edges[active[i]];
      // yBottom is exclusive, so where two edges meet at a vertex a row counts only one of them
      // and the crossings stay paired.
      if (edge.yBottom <= y) continue;
      active[kept++] = active[i];
      // An edge from (0, 0) to (4, 2) crosses row 0 at 1 * 4 / 4 = 1 and row 1 at 3 * 4 / 4 = 3.
      const double twiceRise = 2.0 * (y - edge.yTop) + 1.0;
      crossings.push_back(edge.xTop + twiceRise * edge.run / (2.0 * edge.rise));
    }
    active.resize(kept);
    std::sort(crossings.begin(), crossings.end());
    std::uint32_t* row = buffer.Row(y);
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // Pixel x is inside when its centre x + 0.5 lies in [left, right).
      const double first = std::ceil(crossings[i] - 0.5), end = std::ceil(crossings[i + 1] - 0.5);
      // Clamped while still double, so the casts and the row pointers stay within the buffer's
      // width.
      const long long from = static_cast<long long>(std::max(first, 0.0));
      const long long to = static_cast<long long>(std::min(end, static_cast<double>(buffer.width)));
      if (from < to) std::fill(row + from, row + to, colour);
    }
  }
}

}  // namespace canvas_raster
