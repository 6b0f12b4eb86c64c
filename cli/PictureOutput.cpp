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
#include "solver/RealFormat.h"

namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The bytes of a picture, complete or not at all.
std::optional<std::string> WriteBytes(const std::string& file, const QByteArray& bytes) {
  return WriteOutputFile(file, [&](std::ostream& out) {
    out.write(bytes.constData(), bytes.size());
    return static_cast<bool>(out);
  });
}

}  // namespace

std::optional<PictureFormat> PictureFormatOf(const std::string& file) {
  if (file.size() < 5) return std::nullopt;
  const std::string suffix = Lower(file.substr(file.size() - 4));
  if (suffix == ".png") return PictureFormat::png;
  if (suffix == ".svg") return PictureFormat::svg;
  if (suffix == ".pdf") return PictureFormat::pdf;
  return std::nullopt;
}

std::optional<std::string> ParseDecibelRange(const std::string& text, double& decibelRange) {
  const auto value = ParseReal(text);
  if (!value || !std::isfinite(*value) || *value <= 0 || *value > 400)
    return "--db-range \"" + text + "\": expected decibels above 0 and at most 400, e.g. 40";
  decibelRange = *value;
  return std::nullopt;
}

std::optional<std::string> WritePicture(const PlotRequest& request, PlotModel& model, int width, int height) {
  const std::string what = "--plot " + request.file + ": ";
  // Text and lines grow with the picture: the paint is made at the window's
  // size (or larger, in the picture's proportions) and scaled up.
  const double scale =
      std::max(1.0, std::min(width / static_cast<double>(kPlotWindowWidth), height / static_cast<double>(kPlotWindowHeight)));
  const int logicalWidth = std::max(kSmallestPictureWidth, static_cast<int>(std::lround(width / scale)));
  const int logicalHeight = std::max(kSmallestPictureHeight, static_cast<int>(std::lround(height / scale)));
  // As the window opens: sized while it is created, then initialised for its
  // kind; another size is a resize after that. The surface picture keeps
  // room right of its plot for the colour bar.
  PicturePaint paint;
  paint.decibel = request.decibel;
  paint.decibelRange = request.decibelRange;
  paint.colourBar = model.m_plotKind == plotSurface;
  const int modelWidth = paint.colourBar ? logicalWidth - kColourBarRoom : logicalWidth;
  OnSize(model, kPlotWindowWidth, kPlotWindowHeight);
  InitialisePlotWindow(model);
  if (modelWidth != kPlotWindowWidth || logicalHeight != kPlotWindowHeight) OnSize(model, modelWidth, logicalHeight);
  const PictureFormat format = PictureFormatOf(request.file).value_or(PictureFormat::png);
  const QByteArray bytes =
      PaintPictureFile(model, logicalWidth, logicalHeight, width, height, scale, format, paint);
  if (bytes.isEmpty()) return what + "no memory for a picture of " + std::to_string(width) + "x" + std::to_string(height);
  return WriteBytes(request.file, bytes);
}
