// One trace at a time, with its distance along the fibre; all frames share
// the scale Vpk so that growth and decay of the pulse show as such.
#include <algorithm>
#include <vector>

#include "render/DrawReadout.h"
#include "render/DrawRubberBand.h"
#include "render/DrawTicks.h"
#include "render/Painters.h"
#include "render/PlotAreaCanvas.h"
#include "render/PlotData.h"
#include "render/PlotGeometry.h"
#include "render/PlotText.h"

// The curve, ticks and read-out go onto an off-screen canvas with its origin at the plot area's
// corner, while axis titles go straight to the window. Each exit past the size check ends in
// ShowPlotArea, so a model without usable data still shows its empty frame.
void PaintAnimated(Canvas& window, const PaintTools& tools, const PlotModel& model) {
  if (!HasPlotArea(model)) return;
  const int x0 = model.m_plotLeft, y0 = model.m_plotTop, w = model.m_plotWidth, h = model.m_plotHeight;
  Canvas canvas(w, h);
  FramePlotArea(canvas, tools, model);
  if (!HasDrawableData(model)) return ShowPlotArea(window, canvas, model);

  // The curve rises from the bottom-left corner to the first sample in view.
  const int frame = std::clamp(model.m_frame, 0, model.m_traceCount - 1);
  // The clamp above needs at least one trace, which HasDrawableData has already ensured; a frame
  // of 12 with 10 traces shows trace 9.
  const auto& values = model.m_traces[static_cast<std::size_t>(frame)];
  const int p0 = model.m_firstPoint, p1 = model.m_endPoint;
  // One slot more than the samples in view, for the corner point: a view of 100 to 612 gives 513
  // points, with sample 100 in slot 1.
  std::vector<CanvasPoint> points(static_cast<std::size_t>(p1 - p0 + 1));
  points[0] = {0, h - 1};
  for (int j = p0; j < p1; ++j)
    points[static_cast<std::size_t>(j - p0 + 1)] = {SampleColumn(j, p0, p1, w),
                                                    AnimatedRow(values[static_cast<std::size_t>(j)], h,
                                                                model.m_peakIntensity)};
  canvas.Polyline(points.data(), static_cast<int>(points.size()));

  const std::string distance = DistanceText(model.m_distances[static_cast<std::size_t>(frame)]);
  if (model.m_animating) {
    canvas.TextOut(x0 - 20, y0 + 20, distance);
    DrawTickMarks(canvas, {0, 0}, model, tools);
    return ShowPlotArea(window, canvas, model);
  }

  DrawAxisTitles(window, model, "Intensity (W)");
  window.SelectFont(LabelFont());
  canvas.TextOut(x0 - 20, y0 + 20, distance);
  const double peak = model.m_peakIntensity;
  DrawTicks(window, canvas, {0, 0}, model, tools, {0 * peak / 4, 1 * peak / 4, 2 * peak / 4, 3 * peak / 4, 4 * peak / 4});
  DrawRubberBand(canvas, {0, 0}, model, tools);
  canvas.SelectFont(LabelFont());
  canvas.SelectPen(tools.framePen);
  if (model.m_cursorMode)
    DrawReadout(canvas, {0, 0}, model, (h - static_cast<double>(model.m_pointerY)) / h * peak);
  else
    canvas.TextOut(w / 2 + x0 - 110, y0 + 10, "Double Click to Animate");
  ShowPlotArea(window, canvas, model);
}
