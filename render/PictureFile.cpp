#include "render/PictureFile.h"

#include <QBuffer>
#include <QImage>

#include "platform/Canvas.h"
#include "platform/CanvasRecording.h"
#include "platform/VectorPicture.h"
#include "render/ColourBar.h"
#include "render/DecibelPainters.h"
#include "render/PaintPlot.h"

QByteArray PaintPictureFile(const PlotModel& model, int paintWidth, int paintHeight, int width, int height,
                            double scale, PictureFormat format, const PicturePaint& paint) {
  const CanvasRecordingScope recordingScope;
  QImage pixels(paintWidth, paintHeight, QImage::Format_RGB32);
  if (pixels.isNull()) return {};
  const Rgb background = DialogBackgroundColour();
  pixels.fill(QColor(background.r, background.g, background.b));
  CanvasRecording recording;
  {
    Canvas window(pixels);
    if (paint.decibel)
      PaintPlotDecibel(window, model, paint.decibelRange);
    else
      PaintPlot(window, model);
    if (paint.colourBar) {
      if (paint.decibel)
        DrawColourBar(window, model, paint.decibelRange, -paint.decibelRange, 0.0, "dB");
      else
        DrawColourBar(window, model, model.m_peakIntensity, 0.0, model.m_peakIntensity,
                      model.m_domain == domainTime ? "W" : "a.u.");
    }
    if (window.Recording() != nullptr) recording = *window.Recording();
  }
  if (format == PictureFormat::svg) return RecordingAsSvg(recording, width, height, scale);
  if (format == PictureFormat::pdf) return RecordingAsPdf(recording, width, height, scale);
  const QImage image = paintWidth == width && paintHeight == height
                           ? pixels
                           : RecordingAsImage(recording, width, height, scale, pixels.pixel(0, 0));
  QByteArray png;
  QBuffer buffer(&png);
  if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return {};
  return png;
}
