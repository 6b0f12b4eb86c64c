// The canvas's tools, line work, fills and block copies. Text and fonts are
// in CanvasText.cpp; the pixel arithmetic is in CanvasRaster.cpp.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Canvas.h"
#include "platform/CanvasState.h"

// The raster code limits coordinates by the same number the canvas promises.
static_assert(canvas_raster::kCoordinateLimit == kCanvasCoordinateLimit);

using canvas_raster::LimitCoordinate;

namespace {

// The top byte is always 0xff, so the same word is right in all three direct formats: an opaque
// colour is not altered by premultiplying. Rgb{202, 202, 202} becomes 0xffcacaca.
std::uint32_t PackRgb(Rgb c) {
  return 0xff000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | std::uint32_t{c.b};
}

// The casts keep the low eight bits of each shift; the alpha byte is dropped.
Rgb UnpackRgb(std::uint32_t p) {
  return Rgb{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
}

// These formats hold one 32-bit word a pixel with the channels where PackRgb puts them, which the
// direct pixel access throughout the canvas relies on.
bool IsDirectFormat(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
         format == QImage::Format_ARGB32_Premultiplied;
}

// Luma in thousandths: what "darkest" means when a shrinking copy merges pixels.
int Luma(std::uint32_t p) { return 299 * int((p >> 16) & 0xff) + 587 * int((p >> 8) & 0xff) + 114 * int(p & 0xff); }

// Copies a path without the steps that cannot change a pixel: repeated
// points, and points in the middle of a straight horizontal or vertical run
// that keeps its direction. Fill and outline (dotted pattern included) come
// out exactly as for the full path, and a curve of thousands of samples
// over a few hundred pixels shrinks to the points that matter.
void CompactPath(const CanvasPoint* points, int count, std::vector<CanvasPoint>& path) {
  path.clear();
  for (int i = 0; i < count; ++i) {
    // Limited before comparing, so that distinct points far outside which end up on the same limit
    // count as repeats.
    const CanvasPoint p{LimitCoordinate(points[i].x), LimitCoordinate(points[i].y)};
    if (!path.empty() && path.back().x == p.x && path.back().y == p.y) continue;
    if (path.size() >= 2) {
      const CanvasPoint& a = path[path.size() - 2];
      const CanvasPoint& b = path.back();
      // Repeats are gone by now, so each comparison gives a true direction. For x 0, 4, 9 in one
      // row the middle point is replaced; for 0, 9, 4 the line turns back, and 9 must stay or the
      // stretch from 4 to 9 would be lost.
      const bool sameRow = a.y == b.y && b.y == p.y && (a.x < b.x) == (b.x < p.x);
      const bool sameColumn = a.x == b.x && b.x == p.x && (a.y < b.y) == (b.y < p.y);
      if (sameRow || sameColumn) {
        path.back() = p;
        continue;
      }
    }
    path.push_back(p);
  }
}

}  // namespace

Rgb ScrollbarColour() { return Rgb{202, 202, 202}; }
Rgb DialogBackgroundColour() { return Rgb{239, 239, 239}; }
FontSpec StockSystemFont() { return FontSpec{"Liberation Sans", 16, 700, 0}; }

// Fetched anew for each operation: bits() makes a QImage that shares its pixels take its own copy,
// so an older pointer may no longer lead to this image. The stride counts pixels, not bytes. A
// missing or null image gives a default buffer.
canvas_raster::PixelBuffer Canvas::State::Buffer() const {
  canvas_raster::PixelBuffer buffer;
  if (image == nullptr || image->isNull()) return buffer;
  buffer.bits = reinterpret_cast<std::uint32_t*>(image->bits());
  buffer.width = image->width();
  buffer.height = image->height();
  buffer.stride = static_cast<int>(image->bytesPerLine() / 4);
  return buffer;
}

// A pen of width 0 or less still draws one pixel wide.
canvas_raster::LineStyle Canvas::State::PenStyleNow() const {
  return canvas_raster::LineStyle{PackRgb(pen.colour), std::clamp(pen.width, 1, 64), pen.style == PenStyle::dotted};
}

// A size that is not positive leaves the image null, and Width and Height report 0. Otherwise the
// pixels are filled at once, because a new QImage holds undefined contents.
Canvas::Canvas(int width, int height) : m_state(std::make_unique<State>()) {
  if (width > 0 && height > 0) {
    m_state->owned = QImage(width, height, QImage::Format_RGB32);
    if (!m_state->owned.isNull()) m_state->owned.fill(QColor(0, 0, 0));
  }
  m_state->image = &m_state->owned;
  m_state->SetFont(StockSystemFont());
  // Whether a canvas records is settled at its construction; a scope opened later does not affect
  // it. The black fill goes in first so that the recording starts from the same background as the
  // image.
  if (CanvasRecordingScope::Active()) {
    m_state->recording = std::make_shared<CanvasRecording>();
    CanvasOperation black;
    black.rect = m_state->Bounds();
    black.brush = QColor(0, 0, 0);
    m_state->Record(std::move(black));
  }
}

// Draws straight into the caller's image, which must outlive the canvas. An image in another
// format is converted in place, so the caller sees its format change too.
Canvas::Canvas(QImage& target) : m_state(std::make_unique<State>()) {
  if (!target.isNull() && !IsDirectFormat(target.format())) target = target.convertToFormat(QImage::Format_RGB32);
  m_state->image = &target;
  m_state->SetFont(StockSystemFont());
  if (CanvasRecordingScope::Active() && !target.isNull()) {
    m_state->recording = std::make_shared<CanvasRecording>();
    // What the image holds already: one colour (a filled back buffer) or its pixels.
    const QRgb first = target.pixel(0, 0);
    // The scan ends at the first pixel that differs: the break leaves the row and uniform ends the
    // outer loop.
    bool uniform = true;
    for (int y = 0; uniform && y < target.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(target.constScanLine(y));
      for (int x = 0; x < target.width(); ++x)
        if (row[x] != first) {
          uniform = false;
          break;
        }
    }
    // A uniform image is recorded as one fill instead of a copy of all its pixels.
    if (uniform) {
      CanvasOperation fill;
      fill.rect = m_state->Bounds();
      fill.brush = QColor::fromRgb(first);
      m_state->Record(std::move(fill));
    } else {
      m_state->RecordPixels(m_state->Bounds());
    }
  }
}

// Null when no recording was active at construction. The canvas keeps its share of the recording,
// so the pointer should not be used after the canvas is gone.
const CanvasRecording* Canvas::Recording() const { return m_state->recording.get(); }

Canvas::~Canvas() = default;

int Canvas::Width() const { return m_state->image->isNull() ? 0 : m_state->image->width(); }
int Canvas::Height() const { return m_state->image->isNull() ? 0 : m_state->image->height(); }
const QImage& Canvas::Image() const { return *m_state->image; }
QImage& Canvas::Image() { return *m_state->image; }

void Canvas::SelectPen(const Pen& pen) { m_state->pen = pen; }
void Canvas::SelectBrush(const Brush& brush) { m_state->brush = brush; }
void Canvas::SelectFont(const FontSpec& font) { m_state->SetFont(font); }
void Canvas::SetBackgroundMode(BackgroundMode mode) { m_state->backgroundMode = mode; }

void Canvas::MoveTo(int x, int y) {
  m_state->x = LimitCoordinate(x);
  m_state->y = LimitCoordinate(y);
  // Starts the dot pattern afresh. LineTo does not reset it, so joined lines share one running
  // pattern.
  m_state->pattern = 0;
}

void Canvas::LineTo(int x, int y) {
  x = LimitCoordinate(x);
  y = LimitCoordinate(y);
  // Recorded before drawing, while the state still holds the line's starting point and the
  // pattern's value at its start.
  if (m_state->recording) {
    CanvasOperation line = m_state->PenOperation(CanvasOperation::Kind::stroke);
    line.points << QPoint(m_state->x, m_state->y) << QPoint(x, y);
    line.patternStart = m_state->pattern;
    m_state->Record(std::move(line));
  }
  canvas_raster::DrawLine(m_state->Buffer(), m_state->x, m_state->y, x, y, m_state->PenStyleNow(),
                          m_state->pattern);
  m_state->x = x;
  m_state->y = y;
}

// Right and bottom are exclusive, and corners given in the wrong order are swapped. Rectangle(0,
// 0, 10, 6) outlines columns 0 to 9 and rows 0 to 5 and fills columns 1 to 8 and rows 1 to 4.
void Canvas::Rectangle(int left, int top, int right, int bottom) {
  left = LimitCoordinate(left);
  top = LimitCoordinate(top);
  right = LimitCoordinate(right);
  bottom = LimitCoordinate(bottom);
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right - left < 1 || bottom - top < 1) return;
  if (m_state->recording) {
    const int r = right - 1, b = bottom - 1;
    CanvasOperation fill = m_state->PenOperation(CanvasOperation::Kind::fill);
    // One pixel wide or high leaves no interior, so the whole block is recorded as a fill in the
    // pen's colour, matching the drawing below.
    if (r == left || b == top) {
      fill.rect = QRect(QPoint(left, top), QPoint(r, b));
      fill.brush = fill.pen;
      m_state->Record(std::move(fill));
    } else {
      // QRect built from two points includes both corners, hence the further step inwards from r
      // and b. At a width or height of two pixels it is empty and only the outline is recorded.
      fill.rect = QRect(QPoint(left + 1, top + 1), QPoint(r - 1, b - 1));
      if (!fill.rect.isEmpty()) m_state->Record(fill);
      CanvasOperation outline = m_state->PenOperation(CanvasOperation::Kind::stroke);
      outline.points << QPoint(left, top) << QPoint(r, top) << QPoint(r, b) << QPoint(left, b) << QPoint(left, top);
      m_state->Record(std::move(outline));
    }
  }
  const auto buffer = m_state->Buffer();
  canvas_raster::FillRect(buffer, left + 1, top + 1, right - 1, bottom - 1, PackRgb(m_state->brush.colour));
  // The outline runs on the outermost pixels: columns left .. right-1, rows top .. bottom-1.
  const auto style = m_state->PenStyleNow();
  // One counter is passed to all four sides, in the same order as the recorded outline's points.
  long long pattern = 0;
  const int r = right - 1, b = bottom - 1;
  // Four lines would run over the same pixels more than once here; a fill paints them once, in a
  // solid colour even for a dotted pen.
  if (r == left || b == top) {
    canvas_raster::FillRect(buffer, left, top, right, bottom, style.colour);
    return;
  }
  canvas_raster::DrawLine(buffer, left, top, r, top, style, pattern);
  canvas_raster::DrawLine(buffer, r, top, r, b, style, pattern);
  canvas_raster::DrawLine(buffer, r, b, left, b, style, pattern);
  canvas_raster::DrawLine(buffer, left, b, left, top, style, pattern);
}

