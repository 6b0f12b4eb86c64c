#pragma once
// Pictures of plot windows from zova-run: the same model set-up and painters
// as the plot windows, on an off-screen image of a plot window's client size.
#include <optional>
#include <string>

#include "plotmodel/PlotModel.h"
#include "render/ColourMap.h"

class ResultsStore;

struct PlotRequest {
  PlotKind kind = plotWaterfall;
  PlotDomain domain = domainTime;
  std::string file;         // .png, .svg or .pdf
  bool decibel = false;     // KIND-DOMAIN-db: intensity in dB below the peak of all traces
  double decibelRange = 40.0;
  ColourMap colourMap = ColourMap::whiteRed;  // of the surface map in decibels
};

// The client size of a plot window when it opens.
inline constexpr int kPlotWindowWidth = 585;
inline constexpr int kPlotWindowHeight = 465;
// Below this the plot area vanishes (margins of 50 to 60 pixels on each side,
// 65 above and below); above it an image would take hundreds of megabytes.
inline constexpr int kSmallestPictureWidth = 200;
inline constexpr int kSmallestPictureHeight = 150;
inline constexpr int kLargestPictureSide = 8192;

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
