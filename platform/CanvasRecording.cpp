/*
 * Turns recorded canvas operations back into QPainter calls and holds the per-thread switch that a
 * recording scope sets and restores. A replay walks the list in recorded order, so later
 * operations paint over earlier ones. Each operation runs between save and restore, which keeps
 * its clip, pen and rotation from reaching the next.
 */
#include "platform/CanvasRecording.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace {
thread_local bool t_recording = false;

QPointF Centre(const QPoint& p) { return QPointF(p.x() + 0.5, p.y() + 0.5); }

QPen PenOf(const CanvasOperation& operation) {
  QPen pen(operation.pen);
  pen.setWidthF(operation.penWidth);
  pen.setJoinStyle(Qt::MiterJoin);
  pen.setCapStyle(Qt::SquareCap);
  if (operation.dotted) {
    // Three pixels on, three off, in units of the pen's width.
    const double unit = operation.penWidth;
    pen.setDashPattern({3.0 / unit, 3.0 / unit});
    // Qt counts dashes in pen widths, hence the division. A patternStart of 8 leaves 8 % 6 = 2, so
    // one more drawn pixel comes before the gap.
    pen.setDashOffset(static_cast<double>(operation.patternStart % 6) / unit);
    // A square cap would lengthen each dash by half the pen width at both ends and eat into the
    // gaps.
    pen.setCapStyle(Qt::FlatCap);
  }
  return pen;
}
}  // namespace

// Keeping the earlier value lets scopes nest: an inner one ending leaves recording on for the
// outer.
CanvasRecordingScope::CanvasRecordingScope() : m_previous(t_recording) { t_recording = true; }
CanvasRecordingScope::~CanvasRecordingScope() { t_recording = m_previous; }
bool CanvasRecordingScope::Active() { return t_recording; }

void ReplayRecording(const CanvasRecording& recording, QPainter& painter, std::size_t first, ReplayEdges edges) {
  const bool smooth = edges == ReplayEdges::antialiased;
  for (std::size_t index = first; index < recording.operations.size(); ++index) {
    const CanvasOperation& operation = recording.operations[index];
    if (operation.clip.isEmpty()) continue;
    painter.save();
    // Intersecting keeps any clip the caller has already set on the painter.
    painter.setClipRect(operation.clip, Qt::IntersectClip);
    switch (operation.kind) {
      case CanvasOperation::Kind::fill:
        painter.fillRect(operation.rect, operation.brush);
        break;
      case CanvasOperation::Kind::stroke: {
        if (operation.points.size() < 2) break;
        QPainterPath path(Centre(operation.points.front()));
        for (qsizetype i = 1; i < operation.points.size(); ++i) path.lineTo(Centre(operation.points[i]));
        painter.setRenderHint(QPainter::Antialiasing, smooth);
        painter.strokePath(path, PenOf(operation));
        break;
      }
      case CanvasOperation::Kind::polygon: {
        QPolygonF polygon;
        for (const QPoint& p : operation.points) polygon << Centre(p);
        painter.setRenderHint(QPainter::Antialiasing, smooth);
        painter.setPen(PenOf(operation));
        painter.setBrush(operation.brush);
        painter.drawPolygon(polygon, Qt::OddEvenFill);
        break;
      }
      case CanvasOperation::Kind::text: {
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        QFont font = operation.font;
        font.setStyleStrategy(QFont::PreferAntialias);
        painter.setFont(font);
        painter.translate(operation.at);
        // Turning after the translate pivots the text on its cell corner. QPainter's positive
        // angles run clockwise, so an escapement of 900 becomes -90 degrees.
        if (operation.escapement % 3600 != 0) painter.rotate(-operation.escapement / 10.0);
        if (operation.opaqueText) {
          const int advance = QFontMetrics(operation.font).horizontalAdvance(operation.text);
          painter.fillRect(QRect(0, 0, advance, operation.cellHeight), QColor(255, 255, 255));
        }
        painter.setPen(QColor(0, 0, 0));
        // drawText places the baseline, so the ascent moves it down from the cell top.
        painter.drawText(QPoint(0, operation.ascent), operation.text);
        break;
      }
      case CanvasOperation::Kind::image:
        painter.drawImage(operation.rect, operation.image);
        break;
    }
    painter.restore();
  }
}
