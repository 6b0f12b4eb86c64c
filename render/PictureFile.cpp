/*
 * Turns one run of a paint callback into file bytes, by way of pixels and a recording made
 * together. The requested format and size then decide which of the two is encoded.
 */
#include "render/PictureFile.h"

#include <QBuffer>
#include <QImage>

#include "platform/CanvasRecording.h"
#include "platform/VectorPicture.h"
#include "render/ColourBar.h"
#include "render/DecibelPainters.h"
#include "render/PaintPlot.h"

QByteArray PaintPictureFile(const std::function<void(Canvas&)>& paint, Rgb background, int paintWidth,
                            int paintHeight, int width, int height, double scale, PictureFormat format) {
  // Declared ahead of the canvas so that it is in force while the canvas is made and painted on.
  const CanvasRecordingScope recordingScope;
  QImage pixels(paintWidth, paintHeight, QImage::Format_RGB32);
  if (pixels.isNull()) return {};
  pixels.fill(QColor(background.r, background.g, background.b));
  CanvasRecording recording;
  {
    // The block ends the canvas before its pixels are read; the recording is copied out first
    // because it is reached through the canvas.
    Canvas canvas(pixels);
    paint(canvas);
    if (canvas.Recording() != nullptr) recording = *canvas.Recording();
  }
  if (format == PictureFormat::svg) return RecordingAsSvg(recording, width, height, scale);
  if (format == PictureFormat::pdf) return RecordingAsPdf(recording, width, height, scale);
  // A scaled image takes its background from the top-left pixel of the finished paint, not from
  // the background argument.
  const QImage image = paintWidth == width && paintHeight == height
                           ? pixels
                           : RecordingAsImage(recording, width, height, scale, pixels.pixel(0, 0));
  QByteArray png;
  QBuffer buffer(&png);
  if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return {};
  return png;
}

// The colour bar comes after the plot, on the same canvas. Its labels run from -decibelRange to 0
// in decibels, otherwise from 0 to the peak.
void PaintPlotPicture(Canvas& window, const PlotModel& model, const PicturePaint& paint) {
  if (paint.decibel)
    PaintPlotDecibel(window, model, paint.decibelRange);
  else
    PaintPlot(window, model);
  if (!paint.colourBar) return;
  if (paint.decibel)
    DrawColourBar(window, model, paint.decibelRange, -paint.decibelRange, 0.0, "dB");
  else
    DrawColourBar(window, model, model.m_peakIntensity, 0.0, model.m_peakIntensity,
                  model.m_domain == domainTime ? "W" : "a.u.");
}
