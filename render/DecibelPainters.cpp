#include "render/DecibelPainters.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/DrawReadout.h"
#include "render/DrawRubberBand.h"
#include "render/DrawTicks.h"
#include "render/Painters.h"
#include "render/PlotData.h"
#include "render/PlotGeometry.h"
#include "render/PlotText.h"
#include "render/WaterfallGeometry.h"

namespace {

constexpr const char* kDecibelTitle = "Intensity (dB)";

// Label i of 0 .. 4 from the floor (-range) to the peak (0 dB).
double DecibelLabel(int i, double range) { return -range + range * i / 4; }

void DrawDecibelProfile(Canvas& canvas, const PlotModel& model, const std::vector<double>& heights, double range,
                        std::vector<CanvasPoint>& points) {
  const int n = model.m_pointCount;
  for (int j = 0; j < n; ++j)
    points[static_cast<std::size_t>(j)] = {
        SampleColumn(j, model.m_firstPoint, model.m_endPoint, model.m_plotWidth),
        AnimatedRow(heights[static_cast<std::size_t>(j)], model.m_plotHeight, range)};
  canvas.Polyline(points.data(), n);
}

}  // namespace

double PeakOfAllTraces(const PlotModel& model) {
  double peak = 0.0;
  for (const std::vector<double>& row : model.m_traces)
    for (double v : row)
      if (v > peak) peak = v;
  return peak;
}

double DecibelHeight(double value, double peak, double range) {
  if (!(value > 0.0) || !(peak > 0.0)) return 0.0;
  const double level = 10.0 * std::log10(value / peak);
  if (std::isnan(level)) return 0.0;
  return std::clamp(level, -range, 0.0) + range;
}

PlotModel DecibelModel(const PlotModel& model, double range) {
  PlotModel levels = model;
  const double peak = PeakOfAllTraces(model);
  for (std::vector<double>& row : levels.m_traces)
    for (double& v : row) v = DecibelHeight(v, peak, range);
  levels.m_peakIntensity = range;
  levels.m_yMin = 0.0;
  levels.m_yMax = range;
  levels.m_baselineOffset = 0;
  return levels;
}

void PaintInputOutputDecibel(Canvas& window, const PaintTools& tools, const PlotModel& model, double range) {
  if (!HasPlotArea(model)) return;
  const int w = model.m_plotWidth, h = model.m_plotHeight;
  Canvas canvas(w, h);
  canvas.SelectPen(tools.framePen);
  canvas.SelectBrush(tools.whiteBrush);
  canvas.Rectangle(0, 0, w, h);
  if (!HasDrawableData(model)) {
    window.BitBlt(model.m_plotLeft, model.m_plotTop, w, h, canvas, 0, 0);
    return;
  }
  const PlotModel levels = DecibelModel(model, range);
  DrawAxisTitles(window, model, kDecibelTitle);
  std::vector<CanvasPoint> points(static_cast<std::size_t>(model.m_pointCount));
  canvas.SelectPen(tools.inputPen);
  DrawDecibelProfile(canvas, model, levels.m_traces.front(), range, points);
  canvas.SelectPen(tools.framePen);
  window.SelectFont(LabelFont());
  DrawTicks(window, canvas, {0, 0}, model, tools,
            {DecibelLabel(0, range), DecibelLabel(1, range), DecibelLabel(2, range), DecibelLabel(3, range),
             DecibelLabel(4, range)});
  canvas.SelectPen(tools.outputPen);
  DrawDecibelProfile(canvas, model, levels.m_traces.back(), range, points);

  // The legend sits low, where a spectrum in decibels rarely reaches.
  canvas.SelectPen(tools.framePen);
  canvas.SelectBrush(tools.whiteBrush);
  const int top = std::max(20, h - 70);
  canvas.Rectangle(20, top, 170, top + 50);
  canvas.TextOut(70, top + 5, "Input Profile");
  canvas.TextOut(70, top + 25, "Output Profile");
  canvas.SelectPen(tools.inputPen);
  canvas.MoveTo(30, top + 15);
  canvas.LineTo(50, top + 15);
  canvas.SelectPen(tools.outputPen);
  canvas.MoveTo(30, top + 35);
  canvas.LineTo(50, top + 35);
  window.BitBlt(model.m_plotLeft, model.m_plotTop, w, h, canvas, 0, 0);
}

