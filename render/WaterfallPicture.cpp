/*
 * Draws the shared parts of a waterfall picture on an off-screen canvas and copies the result to
 * the window. WaterfallSceneOf comes first, because its area and projection place everything that
 * follows. The parts then run as backdrop, box, traces, labels and titles: pen, brush and font
 * carry over from one to the next, and later shapes cover earlier ones. ShowWaterfall comes last.
 */
#include "render/WaterfallPicture.h"

#include <vector>

#include "render/PlotData.h"
#include "render/PlotText.h"

std::optional<WaterfallScene> WaterfallSceneOf(const PlotModel& model) {
  if (!HasPlotArea(model)) return std::nullopt;
  const PlotArea area = AreaOf(model);
  // The sums are made in long long so that large areas cannot overflow int before the range check,
  // which also makes the later casts lossless. A 400 by 300 area at (50, 20) needs a canvas of 500
  // by 365.
  const long long width = area.width + 2LL * area.left, height = area.height + 2LL * area.top + 25;
  if (width <= 0 || height <= 0 || width > 1 << 16 || height > 1 << 16) return std::nullopt;
  return WaterfallScene{area, ProjectWaterfall(area.width, area.height, model.m_theta, model.m_phi),
                        static_cast<int>(width), static_cast<int>(height)};
}

void PaintWaterfallBackdrop(Canvas& canvas, const PaintTools& tools) {
  canvas.SelectPen(tools.backdropPen);
  canvas.SelectBrush(tools.backdropBrush);
  canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());

  canvas.SelectPen(tools.framePen);
  canvas.SelectBrush(tools.whiteBrush);
  canvas.SelectFont(LabelFont());
  canvas.SetBackgroundMode(BackgroundMode::transparent);
}

void DrawWaterfallBox(Canvas& canvas, const PlotModel& model, const PaintTools& tools, const WaterfallScene& scene) {
  const WaterfallBox box = WaterfallBoxOf(scene.area, scene.projection);
  canvas.Polygon(box.leftWall.data(), 4);
  canvas.Polygon(box.rightWall.data(), 4);
  canvas.Polygon(box.floor.data(), 4);
  // Selected before the early return because the traces drawn next are outlined with this pen
  // whether or not the grid is shown.
  canvas.SelectPen(tools.gridPen);
  if (!model.m_showGrid) return;
  for (const GridLine& line : WaterfallWallGrid(scene.area, scene.projection)) {
    canvas.MoveTo(line.from.x, line.from.y);
    canvas.LineTo(line.to.x, line.to.y);
  }
}

void DrawWaterfallTraces(Canvas& canvas, const PlotModel& model, const WaterfallScene& scene) {
  // m_endPoint must not lie below m_firstPoint, as n sizes the buffer. The two extra points are
  // the feet of the trace, and one buffer serves all traces in turn.
  const int n = model.m_endPoint - model.m_firstPoint;
  std::vector<CanvasPoint> points(static_cast<std::size_t>(n + 2));
  const WaterfallSampleAxis axis = MakeWaterfallSampleAxis(n, scene.projection);
  // The last trace stands furthest back, so counting down lets each nearer white polygon cover
  // those behind it.
  for (int k = model.m_traceCount - 1; k >= 0; --k) {
    const TraceFoot foot = WaterfallTraceFoot(k, model.m_traceCount, scene.area, scene.projection);
    WaterfallTracePolygon(model.m_traces[static_cast<std::size_t>(k)], model.m_firstPoint, model.m_endPoint, foot,
                          axis, scene.projection, model.m_peakIntensity, points.data());
    canvas.Polygon(points.data(), n + 2);
  }
}

void DrawWaterfallLabels(Canvas& canvas, const PlotModel& model, const WaterfallScene& scene,
                         const std::array<double, 5>& levels) {
  const PlotArea& area = scene.area;
  const WaterfallProjection& projection = scene.projection;
  // At least one trace and one sample in view are needed, otherwise the computed indices fall
  // outside the data. Intensity labels climb from the wall's foot at i = 0 to its top at i = 4.
  for (int i = 0; i < 5; ++i) {
    const CanvasPoint distanceAt = WaterfallDistanceLabelAt(i, area, projection, model.m_phi);
    const int trace = WaterfallDistanceLabelTrace(i, model.m_traceCount);
    canvas.TextOut(distanceAt.x, distanceAt.y, TickLabelText(model.m_distances[static_cast<std::size_t>(trace)]));
    const CanvasPoint abscissaAt = WaterfallAbscissaLabelAt(i, area, projection, model.m_theta);
    const int sample = WaterfallAbscissaLabelSample(i, model.m_firstPoint, model.m_endPoint);
    canvas.TextOut(abscissaAt.x, abscissaAt.y, TickLabelText(model.m_xAxis[static_cast<std::size_t>(sample)]));
    const CanvasPoint intensityAt = WaterfallIntensityLabelAt(i, area, projection);
    canvas.TextOut(intensityAt.x, intensityAt.y, TickLabelText(levels[static_cast<std::size_t>(i)]));
  }
}

void DrawWaterfallTitles(Canvas& canvas, const PlotModel& model, const WaterfallScene& scene,
                         const char* intensityTitle) {
  const PlotArea& area = scene.area;
  const WaterfallProjection& projection = scene.projection;
  canvas.SelectFont(VerticalTitleFont());
  const CanvasPoint ordinateAt = OrdinateTitleAt(area);
  canvas.TextOut(ordinateAt.x, ordinateAt.y, intensityTitle);

  // The slant comes from the same projection as the box, which keeps the title parallel to its
  // edge. Every title selects its own font, so the label font is no longer selected afterwards.
  canvas.SelectFont(SlantedTitleFont(AbscissaTitleEscapement(projection)));
  const CanvasPoint abscissaAt = WaterfallAbscissaTitleAt(area, projection, model.m_theta, model.m_domain);
  canvas.TextOut(abscissaAt.x, abscissaAt.y, AbscissaTitle(model.m_domain));

  canvas.SelectFont(SlantedTitleFont(DistanceTitleEscapement(projection, area.width, model.m_theta)));
  const CanvasPoint distanceAt = WaterfallDistanceTitleAt(area, projection);
  canvas.TextOut(distanceAt.x, distanceAt.y, "Distance (m)");
}

void ShowWaterfall(Canvas& window, const Canvas& canvas) {
  window.BitBlt(0, 0, canvas.Width(), canvas.Height(), canvas, 0, 0);
}
