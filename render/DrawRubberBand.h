#pragma once
// The zoom rectangle, dotted, from the anchor to the pointer, while a zoom
// drag is in progress. `origin` is where the plot area's top-left corner lies
// on the canvas drawn on.
#include "platform/Canvas.h"
#include "plotmodel/PlotModel.h"
#include "render/PaintTools.h"

void DrawRubberBand(Canvas& canvas, CanvasPoint origin, const PlotModel& model, const PaintTools& tools);
