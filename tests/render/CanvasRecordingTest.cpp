// The vector copy a canvas keeps while recording: operations drawn on an
// off-screen canvas arrive on the window moved by the block copy and clipped
// to its block; pixel work arrives as the very pixels; without a recording
// scope nothing is kept.
#include <gtest/gtest.h>

#include <QPainter>

#include "platform/Canvas.h"
#include "platform/CanvasRecording.h"
#include "platform/VectorPicture.h"

TEST(CanvasRecording, BlockCopiesCarryTheOperationsMovedAndClipped) {
  const CanvasRecordingScope scope;
  QImage back(200, 100, QImage::Format_RGB32);
  back.fill(QColor(239, 239, 239));
  Canvas window(back);
  Canvas area(60, 40);
  area.SelectPen(Pen{PenStyle::solid, 1, Rgb{255, 0, 0}});
  const CanvasPoint line[] = {{0, 10}, {100, 10}};  // runs beyond the area
  area.Polyline(line, 2);
  window.BitBlt(30, 20, 60, 40, area, 0, 0);

  const CanvasRecording* recording = window.Recording();
  ASSERT_NE(recording, nullptr);
  const CanvasOperation* stroke = nullptr;
  for (const CanvasOperation& operation : recording->operations)
    if (operation.kind == CanvasOperation::Kind::stroke) stroke = &operation;
  ASSERT_NE(stroke, nullptr);
  EXPECT_EQ(stroke->points.front(), QPoint(30, 30));
  EXPECT_EQ(stroke->points.back(), QPoint(130, 30));
  EXPECT_EQ(stroke->clip, QRect(30, 20, 60, 40));
  EXPECT_EQ(stroke->pen, QColor(255, 0, 0));

  // Replayed, the picture is the canvas's: red inside the block, nothing beyond.
  const QImage replayed = RecordingAsImage(*recording, 200, 100, 1.0, qRgb(0, 0, 0));
  EXPECT_EQ(replayed.pixel(60, 30), qRgb(255, 0, 0));
  EXPECT_EQ(replayed.pixel(100, 30), qRgb(239, 239, 239));
  EXPECT_EQ(back.pixel(60, 30), qRgb(255, 0, 0));
}

TEST(CanvasRecording, StretchedPixelsArriveAsThePngHasThem) {
  const CanvasRecordingScope scope;
  QImage back(100, 100, QImage::Format_RGB32);
  back.fill(Qt::white);
  Canvas window(back);
  Canvas map(4, 1);
  const Rgb row[] = {{255, 0, 0}, {255, 255, 255}, {0, 0, 255}, {255, 255, 255}};
  map.SetPixelRow(0, 0, row, 4);
  window.StretchBlt(10, 10, 2, 50, map, 0, 0, 4, 1);  // shrinks: the darkest of each pair
  const QImage replayed = RecordingAsImage(*window.Recording(), 100, 100, 1.0, qRgb(0, 0, 0));
  for (const QPoint at : {QPoint(10, 30), QPoint(11, 30), QPoint(50, 50)}) EXPECT_EQ(replayed.pixel(at), back.pixel(at)) << at.x();
}

TEST(CanvasRecording, IsOffOutsideAScope) {
  Canvas canvas(10, 10);
  canvas.LineTo(5, 5);
  EXPECT_EQ(canvas.Recording(), nullptr);
}

// The same paint gives the same bytes: a PDF is dated by SOURCE_DATE_EPOCH
// alone (UTC), else carries no date, and its cross-reference table still
// finds every object.
TEST(VectorPicture, SamePaintSameBytesAndThePdfDatedOnlyBySourceDateEpoch) {
  const RecordedPaint paint = RecordPaint(
      [](Canvas& canvas) {
        canvas.SelectPen(Pen{PenStyle::solid, 1, Rgb{255, 0, 0}});
        canvas.MoveTo(5, 5);
        canvas.LineTo(90, 40);
        canvas.TextOut(10, 20, "Time (t/T0)");
      },
      Rgb{239, 239, 239}, 120, 60);
  const struct {
    const char* epoch;  // nullptr: unset
    const char* date;   // the entry expected, nullptr: none
  } cases[] = {
      {nullptr, nullptr},
      {"0", "/CreationDate (D:19700101000000Z)"},
      {"1700000000", "/CreationDate (D:20231114221320Z)"},
      {"", nullptr},
      {"17e8", nullptr},
      {"-5", nullptr},
      {"99999999999999", nullptr},  // beyond the year 9999
  };
  const QByteArray saved = qgetenv("SOURCE_DATE_EPOCH");
  const bool wasSet = qEnvironmentVariableIsSet("SOURCE_DATE_EPOCH");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.epoch ? c.epoch : "unset");
    if (c.epoch)
      qputenv("SOURCE_DATE_EPOCH", c.epoch);
    else
      qunsetenv("SOURCE_DATE_EPOCH");
    const QByteArray pdf = RecordedPaintAsFile(paint, 120, 60, 1.0, PictureFormat::pdf);
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf == RecordedPaintAsFile(paint, 120, 60, 1.0, PictureFormat::pdf));
    if (c.date) {
      EXPECT_TRUE(pdf.contains(c.date)) << pdf.left(300).toStdString();
    } else {
      EXPECT_FALSE(pdf.contains("CreationDate")) << pdf.left(300).toStdString();
    }
    // startxref names the table; each entry in use names the offset of its object.
    const qsizetype start = pdf.lastIndexOf("startxref");
    ASSERT_GE(start, 0);
    const qsizetype table = pdf.mid(start + 9, 24).trimmed().split('\n').front().trimmed().toLongLong();
    ASSERT_TRUE(pdf.mid(table, 4) == "xref");
    const QList<QByteArray> lines = pdf.mid(table, pdf.indexOf("trailer", table) - table).split('\n');
    int object = 0;
    for (const QByteArray& line : lines.mid(2)) {
      const QList<QByteArray> fields = line.trimmed().split(' ');
      if (fields.size() == 3 && fields[2] == "n") {
        EXPECT_TRUE(pdf.mid(fields[0].toLongLong()).startsWith(QByteArray::number(object) + " 0 obj")) << object;
      }
      ++object;
    }
    EXPECT_GT(object, 3);
  }
  if (wasSet)
    qputenv("SOURCE_DATE_EPOCH", saved);
  else
    qunsetenv("SOURCE_DATE_EPOCH");
  EXPECT_TRUE(RecordedPaintAsFile(paint, 120, 60, 1.0, PictureFormat::svg) ==
              RecordedPaintAsFile(paint, 120, 60, 1.0, PictureFormat::svg));
}
