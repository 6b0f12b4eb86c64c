/*
 * Builds the content of a results file from a run's traces, its record and its description. The
 * figures of each trace come first, then the view with its parameters and diagnostics, then the
 * datasets the run file asks for, which read the wavelengths the view already holds. Traces in
 * memory and streamed traces meet in the same two functions: the in-memory overloads work out the
 * figures or pick the spectrogram traces and pass them on. Field rows are borrowed throughout, so
 * the run's arrays must outlive the view.
 */
#include "run/RunFileResults.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <new>
#include <limits>
#include <sstream>

#include "model/EngineCase.h"
#include "model/RunFile.h"
#include "processing/Energy.h"
#include "model/Spectrogram.h"
#include "processing/SpectralDensity.h"
#include "processing/Wavelength.h"
#include "run/NearestTrace.h"
#include "run/TraceBudget.h"

namespace {

// The kind says which of the value members counts; this helper and the two after it set the kind
// and its member together.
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

ResultsParameter Integer(const char* name, long long value) {
  ResultsParameter p;
  p.name = name;
  p.kind = ResultsParameter::Kind::integer;
  p.integer = value;
  return p;
}

// By its unit text, energies of 10, 9.8 and 9.9 give -0.01: the traces between the first and the
// last do not count.
ResultsParameter Drift(const char* name, const std::vector<double>& values) {
  ResultsParameter p = Real(name, TraceBudget::Drift(values), "(last - first) / first trace");
  return p;
}

}  // namespace

// Stops at the first table that fails, with the tables before it already added to inputs.
std::optional<std::string> ReadRunInputs(const RunDescription& run, std::vector<ResultsInputText>& inputs) {
  for (const NamedTable& table : TablesOfRun(run)) {
    const std::string& name = table.dataset;
    const std::string& path = table.path;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that did not open has failed without reaching its end, which is caught here. An empty
    // file passes: copying nothing marks text as failed, not in, and an empty text is kept.
    if (!in && !in.eof()) return path + ": cannot be read again for the results file";
    inputs.push_back({name, path, text.str()});
  }
  return std::nullopt;
}

const char* IntegratorName(Integrator integrator) {
  switch (integrator) {
    case Integrator::adaptive: return "adaptive ERK4(3)-IP";
    case Integrator::adaptive5: return "adaptive Dormand-Prince 5(4)-IP";
    case Integrator::rk4ip: return "rk4ip";
    case Integrator::splitStep: return "split-step";
  }
  return "";
}

// Adds one entry to each list, so the three stay equally long, as RunFileResultsView requires. The
// energy is taken from the field in time, the photon number from the spectrum.
void TraceFigures::Take(const RunTraces& grid, double z, const Complex* field, const Complex* spectrum) {
  distances.push_back(z);
  energy.push_back(FieldEnergy(field, static_cast<std::size_t>(grid.samples), grid.dT));
  photons.push_back(PhotonNumber(spectrum, grid.omega.data(), grid.samples, grid.carrier));
}

std::optional<ResultsView> RunFileResultsView(const RunDescription& run, const RunTraces& traces,
                                              const std::string& runText, const std::string& version,
                                              const ModelRunRecord& record) {
  const std::size_t m = static_cast<std::size_t>(traces.TraceCount());
  // The loop below reads a field and a spectrum for every distance, so a missing row must end the
  // call before it.
  if (traces.fields.size() != m || traces.spectra.size() != m) return std::nullopt;
  TraceFigures figures;
  for (std::size_t r = 0; r < m; ++r) figures.Take(traces, traces.distances[r], traces.fields[r], traces.spectra[r]);
  // Row by row, straight from the run's own arrays.
  return RunFileResultsView(run, traces, std::move(figures), runText, version, record);
}

