/*
 * Runs a paint function once, keeps both its pixels and the operations it recorded, and turns the
 * result into PNG, SVG or PDF bytes or into bitmaps. RecordPaint produces the RecordedPaint that
 * RecordedPaintAsFile and RecordedPaintAtRatio consume. These use the stored pixels where the size
 * or ratio allows, and otherwise replay the recording through a QPainter on another device. Files
 * are built in memory, and a failure comes back as an empty array or a null image.
 */
#include "platform/VectorPicture.h"

#include <QBuffer>
#include <QDateTime>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace {

// Changes ASCII letters only, so the result does not depend on the locale and the bytes of UTF-8
// names stay intact.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// SOURCE_DATE_EPOCH as whole seconds up to the end of the year 9999, the
// last a PDF date can hold; nullopt when unset or not such a number.
std::optional<qint64> SourceDateEpoch() {
  const QByteArray text = qgetenv("SOURCE_DATE_EPOCH");
  // The limit below has 12 digits, so longer text is refused before the conversion and cannot
  // overflow it.
  if (text.isEmpty() || text.size() > 12) return std::nullopt;
  // toLongLong would also take a sign or surrounding blanks; only plain digits pass here.
  for (const char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  const qint64 seconds = text.toLongLong();
  if (seconds > 253402300799LL) return std::nullopt;
  return seconds;
}

// Qt's PDF writer dates the document by the clock (/CreationDate in its
// Info dictionary, the first object). The entry is written over in place,
// so that every offset of the cross-reference table still holds: with the
// date of SOURCE_DATE_EPOCH, or with blanks (white space, which a
// dictionary may hold anywhere).
void DateTheDocument(QByteArray& pdf) {
  static const QByteArray key = "/CreationDate (";
  const qsizetype at = pdf.indexOf(key);
  const qsizetype infoEnd = pdf.indexOf("endobj");
  // The key must lie before the first endobj, so the same text further on, such as in page
  // content, is never overwritten. Without a match the bytes stay as they are.
  if (at < 0 || infoEnd < 0 || at > infoEnd) return;
  const qsizetype close = pdf.indexOf(')', at + key.size());
  if (close < 0 || close > infoEnd) return;
  // Counts from the slash through the closing bracket. A dated entry takes 33 bytes: 15 for the
  // key, 2 for "D:", 14 digits and 2 for "Z)".
  const qsizetype span = close + 1 - at;
  QByteArray entry;
  if (const std::optional<qint64> seconds = SourceDateEpoch())
    entry = key + "D:" + QDateTime::fromSecsSinceEpoch(*seconds, Qt::UTC).toString("yyyyMMddHHmmss").toLatin1() + "Z)";
  // An entry longer than the old one would shift the offsets, so it is dropped and the whole span
  // becomes blanks. This also keeps the padding count below from going negative.
  if (entry.size() > span) entry.clear();
  entry.append(QByteArray(span - entry.size(), ' '));
  pdf.replace(at, span, entry);
}

}  // namespace

std::optional<PictureFormat> PictureFormatOf(const std::string& file) {
  // Asks for at least one character before the extension: "a.png" passes, ".png" alone does not.
  if (file.size() < 5) return std::nullopt;
  const std::string suffix = Lower(file.substr(file.size() - 4));
  if (suffix == ".png") return PictureFormat::png;
  if (suffix == ".svg") return PictureFormat::svg;
  if (suffix == ".pdf") return PictureFormat::pdf;
  return std::nullopt;
}

RecordedPaint RecordPaint(const std::function<void(Canvas&)>& paint, Rgb background, int width, int height) {
  const CanvasRecordingScope recordingScope;
  RecordedPaint painted;
  // The paint function is not called for an empty size; the null pixels tell the functions below
  // that there is nothing to draw.
  if (width <= 0 || height <= 0) return painted;
  painted.pixels = QImage(width, height, QImage::Format_RGB32);
  if (painted.pixels.isNull()) return painted;
  painted.pixels.fill(QColor(background.r, background.g, background.b));
  Canvas canvas(painted.pixels);
  paint(canvas);
  if (canvas.Recording() != nullptr) painted.recording = *canvas.Recording();
  return painted;
}

