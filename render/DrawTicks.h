#pragma once
// The standard frame decorations: five ticks per axis with their labels, the
// optional grid, and the two axis titles.
#include <array>

#include "platform/Canvas.h"
#include "plotmodel/PlotModel.h"
#include "render/PaintTools.h"

// Tick labels go on the window (client coordinates); the ticks or grid lines
// go on `lines`, where the plot area's top-left corner lies at `origin`:
// (0, 0) on a plot-area canvas, (X0, Y0) on the window. ordinateValues[i] is
// the label of position i, 0 at the bottom of the axis, 4 at its top.
// The model must hold drawable data (render/PlotData.h).
void DrawTicks(Canvas& window, Canvas& lines, CanvasPoint origin, const PlotModel& model, const PaintTools& tools,
               const std::array<double, 5>& ordinateValues);

// Only the ticks or grid lines of all five positions, without labels (the
// running animation).
void DrawTickMarks(Canvas& lines, CanvasPoint origin, const PlotModel& model, const PaintTools& tools);

// On the window, with a transparent background: the abscissa title of the
// model's domain in the title font, then the ordinate title running upward in
// the vertical title font.
void DrawAxisTitles(Canvas& window, const PlotModel& model, const char* ordinateTitle);
