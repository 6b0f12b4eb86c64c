#pragma once
// zova-run's pictures of a run file's run in the field's form (PNG, SVG or
// PDF by the file's extension, at any --size, as every other picture):
//   spectrum-map=FILE     spectral density in dB over wavelength and distance
//   pulse-map=FILE        temporal intensity in dB over delay and distance
//   output-spectrum=FILE  the output's spectral density in dB over wavelength
//   output-pulse=FILE     the output's intensity (W) over delay
// with --db-range (the floor), --lambda-range A:B (nm), --delay-range A:B (ps).
#include <optional>
#include <string>

#include "run/RunFields.h"

enum class FieldPictureKind { spectrumMap, pulseMap, outputSpectrum, outputPulse };

struct FieldPictureRequest {
  FieldPictureKind kind = FieldPictureKind::spectrumMap;
  std::string file;
};

struct FieldPictureView {
  double decibelRange = 40.0;
  double lambdaFrom = 0.0, lambdaTo = 0.0;  // nm; equal: where the light is
  double delayFrom = 0.0, delayTo = 0.0;    // ps
};

// Whether "KIND=FILE" names one of the kinds above.
bool IsFieldPictureRequest(const std::string& text);
std::optional<std::string> ParseFieldPictureRequest(const std::string& text, FieldPictureRequest& request);
// "A:B" with A < B, finite (option names the option in the message).
std::optional<std::string> ParseViewRange(const std::string& option, const std::string& text, double& from,
                                          double& to);

// Paints the picture of the traces and writes it, complete or not at all.
std::optional<std::string> WriteFieldPicture(const FieldPictureRequest& request, const RunFields& traces,
                                             const FieldPictureView& view, int width, int height);
// The same of the general model's results.
std::optional<std::string> WriteFieldPicture(const FieldPictureRequest& request, const ModelResults& results,
                                             const FieldPictureView& view, int width, int height);
