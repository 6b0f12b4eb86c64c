#pragma once
// A plot's picture as the bytes of a file: PNG, SVG or PDF. One paint, by
// the linear or the decibel painters, is recorded as vector operations beside
// its pixels (platform/CanvasRecording.h). At the paint's own size the PNG is
// those pixels; at a larger size every picture is the recording scaled, so
// that text and lines grow with it; SVG and PDF are always the recording.
#include <QByteArray>

#include "plotmodel/PlotModel.h"

enum class PictureFormat { png, svg, pdf };

struct PicturePaint {
  bool decibel = false;
  double decibelRange = 40.0;
  bool colourBar = false;  // the surface map's scale, right of the plot area (render/ColourBar.h)
};

// model is sized for paintWidth x paintHeight (its plot area left room for
// the colour bar when one is asked for); the file's picture is width x height,
// the paint scaled by scale. Empty when the picture could not be made.
QByteArray PaintPictureFile(const PlotModel& model, int paintWidth, int paintHeight, int width, int height,
                            double scale, PictureFormat format, const PicturePaint& paint);
