#include "render/DrawRubberBand.h"

void DrawRubberBand(Canvas& canvas, CanvasPoint origin, const PlotModel& model, const PaintTools& tools) {
  if (!model.m_dragging) return;
  const int ax = origin.x + model.m_anchorX, ay = origin.y + model.m_anchorY;
  const int px = origin.x + model.m_pointerX, py = origin.y + model.m_pointerY;
  canvas.SelectPen(tools.gridPen);
  canvas.MoveTo(ax, ay);
  canvas.LineTo(px, ay);
  canvas.LineTo(px, py);
  canvas.LineTo(ax, py);
  canvas.LineTo(ax, ay);
}
