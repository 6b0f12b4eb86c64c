#pragma once
// What a canvas holds between calls; shared by Canvas.cpp and CanvasText.cpp.
#include <QFont>
#include <QImage>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/CanvasRaster.h"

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

  canvas_raster::PixelBuffer Buffer() const;
  canvas_raster::LineStyle PenStyleNow() const;
  void SetFont(const FontSpec& requested);
};
