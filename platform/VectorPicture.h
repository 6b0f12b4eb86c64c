#pragma once
// A recorded paint (CanvasRecording.h) as a picture: PNG (its pixels, or the
// recording scaled), SVG through Qt's SVG generator, PDF through its PDF
// writer (one page of the picture's size at 96 pixels per inch, no margins),
// or a bitmap at any scale.
//
// The same paint gives the same bytes every time: a PDF carries the date of
// SOURCE_DATE_EPOCH (seconds since 1970, UTC) when that is set, and no date
// otherwise; SVG and PNG carry none.
#include <QByteArray>
#include <QImage>

#include <functional>
#include <optional>
#include <string>

#include "platform/Canvas.h"
#include "platform/CanvasRecording.h"

enum class PictureFormat { png, svg, pdf };

// By extension (any case): .png, .svg, .pdf; nullopt for any other name.
std::optional<PictureFormat> PictureFormatOf(const std::string& file);

// One paint: its pixels and the operations that drew them.
struct RecordedPaint {
  QImage pixels;  // null when there was no memory
  CanvasRecording recording;
};

// paint draws on a canvas of width x height that starts filled with background.
RecordedPaint RecordPaint(const std::function<void(Canvas&)>& paint, Rgb background, int width, int height);

// The file's bytes of a picture of width x height, the paint scaled by scale
// (1: the paint's own size, where the PNG is its very pixels). Empty when
// the picture could not be made.
QByteArray RecordedPaintAsFile(const RecordedPaint& paint, int width, int height, double scale,
                               PictureFormat format);
// The paint drawn at a device pixel ratio as a window's screen shows it
// (platform/WindowBackBuffer.h): the pixels at 1; above it the recording at
// ratio times the size, with that ratio set on the image. Null when there
// is no memory.
QImage RecordedPaintAtRatio(const RecordedPaint& paint, double ratio);
// An image of size logical pixels at ratio (its size rounded up to whole
// device pixels), the ratio set; a QPainter on it draws in logical pixels.
QImage ImageAtRatio(QSize size, double ratio);

// width x height is the picture's size; scale maps the recording's pixels
// onto it (1: the paint's own size). Empty when the picture could not be made.
QByteArray RecordingAsSvg(const CanvasRecording& recording, int width, int height, double scale);
QByteArray RecordingAsPdf(const CanvasRecording& recording, int width, int height, double scale);
// A bitmap of width x height on background; null when there is no memory.
QImage RecordingAsImage(const CanvasRecording& recording, int width, int height, double scale, QRgb background);
