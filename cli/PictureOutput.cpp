#include "cli/PictureOutput.h"

#include <QBuffer>
#include <QByteArray>
#include <QCommandLineParser>
#include <QIODevice>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>

#include "cli/PlotPictures.h"
#include "cli/SafeOutput.h"
#include "platform/Canvas.h"
#include "platform/CanvasRecording.h"
#include "platform/VectorPicture.h"
#include "plot/PlotCommands.h"
#include "plot/PlotSetup.h"
#include "render/ColourBar.h"
#include "render/DecibelPainters.h"
#include "render/PaintPlot.h"
#include "solver/RealFormat.h"

namespace {

const QCommandLineOption& DecibelRangeOption() {
  static const QCommandLineOption option(
      "db-range", "The decibel pictures (KIND-DOMAIN-db) show DB decibels below the peak of all traces; default 40.",
      "DB");
  return option;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

struct Painted {
  QImage pixels;
  CanvasRecording recording;
};

// One paint of the window's picture at the logical size, recorded.
Painted Paint(const PlotRequest& request, PlotModel& model, int width, int height) {
  const bool colourBar = model.m_plotKind == plotSurface;
  // As the window opens: sized while it is created, then initialised for its
  // kind; another size is a resize after that. The surface picture keeps
  // room right of its plot for the colour bar.
  const int modelWidth = colourBar ? width - kColourBarRoom : width;
  OnSize(model, kPlotWindowWidth, kPlotWindowHeight);
  InitialisePlotWindow(model);
  if (modelWidth != kPlotWindowWidth || height != kPlotWindowHeight) OnSize(model, modelWidth, height);

  Painted painted;
  const CanvasRecordingScope recording;
  painted.pixels = QImage(width, height, QImage::Format_RGB32);
  if (painted.pixels.isNull()) return painted;
  const Rgb background = DialogBackgroundColour();
  painted.pixels.fill(QColor(background.r, background.g, background.b));
  Canvas window(painted.pixels);
  if (request.decibel) {
    PaintPlotDecibel(window, model, request.decibelRange);
  } else {
    PaintPlot(window, model);
  }
  if (colourBar) {
    if (request.decibel)
      DrawColourBar(window, model, request.decibelRange, -request.decibelRange, 0.0, "dB");
    else
      DrawColourBar(window, model, model.m_peakIntensity, 0.0, model.m_peakIntensity,
                    model.m_domain == domainTime ? "W" : "a.u.");
  }
  if (window.Recording() != nullptr) painted.recording = *window.Recording();
  return painted;
}

// The bytes of a picture, complete or not at all.
std::optional<std::string> WriteBytes(const std::string& file, const QByteArray& bytes) {
  return WriteSafely(file, std::function<bool(std::ostream&)>([&](std::ostream& out) {
                       out.write(bytes.constData(), bytes.size());
                       return static_cast<bool>(out);
                     }));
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

void AddPictureOptions(QCommandLineParser& parser) { parser.addOption(DecibelRangeOption()); }

std::optional<std::string> ReadPictureOptions(const QCommandLineParser& parser, double& decibelRange) {
  if (parser.values(DecibelRangeOption()).size() > 1) return "--db-range given more than once";
  if (!parser.isSet(DecibelRangeOption())) return std::nullopt;
  return ParseDecibelRange(parser.value(DecibelRangeOption()).toStdString(), decibelRange);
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
  const Painted painted = Paint(request, model, logicalWidth, logicalHeight);
  if (painted.pixels.isNull())
    return what + "no memory for a picture of " + std::to_string(width) + "x" + std::to_string(height);

  const PictureFormat format = PictureFormatOf(request.file).value_or(PictureFormat::png);
  if (format == PictureFormat::png) {
    QImage image = painted.pixels;
    if (logicalWidth != width || logicalHeight != height)
      image = RecordingAsImage(painted.recording, width, height, scale, painted.pixels.pixel(0, 0));
    if (image.isNull()) return what + "no memory for a picture of " + std::to_string(width) + "x" + std::to_string(height);
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
      return what + "the picture could not be encoded as PNG";
    return WriteBytes(request.file, png);
  }
  const QByteArray bytes = format == PictureFormat::svg ? RecordingAsSvg(painted.recording, width, height, scale)
                                                        : RecordingAsPdf(painted.recording, width, height, scale);
  if (bytes.isEmpty()) return what + "the picture could not be drawn";
  return WriteBytes(request.file, bytes);
}
