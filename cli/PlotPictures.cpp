/*
 * Parses the --plot and --size texts and draws one finished run as a picture. ParsePlotRequest
 * fills the PlotRequest that WritePlotPicture later reads. That function loads the time or the
 * frequency side of the results into a fresh PlotModel, sorts the set-up's messages into warnings
 * and errors, and leaves sizing and painting to WritePicture.
 */
#include "cli/PlotPictures.h"

#include <ostream>

#include "cli/ConsoleReporter.h"
#include "cli/OutputFile.h"
#include "cli/PictureOutput.h"
#include "common/QuotedInput.h"
#include "engine/SimulationResults.h"
#include "plotmodel/PlotCommands.h"
#include "plotmodel/PlotSetup.h"

namespace {

struct Named {
  const char* name;
  int value;
};

constexpr Named kKinds[] = {
    {"io", plotInputOutput}, {"waterfall", plotWaterfall}, {"surface", plotSurface}, {"animated", plotAnimated}};
constexpr Named kDomains[] = {{"time", domainTime}, {"freq", domainFrequency}};

// Count is deduced from the array, so a table can grow without a change here. Names must match
// exactly, case included.
template <size_t Count>
std::optional<int> Find(const Named (&table)[Count], const std::string& name) {
  for (const Named& entry : table)
    if (name == entry.name) return entry.value;
  return std::nullopt;
}


}  // namespace

std::optional<std::string> ParsePlotRequest(const std::string& text, PlotRequest& request) {
  const std::string option = "--plot " + QuotedInput(text) + ": ";
  // The first "=" splits the text, so the file name may itself contain one.
  const size_t equals = text.find('=');
  if (equals == std::string::npos) return option + "expected KIND-DOMAIN=FILE.png, e.g. waterfall-time=wf.png";
  const std::string picture = text.substr(0, equals);
  const size_t dash = picture.find('-');
  // Without a dash the whole text is the kind and the domain stays empty, so "surface=a.png" fails
  // at the domain.
  const std::string kind = picture.substr(0, dash);
  std::string domain = dash == std::string::npos ? std::string() : picture.substr(dash + 1);
  // "waterfall-time-db" gives the domain "time-db", which is cut to "time" with decibel set. The
  // length must exceed 3, so a bare "-db" is left whole and refused as an unknown domain.
  request.decibel = domain.size() > 3 && domain.compare(domain.size() - 3, 3, "-db") == 0;
  if (request.decibel) domain.resize(domain.size() - 3);
  const auto kindValue = Find(kKinds, kind);
  if (!kindValue) return option + "unknown kind " + QuotedInput(kind) + " (kinds: io, waterfall, surface, animated)";
  const auto domainValue = Find(kDomains, domain);
  if (!domainValue) return option + "unknown domain " + QuotedInput(domain) + " (domains: time, freq)";
  // The request is filled step by step, so after an error it may be half set and must not be used.
  request.kind = static_cast<PlotKind>(*kindValue);
  request.domain = static_cast<PlotDomain>(*domainValue);
  request.file = text.substr(equals + 1);
  if (request.file.empty()) return option + "no file name after \"=\"";
  if (!PictureFormatOf(request.file)) return option + "pictures are written as PNG, SVG or PDF: name the file *.png, *.svg or *.pdf";
  return std::nullopt;
}

std::optional<std::string> ParsePictureSize(const std::string& text, int& width, int& height) {
  const std::string option = "--size \"" + text + "\": ";
  const size_t x = text.find('x');
  const auto digitsOnly = [](const std::string& s) {
    // Six digits at most keep std::stoi within int, so it cannot throw. Signs and blanks are
    // refused as well.
    return !s.empty() && s.size() <= 6 && s.find_first_not_of("0123456789") == std::string::npos;
  };
  // The split is at the first "x". "585x465x2" leaves "465x2" for the height, which fails the
  // digit test.
  if (x == std::string::npos || !digitsOnly(text.substr(0, x)) || !digitsOnly(text.substr(x + 1)))
    return option + "expected WIDTHxHEIGHT in pixels, e.g. 585x465";
  const int w = std::stoi(text.substr(0, x));
  const int h = std::stoi(text.substr(x + 1));
  if (w < kSmallestPictureWidth || h < kSmallestPictureHeight || w > kLargestPictureSide || h > kLargestPictureSide)
    return option + "the size must lie from " + std::to_string(kSmallestPictureWidth) + "x" +
           std::to_string(kSmallestPictureHeight) + " to " + std::to_string(kLargestPictureSide) + "x" +
           std::to_string(kLargestPictureSide);
  // Both are set only after every check, so the caller's size survives an error.
  width = w;
  height = h;
  return std::nullopt;
}

std::optional<std::string> WritePlotPicture(const PlotRequest& request, const ResultsStore& results,
                                            double pulseWidth, int width, int height) {
  const std::string what = "--plot " + request.file + ": ";
  // One flag picks both the axis and the traces, which must come from the same domain.
  const bool time = request.domain == domainTime;
  PlotModel model;
  const std::vector<PlotMessage> messages =
      SetPlotData(model, results.sampleCount, results.traceCount, time ? results.timeAxis : results.frequencyAxis,
                  results.traceDistances, time ? results.timeTraces : results.spectrumTraces, pulseWidth,
                  request.domain, request.kind);
  for (const PlotMessage& message : messages) {
    // The same messages mean two things: with data ready each is a warning and the picture goes
    // on, otherwise the first becomes the returned error.
    if (model.m_dataReady)
      PrintWarning(request.file + ": " + message.text);
    else
      return what + message.caption + ": " + message.text;
  }
  // Catches a set-up that failed without any message.
  if (!model.m_dataReady) return what + "the results cannot be plotted";
  return WritePicture(request, model, width, height);
}
