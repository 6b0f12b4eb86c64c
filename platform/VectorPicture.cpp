/*
 * Replays one recorded paint onto a choice of Qt paint devices: an SVG generator or a PDF writer,
 * each filling a byte array through an in-memory buffer, or a bitmap. Each function prepares its
 * device, scales the painter and then replays, so the same recording yields every format.
 */
#include "platform/VectorPicture.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>

#include "platform/CanvasRecording.h"

QByteArray RecordingAsSvg(const CanvasRecording& recording, int width, int height, double scale) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(width, height));
  svg.setViewBox(QRect(0, 0, width, height));
  svg.setResolution(96);
  svg.setTitle("ZOVA");
  QPainter painter;
  if (!painter.begin(&svg)) return {};
  painter.scale(scale, scale);
  ReplayRecording(recording, painter);
  // The generator writes its document out when painting ends, so bytes is complete only after this
  // call.
  painter.end();
  return bytes;
}

QByteArray RecordingAsPdf(const CanvasRecording& recording, int width, int height, double scale) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&buffer);
    pdf.setResolution(96);
    // A point is 1/72 inch, so a width of 480 pixels at 96 per inch becomes 360 points.
    pdf.setPageSize(
        QPageSize(QSizeF(width * 72.0 / 96.0, height * 72.0 / 96.0), QPageSize::Point, "ZOVA", QPageSize::ExactMatch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setCreator("ZOVA");
    QPainter painter;
    if (!painter.begin(&pdf)) return {};
    // The device may round the page to whole pixels: fit the picture to it.
    const double fit = std::min(painter.device()->width() / static_cast<double>(width),
                                painter.device()->height() / static_cast<double>(height));
    // One factor, the smaller ratio, serves both axes: proportions hold and neither side runs off
    // the page.
    painter.scale(scale * fit, scale * fit);
    ReplayRecording(recording, painter);
    painter.end();
  }
  return bytes;
}

QImage RecordingAsImage(const CanvasRecording& recording, int width, int height, double scale, QRgb background) {
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return image;
  image.fill(background);
  QPainter painter(&image);
  painter.scale(scale, scale);
  ReplayRecording(recording, painter);
  return image;
}
