#include "cli/ModelResultsFile.h"

#include <cmath>
#include <limits>

#include "cli/ResultsOutput.h"
#include "model/EngineCase.h"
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

double SampleWavelength(double carrier, double omega) {
  const double absolute = carrier + omega;
  return absolute > 0 ? 2 * kPi * kSpeedOfLightNmPerPs / absolute : std::numeric_limits<double>::quiet_NaN();
}

std::optional<std::string> WriteModelResultsFile(const std::string& path, const RunDescription& run,
                                                 const ModelResults& results, const std::string& runText,
                                                 const std::string& version) {
  const FibreModel& model = results.model;
  const std::size_t n = static_cast<std::size_t>(model.count), m = results.distances.size();
  if (n == 0 || m == 0 || results.fields.size() != m || results.spectra.size() != m)
    return "cannot write \"" + path + "\": there are no results to write";
  // The results layer takes one contiguous block per domain.
  std::vector<Complex> time, spectrum;
  try {
    time.reserve(m * n);
    spectrum.reserve(m * n);
  } catch (const std::bad_alloc&) {
    return "cannot write \"" + path + "\": out of memory for the fields";
  }
  std::vector<double> energy;
  for (std::size_t r = 0; r < m; ++r) {
    double sum = 0.0;
    for (const Complex& a : results.fields[r]) sum += a.re * a.re + a.im * a.im;
    energy.push_back(sum * model.dT);
    time.insert(time.end(), results.fields[r].begin(), results.fields[r].end());
    spectrum.insert(spectrum.end(), results.spectra[r].begin(), results.spectra[r].end());
  }

  ResultsView view;
  view.sampleCount = model.count;
  view.traceCount = static_cast<int>(m);
  view.timeAxis = model.time.data();
  view.frequencyAxis = model.omega.data();
  view.distances = results.distances.data();
  view.fieldTime = time.data();
  view.fieldSpectrum = spectrum.data();
  view.method = IntegratorName(run.method.integrator);
  view.steps = static_cast<int>(std::min<long>(results.stats.steps, std::numeric_limits<int>::max()));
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
  for (const double w : model.omega) view.wavelength.push_back(SampleWavelength(model.carrier, w));
  view.parameters = {Real("carrier_wavelength", run.pulse.wavelength, "nm"),
                     Real("carrier_frequency", model.carrier, "rad/ps"),
                     Integer("samples", run.samples),
                     Real("window", run.window, "ps"),
                     Real("length", run.fibre.length, "m"),
                     Integer("traces", static_cast<long long>(m)),
                     Integer("rejected_steps", results.stats.rejected)};
  // The program's own engine draws its plot windows' time in units of T0: --from needs it to draw them again.
  if (const auto engine = AsEngineCase(run)) view.parameters.push_back(Real("engine_t0", engine->width, "ps"));
  const ResultsImage image = MakeResultsImage(view);
  if (!image.error.empty()) return "cannot write \"" + path + "\": " + image.error;
  return WriteResultsImage(path, image);
}
