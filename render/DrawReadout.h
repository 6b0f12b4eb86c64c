#pragma once
// The cursor read-out "(x,y)" in the label font, its cell's top-left corner
// at the pointer, when cursor mode is on. `origin` is where the plot area's
// top-left corner lies on the canvas; `ordinate` is the painter's value under
// the pointer. The model must hold drawable data (render/PlotData.h).
#include "platform/Canvas.h"
#include "plotmodel/PlotModel.h"

void DrawReadout(Canvas& canvas, CanvasPoint origin, const PlotModel& model, double ordinate);
