#pragma once
// Save Picture (Ctrl+S) as PNG, SVG or PDF, and Copy Picture (Ctrl+C) as a
// bitmap at the screen's pixel ratio with SVG beside it. Both take a fresh,
// recorded paint of the window's model at its client size.
#include <QImage>
#include <string>

#include "plotmodel/PlotModel.h"

class QWidget;

// The save dialog's three types, PNG preselected, each appending its own extension.
struct FileDialogRequest;
FileDialogRequest SavePictureDialog();

// Writes the picture of model to path by its extension (.svg, .pdf, else PNG,
// which is shown, the back buffer's pixels). Returns the error text, or empty.
std::string SavePlotPicture(const PlotModel& model, const QImage& shown, const std::string& path);

// Puts shown (or, above a pixel ratio of 1, the recording at that ratio) and
// the SVG of the picture on the clipboard.
void CopyPlotPicture(const PlotModel& model, const QImage& shown, double devicePixelRatio);
