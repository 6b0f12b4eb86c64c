#pragma once
// The sizes of the pictures both front ends write (zova-run's --plot and the
// model window's Save Picture) and the one way a picture of any size is
// painted: at the plot window's size or smaller the paint is the picture;
// larger, the paint is the window's size in the picture's proportions and is
// scaled up, so that text and lines grow with the picture.
#include <QByteArray>

#include <functional>

#include "platform/Canvas.h"
#include "platform/VectorPicture.h"
#include "render/FieldMapStyle.h"

// The client size of a plot window when it opens.
inline constexpr int kPlotWindowWidth = 585;
inline constexpr int kPlotWindowHeight = 465;
// Below this the plot area vanishes (margins of 50 to 60 pixels on each side,
// 65 above and below); above it an image would take hundreds of megabytes.
inline constexpr int kSmallestPictureWidth = 200;
inline constexpr int kSmallestPictureHeight = 150;
inline constexpr int kLargestPictureSide = 8192;
// The side-by-side maps' size when none is given: two plot windows'.
inline constexpr int kMapPairWidth = 1170;
inline constexpr int kMapPairHeight = 465;

// The size a picture of width x height is painted at, and the scale that
// takes the paint to the picture: the picture's own size up to the plot
// window's (scale 1); larger, the window's size in the picture's proportions.
struct PictureScale {
  double scale = 1.0;
  int paintWidth = 0, paintHeight = 0;
};
PictureScale ScaleForPicture(int width, int height);

// The picture file of width x height: paint draws at the scaled size on a
// canvas filled with background and is given the scale (the device pixels
// a map may sample per pixel). Empty when the picture could not be made.
QByteArray ScaledPictureFile(const std::function<void(Canvas&, double scale)>& paint, Rgb background, int width,
                             int height, PictureFormat format);

// A map's style in a picture at scale: the first style (white-red, labels at
// the quarters) keeps one sample per pixel, as its files always had; the
// others sample the map finer as the picture grows.
FieldMapStyle PictureMapStyle(ColourMap colourMap, bool roundTicks, double scale);
