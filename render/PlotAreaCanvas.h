#pragma once
// The plot-area canvas of the input/output and animated plots, linear and in
// decibels alike: W x H pixels, drawn off the window and copied to the plot
// area's place on it when done.
#include "platform/Canvas.h"
#include "plotmodel/PlotModel.h"
#include "render/PaintTools.h"

// The white plot area inside its frame, over the whole canvas; leaves the
// frame pen and the white brush selected.
void FramePlotArea(Canvas& canvas, const PaintTools& tools, const PlotModel& model);
// The canvas onto the window at the plot area's top-left corner.
void ShowPlotArea(Canvas& window, const Canvas& canvas, const PlotModel& model);
// The legend of the input (blue) and output (red) profiles: a 150 x 50 box at
// column 20 whose top edge lies on row top.
void DrawProfileLegend(Canvas& canvas, const PaintTools& tools, int top);
