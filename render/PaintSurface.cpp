// All traces as a map over distance, from white (zero) to deep red (the
// peak), the output trace at the top.
#include <vector>

#include "render/DrawReadout.h"
#include "render/DrawRubberBand.h"
#include "render/DrawTicks.h"
#include "render/Painters.h"
#include "render/PlotData.h"
#include "render/PlotGeometry.h"

void PaintSurface(Canvas& window, const PaintTools& tools, const PlotModel& model) {
  PaintSurface(window, tools, model, ColourMap::whiteRed);
}

void PaintSurface(Canvas& window, const PaintTools& tools, const PlotModel& model, ColourMap colourMap) {
  if (!HasPlotArea(model)) return;
  const int x0 = model.m_plotLeft, y0 = model.m_plotTop, w = model.m_plotWidth, h = model.m_plotHeight;
  if (!HasDrawableTraceRange(model)) {
    window.SelectPen(tools.framePen);
    window.SelectBrush(tools.whiteBrush);
    window.Rectangle(x0, y0, x0 + w, y0 + h);
    return;
  }

  // One pixel per sample and trace of the view; only the view is ever shown,
  // so the map holds just that block.
  const int p0 = model.m_firstPoint, columns = model.m_endPoint - p0;
  const int q0 = model.m_firstTrace, rows = model.m_endTrace - q0;
  {
    Canvas map(columns, rows);
    std::vector<Rgb> colours(static_cast<std::size_t>(columns));
    for (int r = 0; r < rows; ++r) {
      const auto& values = model.m_traces[static_cast<std::size_t>(SurfaceTraceOfRow(r, model.m_traceCount, q0))];
      for (int c = 0; c < columns; ++c)
        colours[static_cast<std::size_t>(c)] =
            MapColour(colourMap, values[static_cast<std::size_t>(p0 + c)], model.m_peakIntensity);
      map.SetPixelRow(0, r, colours.data(), columns);
    }
    window.StretchBlt(x0, y0, w, h, map, 0, 0, columns, rows);
  }

  DrawAxisTitles(window, model, "Distance (m)");
  window.SelectFont(LabelFont());
  std::array<double, 5> distances{};
  for (int i = 0; i < 5; ++i)
    distances[static_cast<std::size_t>(i)] = model.m_distances[static_cast<std::size_t>(
        SurfaceTickTrace(i, model.m_traceCount, q0, model.m_endTrace))];
  DrawTicks(window, window, {x0, y0}, model, tools, distances);
  DrawRubberBand(window, {x0, y0}, model, tools);
  window.SetBackgroundMode(BackgroundMode::opaque);
  if (model.m_cursorMode)
    DrawReadout(window, {x0, y0}, model, model.m_distances[static_cast<std::size_t>(SurfaceReadoutTrace(model))]);
}
