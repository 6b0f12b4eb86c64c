#include "cli/FieldPictureOutput.h"

#include <algorithm>
#include <cmath>

#include "cli/ModelResultsFile.h"
#include "cli/PictureOutput.h"
#include "common/QuotedInput.h"
#include "processing/Wavelength.h"
#include "solver/RealFormat.h"
#include "render/FieldPictures.h"

namespace {

struct KindName {
  const char* name;
  FieldPictureKind kind;
};
constexpr KindName kKinds[] = {{"spectrum-map", FieldPictureKind::spectrumMap},
                               {"pulse-map", FieldPictureKind::pulseMap},
                               {"output-spectrum", FieldPictureKind::outputSpectrum},
                               {"output-pulse", FieldPictureKind::outputPulse},
                               {"spectrum-and-pulse-maps", FieldPictureKind::spectrumAndPulseMaps}};

// The picture of the spectra (over wavelength) or of the fields (over delay).
FieldPicture PictureOf(const RunFields& traces, const FieldPictureView& view, bool spectral, bool map) {
  const std::size_t n = static_cast<std::size_t>(std::max(traces.samples, 0));
  const auto intensities = [&](const std::vector<const Complex*>& rows, std::vector<std::vector<double>>& out) {
    for (const Complex* row : rows) {
      std::vector<double>& values = out.emplace_back(n);
      for (std::size_t k = 0; k < n; ++k) values[k] = row[k].re * row[k].re + row[k].im * row[k].im;
    }
  };
  FieldPicture picture;
  picture.distances = traces.distances;
  picture.decibelRange = view.decibelRange;
  if (spectral) {
    for (std::size_t k = 0; k < n; ++k) picture.abscissa.push_back(WavelengthNm(traces.carrier, traces.omega[k]));
    intensities(traces.spectra, picture.traces);
    picture.viewFrom = view.lambdaFrom;
    picture.viewTo = view.lambdaTo;
    picture.abscissaTitle = "Wavelength (nm)";
    picture.valueTitle = "Spectral density (dB)";
  } else {
    picture.abscissa.assign(traces.time, traces.time + n);
    intensities(traces.fields, picture.traces);
    picture.viewFrom = view.delayFrom;
    picture.viewTo = view.delayTo;
    picture.abscissaTitle = "Delay (ps)";
    picture.valueTitle = map ? "Intensity (dB)" : "Power (W)";
  }
  return picture;
}

}  // namespace

std::optional<std::string> ParseColourMap(const std::string& text, FieldPictureView& view) {
  view.colourMap = ColourMapNamed(text);
  if (view.colourMap) return std::nullopt;
  return "--colour-map \"" + text + "\": expected one of " + ColourMapNames();
}

std::optional<std::string> ParseTicks(const std::string& text, FieldPictureView& view) {
  if (text == "round" || text == "quarters") {
    view.roundTicks = text == "round";
    return std::nullopt;
  }
  return "--ticks \"" + text + "\": expected round (at 1, 2 or 5 x 10^k) or quarters (at the quarters of the view)";
}

namespace {

}  // namespace

bool IsFieldPictureRequest(const std::string& text) {
  const std::string kind = text.substr(0, text.find('='));
  for (const KindName& k : kKinds)
    if (kind == k.name) return true;
  return false;
}

std::optional<std::string> ParseFieldPictureRequest(const std::string& text, FieldPictureRequest& request) {
  const std::size_t equals = text.find('=');
  const std::string kind = text.substr(0, equals);
  for (const KindName& k : kKinds)
    if (kind == k.name) request.kind = k.kind;
  request.file = equals == std::string::npos ? std::string() : text.substr(equals + 1);
  if (request.file.empty()) return "--plot " + QuotedInput(text) + ": expected " + kind + "=FILE.png, .svg or .pdf";
  if (!PictureFormatOf(request.file))
    return "--plot " + QuotedInput(text) + ": pictures are written as PNG, SVG or PDF: name the file *.png, *.svg or *.pdf";
  return std::nullopt;
}

std::optional<std::string> ParseViewRange(const std::string& option, const std::string& text, double& from,
                                          double& to) {
  const std::size_t colon = text.find(':');
  const auto a = colon == std::string::npos ? std::nullopt : ParseReal(text.substr(0, colon));
  const auto b = colon == std::string::npos ? std::nullopt : ParseReal(text.substr(colon + 1));
  if (!a || !b || !std::isfinite(*a) || !std::isfinite(*b) || !(*a < *b))
    return option + " " + QuotedInput(text) + ": expected A:B with A below B, e.g. 500:1200";
  from = *a;
  to = *b;
  return std::nullopt;
}

std::optional<std::string> WriteFieldPicture(const FieldPictureRequest& request, const RunFields& traces,
                                             const FieldPictureView& view, int width, int height, bool sizeGiven) {
  const bool pair = request.kind == FieldPictureKind::spectrumAndPulseMaps;
  const bool spectral =
      request.kind == FieldPictureKind::spectrumMap || request.kind == FieldPictureKind::outputSpectrum;
  const bool map = request.kind != FieldPictureKind::outputSpectrum && request.kind != FieldPictureKind::outputPulse;
  if (pair && !sizeGiven) {
    width = kMapPairWidth;
    height = kMapPairHeight;
  }
  FieldMapStyle style;
  style.colourMap = view.colourMap.value_or(pair ? ColourMap::inferno : ColourMap::whiteRed);
  style.roundTicks = view.roundTicks.value_or(pair);
  const PictureScale scaled = ScaleForPicture(width, height);
  // A larger picture than the window's samples its map finer, except in the
  // first style, whose files keep their bytes.
  const bool firstStyle = style.colourMap == ColourMap::whiteRed && !style.roundTicks;
  style.pixelRatio = firstStyle ? 1.0 : scaled.scale;
  const FieldPicture picture = PictureOf(traces, view, pair || spectral, map);
  const FieldPicture pulse = pair ? PictureOf(traces, view, false, true) : FieldPicture{};
  return WritePaintedPicture(request.file, scaled, width, height, Rgb{255, 255, 255}, [&](Canvas& canvas) {
    if (pair)
      PaintSpectrumAndPulseMaps(canvas, picture, pulse, style);
    else if (map)
      PaintFieldMap(canvas, picture, style);
    else
      PaintFieldOutput(canvas, picture, spectral, style.roundTicks);
  });
}

std::optional<std::string> WriteFieldPicture(const FieldPictureRequest& request, const ModelResults& results,
                                             const FieldPictureView& view, int width, int height,
                                             bool sizeGiven) {
  return WriteFieldPicture(request, FieldsOfModelRun(results), view, width, height, sizeGiven);
}
