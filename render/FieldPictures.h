#pragma once
// Pictures of a run in physical units, in the form the field's papers print
// them: the spectral density in dB over wavelength and distance, the temporal
// intensity in dB over delay and distance, and the output spectrum (dB) and
// pulse (W). Levels are relative to the peak of all traces, as the decibel
// painters' are; the map's colours run from white (the floor) to deep red.
#include <string>
#include <vector>

#include "platform/Canvas.h"

struct FieldPicture {
  std::vector<double> abscissa;               // per sample: wavelength (nm, NaN where none) or delay (ps)
  std::vector<double> distances;              // m, per trace
  std::vector<std::vector<double>> traces;    // per trace, per sample (W ps^2 or W)
  double viewFrom = 0.0, viewTo = 0.0;        // the abscissa's view; equal: where the light is
  double decibelRange = 40.0;                 // the floor below the peak
  std::string abscissaTitle;                  // "Wavelength (nm)", "Delay (ps)"
  std::string valueTitle;                     // the ordinate's (line pictures) or the bar's (maps)
  std::string ordinateTitle = "Distance (m)";  // the map's rows: distances, or the delays of a spectrogram
  double peak = 0.0;                          // the 0 dB level; 0: the peak of the traces given
};

// The view [from, to] of a picture: its own, or the abscissa's extent over
// which some trace lies above the floor, widened by a quarter on each side
// (so that the wings show) within the samples there are.
void FieldView(const FieldPicture& picture, double& from, double& to);

// The map: abscissa across, distance (or delay) up, a colour bar at the right.
void PaintFieldMap(Canvas& canvas, const FieldPicture& picture);
// The last trace as a line: in dB (decibel) or as it is.
void PaintFieldOutput(Canvas& canvas, const FieldPicture& picture, bool decibel);

// The map's plot area in a canvas of width x height (for tests that look at it).
struct FieldArea {
  int left = 0, top = 0, right = 0, bottom = 0;
};
FieldArea FieldMapArea(int width, int height);
