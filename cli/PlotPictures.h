#pragma once
// Pictures of plot windows from zova-run: the same model set-up and painters
// as the plot windows, on an off-screen image of a plot window's client size.
#include <optional>
#include <string>

#include "plotmodel/PlotModel.h"
#include "render/ColourMap.h"
#include "render/PictureScale.h"  // the plot window's size and the pictures' limits

class ResultsStore;

struct PlotRequest {
  PlotKind kind = plotWaterfall;
  PlotDomain domain = domainTime;
  std::string file;         // .png, .svg or .pdf
  bool decibel = false;     // KIND-DOMAIN-db: intensity in dB below the peak of all traces
  double decibelRange = 40.0;
  ColourMap colourMap = ColourMap::whiteRed;  // of the surface map in decibels
};


// "KIND-DOMAIN[-db]=FILE.png|svg|pdf": kinds io, waterfall, surface, animated;
// domains time, freq. Returns the error text, or nullopt with request filled.
std::optional<std::string> ParsePlotRequest(const std::string& text, PlotRequest& request);
// "WxH" within the limits above.
std::optional<std::string> ParsePictureSize(const std::string& text, int& width, int& height);

// Renders one picture of results and writes it as PNG to request.file (safely:
// complete or not at all). pulseWidth scales the abscissa as the window's
// "Width (T0)" does. Warnings of the set-up (energy at the window's edges)
// are printed; the return is the error text of a picture that could not be made.
std::optional<std::string> WritePlotPicture(const PlotRequest& request, const ResultsStore& results,
                                            double pulseWidth, int width, int height);
