#include "engine/RunSimulation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <optional>

#include "engine/ArrayAllocator.h"
#include "engine/CPropagator.h"
#include "engine/Complex.h"
#include "engine/FieldTraces.h"
#include "engine/Rk4ipPropagator.h"
#include "engine/RunProtocol.h"
#include "engine/Stepper.h"
#include "engine/AutomaticThreads.h"
#include "engine/WorkerPool.h"

namespace {

class Run {
 public:
  Run(const SimulationRequest& request, ResultsStore& store) : m_request(request), m_store(store) {}
  ~Run() {
    ReleaseArray(m_request.allocator, m_field);
    ReleaseArray(m_request.allocator, m_spectrum);
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  int Execute();

 private:
  void Post(unsigned message, std::intptr_t code = 0) {
    if (m_request.receiver != nullptr) m_request.receiver->Post(message, code, 0);
  }
  int Finish(int code) {
    ReleaseArray(m_request.allocator, m_field);
    ReleaseArray(m_request.allocator, m_spectrum);
    m_field = nullptr;
    m_spectrum = nullptr;
    Post(WM_RUN_FINISHED, code);
    return code == kRunSucceeded ? 0 : 1;
  }
  void FillGrids();
  // False for "From File", which a run cannot make.
  bool MakeInputPulse();
  // Builds the propagator, sets the fibre and travels along it; the run's
  // end is reported here.
  template <typename Propagator>
  int Travel();
  // Records trace 0, then steps along the fibre (the propagator's fixed
  // steps through the Stepper interface) recording the traces as they
  // fall due. False when the stop flag ended the travel before the last pass.
  template <typename Propagator>
  bool Propagate(Propagator& propagator);
  bool StopAsked() const { return m_request.stop != nullptr && m_request.stop->load(std::memory_order_relaxed); }
  template <typename Propagator>
  void RecordTrace(Propagator& propagator, int trace, double distance);

  const SimulationRequest m_request;  // the run's own copy
  ResultsStore& m_store;
  int m_count = 0;
  Complex* m_field = nullptr;
  Complex* m_spectrum = nullptr;
  WorkerPool* m_pool = nullptr;  // while the propagator travels, if it has more than one thread
};

// Whether the run's two work arrays and its store could ever come from the
// null allocator's budget. Checked before anything is allocated: otherwise a
// run of 2^27 samples would take and zero-fill gigabytes of work arrays
// before the store's own check refused it.
bool RunFitsDefaultBudget(std::size_t samples, std::size_t traces) {
  const std::size_t budget = DefaultArrayBudget();
  const std::size_t complexBytes = sizeof(Complex), doubleBytes = sizeof(double);
  if (samples > budget / (2 * complexBytes + 2 * doubleBytes)) return false;
  const std::size_t fixed = samples * (2 * complexBytes + 2 * doubleBytes);  // work arrays, both axes
  // Each trace: a time and a spectrum row, its distance and two row pointers.
  const std::size_t perTrace = 2 * samples * doubleBytes + doubleBytes + 2 * sizeof(double*);
  return traces == 0 || perTrace <= (budget - fixed) / traces;
}

int Run::Execute() {
  m_count = std::max(m_request.sampleCount, 0);
  const std::size_t count = static_cast<std::size_t>(m_count);
  if (m_request.allocator == nullptr &&
      !RunFitsDefaultBudget(count, static_cast<std::size_t>(std::max(m_request.traceCount, 0))))
    return Finish(kRunOutOfMemory);
  m_field = AllocateArray<Complex>(m_request.allocator, count);
  m_spectrum = AllocateArray<Complex>(m_request.allocator, count);
  if (m_field == nullptr || m_spectrum == nullptr) return Finish(kRunOutOfMemory);

  if (!m_store.Replace(m_request.sampleCount, m_request.traceCount, m_request.allocator)) {
    return Finish(kRunOutOfMemory);
  }
  FillGrids();
  if (!MakeInputPulse()) return Finish(kRunShapeFromFile);

  if (m_request.method == StepMethod::rk4ip) return Travel<Rk4ipPropagator>();
  return Travel<CPropagator>();
}

template <typename Propagator>
int Run::Travel() {
  std::optional<Propagator> held(std::in_place, m_field, m_store.frequencyAxis, m_request.timeStep,
                                 m_request.stepSize, m_count, m_request.messages, m_request.allocator);
  // A propagator that is not ready is gone before the run reports its end.
  if (!held->IsReady()) {
    held.reset();
    return Finish(kRunPropagatorNotReady);
  }
  Propagator& propagator = *held;
  // Made once for the run; its threads wait between passes and end with it.
  const SharedWork work = m_request.method == StepMethod::rk4ip ? SharedWork::rk4ip : SharedWork::splitStep;
  // A count chosen here shares its loops only while sharing is seen to pay.
  WorkerPool pool(m_request.threads != 0 ? m_request.threads
                                         : AutomaticThreadCount(static_cast<std::size_t>(m_count), work),
                  m_request.threads != 0 ? WorkerPool::Sharing::always : WorkerPool::Sharing::measured);
  m_pool = pool.ThreadCount() > 1 ? &pool : nullptr;
  propagator.UseWorkerPool(m_pool);
  propagator.SetLoss(m_request.alpha);
  propagator.SetDispersion(m_request.beta2, m_request.beta3);
  propagator.SetNonlinearity(m_request.gamma);
  propagator.SetRamanTime(m_request.ramanTime);
  propagator.SetSelfSteepening(m_request.selfSteepening);
  // The complex fields only where there is room once the run has its own.
  if (m_request.fields != nullptr) m_request.fields->Prepare(m_count, m_store.traceCount, m_request.allocator);
  const bool travelled = Propagate(propagator);
  m_pool = nullptr;
  return Finish(travelled ? kRunSucceeded : kRunStopped);
}

template <typename Propagator>
bool Run::Propagate(Propagator& propagator) {
  Stepper& stepper = propagator;
  RecordTrace(propagator, 0, 0.0);
  const int substeps = std::max(m_request.substeps, 1);
  const double passLength = substeps * m_request.stepSize;
  const int traces = m_store.traceCount;
  int trace = 1;
  for (int pass = 1; pass <= m_request.stepCount; ++pass) {
    if (StopAsked()) return false;
    for (int step = 0; step < substeps; ++step) {
      stepper.TryStep(m_request.stepSize);
      stepper.Accept();
    }
    if (trace >= traces) continue;
    // Trace r falls due at the pass trunc(r * stepsPerTrace), taken in double
    // arithmetic (so with 15 steps and 12 traces the last one is due at pass
    // 14). A due pass below 1 or beyond this pass is not a multiple of it.
    const double due = std::trunc(trace * m_request.stepsPerTrace);
    if (due >= 1.0 && due <= pass && pass % static_cast<int>(due) == 0) {
      RecordTrace(propagator, trace, pass * passLength);
      ++trace;
    }
  }
  return true;
}

void Run::FillGrids() {
  const double dT = m_request.timeStep;
  const double frequencyStep = 3.14159265359 / dT;
  const int half = m_count / 2;
  for (int i = 0; i < m_count; ++i) {
    m_store.timeAxis[i] = i * dT - m_request.timeScale;
    m_store.frequencyAxis[i] = ((i - half) * frequencyStep) / half;
  }
}

bool Run::MakeInputPulse() {
  const std::string& shape = m_request.shapeName;
  enum class Shape { secant, gaussian, superGaussian, none };
  Shape kind = Shape::none;
  if (shape == "Secant") {
    kind = Shape::secant;
  } else if (shape == "Gaussian") {
    kind = Shape::gaussian;
  } else if (shape == "Super-Guassian m=3") {
    kind = Shape::superGaussian;
  } else if (shape == "From File") {
    return false;
  }
  if (kind == Shape::none) return true;  // an unknown shape leaves the field zero

  const double amplitude = std::sqrt(m_request.peakPower);
  const double width = m_request.pulseWidth;
  const Complex onePlusIC = Complex(1.0, 0.0) + kImaginaryUnit * m_request.chirp;
  for (int i = 0; i < m_count; ++i) {
    const double t = m_store.timeAxis[i];
    double exponent = 0.0;
    switch (kind) {
      case Shape::secant: {
        // sech(t/T0)^(1+iC) = exp(-(1+iC) ln cosh(t/T0)). Beyond |t/T0| of
        // about 710 cosh overflows and the phase factor is undefined; the
        // magnitude there is far below the smallest double, so the sample is 0.
        const double c = std::cosh(t / width);
        if (std::isinf(c)) {
          m_field[i] = Complex();
          continue;
        }
        exponent = std::log(c);
        break;
      }
      case Shape::gaussian:
        exponent = (t * t) / (2 * (width * width));
        break;
      case Shape::superGaussian:
        exponent = std::pow(t, 6) / (2 * std::pow(width, 6));
        break;
      case Shape::none:
        break;
    }
    m_field[i] = amplitude * exp(onePlusIC * -exponent);
  }
  return true;
}

template <typename Propagator>
void Run::RecordTrace(Propagator& propagator, int trace, double distance) {
  // Memory safety does not rest on the callers' checks: a store without
  // this trace (a trace count of 0 or less) records nothing.
  if (trace < 0 || trace >= m_store.traceCount) return;
  propagator.GetField(m_field);
  propagator.GetSpectrum(m_spectrum);
  double* power = m_store.timeTraces[trace];
  double* intensity = m_store.spectrumTraces[trace];
  ForEachBlock(m_pool, static_cast<std::size_t>(m_count), [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      const double fieldMagnitude = abs(m_field[k]);
      const double spectrumMagnitude = abs(m_spectrum[k]);
      power[k] = fieldMagnitude * fieldMagnitude;
      intensity[k] = spectrumMagnitude * spectrumMagnitude;
    }
  });
  m_store.traceDistances[trace] = distance;
  if (m_request.fields != nullptr) m_request.fields->Record(trace, m_field, m_spectrum);
  Post(WM_RUN_PROGRESS);
}

}  // namespace

int RunSimulation(const SimulationRequest& request, ResultsStore& store) {
  Run run(request, store);
  return run.Execute();
}