QByteArray RecordedPaintAsFile(const RecordedPaint& paint, int width, int height, double scale,
                               PictureFormat format) {
  if (paint.pixels.isNull()) return {};
  if (format == PictureFormat::svg) return RecordingAsSvg(paint.recording, width, height, scale);
  if (format == PictureFormat::pdf) return RecordingAsPdf(paint.recording, width, height, scale);
  // RecordedPaint does not keep the background colour, so a replay at another size fills with the
  // painted top-left pixel.
  const QImage image = paint.pixels.size() == QSize(width, height)
                           ? paint.pixels
                           : RecordingAsImage(paint.recording, width, height, scale, paint.pixels.pixel(0, 0));
  QByteArray png;
  QBuffer buffer(&png);
  if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return {};
  return png;
}

QImage RecordedPaintAtRatio(const RecordedPaint& paint, double ratio) {
  // Written as a negation so that a NaN ratio also gets the plain pixels.
  if (paint.pixels.isNull() || !(ratio > 1.0)) return paint.pixels;
  QImage sharp = ImageAtRatio(paint.pixels.size(), ratio);
  if (sharp.isNull()) return sharp;
  sharp.fill(paint.pixels.pixel(0, 0));
  QPainter painter(&sharp);  // in the paint's pixels: the image's ratio scales
  ReplayRecording(paint.recording, painter, 0, ReplayEdges::aliased);
  return sharp;
}

QImage ImageAtRatio(QSize size, double ratio) {
  // Rounding up keeps a partly covered last pixel: 101 x 51 at 1.5 gives 152 x 77.
  QImage image(static_cast<int>(std::ceil(size.width() * ratio)), static_cast<int>(std::ceil(size.height() * ratio)),
               QImage::Format_RGB32);
  if (!image.isNull()) image.setDevicePixelRatio(ratio);
  return image;
}

QByteArray RecordingAsSvg(const CanvasRecording& recording, int width, int height, double scale) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(width, height));
  svg.setViewBox(QRect(0, 0, width, height));
  svg.setResolution(96);
  svg.setTitle("ZOVA");
  QPainter painter;
  if (!painter.begin(&svg)) return {};
  painter.scale(scale, scale);
  ReplayRecording(recording, painter);
  // The generator writes the document out when painting ends, so this must come before bytes is
  // returned.
  painter.end();
  return bytes;
}

QByteArray RecordingAsPdf(const CanvasRecording& recording, int width, int height, double scale) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&buffer);
    pdf.setResolution(96);
    // Pixels at 96 per inch become points at 72 per inch: 960 pixels make 720 points.
    pdf.setPageSize(
        QPageSize(QSizeF(width * 72.0 / 96.0, height * 72.0 / 96.0), QPageSize::Point, "ZOVA", QPageSize::ExactMatch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setCreator("ZOVA");
    QPainter painter;
    if (!painter.begin(&pdf)) return {};
    // The device may round the page to whole pixels: fit the picture to it.
    const double fit = std::min(painter.device()->width() / static_cast<double>(width),
                                painter.device()->height() / static_cast<double>(height));
    // One factor, the smaller of the two, serves both axes, so the proportions hold and neither
    // side overruns the page.
    painter.scale(scale * fit, scale * fit);
    ReplayRecording(recording, painter);
    painter.end();
  }
  // Needs the finished document, hence after painter.end() and after the block has destroyed the
  // writer.
  DateTheDocument(bytes);
  return bytes;
}

QImage RecordingAsImage(const CanvasRecording& recording, int width, int height, double scale, QRgb background) {
  QImage image(width, height, QImage::Format_RGB32);
  // A width or height of zero or less gives a null image too, not only a failed allocation.
  if (image.isNull()) return image;
  image.fill(background);
  QPainter painter(&image);
  painter.scale(scale, scale);
  ReplayRecording(recording, painter);
  return image;
}
