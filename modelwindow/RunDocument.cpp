/*
 * Fills a ModelDocument with what the model window draws from a run: intensity maps over
 * wavelength and delay, their peaks, and the energy and photon number of each trace.
 * BeginLiveDocument sets the axes, then AddLiveTrace appends traces one at a time;
 * FinishedRunDocument starts over from the complete traces and goes through the same Append, so
 * both ways give rows computed alike. The axes come first, since their length decides how many
 * samples Append reads. Setting them also drops the coherence picture, so CoherenceDocument has to
 * be called after either of the two.
 */
#include "modelwindow/RunDocument.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>

#include "model/ModelRun.h"
#include "model/RunFile.h"
#include "render/PaintCoherence.h"
#include "processing/Energy.h"
#include "processing/Intensity.h"
#include "processing/Wavelength.h"
#include "run/TraceBudget.h"

namespace {

// The highest value over the samples that have an abscissa, as the painters take it.
double PeakOf(const std::vector<double>& row, const std::vector<double>& abscissa) {
  // An empty row gives 0, and a NaN in row is passed over, since std::max keeps its first argument
  // when the comparison is false.
  double peak = 0.0;
  for (std::size_t k = 0; k < row.size() && k < abscissa.size(); ++k)
    if (std::isfinite(abscissa[k])) peak = std::max(peak, row[k]);
  return peak;
}

// Starts the document anew: both pictures are replaced, so their traces, distances and row spans
// go with them. time and omega must each hold samples values; a negative count is taken as 0.
void SetAxes(ModelDocument& document, const double* time, const double* omega, double carrier, int samples) {
  const std::size_t n = static_cast<std::size_t>(std::max(samples, 0));
  document.kind = ModelFileKind::runFile;
  document.spectrum = FieldPicture{};
  document.pulse = FieldPicture{};
  document.spectrum.abscissa.resize(n);
  for (std::size_t k = 0; k < n; ++k) document.spectrum.abscissa[k] = WavelengthNm(carrier, omega[k]);
  document.pulse.abscissa.assign(time, time + n);
  document.spectrum.abscissaTitle = "Wavelength (nm)";
  document.pulse.abscissaTitle = "Delay (ps)";
  document.spectrum.valueTitle = "Spectral density (dB)";
  document.pulse.valueTitle = "Intensity (dB)";
  document.energy.clear();
  document.photonNumber.clear();
  document.energyUnit = "pJ";
  document.coherence.reset();
  document.fields.reset();
  document.spectrumPeak = document.pulsePeak = 0.0;
}

// The traces changed: what was found in them before is found again.
void Changed(ModelDocument& document) {
  document.litViews[0] = document.litViews[1] = ModelDocument::LitView{};
  document.spectrumPerWavelength.reset();
  document.spectrogramMade = ModelDocument::SpectrogramMade{};
}

// The complex fields of every trace on the run's grid, as a results file
// read back holds them (the spectra are not kept: a spectrogram needs none).
std::shared_ptr<const ModelResults> FieldsOf(const RunTraces& traces) {
  // A single sample spans no grid, so no fields are kept for it.
  if (traces.TraceCount() == 0 || traces.samples < 2) return nullptr;
  const std::size_t n = static_cast<std::size_t>(traces.samples);
  auto kept = std::make_shared<ModelResults>();
  FibreModel& grid = kept->model;
  grid.count = traces.samples;
  grid.dT = traces.dT;
  grid.carrier = traces.carrier;
  grid.time.assign(traces.time.begin(), traces.time.begin() + static_cast<std::ptrdiff_t>(n));
  grid.omega.assign(traces.omega.begin(), traces.omega.begin() + static_cast<std::ptrdiff_t>(n));
  grid.wavelength.resize(n);
  for (std::size_t k = 0; k < n; ++k) grid.wavelength[k] = WavelengthNm(traces.carrier, traces.omega[k]);
  kept->distances = traces.distances;
  kept->fields.reserve(traces.fields.size());
  // Copies n values from each borrowed pointer, so the result stays valid after the run's own
  // buffers are gone.
  for (const Complex* field : traces.fields) kept->fields.emplace_back(field, field + n);
  return kept;
}

void Append(ModelDocument& document, double z, const Complex* field, const Complex* spectrum, const double* omega,
            double carrier, double dT) {
  // The count comes from the axis SetAxes made, so field, spectrum and omega must each hold at
  // least that many values.
  const std::size_t n = document.pulse.abscissa.size();
  document.pulse.traces.push_back(Intensities(field, n));
  document.spectrum.traces.push_back(Intensities(spectrum, n));
  document.pulse.distances.push_back(z);
  document.spectrum.distances.push_back(z);
  // The peaks are running maxima over the traces so far, so no earlier row is searched again.
  document.pulsePeak = std::max(document.pulsePeak, PeakOf(document.pulse.traces.back(), document.pulse.abscissa));
  document.spectrumPeak =
      std::max(document.spectrumPeak, PeakOf(document.spectrum.traces.back(), document.spectrum.abscissa));
  document.energy.push_back(FieldEnergy(field, n, dT));
  document.photonNumber.push_back(PhotonNumber(spectrum, omega, static_cast<int>(n), carrier));
}

void SpanRows(ModelDocument& document, double length) {
  document.spectrum.rowsFrom = document.pulse.rowsFrom = 0.0;
  document.spectrum.rowsTo = document.pulse.rowsTo = length;
}

}  // namespace

