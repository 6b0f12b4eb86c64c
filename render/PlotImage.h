#pragma once
// A plot window's picture without a window: a back buffer of the client size
// filled with the dialog background, painted by the plot's painter. The model
// must already have the plot-area geometry of that client size (the plot
// window's size handler gives it). A null image when the size is not positive
// or the buffer cannot be had. Needs a QGuiApplication for the text.
#include <QImage>

#include "plotmodel/PlotModel.h"

QImage RenderPlotImage(const PlotModel& model, int clientWidth, int clientHeight);