void Canvas::Polygon(const CanvasPoint* points, int count) {
  if (points == nullptr || count < 2) return;
  // The path lives in the state so that its memory is reused from call to call.
  auto& path = m_state->path;
  CompactPath(points, count, path);
  while (path.size() > 1 && path.back().x == path.front().x && path.back().y == path.front().y) path.pop_back();
  // The last points equal to the first have been dropped by now, because the outline below closes
  // the shape itself and a repeated point would add an edge of no length.
  if (m_state->recording) {
    CanvasOperation polygon = m_state->PenOperation(CanvasOperation::Kind::polygon);
    for (const CanvasPoint& p : path) polygon.points << QPoint(p.x, p.y);
    m_state->Record(std::move(polygon));
  }
  const auto buffer = m_state->Buffer();
  // The cast below views the same memory as the raster code's point type; a differing size would
  // misread every point after the first.
  static_assert(sizeof(CanvasPoint) == sizeof(canvas_raster::Point));
  const int n = static_cast<int>(path.size());
  canvas_raster::FillPolygon(buffer, reinterpret_cast<const canvas_raster::Point*>(path.data()), n,
                             PackRgb(m_state->brush.colour), m_state->scratch);
  const auto style = m_state->PenStyleNow();
  long long pattern = 0;
  // The index wraps to 0 for the closing edge. If all the points fell together, n is 1 and no
  // outline is drawn.
  for (int i = 0; i < n && n > 1; ++i) {
    const CanvasPoint& a = path[static_cast<std::size_t>(i)];
    const CanvasPoint& b = path[static_cast<std::size_t>(i + 1 < n ? i + 1 : 0)];
    canvas_raster::DrawLine(buffer, a.x, a.y, b.x, b.y, style, pattern);
  }
}

