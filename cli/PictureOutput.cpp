/*
 * Turns a paint function or a plot model into the bytes of a picture and hands them to the output
 * file writer. WritePicture sizes and initialises the model, then passes its painter to
 * WritePaintedPicture, which takes the format from the file name, renders in memory and writes
 * only if bytes came back. Errors travel back as text, and nullopt means success.
 */
#include "cli/PictureOutput.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>

#include "cli/PlotPictures.h"
#include "cli/OutputFile.h"
#include "plotmodel/PlotCommands.h"
#include "plotmodel/PlotSetup.h"
#include "render/ColourBar.h"
#include "render/PictureFile.h"
#include "parameters/RealFormat.h"

namespace {

// The bytes of a picture, complete or not at all.
std::optional<std::string> WriteBytes(const std::string& file, const QByteArray& bytes) {
  return WriteOutputFile(file, [&](std::ostream& out) {
    out.write(bytes.constData(), bytes.size());
    // The stream's state is the verdict, so a failed write is reported as an error.
    return static_cast<bool>(out);
  });
}

}  // namespace

std::optional<std::string> ParseDecibelRange(const std::string& text, double& decibelRange) {
  const auto value = ParseReal(text);
  // The finite test is needed for NaN, which would pass both comparisons. decibelRange keeps its
  // old value on error.
  if (!value || !std::isfinite(*value) || *value <= 0 || *value > 400)
    return "--db-range \"" + text + "\": expected decibels above 0 and at most 400, e.g. 40";
  decibelRange = *value;
  return std::nullopt;
}

std::optional<std::string> WritePaintedPicture(const std::string& file, int width, int height, Rgb background,
                                               const std::function<void(Canvas&, double scale)>& paint) {
  const PictureFormat format = PictureFormatOf(file).value_or(PictureFormat::png);
  const QByteArray bytes = ScaledPictureFile(paint, background, width, height, format);
  // An empty array is the renderer's only sign of failure. Testing it here keeps an empty file
  // from being written.
  if (bytes.isEmpty())
    return "--plot " + file + ": no memory for a picture of " + std::to_string(width) + "x" + std::to_string(height);
  return WriteBytes(file, bytes);
}

std::optional<std::string> WritePicture(const PlotRequest& request, PlotModel& model, int width, int height) {
  const PictureScale scaled = ScaleForPicture(width, height);
  // As the window opens: sized while it is created, then initialised for its
  // kind; another size is a resize after that. The surface picture keeps
  // room right of its plot for the colour bar.
  PicturePaint paint;
  paint.decibel = request.decibel;
  paint.decibelRange = request.decibelRange;
  paint.colourMap = request.colourMap;
  paint.colourBar = model.m_plotKind == plotSurface;
  // The bar's room comes off the model's width only. The canvas keeps the full width, so the bar
  // has space beside the plot.
  const int modelWidth = paint.colourBar ? scaled.paintWidth - kColourBarRoom : scaled.paintWidth;
  OnSize(model, kPlotWindowWidth, kPlotWindowHeight);
  InitialisePlotWindow(model);
  // A surface picture of the window's own paint size still resizes here, because the bar's room
  // makes its model narrower.
  if (modelWidth != kPlotWindowWidth || scaled.paintHeight != kPlotWindowHeight)
    OnSize(model, modelWidth, scaled.paintHeight);
  // The painter ignores the scale it is handed, since the model already has its paint size. The
  // lambda holds references to locals, which is sound because it is used within this call.
  return WritePaintedPicture(request.file, width, height, DialogBackgroundColour(),
                             [&](Canvas& window, double) { PaintPlotPicture(window, model, paint); });
}
