/*
 * Shifts both drag corners by origin and joins them with four lines, so the rectangle closes
 * whichever way the pointer moved, and its inside stays untouched.
 */
#include "render/DrawRubberBand.h"

#include "render/PlotGeometry.h"

void DrawRubberBand(Canvas& canvas, CanvasPoint origin, const PlotModel& model, const PaintTools& tools) {
  if (!model.m_dragging) return;
  const CanvasPoint anchor = OffsetPoint(origin, model.m_anchorX, model.m_anchorY);
  const CanvasPoint pointer = OffsetPoint(origin, model.m_pointerX, model.m_pointerY);
  canvas.SelectPen(tools.gridPen);
  canvas.MoveTo(anchor.x, anchor.y);
  canvas.LineTo(pointer.x, anchor.y);
  canvas.LineTo(pointer.x, pointer.y);
  canvas.LineTo(anchor.x, pointer.y);
  canvas.LineTo(anchor.x, anchor.y);
}
