#pragma once
// A picture as the bytes of a file: PNG, SVG or PDF. One paint is recorded as
// vector operations beside its pixels (platform/VectorPicture.h). At the
// paint's own size the PNG is those pixels; at a larger size every picture is
// the recording scaled, so that text and lines grow with it; SVG and PDF are
// always the recording.
#include <QByteArray>

#include <functional>

#include "platform/Canvas.h"
#include "platform/VectorPicture.h"
#include "plotmodel/PlotModel.h"
#include "render/ColourMap.h"

// paint draws on a canvas of paintWidth x paintHeight that starts filled with
// background; the file's picture is width x height, the paint scaled by
// scale. Empty when the picture could not be made.
QByteArray PaintPictureFile(const std::function<void(Canvas&)>& paint, Rgb background, int paintWidth,
                            int paintHeight, int width, int height, double scale, PictureFormat format);

struct PicturePaint {
  bool decibel = false;
  double decibelRange = 40.0;
  bool colourBar = false;  // the surface map's scale, right of the plot area (render/ColourBar.h)
  ColourMap colourMap = ColourMap::whiteRed;  // the surface map's in decibels (the linear one keeps its own)
};

// A plot window's picture, by the linear or the decibel painters, on a
// canvas of the size model was given (its plot area left room for the colour
// bar when one is asked for).
void PaintPlotPicture(Canvas& window, const PlotModel& model, const PicturePaint& paint);
