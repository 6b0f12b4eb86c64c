#pragma once
// Save Picture (Ctrl+S) as PNG, SVG or PDF, and Copy Picture (Ctrl+C) as a
// bitmap at the screen's pixel ratio with SVG beside it. Both take one
// recorded paint of the window's picture at its client size: the PNG is its
// pixels, the SVG and PDF its operations, the very pictures zova-run --plot
// writes of the same view.
#include <QSize>
#include <string>

#include "platform/VectorPicture.h"
#include "plotmodel/PlotModel.h"

// The save dialog's three types, PNG preselected, each appending its own extension.
struct FileDialogRequest;
FileDialogRequest SavePictureDialog();

// The window's picture as the window shows it: at rest the painter's
// picture; while an animation runs, its frame over the picture at rest (the
// window keeps what lies around the plot area). model is left as it was.
RecordedPaint RecordPlotPicture(PlotModel& model, QSize clientSize);

// Writes picture to path by its extension (.svg, .pdf, else PNG) at its own
// size and a ratio of 1. Returns the error text, or empty.
std::string SavePlotPicture(const RecordedPaint& picture, const std::string& path);

// Puts picture at devicePixelRatio, and its SVG, on the clipboard.
void CopyPlotPicture(const RecordedPaint& picture, double devicePixelRatio);
