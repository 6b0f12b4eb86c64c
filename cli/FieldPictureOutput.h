#pragma once
// zova-run's pictures of a run file's run in the field's form (PNG, SVG or
// PDF by the file's extension, at any --size, as every other picture):
//   spectrum-map=FILE     spectral density in dB over wavelength and distance
//   pulse-map=FILE        temporal intensity in dB over delay and distance
//   output-spectrum=FILE  the output's spectral density in dB over wavelength
//   output-pulse=FILE     the output's intensity (W) over delay
//   spectrum-and-pulse-maps=FILE  the two maps side by side, as the field's
//                         papers print a supercontinuum
//   spectrogram@Z=FILE    the spectrogram at distance Z (m; the saved trace
//                         nearest it; end: the output) in dB over wavelength and delay
//   coherence=FILE        an ensemble's |g12| over wavelength over its mean
//                         spectrum, as [output] coherence_picture draws it
// with --db-range (the floor), --lambda-range A:B (nm), --delay-range A:B (ps),
// --colour-map NAME, --ticks round|quarters, --spectral-density (per unit
// frequency or wavelength) and --spectrogram-gate.
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "run/NearestTrace.h"
#include "run/TracesOfRun.h"
#include "model/Spectrogram.h"
#include "render/ColourMap.h"
#include "render/PictureScale.h"  // kMapPairWidth, the side-by-side figure's size without --size

enum class FieldPictureKind {
  spectrumMap, pulseMap, outputSpectrum, outputPulse, spectrumAndPulseMaps, spectrogram,
  coherence  // an ensemble's |g12| over the mean spectrum, drawn from its coherence, not from traces
};

struct FieldPictureRequest {
  FieldPictureKind kind = FieldPictureKind::spectrumMap;
  std::string file;
  double distance = 0.0;  // m: where the spectrogram is asked for; kAtTheEnd: the output
};

struct FieldPictureView {
  double decibelRange = 40.0;
  double lambdaFrom = 0.0, lambdaTo = 0.0;  // nm; equal: where the light is
  double delayFrom = 0.0, delayTo = 0.0;    // ps
  // The spectra per unit wavelength (|A~|^2 c / lambda^2) instead of per unit
  // frequency, and the spectrograms' gate; each the command line's when
  // given there, else the run's (ResolveFieldView).
  bool perWavelength = false;
  SpectrogramGate gate;
  bool perWavelengthGiven = false, gateGiven = false;
  // Unset: the kind's own. spectrum-and-pulse-maps, new, is drawn in inferno
  // with round ticks; the others as they always were (white-red, labels at
  // the quarters), so that files made before keep their bytes.
  std::optional<ColourMap> colourMap;
  std::optional<bool> roundTicks;
};


// --spectral-density frequency|wavelength; --spectrogram-gate input|FWHM_FS.
std::optional<std::string> ParseSpectralDensity(const std::string& text, FieldPictureView& view);
std::optional<std::string> ParseSpectrogramGate(const std::string& text, FieldPictureView& view);
// Takes the run's choices where the command line gave none.
void ResolveFieldView(FieldPictureView& view, bool perWavelength, const SpectrogramGate& gate);

// The note that the saved trace nearest distance z (m) is not at z itself
// (what: "--plot spectrogram@0.1", for the note).
std::optional<std::string> NearestTraceNote(const std::string& what, const std::vector<double>& distances, double z);

// Whether "KIND=FILE" names one of the kinds above.
bool IsFieldPictureRequest(const std::string& text);
std::optional<std::string> ParseFieldPictureRequest(const std::string& text, FieldPictureRequest& request);
// "A:B" with A < B, finite (option names the option in the message).
std::optional<std::string> ParseViewRange(const std::string& option, const std::string& text, double& from,
                                          double& to);

// --colour-map NAME (inferno, magma, viridis, white-red) and --ticks STYLE
// (round, quarters) into view; the error text names the option and the choices.
std::optional<std::string> ParseColourMap(const std::string& text, FieldPictureView& view);
std::optional<std::string> ParseTicks(const std::string& text, FieldPictureView& view);
// The colour map of the window's pictures in decibels (surface-*-db): the
// one asked for, else white-red.
inline ColourMap PlotColourMap(const FieldPictureView& view) { return view.colourMap.value_or(ColourMap::whiteRed); }

struct PlotRequest;

// The refusal of --colour-map or --ticks (given: set in view) when no picture
// asked for uses it: the colours are those of the pictures over wavelength and
// delay and of the surface-*-db pictures, the ticks those of the former only.
std::optional<std::string> UnusedPictureStyle(const FieldPictureView& view, const std::vector<PlotRequest>& plots,
                                              const std::vector<FieldPictureRequest>& pictures);

// The warning for a picture whose wavelength or delay view holds none of the
// light (nothing above the floor, --db-range below the peak of what the
// picture shows): it is drawn blank. nullopt when the view shows some.
std::optional<std::string> ViewOutsideLightWarning(const FieldPictureRequest& request, const RunTraces& traces,
                                                   const FieldPictureView& view);

// Paints the picture of the traces and writes it, complete or not at all.
// sizeGiven: width x height came from --size (else the kind's own size).
std::optional<std::string> WriteFieldPicture(const FieldPictureRequest& request, const RunTraces& traces,
                                             const FieldPictureView& view, int width, int height,
                                             bool sizeGiven = true);
// The same of the general model's results.
std::optional<std::string> WriteFieldPicture(const FieldPictureRequest& request, const ModelResults& results,
                                             const FieldPictureView& view, int width, int height,
                                             bool sizeGiven = true);
