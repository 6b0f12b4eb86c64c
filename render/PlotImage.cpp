/*
 * The fill has to come before the painter, since a new QImage holds uninitialised pixels, and each
 * failed check returns a null image before any drawing.
 */
#include "render/PlotImage.h"

#include "platform/Canvas.h"
#include "render/PaintPlot.h"

QImage RenderPlotImage(const PlotModel& model, int clientWidth, int clientHeight) {
  if (clientWidth <= 0 || clientHeight <= 0) return QImage();
  QImage image(clientWidth, clientHeight, QImage::Format_RGB32);
  if (image.isNull()) return image;
  const Rgb background = DialogBackgroundColour();
  image.fill(QColor(background.r, background.g, background.b));
  Canvas window(image);
  PaintPlot(window, model);
  return image;
}
