/*
 * Writes the read-out at the pointer, shifted by origin; the abscissa is that of an actual sample
 * chosen by ReadoutSample, not an interpolated value.
 */
#include "render/DrawReadout.h"

#include "render/PaintTools.h"
#include "render/PlotGeometry.h"
#include "render/PlotText.h"

void DrawReadout(Canvas& canvas, CanvasPoint origin, const PlotModel& model, double ordinate) {
  if (!model.m_cursorMode) return;
  canvas.SelectFont(LabelFont());
  const double abscissa = model.m_xAxis[ReadoutSample(model)];
  const CanvasPoint at = OffsetPoint(origin, model.m_pointerX, model.m_pointerY);
  canvas.TextOut(at.x, at.y, ReadoutText(abscissa, ordinate));
}
