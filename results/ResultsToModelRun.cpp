/*
 * Turns a results file read back into the form that the general model's pictures take. The field
 * blocks are cut into one vector per trace, while the two Saved functions look up by name how the
 * run was drawn. Those work before or after the fields are taken, since the parameters stay in
 * place.
 */
#include "results/ResultsToModelRun.h"

#include <algorithm>
#include <new>

#include "engine/RunTraces.h"
#include "model/ModelRun.h"

std::optional<std::string> TakeModelResults(ResultsData& data, ModelResults& results) {
  const RunTraces& traces = data.traces;
  if (data.layout != ResultsLayout::runFile || !traces.HasFields())
    return std::string("it is a parameter file's results file, in the unit of T0 and without wavelengths");
  const std::size_t n = static_cast<std::size_t>(traces.samples), m = static_cast<std::size_t>(traces.TraceCount());
  ModelResults taken;
  try {
    FibreModel& model = taken.model;
    model.count = traces.samples;
    // The step comes from the first two samples, so the grid must be even and hold at least two.
    model.dT = traces.time[1] - traces.time[0];
    model.carrier = traces.carrier;
    model.time = traces.time;
    model.omega = traces.omega;
    model.wavelength = data.wavelength;
    taken.distances = traces.distances;
    taken.fields.reserve(m);
    taken.spectra.reserve(m);
    for (std::size_t r = 0; r < m; ++r) {
      const auto row = static_cast<std::ptrdiff_t>(r * n), end = static_cast<std::ptrdiff_t>((r + 1) * n);
      taken.fields.emplace_back(traces.fieldBlock.begin() + row, traces.fieldBlock.begin() + end);
      taken.spectra.emplace_back(traces.spectrumBlock.begin() + row, traces.spectrumBlock.begin() + end);
    }
  } catch (const std::bad_alloc&) {
    return "no memory for " + std::to_string(m) + " traces of " + std::to_string(n);
  }
  // Reached only once every copy has succeeded. The row pointers go before the blocks they point
  // into are freed.
  data.traces.fields.clear();
  data.traces.spectra.clear();
  std::vector<Complex>().swap(data.traces.fieldBlock);
  std::vector<Complex>().swap(data.traces.spectrumBlock);
  results = std::move(taken);
  return std::nullopt;
}

SpectrogramGate SavedSpectrogramGate(const ResultsData& data) {
  const ResultsParameter* kind = data.Parameter("spectrogram_gate");
  const ResultsParameter* fwhm = data.Parameter("spectrogram_gate_fwhm");
  // The kind is tested before real is used, since an integer parameter keeps its value in another
  // member.
  if (kind != nullptr && kind->text == "gaussian" && fwhm != nullptr && fwhm->kind == ResultsParameter::Kind::real &&
      fwhm->real > 0)
    return {SpectrogramGateKind::gaussian, fwhm->real};
  return {};
}

bool SavedPerWavelength(const ResultsData& data) {
  const ResultsParameter* density = data.Parameter("spectral_density");
  return density != nullptr && density->text == "wavelength";
}