// Draws an open line with neither fill nor closing edge, and leaves the current position of MoveTo
// and LineTo alone.
void Canvas::Polyline(const CanvasPoint* points, int count) {
  if (points == nullptr || count < 2) return;
  auto& path = m_state->path;
  CompactPath(points, count, path);
  if (m_state->recording) {
    CanvasOperation line = m_state->PenOperation(CanvasOperation::Kind::stroke);
    for (const CanvasPoint& p : path) line.points << QPoint(p.x, p.y);
    m_state->Record(std::move(line));
  }
  const auto buffer = m_state->Buffer();
  const auto style = m_state->PenStyleNow();
  long long pattern = 0;
  // Written as i + 1 < size because size - 1 would wrap round for an empty path. A path reduced to
  // one point draws nothing.
  for (std::size_t i = 0; i + 1 < path.size(); ++i)
    canvas_raster::DrawLine(buffer, path[i].x, path[i].y, path[i + 1].x, path[i + 1].y, style, pattern);
}

void Canvas::SetPixel(int x, int y, Rgb colour) {
  QImage& image = *m_state->image;
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
  // Tells a later BitBlt from this canvas to record the block's pixels rather than replay its
  // operations one by one.
  m_state->pixelWork = true;
  reinterpret_cast<std::uint32_t*>(image.scanLine(y))[x] = PackRgb(colour);
  if (m_state->recording) m_state->RecordPixels(QRect(x, y, 1, 1));
}

