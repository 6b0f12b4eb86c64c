#pragma once
// Whether a model can be drawn from: the copies exist, have the sizes the
// counts give, and the view lies inside them. A model that fails is drawn
// as its empty frame; no painter then reads a sample.
#include "plotmodel/PlotModel.h"

bool HasDrawableData(const PlotModel& model);
// The same, and a non-empty trace range Q0..Q1 inside the traces (surface map).
bool HasDrawableTraceRange(const PlotModel& model);
// True when the plot area has pixels (it has none while minimised).
bool HasPlotArea(const PlotModel& model);
