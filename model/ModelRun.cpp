#include "model/ModelRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>

#include "engine/ArrayAllocator.h"
#include "engine/AutomaticThreads.h"
#include "engine/WorkerPool.h"
#include "model/InteractionPicture.h"

namespace {

bool AllFinite(const std::vector<Complex>& values) {
  for (const Complex& v : values)
    if (!std::isfinite(v.re) || !std::isfinite(v.im)) return false;
  return true;
}

// Steps are chosen from the sizes 2^(j/8), rounded down: a change of step
// then comes in 9 % stages, and the interaction picture's factor of each
// size is made once and reused (InteractionPicture::HalfStepFactor).
double OnLadder(double h) { return std::exp2(std::floor(std::log2(h) * 8) / 8); }

// One run of the general model along the fibre: the input pulse, the steps
// (fixed or adaptive) between the traces, each trace recorded on arrival.
class FibreIntegration {
 public:
  FibreIntegration(const RunDescription& run, const ModelRunOptions& options, ModelResults& results)
      : m_run(run), m_options(options), m_results(results), m_checks(results.model) {}

  double SmallestLanding() const { return m_smallestLanding; }
  // The checks of every trace made, into the model's warnings.
  void NoteChecks() { m_checks.Note(m_results.model); }

  void Integrate() {
    const bool continued = m_options.startState != nullptr || m_options.startField != nullptr;
    std::vector<Complex> input = m_options.startState != nullptr ? *m_options.startState
                                 : m_options.startField != nullptr ? *m_options.startField
                                                                   : InputPulse(m_run, m_results.model);
    if (!continued && m_run.noise.shotNoise)
      AddShotNoise(m_results.model, ShotSeed(m_run.noise.seed, m_options.shot), input);
    // Made once for the run; its threads wait between passes and end with it.
    const unsigned threads = m_options.threads != 0
                                 ? m_options.threads
                                 : AutomaticThreadCount(m_results.model.time.size(), SharedWork::interactionPicture);
    // A count chosen here shares its loops only while sharing is seen to pay.
    WorkerPool pool(threads, m_options.threads != 0 ? WorkerPool::Sharing::always : WorkerPool::Sharing::measured);
    const bool fifth = m_run.method.integrator == Integrator::adaptive5;
    InteractionPicture picture(m_results.model, input, pool.ThreadCount() > 1 ? &pool : nullptr,
                               fifth ? EmbeddedPair::dormandPrince54 : EmbeddedPair::erk43,
                               m_options.startState != nullptr);
    // The usual controller of a pair whose error estimate is of order h^q
    // (q = 4 for ERK4(3), 5 for Dormand-Prince 5(4)), with a safety factor.
    const double exponent = fifth ? 1.0 / 5 : 1.0 / 4;
    const int traces = m_run.output.traces;
    const double length = m_run.fibre.length;
    Record(picture, 0, 0.0);
    const bool adaptive = IsAdaptive(m_run.method.integrator);
    const double minStep = m_run.method.minStep > 0 ? m_run.method.minStep : length * 1e-12;
    const double maxStep = m_run.method.maxStep > 0 ? m_run.method.maxStep : length;
    double h = adaptive ? std::min(maxStep, length / (traces - 1) / 10) : length / m_run.method.steps;
    const double tolerance = m_run.method.tolerance;
    double z = 0;
    long forcedInARow = 0;
    IntegrationStats& stats = m_results.stats;
    for (int r = 1; r < traces; ++r) {
      const double target = r == traces - 1 ? length : length * r / (traces - 1);
      while (z < target) {
        if (m_options.stop != nullptr && m_options.stop->load()) {
          m_results.failure = "stopped";
          return;
        }
        const double remaining = target - z;
        const bool landing = h >= remaining;
        const double step = landing ? remaining : h;
        const double error = picture.TryStep(step);
        if (!adaptive) {
          Accept(picture, step, landing);
          z = landing ? target : z + step;
          if (m_options.stepDone) m_options.stepDone(z, stats, step);
          continue;
        }
        const bool finite = std::isfinite(error);
        if (finite && (error <= tolerance || step <= minStep)) {
          if (error > tolerance) {
            ++stats.forced;
            if (++forcedInARow == kStuckStepCount) WarnStuck(minStep, z);
          } else {
            forcedInARow = 0;
          }
          Accept(picture, step, landing);
          z = landing ? target : z + step;
          if (m_options.stepDone) m_options.stepDone(z, stats, step);
          const double factor = error == 0 ? 2.0 : std::clamp(0.9 * std::pow(tolerance / error, exponent), 0.2, 2.0);
          const double proposed = std::clamp(OnLadder(step * factor), minStep, maxStep);
          h = landing ? std::min(h, proposed) : proposed;
          if (landing && h < minStep) h = minStep;
        } else {
          ++stats.rejected;
          if (step <= minStep) {
            // Non-finite at the smallest step: the field has blown up; the
            // traces recorded so far stay.
            m_results.finite = false;
            return;
          }
          const double factor = finite ? std::clamp(0.9 * std::pow(tolerance / error, exponent), 0.2, 0.9) : 0.2;
          h = std::max(OnLadder(step * factor), minStep);
        }
      }
      if (!Record(picture, r, z)) return;
    }
  }

