#pragma once
// One painter per plot kind. Each draws the model's picture on the window's
// canvas (the client area's back buffer) with the paint's tools; each makes
// and releases its own off-screen canvas and only reads the model.
//
// Every model state is safe: a plot area without pixels (a minimised window)
// draws nothing; a model without drawable data (render/PlotData.h) draws the
// empty frame of its plot.
#include "platform/Canvas.h"
#include "plotmodel/PlotModel.h"
#include "render/ColourMap.h"
#include "render/PaintTools.h"

void PaintInputOutput(Canvas& window, const PaintTools& tools, const PlotModel& model);
void PaintWaterfall(Canvas& window, const PaintTools& tools, const PlotModel& model);
void PaintSurface(Canvas& window, const PaintTools& tools, const PlotModel& model);
// The same map in another colour map (the pictures in decibels; white-red is
// PaintSurface's own).
void PaintSurface(Canvas& window, const PaintTools& tools, const PlotModel& model, ColourMap colourMap);
// While m_animating is set, only the plot area is drawn (curve, distance,
// ticks or grid); the titles and tick labels on the window stay from the last
// full paint.
void PaintAnimated(Canvas& window, const PaintTools& tools, const PlotModel& model);
