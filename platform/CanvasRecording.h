#pragma once
// What a canvas draws, kept as vector operations beside its pixels, so that
// the same paint gives a PNG (the pixels) and an SVG or PDF (the operations
// replayed on a QPainter) of the same geometry. Recording is off unless a
// CanvasRecordingScope is alive on the thread: every canvas made meanwhile
// records, and a block copy from a recording canvas carries its operations
// over, moved and clipped to the block. Pixel work (SetPixel rows, stretched
// copies) is kept as the resulting image block, exactly as the PNG shows it.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <cstddef>
#include <memory>
#include <vector>

class QPainter;

struct CanvasOperation {
  enum class Kind { fill, stroke, polygon, text, image };
  Kind kind = Kind::fill;
  QRect clip;           // what the operation may touch, canvas pixels
  QRect rect;           // fill, image: the block
  QPolygon points;      // stroke (open), polygon (closed): pixel coordinates
  QColor pen, brush;
  int penWidth = 1;
  bool dotted = false;
  long long patternStart = 0;  // where a dotted pen's pattern stands at the first point
  QFont font;
  int escapement = 0;   // tenths of a degree, counter-clockwise
  int ascent = 0;
  int cellHeight = 0;
  bool opaqueText = false;
  QString text;
  QPoint at;            // text: top-left of the cell
  QImage image;
};

struct CanvasRecording {
  std::vector<CanvasOperation> operations;
};

// Turns recording on for the canvases made on this thread while it lives.
class CanvasRecordingScope {
 public:
  CanvasRecordingScope();
  ~CanvasRecordingScope();
  CanvasRecordingScope(const CanvasRecordingScope&) = delete;
  CanvasRecordingScope& operator=(const CanvasRecordingScope&) = delete;
  static bool Active();

 private:
  bool m_previous;
};

// How a replay draws lines and fills: antialiased for pictures of any
// scale (SVG, PDF, a larger PNG), or aliased, as the canvas draws them, for a
// window's screen at its device pixel ratio, where that is many times faster
// for thousands of traces and still draws at the screen's own pixels. Text is
// antialiased either way.
enum class ReplayEdges { antialiased, aliased };

// Draws the operations from the first-th on, in canvas pixels, on painter
// (which the caller may have scaled): lines run through pixel centres, as
// the canvas's do.
void ReplayRecording(const CanvasRecording& recording, QPainter& painter, std::size_t first = 0,
                     ReplayEdges edges = ReplayEdges::antialiased);
