#pragma once
// A GDI-like drawing context over a QImage, with the conventions the plot
// painters rely on:
//   - LineTo draws from the current position to the point, end point excluded;
//   - Rectangle outlines with the pen and fills with the brush, right and
//     bottom edges excluded (a 1-pixel pen draws on columns left..right-1);
//   - Polygon outlines and fills, Polyline outlines;
//   - TextOut places the top-left corner of the first character cell at the
//     point; a font's escapement (tenths of a degree, counter-clockwise) turns
//     the text about that point;
//   - text background opaque (white cells) or transparent;
//   - no antialiasing: a plot is a pixel picture.
// A dotted pen draws 3 pixels and leaves out 3 (GDI's cosmetic PS_DOT); the
// pattern runs on along consecutive lines and starts afresh at MoveTo.
// Everything is clipped to the image: coordinates far outside it, however
// large, draw nothing and cost nothing. A canvas whose image could not be
// made (zero or negative size, no memory) accepts every call and draws nothing.
// A canvas either owns its image (an off-screen bitmap) or draws into one
// that belongs to a window (its back buffer).
#include <QImage>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct CanvasRecording;

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

enum class PenStyle { solid, dotted };
struct Pen {
  PenStyle style = PenStyle::solid;
  int width = 1;
  Rgb colour{};
};
struct Brush {
  Rgb colour{255, 255, 255};
};
// A font by cell height in pixels, weight (100 thin .. 700 bold) and
// escapement in tenths of a degree counter-clockwise. The face "Times New
// Roman" resolves to Liberation Serif.
struct FontSpec {
  const char* face = "Times New Roman";
  int height = 14;
  int weight = 400;
  int escapement = 0;
};
enum class BackgroundMode { transparent, opaque };
struct CanvasPoint {
  int x = 0, y = 0;
};
// Coordinates are held within +-kCanvasCoordinateLimit before any arithmetic,
// so no intermediate overflows whatever a caller passes; callers that compute
// coordinates from reals hold them to the same range.
inline constexpr int kCanvasCoordinateLimit = 1 << 29;

// The platform's stand-ins for the system colour and font the painters name,
// taken from Qt's standard (Fusion) palette so that pictures do not depend on
// the desktop theme (the plots draw black text on them):
Rgb ScrollbarColour();         // COLOR_SCROLLBAR: the palette's Midlight, (202, 202, 202)
Rgb DialogBackgroundColour();  // COLOR_3DFACE: the palette's Window, (239, 239, 239)
// The stock system font (GDI's bold 16-pixel "System") : Liberation Sans Bold
// with a 16-pixel cell. The default font of a fresh canvas.
FontSpec StockSystemFont();

// The family a face name resolves to: "Times New Roman" -> "Liberation Serif",
// "Arial" -> "Liberation Sans", "Courier New" -> "Liberation Mono"; other
// names are kept.
const char* ResolvedFontFamily(const char* face);

class Canvas {
 public:
  // An off-screen bitmap of width x height pixels, black as a new compatible
  // bitmap is.
  Canvas(int width, int height);
  // Draws into an image owned by someone else (a window's back buffer). An
  // image in a format other than 32-bit RGB is converted to Format_RGB32 first.
  explicit Canvas(QImage& target);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int Width() const;
  int Height() const;
  const QImage& Image() const;
  QImage& Image();
  // The vector copy of what was drawn, while recording (CanvasRecording.h).
  const CanvasRecording* Recording() const;

  // Tools. A fresh canvas has a solid black 1-pixel pen, a white brush, the
  // stock system font, opaque white text background and black text.
  void SelectPen(const Pen& pen);
  void SelectBrush(const Brush& brush);
  void SelectFont(const FontSpec& font);
  void SetBackgroundMode(BackgroundMode mode);

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Rectangle(int left, int top, int right, int bottom);
  void Polygon(const CanvasPoint* points, int count);
  void Polyline(const CanvasPoint* points, int count);
  void SetPixel(int x, int y, Rgb colour);
  // SetPixel of colours[0 .. count) at (x, y), (x + 1, y), ... in one call.
  void SetPixelRow(int x, int y, const Rgb* colours, int count);
  Rgb GetPixel(int x, int y) const;  // black outside the image
  // The text is taken as Latin-1 (ANSI) and drawn in black.
  void TextOut(int x, int y, std::string_view text);

  // Plain copy of a source block to (x, y).
  void BitBlt(int x, int y, int width, int height, const Canvas& source, int sourceX, int sourceY);
  // Scaled copy without smoothing: destination pixel (u, v) shows source pixel
  // (sourceX + u * sourceWidth / width, ...) when the block grows. When it
  // shrinks, the pixels merged into one keep the darkest colour of the block
  // (lowest luma), so narrow peaks stay visible. Non-positive sizes copy nothing.
  void StretchBlt(int x, int y, int width, int height, const Canvas& source, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight);
  // A block drawn finer than the canvas (a map sampled at a device pixel
  // ratio): the whole source onto (x, y, width, height), each pixel taking
  // the source pixel at its centre. A recording keeps the source whole, so
  // that a replay at the source's ratio shows every one of its pixels.
  void DrawFineBlock(int x, int y, int width, int height, const Canvas& source);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};
