#pragma once
// The pixel work of the canvas on raw 32-bit pixels (0xffRRGGBB), with GDI's
// rules: lines leave out their end point, polygons fill the pixels whose
// centres lie inside (alternate rule), and everything is clipped to the
// buffer. Coordinates are limited to +-kCoordinateLimit before any arithmetic,
// so the 64-bit intermediates cannot overflow whatever the caller passes.
#include <cstdint>
#include <vector>

namespace canvas_raster {

inline constexpr int kCoordinateLimit = 1 << 29;

inline int LimitCoordinate(int v) {
  return v < -kCoordinateLimit ? -kCoordinateLimit : (v > kCoordinateLimit ? kCoordinateLimit : v);
}

struct PixelBuffer {
  std::uint32_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // pixels per row
  std::uint32_t* Row(int y) const { return bits + static_cast<std::ptrdiff_t>(y) * stride; }
  bool Empty() const { return bits == nullptr || width <= 0 || height <= 0; }
};

// A cosmetic pen: colour, width in pixels and, for a dotted pen, the running
// position in its pattern, which carries on from one line to the next.
struct LineStyle {
  std::uint32_t colour = 0xff000000u;
  int width = 1;
  bool dotted = false;
};

// The dotted pattern: kDotOn pixels drawn, then kDotOff left out.
inline constexpr int kDotOn = 3;
inline constexpr int kDotOff = 3;

// Draws from (x0, y0) towards (x1, y1), leaving out (x1, y1). patternPosition
// advances by the number of pixels the line steps through, drawn or clipped.
void DrawLine(const PixelBuffer& buffer, int x0, int y0, int x1, int y1, const LineStyle& style,
              long long& patternPosition);

// Fills [left, right) x [top, bottom), clipped.
void FillRect(const PixelBuffer& buffer, int left, int top, int right, int bottom, std::uint32_t colour);

struct Point {
  int x = 0, y = 0;
};

// Scratch space for polygon filling, kept between calls so that a painter
// drawing a thousand polygons allocates only once.
struct PolygonScratch {
  struct Edge {
    int yTop, yBottom;  // rows yTop .. yBottom - 1 are crossed
    double xTop;        // x at row yTop
    double run, rise;   // x and y extent, rise > 0
  };
  std::vector<Edge> edges;
  std::vector<int> firstInRow;  // bucket heads, one per row, into edges by index
  std::vector<int> next;
  std::vector<int> active;
  std::vector<double> crossings;
};

// Fills the interior of the closed polygon by the alternate (even-odd) rule:
// a pixel is filled when its centre lies inside.
void FillPolygon(const PixelBuffer& buffer, const Point* points, int count, std::uint32_t colour,
                 PolygonScratch& scratch);

}  // namespace canvas_raster