 private:
  void WarnStuck(double minStep, double z) const {
    if (!m_options.warning) return;
    char text[400];
    std::snprintf(text, sizeof text,
                  "the step has stayed at min_step_m (%.3g m) above the tolerance for %ld steps in a row at "
                  "z = %.6g m: the run may not end; a larger tolerance or min_step_m, or more samples",
                  minStep, kStuckStepCount, z);
    m_options.warning(text);
  }

  void Accept(InteractionPicture& picture, double step, bool landing) {
    picture.Accept();
    IntegrationStats& stats = m_results.stats;
    ++stats.steps;
    // A step shortened to land on a trace says nothing of the error control;
    // it counts as the smallest only when no other step was taken.
    double& smallest = landing ? m_smallestLanding : stats.smallestStep;
    smallest = smallest == 0 ? step : std::min(smallest, step);
    stats.largestStep = std::max(stats.largestStep, step);
  }

  // Stores trace r at distance z; false when the field is no longer finite.
  // Without allTraces one row is kept, the output's in the end (a streamed
  // trace passes through it).
  bool Record(InteractionPicture& picture, int r, double z) {
    const std::size_t index = m_options.allTraces ? static_cast<std::size_t>(r) : 0;
    if (index >= m_results.fields.size()) {
      m_results.fields.resize(index + 1);
      m_results.spectra.resize(index + 1);
    }
    const bool handed = m_options.allTraces || m_options.streamTraces || r == m_run.output.traces - 1;
    if (handed) {
      picture.Field(m_results.fields[index]);
      std::vector<Complex>& spectrum = m_results.spectra[index];
      spectrum = picture.Spectrum();
      for (Complex& value : spectrum) value = value * m_results.model.dT;
    }
    if (m_options.allTraces) {
      m_results.distances.push_back(z);
    } else {
      m_results.distances.assign(1, z);
    }
    m_results.stats.transforms = picture.Transforms();
    if (r == m_run.output.traces - 1) m_results.endState = picture.Spectrum();
    if (handed) m_checks.Take(m_results.model, m_results.fields[index], m_results.spectra[index], z);
    if (m_options.traceMade && handed) m_options.traceMade(r, z, m_results.fields[index], m_results.spectra[index]);
    if (m_options.progress) m_options.progress(r + 1);
    const bool finite = AllFinite(picture.Spectrum());
    if (!finite) m_results.finite = false;
    return finite;
  }

  const RunDescription& m_run;
  const ModelRunOptions& m_options;
  ModelResults& m_results;
  TraceLightChecks m_checks;
  double m_smallestLanding = 0;
};

}  // namespace

double TraceBytes(const RunDescription& run) {
  // Per trace and sample: the field and the spectrum (two Complex) and two
  // doubles of the store.
  return static_cast<double>(run.output.traces) * run.samples * (2 * sizeof(Complex) + 2 * sizeof(double));
}

std::optional<std::string> CheckTraceMemory(const RunDescription& run) {
  const double budget = static_cast<double>(DefaultArrayBudget());
  const double bytes = TraceBytes(run);
  if (bytes <= budget) return std::nullopt;
  char text[200];
  std::snprintf(text, sizeof text,
                "%d traces of %d samples take %.3g GB, more than the %.3g GB this machine allows: fewer traces or samples",
                run.output.traces, run.samples, bytes / 1e9, budget / 1e9);
  return std::string(text);
}

