#include "run/RunFileResults.h"

#include <algorithm>
#include <limits>

#include "model/EngineCase.h"
#include "processing/Energy.h"
#include "processing/Wavelength.h"

namespace {

ResultsParameter Real(const char* name, double value, const char* unit) {
  ResultsParameter p;
  p.name = name;
  p.kind = ResultsParameter::Kind::real;
  p.real = value;
  p.unit = unit;
  return p;
}

ResultsParameter Integer(const char* name, long long value) {
  ResultsParameter p;
  p.name = name;
  p.kind = ResultsParameter::Kind::integer;
  p.integer = value;
  return p;
}

const char* IntegratorName(Integrator integrator) {
  switch (integrator) {
    case Integrator::adaptive: return "adaptive ERK4(3)-IP";
    case Integrator::rk4ip: return "rk4ip";
    case Integrator::splitStep: return "split-step";
  }
  return "";
}

}  // namespace

std::optional<ResultsView> RunFileResultsView(const RunDescription& run, const RunFields& traces,
                                              const std::string& runText, const std::string& version) {
  const std::size_t n = static_cast<std::size_t>(std::max(traces.samples, 0));
  const std::size_t m = static_cast<std::size_t>(traces.TraceCount());
  if (n == 0 || m == 0 || traces.fields.size() != m || traces.spectra.size() != m || traces.time == nullptr ||
      traces.omega == nullptr)
    return std::nullopt;
  std::vector<double> energy;
  for (const Complex* row : traces.fields) energy.push_back(FieldEnergy(row, n, traces.dT));

  ResultsView view;
  view.sampleCount = traces.samples;
  view.traceCount = static_cast<int>(m);
  view.timeAxis = traces.time;
  view.frequencyAxis = traces.omega;
  view.distances = traces.distances.data();
  // Row by row, straight from the run's own arrays.
  view.fieldTimeRows = traces.fields.data();
  view.fieldSpectrumRows = traces.spectra.data();
  view.method = IntegratorName(run.method.integrator);
  view.steps = static_cast<int>(std::min<long>(traces.steps, std::numeric_limits<int>::max()));
  view.version = version;
  view.parameterFileText = runText;
  view.energy = std::move(energy);
  view.timeUnit = "ps";
  view.frequencyUnit = "rad/ps from the carrier";
  view.energyUnit = "pJ (W ps)";
  view.spectrumUnit = "sqrt(W) ps: dT * FFT(A), the transform of A(T) over T";
  view.spectralDensityUnit =
      "W ps^2 per unit angular frequency: |spectrum|^2, whose integral over w divided by 2 pi is the energy";
  view.carrierWavelength = run.pulse.wavelength;
  for (std::size_t k = 0; k < n; ++k) view.wavelength.push_back(WavelengthNm(traces.carrier, traces.omega[k]));
  view.parameters = {Real("carrier_wavelength", run.pulse.wavelength, "nm"),
                     Real("carrier_frequency", traces.carrier, "rad/ps"),
                     Integer("samples", run.samples),
                     Real("window", run.window, "ps"),
                     Real("length", run.fibre.length, "m"),
                     Integer("traces", static_cast<long long>(m)),
                     Integer("rejected_steps", traces.rejected)};
  // The program's own engine draws its plot windows' time in units of T0: --from needs it to draw them again.
  if (const auto engine = AsEngineCase(run)) view.parameters.push_back(Real("engine_t0", engine->width, "ps"));
  return view;
}
