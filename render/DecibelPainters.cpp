/*
 * Paints the four plot kinds with intensities in decibels below the highest sample of all traces.
 * DecibelModel copies the model and replaces its samples by heights above the floor, from 0 to
 * range, so the curves need no negative values and only the labels show them. PaintPlotDecibel
 * chooses the painter by plot kind and passes it one set of pens. Except for the surface, which
 * goes to PaintSurface, each picture is built on its own canvas and then shown on the window.
 */
#include "render/DecibelPainters.h"

#include "processing/Decibels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "render/DrawTicks.h"
#include "render/Painters.h"
#include "render/PlotAreaCanvas.h"
#include "render/PlotData.h"
#include "render/PlotGeometry.h"
#include "render/PlotText.h"
#include "render/WaterfallPicture.h"

namespace {

constexpr const char* kDecibelTitle = "Intensity (dB)";

// The five labels of an intensity axis from the floor (-range) to the peak (0 dB).
std::array<double, 5> DecibelLabels(double range) {
  std::array<double, 5> labels{};
  // A range of 40 gives -40, -30, -20, -10 and 0.
  for (int i = 0; i < 5; ++i) labels[static_cast<std::size_t>(i)] = -range + range * i / 4;
  return labels;
}

// The caller sizes points to at least m_pointCount, so two curves can share one buffer. Every
// sample is converted, including those outside the view.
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

// Starting at zero means that no traces, or no positive sample, give 0, which DecibelHeight then
// draws as a line on the floor. NaN samples fail the comparison and are passed over.
double PeakOfAllTraces(const PlotModel& model) {
  double peak = 0.0;
  for (const std::vector<double>& row : model.m_traces)
    for (double v : row)
      if (v > peak) peak = v;
  return peak;
}

double DecibelHeight(double value, double peak, double range) {
  // The negated comparisons also catch NaN, so it lands on the floor together with zero and
  // negative values.
  if (!(value > 0.0) || !(peak > 0.0)) return 0.0;
  const double level = DecibelsBelowPeak(value, peak);
  // An infinite value over an infinite peak gives NaN, which clamp would not remove.
  if (std::isnan(level)) return 0.0;
  // With peak 1 and range 40, a value of 0.01 is -20 dB and gives height 20; 0.000001 is -60 dB,
  // is held at -40 and gives 0.
  return std::clamp(level, -range, 0.0) + range;
}

PlotModel DecibelModel(const PlotModel& model, double range) {
  PlotModel levels = model;
  const double peak = PeakOfAllTraces(model);
  for (std::vector<double>& row : levels.m_traces)
    for (double& v : row) v = DecibelHeight(v, peak, range);
  // The scale fields must match the converted samples. The full scale is range itself, without the
  // factor 1.05 that SetPlotData applies, so the peak has exactly the full-scale height.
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
  FramePlotArea(canvas, tools, model);
  if (!HasDrawableData(model)) return ShowPlotArea(window, canvas, model);
  const PlotModel levels = DecibelModel(model, range);
  DrawAxisTitles(window, model, kDecibelTitle);
  std::vector<CanvasPoint> points(static_cast<std::size_t>(model.m_pointCount));
  canvas.SelectPen(tools.inputPen);
  DrawDecibelProfile(canvas, model, levels.m_traces.front(), range, points);
  canvas.SelectPen(tools.framePen);
  window.SelectFont(LabelFont());
  DrawTicks(window, canvas, {0, 0}, model, tools, DecibelLabels(range));
  // The output curve is drawn last and so lies over the input curve where they cross.
  canvas.SelectPen(tools.outputPen);
  DrawDecibelProfile(canvas, model, levels.m_traces.back(), range, points);

  // The legend sits low, where a spectrum in decibels rarely reaches.
  DrawProfileLegend(canvas, tools, std::max(20, h - 70));
  ShowPlotArea(window, canvas, model);
}

void PaintWaterfallDecibel(Canvas& window, const PaintTools& tools, const PlotModel& model, double range) {
  const std::optional<WaterfallScene> scene = WaterfallSceneOf(model);
  if (!scene) return;
  Canvas canvas(scene->width, scene->height);
  PaintWaterfallBackdrop(canvas, tools);
  DrawWaterfallBox(canvas, model, tools, *scene);
  if (HasDrawableData(model)) {
    canvas.SelectPen(tools.framePen);
    // Only the traces come from the converted copy; the box, labels and titles use the original
    // model, with the decibel values passed in separately.
    DrawWaterfallTraces(canvas, DecibelModel(model, range), *scene);
    DrawWaterfallLabels(canvas, model, *scene, DecibelLabels(range));
    DrawWaterfallTitles(canvas, model, *scene, kDecibelTitle);
  }
  ShowWaterfall(window, canvas);
}

void PaintSurfaceDecibel(Canvas& window, const PaintTools& tools, const PlotModel& model, double range,
                         ColourMap colourMap) {
  // The map has no intensity labels: the surface painter draws the levels.
  if (!HasDrawableTraceRange(model)) return PaintSurface(window, tools, model, colourMap);
  PaintSurface(window, tools, DecibelModel(model, range), colourMap);
}

void PaintAnimatedDecibel(Canvas& window, const PaintTools& tools, const PlotModel& model, double range) {
  if (!HasPlotArea(model)) return;
  const int x0 = model.m_plotLeft, y0 = model.m_plotTop, w = model.m_plotWidth, h = model.m_plotHeight;
  Canvas canvas(w, h);
  FramePlotArea(canvas, tools, model);
  if (HasDrawableData(model)) {
    const PlotModel levels = DecibelModel(model, range);
    // A frame outside the traces shows the nearest one: with 50 traces, frame 50 becomes 49. The
    // clamp needs at least one trace, so it stays behind the data test.
    const int frame = std::clamp(model.m_frame, 0, model.m_traceCount - 1);
    std::vector<CanvasPoint> points(static_cast<std::size_t>(model.m_pointCount));
    DrawDecibelProfile(canvas, model, levels.m_traces[static_cast<std::size_t>(frame)], range, points);
    DrawAxisTitles(window, model, kDecibelTitle);
    window.SelectFont(LabelFont());
    // These are coordinates of the plot-area canvas, not of the window: margins of 50 and 20 put
    // the text at 30, 40 inside the plot.
    canvas.TextOut(x0 - 20, y0 + 20, DistanceText(model.m_distances[static_cast<std::size_t>(frame)]));
    DrawTicks(window, canvas, {0, 0}, model, tools, DecibelLabels(range));
  }
  ShowPlotArea(window, canvas, model);
}

void PaintPlotDecibel(Canvas& window, const PlotModel& model, double range, ColourMap colourMap) {
  const PaintTools tools = MakePaintTools();
  // A kind outside these four paints nothing. The colour map matters only to the surface.
  switch (model.m_plotKind) {
    case plotInputOutput: PaintInputOutputDecibel(window, tools, model, range); break;
    case plotWaterfall: PaintWaterfallDecibel(window, tools, model, range); break;
    case plotSurface: PaintSurfaceDecibel(window, tools, model, range, colourMap); break;
    case plotAnimated: PaintAnimatedDecibel(window, tools, model, range); break;
  }
}