void Canvas::SetPixelRow(int x, int y, const Rgb* colours, int count) {
  const auto buffer = m_state->Buffer();
  if (buffer.Empty() || colours == nullptr || y < 0 || y >= buffer.height) return;
  m_state->pixelWork = true;
  // Only the part inside the row is written. With x -3, count 10 and width 5, from is 3 and to is
  // 8, so colours 3 to 7 land in columns 0 to 4. The wide type keeps the negation of the smallest
  // int from overflowing.
  const long long from = std::max(0LL, -static_cast<long long>(x));
  const long long to = std::min<long long>(count, static_cast<long long>(buffer.width) - x);
  std::uint32_t* row = buffer.Row(y);
  for (long long i = from; i < to; ++i) row[x + i] = PackRgb(colours[i]);
  if (m_state->recording && from < to)
    m_state->RecordPixels(QRect(static_cast<int>(x + from), y, static_cast<int>(to - from), 1));
}

// A point outside the image gives a default Rgb. constScanLine reads without making a shared image
// copy its pixels.
Rgb Canvas::GetPixel(int x, int y) const {
  const QImage& image = *m_state->image;
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return Rgb{};
  return UnpackRgb(reinterpret_cast<const std::uint32_t*>(image.constScanLine(y))[x]);
}

void Canvas::BitBlt(int x, int y, int width, int height, const Canvas& source, int sourceX, int sourceY) {
  // Source and destination may overlap here, which memcpy does not allow.
  if (&source == this) {
    // An overlapping copy within one image goes through a snapshot.
    Canvas snapshot(Width(), Height());
    snapshot.BitBlt(0, 0, Width(), Height(), *this, 0, 0);
    BitBlt(x, y, width, height, snapshot, sourceX, sourceY);
    return;
  }
  const auto to = m_state->Buffer();
  const auto from = source.m_state->Buffer();
  if (to.Empty() || from.Empty() || width <= 0 || height <= 0) return;
  long long x0 = LimitCoordinate(x), y0 = LimitCoordinate(y);
  long long sx = LimitCoordinate(sourceX), sy = LimitCoordinate(sourceY);
  long long w = LimitCoordinate(width), h = LimitCoordinate(height);
  // Clip the block against both images, moving both corners together.
  const long long shiftX = std::max({0LL, -x0, -sx}), shiftY = std::max({0LL, -y0, -sy});
  // Cuts the left and top edges by the larger of the two overhangs. With x -5, sourceX 2 and width
  // 20, the shift is 5: the copy goes to column 0, starts at source column 7 and is 15 wide.
  x0 += shiftX, sx += shiftX, w -= shiftX;
  y0 += shiftY, sy += shiftY, h -= shiftY;
  w = std::min({w, to.width - x0, from.width - sx});
  h = std::min({h, to.height - y0, from.height - sy});
  if (w <= 0 || h <= 0) return;
  for (long long row = 0; row < h; ++row)
    std::memcpy(to.Row(static_cast<int>(y0 + row)) + x0, from.Row(static_cast<int>(sy + row)) + sx,
                static_cast<std::size_t>(w) * 4);
  if (m_state->recording) {
    const QRect block(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(w), static_cast<int>(h));
    // Operations can stand in for the pixels only if the source recorded them and no single pixels
    // were set. The mark is passed on, so a further copy of this canvas goes by pixels as well.
    if (!source.m_state->recording || source.m_state->pixelWork) {
      m_state->RecordPixels(block);
      if (source.m_state->pixelWork) m_state->pixelWork = true;
    } else {
      // The source's operations, moved onto the block and clipped to it.
      const QPoint shift(static_cast<int>(x0 - sx), static_cast<int>(y0 - sy));
      // Loops over copies, since each operation is moved and the source's recording must stay as
      // it is.
      for (CanvasOperation operation : source.m_state->recording->operations) {
        // The old clip is moved before it is cut to the block, so limits from earlier copies still
        // hold. Operations left with an empty clip are dropped.
        operation.clip = operation.clip.translated(shift) & block;
        operation.rect.translate(shift);
        operation.points.translate(shift);
        operation.at += shift;
        if (!operation.clip.isEmpty()) m_state->Record(std::move(operation));
      }
    }
  }
}

