#pragma once
// The parts of a waterfall picture that the linear and the decibel painters
// draw alike: the canvas of the whole client area with its backdrop, the
// oblique box, the traces back to front, the labels and the titles. Each part
// draws with the tools the one before it leaves selected, in the order the
// painters call them.
#include <array>
#include <optional>

#include "platform/Canvas.h"
#include "plotmodel/PlotModel.h"
#include "render/PaintTools.h"
#include "render/PlotGeometry.h"
#include "render/WaterfallGeometry.h"

// Where the picture goes: the plot area, its projection and the canvas size
// (the plot area with its margins on both sides and 25 rows for the titles).
struct WaterfallScene {
  PlotArea area;
  WaterfallProjection projection;
  int width = 0, height = 0;
};
// nullopt where there is nothing to draw on: no plot area (a minimised
// window), or a canvas that would be empty or more than 2^16 pixels a side.
std::optional<WaterfallScene> WaterfallSceneOf(const PlotModel& model);

// The backdrop over the whole canvas; then the frame pen, the white brush,
// the label font and transparent text for what follows.
void PaintWaterfallBackdrop(Canvas& canvas, const PaintTools& tools);
// The box's two walls and floor, white, and the wall grid when it is shown.
void DrawWaterfallBox(Canvas& canvas, const PlotModel& model, const PaintTools& tools, const WaterfallScene& scene);
// Every trace of the model at the scale m_peakIntensity, back to front, each
// a white polygon hiding what lies behind it.
void DrawWaterfallTraces(Canvas& canvas, const PlotModel& model, const WaterfallScene& scene);
// The five labels of each axis: distances, abscissa values, and the
// intensity axis's levels[0] (the floor) to levels[4] (the top).
void DrawWaterfallLabels(Canvas& canvas, const PlotModel& model, const WaterfallScene& scene,
                         const std::array<double, 5>& levels);
// The intensity title (vertical), the abscissa and distance titles (slanted).
void DrawWaterfallTitles(Canvas& canvas, const PlotModel& model, const WaterfallScene& scene,
                         const char* intensityTitle);
// The finished canvas onto the window's client area.
void ShowWaterfall(Canvas& window, const Canvas& canvas);
