#include "cli/FieldPictureOutput.h"

#include <QBuffer>
#include <QByteArray>

#include <cmath>
#include <functional>
#include <ostream>

#include "cli/ModelResultsFile.h"
#include "cli/OutputFile.h"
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
                               {"output-pulse", FieldPictureKind::outputPulse}};

bool EndsWithPng(const std::string& file) {
  if (file.size() < 5) return false;
  std::string suffix = file.substr(file.size() - 4);
  for (char& c : suffix) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return suffix == ".png";
}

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
  if (request.file.empty()) return "--plot \"" + text + "\": expected " + kind + "=FILE.png";
  if (!EndsWithPng(request.file)) return "--plot \"" + text + "\": the " + kind + " picture is written as PNG (.png)";
  return std::nullopt;
}

std::optional<std::string> ParseViewRange(const std::string& option, const std::string& text, double& from,
                                          double& to) {
  const std::size_t colon = text.find(':');
  const auto a = colon == std::string::npos ? std::nullopt : ParseReal(text.substr(0, colon));
  const auto b = colon == std::string::npos ? std::nullopt : ParseReal(text.substr(colon + 1));
  if (!a || !b || !std::isfinite(*a) || !std::isfinite(*b) || !(*a < *b))
    return option + " \"" + text + "\": expected A:B with A below B, e.g. 500:1200";
  from = *a;
  to = *b;
  return std::nullopt;
}

std::optional<std::string> WriteFieldPicture(const FieldPictureRequest& request, const ModelResults& results,
                                             const FieldPictureView& view, int width, int height) {
  const bool spectral =
      request.kind == FieldPictureKind::spectrumMap || request.kind == FieldPictureKind::outputSpectrum;
  FieldPicture picture;
  picture.distances = results.distances;
  picture.decibelRange = view.decibelRange;
  if (spectral) {
    for (const double w : results.model.omega)
      picture.abscissa.push_back(SampleWavelength(results.model.carrier, w));
    for (const auto& spectrum : results.spectra) {
      std::vector<double>& row = picture.traces.emplace_back();
      for (const Complex& s : spectrum) row.push_back(s.re * s.re + s.im * s.im);
    }
    picture.viewFrom = view.lambdaFrom;
    picture.viewTo = view.lambdaTo;
    picture.abscissaTitle = "Wavelength (nm)";
    picture.valueTitle = "Spectral density (dB)";
  } else {
    picture.abscissa = results.model.time;
    for (const auto& field : results.fields) {
      std::vector<double>& row = picture.traces.emplace_back();
      for (const Complex& a : field) row.push_back(a.re * a.re + a.im * a.im);
    }
    picture.viewFrom = view.delayFrom;
    picture.viewTo = view.delayTo;
    picture.abscissaTitle = "Delay (ps)";
    picture.valueTitle = request.kind == FieldPictureKind::pulseMap ? "Intensity (dB)" : "Power (W)";
  }
  Canvas canvas(width, height);
  if (request.kind == FieldPictureKind::spectrumMap || request.kind == FieldPictureKind::pulseMap)
    PaintFieldMap(canvas, picture);
  else
    PaintFieldOutput(canvas, picture, spectral);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!canvas.Image().save(&buffer, "PNG")) return "--plot " + request.file + ": the picture could not be encoded";
  return WriteOutputFile(request.file, std::function<bool(std::ostream&)>([&](std::ostream& out) {
                           out.write(bytes.constData(), bytes.size());
                           return static_cast<bool>(out);
                         }));
}