std::optional<ResultsView> RunFileResultsView(const RunDescription& run, const RunTraces& traces,
                                              TraceFigures figures, const std::string& runText,
                                              const std::string& version, const ModelRunRecord& record) {
  const std::size_t n = static_cast<std::size_t>(std::max(traces.samples, 0));
  const std::size_t m = figures.distances.size();
  // The file's rows and columns are counted by m and n, so every list must agree with them before
  // anything is built. The fields are not checked, since streamed traces have none here.
  if (n == 0 || m == 0 || figures.energy.size() != m || figures.photons.size() != m ||
      traces.distances.size() != m || traces.time.size() != n || traces.omega.size() != n)
    return std::nullopt;
  std::vector<double> energy = std::move(figures.energy), photons = std::move(figures.photons);

  ResultsView view;
  // The grid, the distances and, held in memory, the rows of the fields.
  view.traces = traces;
  // Set after the copy of traces, which would otherwise bring its own units along.
  view.traces.units = TraceUnits::Physical();
  view.method = IntegratorName(run.method.integrator);
  // The view counts steps in an int. Where long is wider, 3000000000 steps are written as
  // 2147483647 instead of wrapping to a negative number.
  view.steps = static_cast<int>(std::min<long>(traces.steps, std::numeric_limits<int>::max()));
  view.version = version;
  view.parameterFileText = runText;
  // Both drifts are worked out before the lists are moved into the view, photons just below and
  // energy further down; after a move they would have nothing to read.
  view.diagnosticValues = {Drift("energy_drift", energy), Drift("photon_number_drift", photons)};
  view.diagnosticSeries.push_back({"photon_number", "photons: sum |S|^2 dw / (2 pi hbar (w0 + w)) over w0 + w > 0",
                                   std::move(photons)});
  view.diagnosticSeries.push_back(
      {"zero_dispersion_wavelength", "nm: where beta2(w) = 0 inside the window", record.dispersion.zeroDispersion});
  // An ensemble's coherence over the frequency samples, beside the traces of its first shot.
  if (record.shots > 1 && record.coherence.g12.size() == n && record.coherence.meanSpectrum.size() == n) {
    // Reached only with more than one shot and both lists n long, as each value belongs to one
    // frequency sample. Otherwise the two series and the number of shots are all left out.
    view.diagnosticSeries.push_back({"coherence_g12", "|g12| of the shots' output spectra, per frequency sample",
                                     record.coherence.g12});
    view.diagnosticSeries.push_back({"mean_spectral_intensity",
                                     "W ps^2: the shots' mean |spectrum|^2 at the output, per frequency sample",
                                     record.coherence.meanSpectrum});
    view.diagnosticValues.push_back(Integer("ensemble_shots", record.shots));
  }
  view.energy = std::move(energy);
  view.errorEstimate = record.errorEstimate;
  view.diagnosticValues.insert(view.diagnosticValues.end(), record.estimateValues.begin(),
                               record.estimateValues.end());
  // A run whose edges were not checked gets no fractions at all, rather than zeros that would read
  // as a good result. The warnings text goes with them, and is empty when there were none.
  if (const FibreModel::EdgeChecks& checks = record.edgeChecks; checks.made) {
    const char* fraction = "of a trace's energy, at the worst trace";
    view.diagnosticValues.push_back(Real("time_edge_energy_fraction", checks.timeEdge, fraction));
    view.diagnosticValues.push_back(Real("frequency_edge_energy_fraction", checks.frequencyEdge, fraction));
    view.diagnosticValues.push_back(
        Real("zero_frequency_energy_fraction", checks.atOrBelowZeroFrequency, fraction));
    view.diagnosticValues.push_back(Real("beyond_tables_energy_fraction", checks.beyondTables, fraction));
    std::string warnings;
    // The line break goes between warnings only: "a" and "b" become two lines with none after the
    // last.
    for (const std::string& warning : record.warnings) warnings += (warnings.empty() ? "" : "\n") + warning;
    view.diagnosticValues.push_back(Text("warnings", warnings));
  }
  view.inputs = record.inputs;
  view.energyUnit = "pJ (W ps)";
  view.spectrumUnit = "sqrt(W) ps: dT * FFT(A), the transform of A(T) over T";
  view.spectralDensityUnit =
      "W ps^2 per unit angular frequency: |spectrum|^2, whose integral over w divided by 2 pi is the energy";
  view.carrierWavelength = run.pulse.wavelength;
  // One entry per frequency sample, in the order of omega. AddAskedDatasets takes its column count
  // from this list, so the view has to be made before it is called.
  for (std::size_t k = 0; k < n; ++k) view.wavelength.push_back(WavelengthNm(traces.carrier, traces.omega[k]));
  // The number of traces is m, those really recorded, while samples, window and length are the
  // values the run file asked for.
  view.parameters = {Real("carrier_wavelength", run.pulse.wavelength, "nm"),
                     Real("carrier_frequency", traces.carrier, "rad/ps"),
                     Integer("samples", run.samples),
                     Real("window", run.window, "ps"),
                     Real("length", run.fibre.length, "m"),
                     Integer("traces", static_cast<long long>(m)),
                     Integer("rejected_steps", traces.rejected),
                     Real("beta2_at_carrier", record.dispersion.beta2, "ps^2/m"),
                     Real("beta3_at_carrier", record.dispersion.beta3, "ps^3/m"),
                     Real("beta4_at_carrier", record.dispersion.beta4, "ps^4/m"),
                     Real("gamma_at_carrier", record.dispersion.gamma, "1/(W m)")};
  // The program's own engine draws its plot windows' time in units of T0: --from needs it to draw them again.
  if (const auto engine = AsEngineCase(run)) view.parameters.push_back(Real("engine_t0", engine->width, "ps"));
  return view;
}

