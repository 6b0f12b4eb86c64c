#pragma once
// Pictures of a run in physical units, in the form the field's papers print
// them: the spectral density in dB over wavelength and distance, the temporal
// intensity in dB over delay and distance, and the output spectrum (dB) and
// pulse (W), and the two maps side by side. Levels are relative to the peak
// of all traces, as the decibel painters' are; the maps' colours and ticks
// are their style's (render/FieldMapStyle.h).
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "render/FieldMapStyle.h"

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
  // The rows' view (distances, or delays): equal, the rows' own extent; else
  // the ordinate from rowsFrom to rowsTo, each pixel row showing the nearest
  // row and the floor beyond the rows.
  double rowsFrom = 0.0, rowsTo = 0.0;
};

// The view [from, to] of a picture: its own, or the abscissa's extent over
// which some trace lies above the floor, widened by a quarter on each side
// (so that the wings show) within the samples there are.
void FieldView(const FieldPicture& picture, double& from, double& to);

// The map: abscissa across, distance (or delay) up, a colour bar at the
// right, in the colours and with the ticks of style.
void PaintFieldMap(Canvas& canvas, const FieldPicture& picture, const FieldMapStyle& style = {});
// The last trace as a line: in dB (decibel) or as it is; roundTicks: the
// labels at round values (render/RoundTicks.h), else at the quarters.
void PaintFieldOutput(Canvas& canvas, const FieldPicture& picture, bool decibel, bool roundTicks = false);

// The last trace of each picture as lines of their own colours over one
// view, with a legend of names: the output spectra (or pulses) of runs
// compared. In dB each lies below the highest peak of all pictures.
void PaintFieldOutputs(Canvas& canvas, const std::vector<const FieldPicture*>& pictures,
                       const std::vector<std::string>& names, bool decibel, bool roundTicks = false);

// The map's plot area in a canvas of width x height (for tests that look at it).
struct FieldArea {
  int left = 0, top = 0, right = 0, bottom = 0;
};
FieldArea FieldMapArea(int width, int height);

// The benchmark figure of the field (spectrum and pulse side by side): the
// spectral density in dB over wavelength and distance at the left, the
// intensity in dB over delay and distance at the right, one colour bar for
// both (each map's levels are below its own peak, down to spectrum's
// decibelRange). Each half is drawn as PaintFieldMap draws its map: a map
// area of the same size holds the same pixels.
struct FieldMapPair {
  FieldArea spectrum, pulse;
};
FieldMapPair FieldMapPairAreas(int width, int height);
void PaintSpectrumAndPulseMaps(Canvas& canvas, const FieldPicture& spectrum, const FieldPicture& pulse,
                               const FieldMapStyle& style);
