#include "cli/ModelResultsFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <new>
#include <limits>
#include <sstream>

#include "cli/FieldPictureOutput.h"
#include "cli/ResultsOutput.h"
#include "processing/SpectralDensity.h"
#include "model/Spectrogram.h"
#include "processing/Wavelength.h"
#include "results/ResultsFile.h"


namespace {

ResultsParameter Real(const char* name, double value, const char* unit) {
  ResultsParameter p;
  p.name = name;
  p.kind = ResultsParameter::Kind::real;
  p.real = value;
  p.unit = unit;
  return p;
}

ResultsParameter Text(const char* name, const std::string& value) {
  ResultsParameter p;
  p.name = name;
  p.kind = ResultsParameter::Kind::text;
  p.text = value;
  return p;
}

// What the run file's [output] asked for beyond the fields: the spectra per
// unit wavelength, and the spectrograms at the saved distances nearest those
// named, with their gate (kept in /parameters too, so that --from draws the
// run's spectrograms with the run's gate).
std::optional<std::string> AddAskedDatasets(const RunDescription& run, const RunFields& traces,
                                            const std::vector<double>& wavelength, ResultsView& view) {
  const std::size_t n = wavelength.size(), m = traces.spectra.size();
  view.parameters.push_back(Text("spectral_density", run.output.perWavelength ? "wavelength" : "frequency"));
  view.parameters.push_back(Text("spectrogram_gate",
                                 run.output.spectrogramGate.kind == SpectrogramGateKind::input ? "input" : "gaussian"));
  if (run.output.spectrogramGate.kind == SpectrogramGateKind::gaussian)
    view.parameters.push_back(Real("spectrogram_gate_fwhm", run.output.spectrogramGate.fwhm, "ps"));
  if (run.output.perWavelength) {
    ResultsDataset set;
    set.group = "spectral_density";
    set.name = "per_wavelength";
    set.rows = m;
    set.columns = n;
    set.values.resize(m * n);
    for (std::size_t r = 0; r < m; ++r)
      for (std::size_t k = 0; k < n; ++k) {
        const Complex a = traces.spectra[r][k];
        set.values[r * n + k] = (a.re * a.re + a.im * a.im) * PerWavelengthFactor(wavelength[k]);
      }
    set.texts = {{"unit", kPerWavelengthUnit},
                 {"jacobian", kPerWavelengthJacobian},
                 {"dimensions", "trace (/axes/distance) x sample (/axes/wavelength of /axes/frequency)"},
                 {"content", "the spectral density per unit wavelength of each trace; NaN where a sample has no "
                             "wavelength"}};
    view.datasets.push_back(std::move(set));
  }
  for (std::size_t i = 0; i < run.output.spectrogramAt.size(); ++i) {
    const double z = run.output.spectrogramAt[i];
    const std::size_t trace = static_cast<std::size_t>(NearestTrace(traces.distances, z));
    Spectrogram s;
    if (const auto error = MakeSpectrogram(traces.fields[trace], traces.fields.front(), run.output.spectrogramGate,
                                           traces.samples, traces.dT, traces.time, traces.omega, s))
      return "no spectrogram at " + std::to_string(z) + " m: " + *error;
    if (i == 0) {
      std::vector<double> lambda;
      for (const double w : s.omega) lambda.push_back(WavelengthNm(traces.carrier, w));
      const auto axis = [&](const char* name, std::vector<double> values, const char* unit) {
        ResultsDataset set;
        set.group = "spectrogram";
        set.name = name;
        set.columns = values.size();
        set.values = std::move(values);
        set.texts = {{"unit", unit}};
        view.datasets.push_back(std::move(set));
      };
      axis("delay", s.delay, "ps");
      axis("frequency", s.omega, "rad/ps from the carrier");
      axis("wavelength", std::move(lambda), "nm");
    }
    ResultsDataset set;
    set.group = "spectrogram";
    set.name = "at_" + std::to_string(i);
    set.rows = s.delay.size();
    set.columns = s.Columns();
    set.values = std::move(s.values);
    set.texts = {{"unit", "W ps^2"},
                 {"content", "|integral A(T) g(T - tau) exp(i w T) dT|^2 with the gate g at unit peak modulus"},
                 {"dimensions", "delay (/spectrogram/delay) x frequency (/spectrogram/frequency)"},
                 {"gate", GateName(run.output.spectrogramGate)}};
    set.reals = {{"distance", traces.distances[trace]},
                 {"asked_distance", z},
                 {"gate_fwhm", s.gateFwhm},
                 {"delay_step", s.delay.size() > 1 ? s.delay[1] - s.delay[0] : 0.0}};
    view.datasets.push_back(std::move(set));
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> WriteModelResultsFile(const std::string& path, const RunDescription& run,
                                                 const RunFields& traces, const std::string& runText,
                                                 const std::string& version, const ModelRunRecord& record) {
  std::optional<ResultsView> view = RunFileResultsView(run, traces, runText, version, record);
  if (!view) return "cannot write \"" + path + "\": there are no results to write";
  if (const auto error = AddAskedDatasets(run, traces, view->wavelength, *view))
    return "cannot write \"" + path + "\": " + *error;
  return WriteResultsTo(path, *view, IsMatlabFileName(path) ? ResultsFormat::matlab : ResultsFormat::hdf5);
}
