/*
 * Frames the off-screen plot area, adds the legend and copies the result to the window. Drawing
 * here uses canvas coordinates; only the final copy applies the plot area's offset.
 */
#include "render/PlotAreaCanvas.h"

void FramePlotArea(Canvas& canvas, const PaintTools& tools, const PlotModel& model) {
  canvas.SelectPen(tools.framePen);
  canvas.SelectBrush(tools.whiteBrush);
  canvas.Rectangle(0, 0, model.m_plotWidth, model.m_plotHeight);
}

void ShowPlotArea(Canvas& window, const Canvas& canvas, const PlotModel& model) {
  window.BitBlt(model.m_plotLeft, model.m_plotTop, model.m_plotWidth, model.m_plotHeight, canvas, 0, 0);
}

// Leaves the output pen selected, so callers pick another before drawing anything black. With top
// = 20 the two sample lines lie on rows 35 and 55.
void DrawProfileLegend(Canvas& canvas, const PaintTools& tools, int top) {
  canvas.SelectPen(tools.framePen);
  canvas.SelectBrush(tools.whiteBrush);
  canvas.Rectangle(20, top, 170, top + 50);
  canvas.TextOut(70, top + 5, "Input Profile");
  canvas.TextOut(70, top + 25, "Output Profile");
  canvas.SelectPen(tools.inputPen);
  canvas.MoveTo(30, top + 15);
  canvas.LineTo(50, top + 15);
  canvas.SelectPen(tools.outputPen);
  canvas.MoveTo(30, top + 35);
  canvas.LineTo(50, top + 35);
}
