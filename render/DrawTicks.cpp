#include "render/DrawTicks.h"

#include "render/PlotGeometry.h"
#include "render/PlotText.h"

namespace {

// Step i of the tick loop. A solid pen is selected when the loop starts; the
// grid pen, once selected for position 1, stays for the rest of the loop, so
// with the grid on position 0 still draws its two short ticks on the borders.
void DrawTickMark(Canvas& lines, CanvasPoint origin, const PlotModel& model, const PaintTools& tools, int i) {
  const int w = model.m_plotWidth, h = model.m_plotHeight;
  const int xi = origin.x + TickColumn(i, w), yi = origin.y + TickRow(i, h);
  const int bottom = origin.y + h;
  lines.MoveTo(xi, bottom);
  if (model.m_showGrid && i > 0) {
    lines.SelectPen(tools.gridPen);
    lines.LineTo(xi, origin.y);
    const int minor = xi - w / 8;  // half a tick to the left
    lines.MoveTo(minor, bottom);
    lines.LineTo(minor, origin.y);
    lines.MoveTo(origin.x, yi);
    lines.LineTo(origin.x + w, yi);
  } else {
    lines.LineTo(xi, bottom - 8);
    lines.MoveTo(origin.x, yi);
    lines.LineTo(origin.x + 8, yi);
  }
}

}  // namespace

void DrawTicks(Canvas& window, Canvas& lines, CanvasPoint origin, const PlotModel& model, const PaintTools& tools,
               const std::array<double, 5>& ordinateValues) {
  const PlotArea area = AreaOf(model);
  lines.SelectPen(tools.framePen);
  for (int i = 0; i < 5; ++i) {
    window.SelectFont(LabelFont());
    const int sample = AbscissaTickSample(i, model.m_firstPoint, model.m_endPoint);
    const CanvasPoint abscissaAt = AbscissaTickLabelAt(area, i);
    window.TextOut(abscissaAt.x, abscissaAt.y, TickLabelText(model.m_xAxis[sample]));
    const CanvasPoint ordinateAt = OrdinateTickLabelAt(area, i);
    window.TextOut(ordinateAt.x, ordinateAt.y, TickLabelText(ordinateValues[i]));
    DrawTickMark(lines, origin, model, tools, i);
  }
}

void DrawTickMarks(Canvas& lines, CanvasPoint origin, const PlotModel& model, const PaintTools& tools) {
  lines.SelectPen(tools.framePen);
  for (int i = 0; i < 5; ++i) DrawTickMark(lines, origin, model, tools, i);
}

void DrawAxisTitles(Canvas& window, const PlotModel& model, const char* ordinateTitle) {
  const PlotArea area = AreaOf(model);
  window.SetBackgroundMode(BackgroundMode::transparent);
  window.SelectFont(TitleFont());
  const CanvasPoint abscissaAt = AbscissaTitleAt(area, model.m_domain);
  window.TextOut(abscissaAt.x, abscissaAt.y, AbscissaTitle(model.m_domain));
  window.SelectFont(VerticalTitleFont());
  const CanvasPoint ordinateAt = OrdinateTitleAt(area);
  window.TextOut(ordinateAt.x, ordinateAt.y, ordinateTitle);
}
