// All traces in an oblique box, back to front, each a white-filled polygon
// so that a nearer trace hides what lies behind it (the painter's rule).
// The whole client area is drawn on one canvas, so a repaint without erasing
// while the angles are dragged leaves nothing stale.
#include <vector>

#include "render/DrawRubberBand.h"
#include "render/Painters.h"
#include "render/PlotData.h"
#include "render/PlotText.h"
#include "render/WaterfallGeometry.h"

namespace {

void DrawBox(Canvas& canvas, const PlotModel& model, const PaintTools& tools, const PlotArea& area,
             const WaterfallProjection& projection) {
  const WaterfallBox box = WaterfallBoxOf(area, projection);
  canvas.Polygon(box.leftWall.data(), 4);
  canvas.Polygon(box.rightWall.data(), 4);
  canvas.Polygon(box.floor.data(), 4);
  canvas.SelectPen(tools.gridPen);
  if (!model.m_showGrid) return;
  for (const GridLine& line : WaterfallWallGrid(area, projection)) {
    canvas.MoveTo(line.from.x, line.from.y);
    canvas.LineTo(line.to.x, line.to.y);
  }
}

void DrawTraces(Canvas& canvas, const PlotModel& model, const PlotArea& area, const WaterfallProjection& projection) {
  const int n = model.m_endPoint - model.m_firstPoint;
  std::vector<CanvasPoint> points(static_cast<std::size_t>(n + 2));
  const WaterfallSampleAxis axis = MakeWaterfallSampleAxis(n, projection);
  for (int k = model.m_traceCount - 1; k >= 0; --k) {
    const TraceFoot foot = WaterfallTraceFoot(k, model.m_traceCount, area, projection);
    WaterfallTracePolygon(model.m_traces[static_cast<std::size_t>(k)], model.m_firstPoint, model.m_endPoint, foot,
                          axis, projection, model.m_peakIntensity, points.data());
    canvas.Polygon(points.data(), n + 2);
  }
}

void DrawLabels(Canvas& canvas, const PlotModel& model, const PlotArea& area, const WaterfallProjection& projection) {
  for (int i = 0; i < 5; ++i) {
    const CanvasPoint distanceAt = WaterfallDistanceLabelAt(i, area, projection, model.m_phi);
    const int trace = WaterfallDistanceLabelTrace(i, model.m_traceCount);
    canvas.TextOut(distanceAt.x, distanceAt.y, TickLabelText(model.m_distances[static_cast<std::size_t>(trace)]));
    const CanvasPoint abscissaAt = WaterfallAbscissaLabelAt(i, area, projection, model.m_theta);
    const int sample = WaterfallAbscissaLabelSample(i, model.m_firstPoint, model.m_endPoint);
    canvas.TextOut(abscissaAt.x, abscissaAt.y, TickLabelText(model.m_xAxis[static_cast<std::size_t>(sample)]));
    const CanvasPoint intensityAt = WaterfallIntensityLabelAt(i, area, projection);
    canvas.TextOut(intensityAt.x, intensityAt.y, TickLabelText(i * model.m_peakIntensity / 4));
  }
}

void DrawTitles(Canvas& canvas, const PlotModel& model, const PlotArea& area, const WaterfallProjection& projection) {
  canvas.SelectFont(VerticalTitleFont());
  const CanvasPoint ordinateAt = OrdinateTitleAt(area);
  canvas.TextOut(ordinateAt.x, ordinateAt.y, "Intensity (W)");

  canvas.SelectFont(SlantedTitleFont(AbscissaTitleEscapement(projection)));
  const CanvasPoint abscissaAt = WaterfallAbscissaTitleAt(area, projection, model.m_theta, model.m_domain);
  canvas.TextOut(abscissaAt.x, abscissaAt.y, AbscissaTitle(model.m_domain));

  canvas.SelectFont(SlantedTitleFont(DistanceTitleEscapement(projection, area.width, model.m_theta)));
  const CanvasPoint distanceAt = WaterfallDistanceTitleAt(area, projection);
  canvas.TextOut(distanceAt.x, distanceAt.y, "Distance (m)");
}

}  // namespace

void PaintWaterfall(Canvas& window, const PaintTools& tools, const PlotModel& model) {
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
  if (model.m_showAngles) {
    const CanvasPoint anglesAt = WaterfallAnglesAt(area);
    canvas.TextOut(anglesAt.x, anglesAt.y, AnglesText(model.m_theta, model.m_phi));
  }
  DrawBox(canvas, model, tools, area, projection);

  if (HasDrawableData(model)) {
    canvas.SelectPen(tools.framePen);
    DrawTraces(canvas, model, area, projection);
    DrawLabels(canvas, model, area, projection);
    DrawTitles(canvas, model, area, projection);
    DrawRubberBand(canvas, {area.left, area.top}, model, tools);
  }
  window.BitBlt(0, 0, canvas.Width(), canvas.Height(), canvas, 0, 0);
}