// Scales the whole of source onto the block by taking one source pixel for each destination pixel,
// without blending. Drawing a canvas onto itself does nothing.
void Canvas::DrawFineBlock(int x, int y, int width, int height, const Canvas& source) {
  const auto to = m_state->Buffer();
  const auto from = source.m_state->Buffer();
  if (&source == this || to.Empty() || from.Empty() || width <= 0 || height <= 0) return;
  const long long x0 = LimitCoordinate(x), y0 = LimitCoordinate(y);
  const long long w = LimitCoordinate(width), h = LimitCoordinate(height);
  // u and v count from the block's own corner even when that lies off the canvas, so clipping does
  // not alter the scaling.
  const long long uFrom = std::max(0LL, -x0), uTo = std::min(w, to.width - x0);
  const long long vFrom = std::max(0LL, -y0), vTo = std::min(h, to.height - y0);
  if (uFrom >= uTo || vFrom >= vTo) return;
  for (long long v = vFrom; v < vTo; ++v) {
    // Samples at the centre of each destination row. From 300 rows to 100, row 0 reads source row
    // 1 and row 99 reads 298; since 2v + 1 is below 2h, the index stays inside the source.
    const std::uint32_t* in = from.Row(static_cast<int>((2 * v + 1) * from.height / (2 * h)));
    std::uint32_t* out = to.Row(static_cast<int>(y0 + v)) + x0;
    for (long long u = uFrom; u < uTo; ++u) out[u] = in[(2 * u + 1) * from.width / (2 * w)] | 0xff000000u;
  }
  if (m_state->recording) {
    CanvasOperation operation;
    operation.kind = CanvasOperation::Kind::image;
    operation.rect = QRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(w), static_cast<int>(h));
    operation.clip = operation.rect;
    // The recording keeps the source at full resolution, so it holds detail that the sampled
    // pixels lose. The deep copy protects it from later drawing on the source.
    operation.image = source.Image().copy();
    m_state->Record(std::move(operation));
  }
}

