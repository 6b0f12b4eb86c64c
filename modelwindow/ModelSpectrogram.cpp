/*
 * Serves the spectrogram map from two cached stages kept in the document: the spectrogram, keyed
 * by trace and gate, and its picture, keyed by decibel range, wavelength zoom and density.
 * SpectrogramMap checks that there are fields, resolves the shown trace, fetches the spectrogram
 * and redraws the picture only when a view key differs. Calls with an unchanged state therefore
 * share one result.
 */
#include "modelwindow/ModelSpectrogram.h"

#include "model/ModelRun.h"
#include "modelwindow/ModelView.h"
#include "render/SpectrogramPicture.h"

bool HasSpectrogram(const ModelDocument& document) {
  return document.fields != nullptr && !document.fields->fields.empty();
}

namespace {

bool SameGate(const SpectrogramGate& a, const SpectrogramGate& b) { return a.kind == b.kind && a.fwhm == b.fwhm; }

// The spectrogram of trace, made once for it.
ModelDocument::SpectrogramMade& SpectrogramOf(const ModelDocument& document, int trace) {
  ModelDocument::SpectrogramMade& made = document.spectrogramMade;
  // A failure is cached too: its error stays with the trace and gate, so repeating the request
  // does not compute it again.
  if (made.trace == trace && SameGate(made.gate, document.gate)) return made;
  // Clears the picture and its keys as well, since they belong to the former trace or gate.
  made = {};
  made.trace = trace;
  made.gate = document.gate;
  const ModelResults& run = *document.fields;
  auto spectrogram = std::make_shared<Spectrogram>();
  // Needs a non-empty list of fields, which SpectrogramMap checks first: fields.front() is read
  // whichever trace is shown.
  if (const auto error = MakeSpectrogram(run.fields[static_cast<std::size_t>(trace)].data(), run.fields.front().data(),
                                         document.gate, static_cast<int>(run.model.time.size()), run.model.dT,
                                         run.model.time.data(), run.model.omega.data(), *spectrogram))
    made.error = *error;
  else
    made.spectrogram = std::move(spectrogram);
  return made;
}

}  // namespace

const FieldPicture& SpectrogramMap(const ModelDocument& document, const ModelViewState& state, std::string& error) {
  // Static because the function returns a reference, which must outlive the call.
  static const FieldPicture none;
  error.clear();
  if (!HasSpectrogram(document)) {
    error = "the file keeps no complex fields to make a spectrogram of";
    return none;
  }
  const int trace = ShownTrace(document, state);
  ModelDocument::SpectrogramMade& made = SpectrogramOf(document, trace);
  if (!made.spectrogram) {
    error = made.error;
    return none;
  }
  // Colour map and ticks are not keys, as the painter applies them when it draws the picture.
  if (made.mapped && made.range == state.decibelRange && made.from == state.spectrumFrom &&
      made.to == state.spectrumTo && made.perWavelength == state.perWavelength)
    return made.map;
  const Spectrogram& s = *made.spectrogram;
  const ModelResults& run = *document.fields;
  FieldViewRanges view;
  view.decibelRange = state.decibelRange;
  view.lambdaFrom = state.spectrumFrom;
  view.lambdaTo = state.spectrumTo;
  view.perWavelength = state.perWavelength;
  made.map = SpectrogramFieldPicture(
      {s.delay, s.omega, s.values, run.model.carrier, run.distances[static_cast<std::size_t>(trace)]}, view);
  made.mapped = true;
  made.range = state.decibelRange;
  made.from = state.spectrumFrom;
  made.to = state.spectrumTo;
  made.perWavelength = state.perWavelength;
  return made.map;
}