void BeginLiveDocument(ModelDocument& document, const FibreModel& grid, double length) {
  SetAxes(document, grid.time.data(), grid.omega.data(), grid.carrier, grid.count);
  // After SetAxes, which would otherwise wipe the span again.
  SpanRows(document, length);
  Changed(document);
}

void AddLiveTrace(ModelDocument& document, const FibreModel& grid, const LiveTrace& trace) {
  const std::size_t n = document.pulse.abscissa.size();
  // A trace or grid shorter than the axis is dropped whole, as Append would read past its end.
  if (trace.field.size() < n || trace.spectrum.size() < n || grid.omega.size() < n) return;
  Append(document, trace.z, trace.field.data(), trace.spectrum.data(), grid.omega.data(), grid.carrier, grid.dT);
  Changed(document);
}

void FinishedRunDocument(ModelDocument& document, const RunTraces& traces, double length, bool stopped,
                         const SpectrogramGate& gate, std::shared_ptr<const ModelResults> fields) {
  SetAxes(document, traces.time.data(), traces.omega.data(), traces.carrier, traces.samples);
  for (int r = 0; r < traces.TraceCount(); ++r)
    Append(document, traces.distances[static_cast<std::size_t>(r)], traces.fields[static_cast<std::size_t>(r)],
           traces.spectra[static_cast<std::size_t>(r)], traces.omega.data(), traces.carrier, traces.dT);
  // For a run that went to its end the rows keep the span of a fresh FieldPicture.
  if (stopped) SpanRows(document, length);
  try {
    // The given fields are shared only when they hold as many traces as the run; otherwise the
    // borrowed arrays are copied, which can take much memory.
    document.fields = fields && fields->fields.size() == traces.fields.size() ? std::move(fields) : FieldsOf(traces);
  } catch (const std::bad_alloc&) {
    document.fields.reset();  // no spectrograms then; the maps are kept
  }
  document.gate = gate;
  Changed(document);
}

void CoherenceDocument(ModelDocument& document, const FibreModel& grid, const Coherence& coherence) {
  // Cleared before the size check, so arrays that do not fit the grid leave no picture of an
  // earlier run behind.
  document.coherence.reset();
  const std::size_t n = grid.omega.size();
  if (coherence.g12.size() != n || coherence.meanSpectrum.size() != n) return;
  document.coherence = CoherencePictureOf(grid.omega.data(), n, grid.carrier, coherence.g12, coherence.meanSpectrum);
}