void PaintWaterfallDecibel(Canvas& window, const PaintTools& tools, const PlotModel& model, double range) {
  if (!HasPlotArea(model)) return;
  const PlotArea area = AreaOf(model);
  const long long canvasWidth = area.width + 2LL * area.left, canvasHeight = area.height + 2LL * area.top + 25;
  if (canvasWidth <= 0 || canvasHeight <= 0 || canvasWidth > 1 << 16 || canvasHeight > 1 << 16) return;
  Canvas canvas(static_cast<int>(canvasWidth), static_cast<int>(canvasHeight));
  const WaterfallProjection projection = ProjectWaterfall(area.width, area.height, model.m_theta, model.m_phi);
  canvas.SelectPen(tools.backdropPen);
  canvas.SelectBrush(tools.backdropBrush);
  canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
  canvas.SelectPen(tools.framePen);
  canvas.SelectBrush(tools.whiteBrush);
  canvas.SelectFont(LabelFont());
  canvas.SetBackgroundMode(BackgroundMode::transparent);
  const WaterfallBox box = WaterfallBoxOf(area, projection);
  canvas.Polygon(box.leftWall.data(), 4);
  canvas.Polygon(box.rightWall.data(), 4);
  canvas.Polygon(box.floor.data(), 4);
  if (model.m_showGrid) {
    canvas.SelectPen(tools.gridPen);
    for (const GridLine& line : WaterfallWallGrid(area, projection)) {
      canvas.MoveTo(line.from.x, line.from.y);
      canvas.LineTo(line.to.x, line.to.y);
    }
  }
  if (HasDrawableData(model)) {
    const PlotModel levels = DecibelModel(model, range);
    canvas.SelectPen(tools.framePen);
    // Back to front, each trace a white polygon hiding what lies behind it.
    const int n = model.m_endPoint - model.m_firstPoint;
    std::vector<CanvasPoint> points(static_cast<std::size_t>(n + 2));
    const WaterfallSampleAxis axis = MakeWaterfallSampleAxis(n, projection);
    for (int k = model.m_traceCount - 1; k >= 0; --k) {
      const TraceFoot foot = WaterfallTraceFoot(k, model.m_traceCount, area, projection);
      WaterfallTracePolygon(levels.m_traces[static_cast<std::size_t>(k)], model.m_firstPoint, model.m_endPoint, foot,
                            axis, projection, range, points.data());
      canvas.Polygon(points.data(), n + 2);
    }
    for (int i = 0; i < 5; ++i) {
      const CanvasPoint distanceAt = WaterfallDistanceLabelAt(i, area, projection, model.m_phi);
      const int trace = WaterfallDistanceLabelTrace(i, model.m_traceCount);
      canvas.TextOut(distanceAt.x, distanceAt.y, TickLabelText(model.m_distances[static_cast<std::size_t>(trace)]));
      const CanvasPoint abscissaAt = WaterfallAbscissaLabelAt(i, area, projection, model.m_theta);
      const int sample = WaterfallAbscissaLabelSample(i, model.m_firstPoint, model.m_endPoint);
      canvas.TextOut(abscissaAt.x, abscissaAt.y, TickLabelText(model.m_xAxis[static_cast<std::size_t>(sample)]));
      const CanvasPoint levelAt = WaterfallIntensityLabelAt(i, area, projection);
      canvas.TextOut(levelAt.x, levelAt.y, TickLabelText(DecibelLabel(i, range)));
    }
    canvas.SelectFont(VerticalTitleFont());
    const CanvasPoint ordinateAt = OrdinateTitleAt(area);
    canvas.TextOut(ordinateAt.x, ordinateAt.y, kDecibelTitle);
    canvas.SelectFont(SlantedTitleFont(AbscissaTitleEscapement(projection)));
    const CanvasPoint abscissaAt = WaterfallAbscissaTitleAt(area, projection, model.m_theta, model.m_domain);
    canvas.TextOut(abscissaAt.x, abscissaAt.y, AbscissaTitle(model.m_domain));
    canvas.SelectFont(SlantedTitleFont(DistanceTitleEscapement(projection, area.width, model.m_theta)));
    const CanvasPoint distanceAt = WaterfallDistanceTitleAt(area, projection);
    canvas.TextOut(distanceAt.x, distanceAt.y, "Distance (m)");
  }
  window.BitBlt(0, 0, canvas.Width(), canvas.Height(), canvas, 0, 0);
}

void PaintSurfaceDecibel(Canvas& window, const PaintTools& tools, const PlotModel& model, double range) {
  // The map has no intensity labels: the surface painter draws the levels.
  if (!HasDrawableTraceRange(model)) return PaintSurface(window, tools, model);
  PaintSurface(window, tools, DecibelModel(model, range));
}

void PaintAnimatedDecibel(Canvas& window, const PaintTools& tools, const PlotModel& model, double range) {
  if (!HasPlotArea(model)) return;
  const int x0 = model.m_plotLeft, y0 = model.m_plotTop, w = model.m_plotWidth, h = model.m_plotHeight;
  Canvas canvas(w, h);
  canvas.SelectPen(tools.framePen);
  canvas.SelectBrush(tools.whiteBrush);
  canvas.Rectangle(0, 0, w, h);
  if (HasDrawableData(model)) {
    const PlotModel levels = DecibelModel(model, range);
    const int frame = std::clamp(model.m_frame, 0, model.m_traceCount - 1);
    std::vector<CanvasPoint> points(static_cast<std::size_t>(model.m_pointCount));
    DrawDecibelProfile(canvas, model, levels.m_traces[static_cast<std::size_t>(frame)], range, points);
    DrawAxisTitles(window, model, kDecibelTitle);
    window.SelectFont(LabelFont());
    canvas.TextOut(x0 - 20, y0 + 20, DistanceText(model.m_distances[static_cast<std::size_t>(frame)]));
    DrawTicks(window, canvas, {0, 0}, model, tools,
              {DecibelLabel(0, range), DecibelLabel(1, range), DecibelLabel(2, range), DecibelLabel(3, range),
               DecibelLabel(4, range)});
  }
  window.BitBlt(x0, y0, w, h, canvas, 0, 0);
}

void PaintPlotDecibel(Canvas& window, const PlotModel& model, double range) {
  const PaintTools tools = MakePaintTools();
  switch (model.m_plotKind) {
    case plotInputOutput: PaintInputOutputDecibel(window, tools, model, range); break;
    case plotWaterfall: PaintWaterfallDecibel(window, tools, model, range); break;
    case plotSurface: PaintSurfaceDecibel(window, tools, model, range); break;
    case plotAnimated: PaintAnimatedDecibel(window, tools, model, range); break;
  }
}
