#pragma once
// What a canvas holds between calls; shared by Canvas.cpp and CanvasText.cpp.
#include <QFont>
#include <QImage>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/CanvasRaster.h"
#include "platform/CanvasRecording.h"
#include <memory>

struct Canvas::State {
  QImage owned;             // the off-screen bitmap, when the canvas owns one
  QImage* image = nullptr;  // what is drawn on: &owned or a window's back buffer
  Pen pen{};
  Brush brush{};
  BackgroundMode backgroundMode = BackgroundMode::opaque;
  int x = 0, y = 0;        // current position
  long long pattern = 0;   // position in the dotted pattern since the last MoveTo
  canvas_raster::PolygonScratch scratch;
  std::vector<CanvasPoint> path;  // a polygon's or polyline's points, compacted

  // The selected font: its description (face copied, so the caller's string
  // may go) and the Qt font that realises it.
  std::string face;
  FontSpec font{};
  QFont qtFont;
  int ascent = 0;
  int cellHeight = 0;

  // The vector copy of what is drawn (CanvasRecording.h); null when off.
  std::shared_ptr<CanvasRecording> recording;
  bool pixelWork = false;  // pixels set one by one: the copy is their image
  QRect Bounds() const { return image->isNull() ? QRect() : image->rect(); }
  void Record(CanvasOperation operation) {
    operation.clip = operation.clip.isNull() ? Bounds() : operation.clip & Bounds();
    recording->operations.push_back(std::move(operation));
  }
  // The current pixels of block as an image operation.
  void RecordPixels(const QRect& block) {
    const QRect inside = block & Bounds();
    if (inside.isEmpty()) return;
    CanvasOperation operation;
    operation.kind = CanvasOperation::Kind::image;
    operation.rect = inside;
    operation.image = image->copy(inside);
    Record(std::move(operation));
  }
  CanvasOperation PenOperation(CanvasOperation::Kind kind) const {
    CanvasOperation operation;
    operation.kind = kind;
    operation.pen = QColor(pen.colour.r, pen.colour.g, pen.colour.b);
    operation.brush = QColor(brush.colour.r, brush.colour.g, brush.colour.b);
    operation.penWidth = std::clamp(pen.width, 1, 64);
    operation.dotted = pen.style == PenStyle::dotted;
    return operation;
  }
  canvas_raster::PixelBuffer Buffer() const;
  canvas_raster::LineStyle PenStyleNow() const;
  void SetFont(const FontSpec& requested);
};
