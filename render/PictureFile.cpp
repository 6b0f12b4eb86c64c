/*
 * Records a paint callback once and turns that recording into file bytes; separately, draws a plot
 * window's picture with the linear or decibel painter, then the colour bar on top.
 */
#include "render/PictureFile.h"

#include "render/ColourBar.h"
#include "render/DecibelPainters.h"
#include "render/PaintPlot.h"

QByteArray PaintPictureFile(const std::function<void(Canvas&)>& paint, Rgb background, int paintWidth,
                            int paintHeight, int width, int height, double scale, PictureFormat format) {
  return RecordedPaintAsFile(RecordPaint(paint, background, paintWidth, paintHeight), width, height, scale, format);
}

void PaintPlotPicture(Canvas& window, const PlotModel& model, const PicturePaint& paint) {
  if (paint.decibel)
    PaintPlotDecibel(window, model, paint.decibelRange, paint.colourMap);
  else
    PaintPlot(window, model);
  if (!paint.colourBar) return;
  // The bar has to span the same values as the plot painted above: -40 to 0 dB for a decibelRange
  // of 40, otherwise 0 to the model's peak.
  if (paint.decibel)
    DrawColourBar(window, model, paint.decibelRange, -paint.decibelRange, 0.0, "dB", paint.colourMap);
  else
    DrawColourBar(window, model, model.m_peakIntensity, 0.0, model.m_peakIntensity,
                  model.m_domain == domainTime ? "W" : "a.u.");
}
