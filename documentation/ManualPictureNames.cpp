/*
 * Decodes a picture's file name into its subject and, where it has them, its run, view, plot kind
 * and domain, and collects image sources from HTML. The parser tries the fixed names first, then
 * the model window prefix, the spectrogram suffix and last RUN-KIND-DOMAIN. It refuses slashes, so
 * a source's folder must be removed before parsing.
 */
#include "documentation/ManualPictureNames.h"

#include <regex>

namespace {

std::optional<PlotKind> KindNamed(const std::string& name) {
  if (name == "io") return plotInputOutput;
  if (name == "waterfall") return plotWaterfall;
  if (name == "surface") return plotSurface;
  if (name == "animated") return plotAnimated;
  return std::nullopt;
}

std::optional<PlotDomain> DomainNamed(const std::string& name) {
  if (name == "time") return domainTime;
  if (name == "freq") return domainFrequency;
  return std::nullopt;
}

}  // namespace

std::optional<ManualPicture> ParseManualPictureName(const std::string& fileName) {
  const std::string suffix = ".png";
  // The <= also turns away a bare ".png", whose stem would be empty.
  if (fileName.size() <= suffix.size() || fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
    return std::nullopt;
  std::string stem = fileName.substr(0, fileName.size() - suffix.size());
  if (stem.find_first_of("/\\") != std::string::npos) return std::nullopt;
  ManualPicture picture;
  if (stem == "solver-window") picture.subject = ManualPicture::Subject::solverWindow;
  else if (stem == "advanced-options") picture.subject = ManualPicture::Subject::advancedOptions;
  else if (stem == "plot-window") picture.subject = ManualPicture::Subject::plotWindow;
  // subject starts as plot, so another value here means a fixed name matched.
  if (picture.subject != ManualPicture::Subject::plot) return picture;
  const std::string modelWindow = kModelWindowPrefix;
  if (stem.rfind(modelWindow, 0) == 0) {
    const size_t dash = stem.rfind('-');
    // Rejects a missing or empty RUN: in "model-window-maps" the last dash is the prefix's own, at
    // 12, and the prefix is 13 long.
    if (dash <= modelWindow.size()) return std::nullopt;
    picture.subject = ManualPicture::Subject::modelWindow;
    picture.run = stem.substr(modelWindow.size(), dash - modelWindow.size());
    picture.view = stem.substr(dash + 1);
    if (picture.view != "maps" && picture.view != "spectrogram" && picture.view != "form" && picture.view != "run")
      return std::nullopt;
    return picture;
  }
  // Comes after the model windows, whose names can end in "-spectrogram" too.
  const std::string spectrogram = "-spectrogram";
  if (stem.size() > spectrogram.size() &&
      stem.compare(stem.size() - spectrogram.size(), spectrogram.size(), spectrogram) == 0) {
    picture.subject = ManualPicture::Subject::spectrogram;
    picture.run = stem.substr(0, stem.size() - spectrogram.size());
    return picture;
  }

  // Taken off before the split, so that the last dash is again the one before DOMAIN.
  const std::string zoomed = "-zoomed";
  if (stem.size() > zoomed.size() && stem.compare(stem.size() - zoomed.size(), zoomed.size(), zoomed) == 0) {
    picture.zoomed = true;
    stem.resize(stem.size() - zoomed.size());
  }
  // RUN-KIND-DOMAIN: the run's name may hold dashes itself, so split from the right.
  const size_t last = stem.rfind('-');
  if (last == std::string::npos || last == 0) return std::nullopt;
  // "a-b-io-time" has last = 6 and middle = 3, giving run "a-b" and kind "io". As last is not 0
  // here, last - 1 cannot wrap round.
  const size_t middle = stem.rfind('-', last - 1);
  if (middle == std::string::npos || middle == 0) return std::nullopt;
  const auto kind = KindNamed(stem.substr(middle + 1, last - middle - 1));
  const auto domain = DomainNamed(stem.substr(last + 1));
  if (!kind || !domain) return std::nullopt;
  picture.run = stem.substr(0, middle);
  picture.kind = *kind;
  picture.domain = *domain;
  return picture;
}

std::vector<std::string> ImageSources(const std::string& html) {
  // Matches double-quoted src values only, in either letter case; static, so the pattern is
  // compiled once.
  static const std::regex image(R"re(<img\b[^>]*\bsrc\s*=\s*"([^"]*)")re", std::regex::icase);
  std::vector<std::string> sources;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), image); it != std::sregex_iterator(); ++it)
    sources.push_back((*it)[1].str());
  return sources;
}
