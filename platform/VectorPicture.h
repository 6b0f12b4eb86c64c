#pragma once
// A recorded paint (CanvasRecording.h) as a vector picture: SVG through Qt's
// SVG generator, PDF through its PDF writer (one page of the picture's size
// at 96 pixels per inch, no margins), or as pixels at any scale.
#include <QByteArray>
#include <QImage>

struct CanvasRecording;

// width x height is the picture's size; scale maps the recording's pixels
// onto it (1: the paint's own size). Empty when the picture could not be made.
QByteArray RecordingAsSvg(const CanvasRecording& recording, int width, int height, double scale);
QByteArray RecordingAsPdf(const CanvasRecording& recording, int width, int height, double scale);
// A bitmap of width x height on background; null when there is no memory.
QImage RecordingAsImage(const CanvasRecording& recording, int width, int height, double scale, QRgb background);
