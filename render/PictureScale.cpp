/*
 * Splits a requested picture size into a paint size and a scale, then passes both to
 * PaintPictureFile, giving the paint callback the same scale.
 */
#include "render/PictureScale.h"

#include <algorithm>
#include <cmath>

#include "render/PictureFile.h"

PictureScale ScaleForPicture(int width, int height) {
  PictureScale scaled;
  // The smaller ratio wins: 1170 x 930 gives scale 2 and a 585 x 465 paint, while 1170 x 465 stays
  // at scale 1, painted full width.
  scaled.scale = std::max(1.0, std::min(width / static_cast<double>(kPlotWindowWidth),
                                        height / static_cast<double>(kPlotWindowHeight)));
  // Above scale 1 neither side falls below the window's, so these minimums act only on unscaled
  // pictures.
  scaled.paintWidth = std::max(kSmallestPictureWidth, static_cast<int>(std::lround(width / scaled.scale)));
  scaled.paintHeight = std::max(kSmallestPictureHeight, static_cast<int>(std::lround(height / scaled.scale)));
  return scaled;
}

QByteArray ScaledPictureFile(const std::function<void(Canvas&, double scale)>& paint, Rgb background, int width,
                             int height, PictureFormat format) {
  const PictureScale scaled = ScaleForPicture(width, height);
  return PaintPictureFile([&](Canvas& canvas) { paint(canvas, scaled.scale); }, background, scaled.paintWidth,
                          scaled.paintHeight, width, height, scaled.scale, format);
}

FieldMapStyle PictureMapStyle(ColourMap colourMap, bool roundTicks, double scale) {
  FieldMapStyle style;
  style.colourMap = colourMap;
  style.roundTicks = roundTicks;
  const bool firstStyle = colourMap == ColourMap::whiteRed && !roundTicks;
  style.pixelRatio = firstStyle ? 1.0 : scale;
  return style;
}
