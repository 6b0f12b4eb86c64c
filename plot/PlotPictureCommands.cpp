#include "plot/PlotPictureCommands.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>
#include <QSaveFile>

#include "platform/Canvas.h"
#include "platform/CanvasRecording.h"
#include "platform/FileDialog.h"
#include "platform/VectorPicture.h"
#ifdef ZOVA_HAVE_PAINTERS
#include "render/PaintPlot.h"
#endif

namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool EndsWith(const std::string& path, const char* suffix) {
  const std::string lower = Lower(path);
  const std::string end(suffix);
  return lower.size() > end.size() && lower.compare(lower.size() - end.size(), end.size(), end) == 0;
}

// The picture painted afresh with its operations recorded. A running
// animation paints only its plot area; the picture is that of the window at
// rest, titles and labels included.
CanvasRecording RecordedPaint(const PlotModel& model, QSize size) {
  CanvasRecording recording;
#ifdef ZOVA_HAVE_PAINTERS
  const CanvasRecordingScope scope;
  QImage image(size, QImage::Format_RGB32);
  if (image.isNull()) return recording;
  const Rgb background = DialogBackgroundColour();
  image.fill(QColor(background.r, background.g, background.b));
  Canvas window(image);
  PlotModel still = model;
  still.m_animating = false;
  if (still.m_dataReady) PaintPlot(window, still);
  if (window.Recording() != nullptr) recording = *window.Recording();
#else
  (void)model;
  (void)size;
#endif
  return recording;
}

}  // namespace

FileDialogRequest SavePictureDialog() {
  FileDialogRequest request;
  request.save = true;
  request.title = "Save Plot as Picture";
  request.filters = {{"PNG Image *.png", "*.png"}, {"SVG Image *.svg", "*.svg"}, {"PDF Document *.pdf", "*.pdf"}};
  request.selectedFilter = 1;
  request.defaultExtension = "png";
  request.overwritePrompt = true;
  request.pathMustExist = true;
  return request;
}

std::string SavePlotPicture(const PlotModel& model, const QImage& shown, const std::string& path) {
  const QString name = QString::fromStdString(path);
  const bool svg = EndsWith(path, ".svg"), pdf = EndsWith(path, ".pdf");
  if (!svg && !pdf) {
    QImageWriter writer(name, "png");
    return writer.write(shown) ? std::string() : writer.errorString().toStdString();
  }
  const CanvasRecording recording = RecordedPaint(model, shown.size());
  const QByteArray bytes = svg ? RecordingAsSvg(recording, shown.width(), shown.height(), 1.0)
                               : RecordingAsPdf(recording, shown.width(), shown.height(), 1.0);
  if (bytes.isEmpty()) return "the picture could not be drawn";
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    return file.errorString().toStdString();
  return {};
}

void CopyPlotPicture(const PlotModel& model, const QImage& shown, double devicePixelRatio) {
  if (shown.isNull()) return;
  const CanvasRecording recording = RecordedPaint(model, shown.size());
  auto* data = new QMimeData;
  QImage bitmap = shown;
  if (devicePixelRatio > 1.0) {
    const QImage sharp =
        RecordingAsImage(recording, static_cast<int>(shown.width() * devicePixelRatio),
                         static_cast<int>(shown.height() * devicePixelRatio), devicePixelRatio, shown.pixel(0, 0));
    if (!sharp.isNull()) {
      bitmap = sharp;
      bitmap.setDevicePixelRatio(devicePixelRatio);
    }
  }
  data->setImageData(bitmap);
  const QByteArray svg = RecordingAsSvg(recording, shown.width(), shown.height(), 1.0);
  if (!svg.isEmpty()) data->setData("image/svg+xml", svg);
  QGuiApplication::clipboard()->setMimeData(data);
}