// The row function holds wavelength by reference: the caller's vector must neither go away nor
// change its length while a table is in use.
std::vector<TraceTable> AskedTraceTables(const RunDescription& run, const std::vector<double>& wavelength) {
  std::vector<TraceTable> tables;
  if (run.output.perWavelength)
    tables.push_back(
        {"spectral_density",
         "per_wavelength",
         {{"unit", kPerWavelengthUnit},
          {"jacobian", kPerWavelengthJacobian},
          {"dimensions", "trace (/axes/distance) x sample (/axes/wavelength of /axes/frequency)"},
          {"content", "the spectral density per unit wavelength of each trace; NaN where a sample has no wavelength"}},
         [&wavelength](const Complex*, const Complex* spectrum, double* row) {
           // A sample of 3 + 4i has |S|^2 = 25, which is then scaled by the factor of its own
           // wavelength. The row must have room for one value per wavelength.
           for (std::size_t k = 0; k < wavelength.size(); ++k) {
             const Complex a = spectrum[k];
             row[k] = (a.re * a.re + a.im * a.im) * PerWavelengthFactor(wavelength[k]);
           }
         }});
  return tables;
}

// With no fields in memory the list of spectrograms stays empty, and the overload below reports
// the first one asked for as an error.
std::optional<std::string> AddAskedDatasets(const RunDescription& run, const RunTraces& traces, ResultsView& view) {
  std::vector<SpectrogramTrace> spectrograms;
  if (!traces.fields.empty())
    for (const double z : run.output.spectrogramAt) {
      // The index found among the distances is used on the fields too, so there must be a field
      // for every distance.
      const std::size_t trace = static_cast<std::size_t>(NearestTrace(traces.distances, z));
      // One entry per distance asked, even when two fall on the same trace, because the overload
      // below pairs the two lists by index. The first field is the run's input, for the gate.
      spectrograms.push_back({traces.fields[trace], traces.fields.front(), traces.distances[trace]});
    }
  return AddAskedDatasets(run, traces, {}, spectrograms, view);
}