ModelResults RunModel(const RunDescription& run, const ModelRunOptions& options) {
  ModelResults results;
  if (options.allTraces)
    if (auto refusal = CheckTraceMemory(run)) {
      results.failure = std::move(*refusal);
      return results;
    }
  try {
    if (const auto error = BuildFibreModel(run, results.model)) {
      results.failure = *error;
      return results;
    }
    FibreIntegration integration(run, options, results);
    integration.Integrate();
    if (results.stats.smallestStep == 0) results.stats.smallestStep = integration.SmallestLanding();
    integration.NoteChecks();
  } catch (const std::bad_alloc&) {
    results = ModelResults{};  // what the run holds goes back before the failure is told
    results.failure = "out of memory";
  } catch (const std::length_error&) {
    results = ModelResults{};
    results.failure = "out of memory";
  }
  return results;
}

ModelResults RunChain(const RunDescription& run, const std::vector<FibreDescription>& sections,
                      const ModelRunOptions& options, std::vector<double>* sectionStarts) {
  ModelResults chain;
  if (sectionStarts != nullptr) sectionStarts->clear();
  if (sections.empty()) {
    chain.failure = "a chain needs at least one fibre";
    return chain;
  }
  RunDescription section = run;
  if (options.allTraces) {
    // The memory of the whole chain's traces, not of one section's.
    const double traces = static_cast<double>(sections.size()) * (run.output.traces - 1) + 1;
    section.output.traces = static_cast<int>(std::min(traces, 2147483647.0));
    if (auto refusal = CheckTraceMemory(section)) {
      chain.failure = std::move(*refusal);
      return chain;
    }
    section.output.traces = run.output.traces;
  }
  std::vector<Complex> state;
  double start = 0;
  int recorded = 0;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    section.fibre = sections[s];
    ModelRunOptions sectionOptions = options;
    if (s > 0) {
      sectionOptions.startField = nullptr;
      sectionOptions.startState = &state;
    }
    // Progress counts the chain's traces; a later section's first trace is
    // the boundary already counted.
    if (options.progress)
      sectionOptions.progress = [&options, recorded, s](int traces) {
        if (s == 0 || traces > 1) options.progress(recorded + traces - (s == 0 ? 0 : 1));
      };
    // A later section's first trace is the boundary the section before made.
    if (options.traceMade)
      sectionOptions.traceMade = [&options, &sections, s, start, perSection = run.output.traces - 1](
                                     int r, double z, const std::vector<Complex>& field,
                                     const std::vector<Complex>& spectrum) {
        const bool last = s + 1 == sections.size();
        if ((s == 0 || r > 0) && (options.allTraces || options.streamTraces || last))
          options.traceMade(static_cast<int>(s) * perSection + r, start + z, field, spectrum);
      };
    if (options.stepDone)
      sectionOptions.stepDone = [&options, start](double z, const IntegrationStats& stats, double step) {
        options.stepDone(start + z, stats, step);
      };
    ModelResults part = RunModel(section, sectionOptions);
    if (sectionStarts != nullptr) sectionStarts->push_back(start);
    if (s == 0) {
      chain = std::move(part);
    } else {
      IntegrationStats& stats = chain.stats;
      stats.steps += part.stats.steps;
      stats.rejected += part.stats.rejected;
      stats.forced += part.stats.forced;
      stats.transforms += part.stats.transforms;
      stats.largestStep = std::max(stats.largestStep, part.stats.largestStep);
      if (part.stats.smallestStep > 0)
        stats.smallestStep = stats.smallestStep == 0 ? part.stats.smallestStep
                                                     : std::min(stats.smallestStep, part.stats.smallestStep);
      chain.finite = part.finite;
      chain.endState = std::move(part.endState);
      chain.failure = part.failure;
      // The boundary trace is the last one of the section before.
      const std::size_t first = options.allTraces ? 1 : 0;
      if (!options.allTraces) {
        chain.fields.clear();
        chain.spectra.clear();
        chain.distances.clear();
      }
      for (std::size_t i = first; i < part.fields.size(); ++i) {
        chain.fields.push_back(std::move(part.fields[i]));
        chain.spectra.push_back(std::move(part.spectra[i]));
      }
      for (std::size_t i = first; i < part.distances.size(); ++i) chain.distances.push_back(start + part.distances[i]);
    }
    if (!chain.failure.empty() || !chain.finite || chain.endState.empty()) return chain;
    recorded = static_cast<int>(chain.distances.size());
    state = chain.endState;
    start += sections[s].length;
  }
  return chain;
}
