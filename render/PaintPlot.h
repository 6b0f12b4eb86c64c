#pragma once
// Paints a plot window's picture from its model onto the window's canvas
// (the client area). Runs the painter of model.m_plotKind.
class Canvas;
struct PlotModel;

void PaintPlot(Canvas& window, const PlotModel& model);