// Growing repeats source pixels; shrinking keeps the darkest pixel of each block, so thin dark
// lines on a light ground survive where sampling could skip them.
void Canvas::StretchBlt(int x, int y, int width, int height, const Canvas& source, int sourceX, int sourceY,
                        int sourceWidth, int sourceHeight) {
  // Goes through a snapshot, because otherwise pixels already written could be read again as
  // source.
  if (&source == this) {
    Canvas snapshot(Width(), Height());
    snapshot.BitBlt(0, 0, Width(), Height(), *this, 0, 0);
    StretchBlt(x, y, width, height, snapshot, sourceX, sourceY, sourceWidth, sourceHeight);
    return;
  }
  const auto to = m_state->Buffer();
  const auto from = source.m_state->Buffer();
  if (to.Empty() || from.Empty() || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return;
  const long long x0 = LimitCoordinate(x), y0 = LimitCoordinate(y);
  const long long sx = LimitCoordinate(sourceX), sy = LimitCoordinate(sourceY);
  const long long w = LimitCoordinate(width), h = LimitCoordinate(height);
  const long long sw = LimitCoordinate(sourceWidth), sh = LimitCoordinate(sourceHeight);

  // The source span [first, end) that destination step u of n gathers from a
  // source extent of m: one pixel when growing, a block when shrinking.
  auto spanOf = [](long long u, long long n, long long m, long long origin, long long limit, long long& first,
                   long long& end) {
    // Shrinking 10 to 3 gives the spans 0 to 3, 3 to 6 and 6 to 10, ends excluded, with no gap
    // between them. Growing 3 to 6 reads 0, 0, 1, 1, 2, 2: the max keeps each span at least one
    // pixel long.
    first = u * m / n;
    end = std::max(first + 1, (u + 1) * m / n);
    // Limited to the source image after the origin is added; a span wholly outside comes out
    // empty, and its destination pixels stay untouched.
    first = std::max(first + origin, 0LL);
    end = std::min(end + origin, limit);
  };
  const long long uFrom = std::max(0LL, -x0), uTo = std::min(w, to.width - x0);
  const long long vFrom = std::max(0LL, -y0), vTo = std::min(h, to.height - y0);
  if (uFrom >= uTo || vFrom >= vTo) return;
  // The column spans are the same for every row, so they are worked out once.
  std::vector<long long> columnFirst(static_cast<std::size_t>(uTo - uFrom)), columnEnd(columnFirst.size());
  for (long long u = uFrom; u < uTo; ++u)
    spanOf(u, w, sw, sx, from.width, columnFirst[u - uFrom], columnEnd[u - uFrom]);

  for (long long v = vFrom; v < vTo; ++v) {
    long long rowFirst, rowEnd;
    spanOf(v, h, sh, sy, from.height, rowFirst, rowEnd);
    if (rowFirst >= rowEnd) continue;
    std::uint32_t* out = to.Row(static_cast<int>(y0 + v)) + x0;
    for (long long u = uFrom; u < uTo; ++u) {
      const long long cFirst = columnFirst[u - uFrom], cEnd = columnEnd[u - uFrom];
      if (cFirst >= cEnd) continue;
      std::uint32_t darkest = from.Row(static_cast<int>(rowFirst))[cFirst];
      // A span of one pixel needs no comparison, which spares the luma sums when the map grows.
      if (cEnd - cFirst > 1 || rowEnd - rowFirst > 1) {
        int darkestLuma = Luma(darkest);
        for (long long r = rowFirst; r < rowEnd; ++r) {
          const std::uint32_t* in = from.Row(static_cast<int>(r));
          for (long long c = cFirst; c < cEnd; ++c) {
            const int luma = Luma(in[c]);
            // Strictly less, so among equally dark pixels the first in row order is kept.
            if (luma < darkestLuma) {
              darkestLuma = luma;
              darkest = in[c];
            }
          }
        }
      }
      // Forces the result opaque, whatever alpha the source pixel carried.
      out[u] = darkest | 0xff000000u;
    }
  }
  // The stretched map as the PNG has it, pixel for pixel.
  if (m_state->recording)
    m_state->RecordPixels(QRect(static_cast<int>(x0 + uFrom), static_cast<int>(y0 + vFrom),
                                static_cast<int>(uTo - uFrom), static_cast<int>(vTo - vFrom)));
}
