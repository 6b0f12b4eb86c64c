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
