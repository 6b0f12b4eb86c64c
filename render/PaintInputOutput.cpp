// The input (blue) and output (red) profiles with their legend.
#include <vector>

#include "render/DrawReadout.h"
#include "render/DrawRubberBand.h"
#include "render/DrawTicks.h"
#include "render/Painters.h"
#include "render/PlotAreaCanvas.h"
#include "render/PlotData.h"
#include "render/PlotGeometry.h"

namespace {

// All N samples, in view or not: the canvas clips what lies outside.
void DrawProfile(Canvas& canvas, const PlotModel& model, const std::vector<double>& values,
                 std::vector<CanvasPoint>& points) {
  // The caller's buffer must already hold m_pointCount points, since it is overwritten by index
  // and never grown. Samples before the view get columns left of 0, so the line enters the plot
  // area at its true slope.
  const int n = model.m_pointCount;
  for (int j = 0; j < n; ++j)
    points[static_cast<std::size_t>(j)] = {
        SampleColumn(j, model.m_firstPoint, model.m_endPoint, model.m_plotWidth),
        ProfileRow(values[static_cast<std::size_t>(j)], model.m_plotHeight, model.m_baselineOffset, model.m_yMax)};
  canvas.Polyline(points.data(), n);
}

}  // namespace

// Drawing order decides what covers what: input profile, ticks, output profile, legend, then
// rubber band and read-out. The pen is selected again before each of these groups that depends on
// it.
void PaintInputOutput(Canvas& window, const PaintTools& tools, const PlotModel& model) {
  if (!HasPlotArea(model)) return;
  const int w = model.m_plotWidth, h = model.m_plotHeight;
  Canvas canvas(w, h);
  FramePlotArea(canvas, tools, model);
  if (!HasDrawableData(model)) return ShowPlotArea(window, canvas, model);

  DrawAxisTitles(window, model, "Intensity (W)");

  // Sized once and shared by both profiles, as each trace has the same number of samples.
  std::vector<CanvasPoint> points(static_cast<std::size_t>(model.m_pointCount));
  canvas.SelectPen(tools.inputPen);
  DrawProfile(canvas, model, model.m_traces.front(), points);

  canvas.SelectPen(tools.framePen);
  window.SelectFont(LabelFont());
  // Five evenly spaced ordinates from the bottom up: limits of 0 and 8 give 0, 2, 4, 6 and 8.
  const double yMin = model.m_yMin, range = model.m_yMax - model.m_yMin;
  DrawTicks(window, canvas, {0, 0}, model, tools,
            {yMin, yMin + range * 1 / 4, yMin + range * 2 / 4, yMin + range * 3 / 4, yMin + range * 4 / 4});

  canvas.SelectPen(tools.outputPen);
  DrawProfile(canvas, model, model.m_traces.back(), points);

  // Legend, over both profiles.
  DrawProfileLegend(canvas, tools, 20);

  DrawRubberBand(canvas, {0, 0}, model, tools);
  if (model.m_cursorMode) {
    canvas.SelectPen(tools.framePen);
    // Row 0 reads m_yMax and row h reads m_yMin, linear in between, on the same scale as the tick
    // values.
    const double ordinate = yMin + (1 - static_cast<double>(model.m_pointerY) / h) * range;
    DrawReadout(canvas, {0, 0}, model, ordinate);
  }
  ShowPlotArea(window, canvas, model);
}