// Adds to view as it goes, so after an error view holds the parameters and datasets made up to
// then. A caller that needs all or nothing passes a view it can drop, as RunFileResultsContent
// does.
std::optional<std::string> AddAskedDatasets(const RunDescription& run, const RunTraces& traces,
                                            const std::vector<const StreamedTable*>& traceTables,
                                            const std::vector<SpectrogramTrace>& spectrograms, ResultsView& view) {
  const std::vector<double>& wavelength = view.wavelength;
  const std::size_t n = wavelength.size(), m = traces.distances.size();
  if (!run.chain.empty()) {
    // The fibres of a chain: "start_m name" per section, one a line.
    std::string sections;
    // Each section starts where the lengths before it end: fibres a of 2 m and b of 3 m give "0 a"
    // and "2 b".
    double start = 0;
    for (std::size_t i = 0; i < run.chain.size(); ++i) {
      char at[40];
      // 17 significant digits bring back exactly the same double when read; the longest such text,
      // 24 characters, fits in the buffer.
      std::snprintf(at, sizeof at, "%.17g", start);
      sections += std::string(at) + " " + run.chainNames[i] + "\n";
      start += run.chain[i].length;
    }
    view.parameters.push_back(Text("fibre_sections", sections));
  }
  view.parameters.push_back(Text("spectral_density", run.output.perWavelength ? "wavelength" : "frequency"));
  view.parameters.push_back(Text("spectrogram_gate",
                                 run.output.spectrogramGate.kind == SpectrogramGateKind::input ? "input" : "gaussian"));
  if (run.output.spectrogramGate.kind == SpectrogramGateKind::gaussian)
    view.parameters.push_back(Real("spectrogram_gate_fwhm", run.output.spectrogramGate.fwhm, "ps"));
  // Streamed tables are matched to these by position alone, so the run must have stored them in
  // the order this call returns.
  const std::vector<TraceTable> tables = AskedTraceTables(run, wavelength);
  for (std::size_t t = 0; t < tables.size(); ++t) {
    ResultsDataset set;
    set.group = tables[t].group;
    set.name = tables[t].name;
    set.rows = m;
    set.columns = n;
    set.texts = tables[t].texts;
    if (t < traceTables.size()) {
      set.streamed = traceTables[t];
    } else {
      // Without a streamed table the rows are made from memory, which needs the field and spectrum
      // of every trace; streamed traces without their table end here.
      if (traces.fields.size() != m || traces.spectra.size() != m)
        return "no traces to make /" + set.group + "/" + set.name + " of";
      // The rows lie one after another: with n = 4, the row of trace 2 starts at value 8.
      set.values.resize(m * n);
      for (std::size_t r = 0; r < m; ++r) tables[t].row(traces.fields[r], traces.spectra[r], set.values.data() + r * n);
    }
    view.datasets.push_back(std::move(set));
  }
  for (std::size_t i = 0; i < run.output.spectrogramAt.size(); ++i) {
    const double z = run.output.spectrogramAt[i];
    // Fewer traces than distances asked means that one was not kept, and the whole call fails
    // rather than leaving a spectrogram out.
    if (i >= spectrograms.size()) return "no spectrogram at " + std::to_string(z) + " m: no trace is kept for it";
    const SpectrogramTrace& trace = spectrograms[i];
    Spectrogram s;
    if (const auto error = MakeSpectrogram(trace.field, trace.input, run.output.spectrogramGate, traces.samples,
                                           traces.dT, traces.time.data(), traces.omega.data(), s))
      return "no spectrogram at " + std::to_string(z) + " m: " + *error;
    // The axes are written once, from the first spectrogram. The others share them, being made
    // with the same gate, samples, dT and axes.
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
      // The delays and frequencies are copied, not moved, because the dataset below still takes
      // its row count and delay step from s.
      axis("delay", s.delay, "ps");
      axis("frequency", s.omega, "rad/ps from the carrier");
      axis("wavelength", std::move(lambda), "nm");
    }
    ResultsDataset set;
    set.group = "spectrogram";
    // Named by the position in the asked list, so two distances that fall on the same trace still
    // give two names, at_0 and at_1.
    set.name = "at_" + std::to_string(i);
    set.rows = s.delay.size();
    set.columns = s.Columns();
    // Moved only after the row and column counts have been read, so that those come from an intact
    // s.
    set.values = std::move(s.values);
    set.texts = {{"unit", "W ps^2"},
                 {"content", "|integral A(T) g(T - tau) exp(i w T) dT|^2 with the gate g at unit peak modulus"},
                 {"dimensions", "delay (/spectrogram/delay) x frequency (/spectrogram/frequency)"},
                 {"gate", GateName(run.output.spectrogramGate)}};
    // Keeps the distance of the trace used beside the one asked: with traces at 0, 0.5 and 1 m,
    // asking for 0.6 records 0.5 and 0.6. A single delay has no step and records 0.
    set.reals = {{"distance", trace.distance},
                 {"asked_distance", z},
                 {"gate_fwhm", s.gateFwhm},
                 {"delay_step", s.delay.size() > 1 ? s.delay[1] - s.delay[0] : 0.0}};
    view.datasets.push_back(std::move(set));
  }
  return std::nullopt;
}


// Builds in a local view and moves it out only when every dataset is made, so the caller's view is
// unchanged after an error.
std::optional<std::string> RunFileResultsContent(const RunDescription& run, const RunTraces& traces,
                                                 const std::string& runText, const std::string& version,
                                                 const ModelRunRecord& record, ResultsView& view) {
  std::optional<ResultsView> made = RunFileResultsView(run, traces, runText, version, record);
  if (!made) return std::string("there are no results to write");
  if (const auto error = AddAskedDatasets(run, traces, *made)) return error;
  view = std::move(*made);
  return std::nullopt;
}
