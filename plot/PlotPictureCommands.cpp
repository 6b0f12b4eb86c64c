/*
 * Records the plot once and makes both the saved file and the clipboard content from that
 * recording, so a model that moves on afterwards cannot change the picture. RecordPlotPicture
 * comes first; SavePlotPicture and CopyPlotPicture then read only its result.
 */
#include "plot/PlotPictureCommands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/FileBytes.h"
#include "platform/FileDialog.h"
#include "render/PaintPlot.h"

FileDialogRequest SavePictureDialog() {
  FileDialogRequest request;
  request.save = true;
  request.title = "Save Plot as Picture";
  request.filters = {{"PNG Image *.png", "*.png"}, {"SVG Image *.svg", "*.svg"}, {"PDF Document *.pdf", "*.pdf"}};
  // Counts from 1: the PNG entry.
  request.selectedFilter = 1;
  request.defaultExtension = "png";
  request.overwritePrompt = true;
  request.pathMustExist = true;
  return request;
}

RecordedPaint RecordPlotPicture(PlotModel& model, QSize clientSize) {
  return RecordPaint(
      [&model](Canvas& window) {
        if (!model.m_dataReady) return;
        const bool animating = model.m_animating;
        // Off for the first paint only; it is put back before the second, which then draws with
        // the animation on, and model ends as it began.
        model.m_animating = false;
        PaintPlot(window, model);
        model.m_animating = animating;
        if (animating) PaintPlot(window, model);
      },
      DialogBackgroundColour(), clientSize.width(), clientSize.height());
}

std::string SavePlotPicture(const RecordedPaint& picture, const std::string& path) {
  const PictureFormat format = PictureFormatOf(path).value_or(PictureFormat::png);
  const QByteArray bytes =
      RecordedPaintAsFile(picture, picture.pixels.width(), picture.pixels.height(), 1.0, format);
  // Checked before the write, so a failed drawing leaves a file already at path untouched.
  if (bytes.isEmpty()) return "the picture could not be drawn";
  return WriteFileBytes(path, bytes);
}

void CopyPlotPicture(const RecordedPaint& picture, double devicePixelRatio) {
  QImage bitmap = RecordedPaintAtRatio(picture, devicePixelRatio);
  if (bitmap.isNull()) bitmap = picture.pixels;  // no memory at the ratio: the picture as saved
  if (bitmap.isNull()) return;
  auto* data = new QMimeData;
  data->setImageData(bitmap);
  const QByteArray svg =
      RecordedPaintAsFile(picture, picture.pixels.width(), picture.pixels.height(), 1.0, PictureFormat::svg);
  // The SVG is an extra: if it fails, the bitmap is still copied alone.
  if (!svg.isEmpty()) data->setData("image/svg+xml", svg);
  // The clipboard takes ownership of data, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
}
