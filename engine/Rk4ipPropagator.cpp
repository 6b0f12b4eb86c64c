#include "engine/Rk4ipPropagator.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/PropagatorArrays.h"
#include "engine/Rk4ipStages.h"
#include "engine/WorkerPool.h"

Rk4ipPropagator::Rk4ipPropagator(const Complex* field, const double* omega, double spectralScale, double stepSize,
                                 int count, MessageSink* messages, ArrayAllocator* allocator)
    : m_spectralScale(spectralScale),
      m_stepSize(stepSize),
      m_count(count > 0 ? static_cast<unsigned>(count) : 0u),
      m_arrays(allocator) {
  const std::size_t n = m_count;
  m_spectrum = m_arrays.Take<Complex>(n);
  m_interaction = m_arrays.Take<Complex>(n);
  m_sum = m_arrays.Take<Complex>(n);
  m_stage = m_arrays.Take<Complex>(n);
  m_field = m_arrays.Take<Complex>(n);
  m_derivative = m_arrays.Take<Complex>(n);
  m_halfStep = m_arrays.Take<Complex>(n);
  m_omega = m_arrays.Take<double>(n);
  m_workBuffer = m_arrays.Take<double>(2 * n);
  if (!ReadyToPropagate(m_arrays.AllTaken(), m_count, messages)) return;
  // The count is a power of two by now, so a plan that cannot be made is
  // memory that cannot be had.
  FFTPlan::Made plan = FFTPlan::Make(m_count, allocator);
  if (!plan) {
    ReadyToPropagate(false, m_count, messages);
    return;
  }
  m_plan.emplace(std::move(*plan.plan));
  for (std::size_t k = 0; k < n; ++k) {
    m_field[k] = field[k];
    m_omega[k] = omega[k];
  }
  m_plan->Forward(m_field, m_spectrum, m_workBuffer, m_pool);
  FillLinearFactor();
  m_ready = true;
}

Rk4ipPropagator::~Rk4ipPropagator() = default;

void Rk4ipPropagator::SetLoss(double alpha) {
  m_alpha = alpha;
  if (m_ready) FillLinearFactor();
}

void Rk4ipPropagator::SetDispersion(double beta2, double beta3) {
  m_beta2 = beta2;
  m_beta3 = beta3;
  if (m_ready) FillLinearFactor();
}

void Rk4ipPropagator::FillLinearFactor() {
  // exp((i (b2/2 w^2 + b3/6 w^3) - a/2) h/2), the phase formed as the split
  // step forms its own.
  const double half = m_stepSize / 2;
  const double decay = std::exp(-(m_alpha / 2) * half);
  for (unsigned k = 0; k < m_count; ++k) {
    const double w = m_omega[k];
    const double phi = (m_beta3 * w * 0.16666666666666666 + m_beta2 * 0.5) * w * w * half;
    m_halfStep[k] = Complex(decay * std::cos(phi), decay * std::sin(phi));
  }
}

// Each per-sample loop runs inside the transform before it, on each range of
// samples as soon as the transform has stored it (FFTPlan::OutputPass): the
// same operations on every sample, with fewer passes over memory.
void Rk4ipPropagator::Nonlinear(const Complex* in, Complex* out, const FFTPlan::OutputPass& then) {
  const bool generalized = m_selfSteepening != 0.0 || m_ramanTime != 0.0;
  if (generalized) {
    ForEachIndex(m_pool, m_count,
                 [&](std::size_t k) { m_derivative[k] = Complex(in[k].im * m_omega[k], -in[k].re * m_omega[k]); });
    m_plan->Inverse(m_derivative, m_derivative, m_workBuffer, m_pool);
  }
  const double h = m_stepSize;
  if (!generalized) {
    auto kerr = [&](std::size_t begin, std::size_t end) {
      for (std::size_t n = begin; n < end; ++n) {
        const Complex a = m_field[n];
        const double power = a.re * a.re + a.im * a.im;
        // h i g |A|^2 A
        m_field[n] = Complex(-(h * m_gamma * power) * a.im, (h * m_gamma * power) * a.re);
      }
    };
    const FFTPlan::OutputPass pass(kerr);
    m_plan->Inverse(in, m_field, m_workBuffer, m_pool, &pass);
  } else {
    const double kerr = h * m_gamma;
    const double steepening = h * m_gamma * m_selfSteepening;
    const double raman = 2 * h * m_gamma * m_ramanTime;
    auto terms = [&](std::size_t begin, std::size_t end) {
      for (std::size_t n = begin; n < end; ++n) {
        const Complex a = m_field[n];
        const Complex d = m_derivative[n];
        const double power = a.re * a.re + a.im * a.im;
        const double powerSlope = a.re * d.re + a.im * d.im;  // Re(A* D) = (|A|^2)_T / 2
        // (|A|^2 A)_T = 2 |A|^2 D + A^2 D*
        const Complex aa = a * a;
        const Complex cubicSlope = Complex(2 * power * d.re, 2 * power * d.im) + aa * Conjugate(d);
        // h [i g |A|^2 A - g s (|A|^2 A)_T - 2 i g T_R A Re(A* D)]
        const double phase = kerr * power - raman * powerSlope;  // multiplies i A
        m_field[n] = Complex(-phase * a.im - steepening * cubicSlope.re, phase * a.re - steepening * cubicSlope.im);
      }
    };
    const FFTPlan::OutputPass pass(terms);
    m_plan->Inverse(in, m_field, m_workBuffer, m_pool, &pass);
  }
  m_plan->Forward(m_field, out, m_workBuffer, m_pool, &then);
}

// The step in order: four evaluations of N~, each with the stage it
// completes riding on the stores of its last transform, so the stage sums
// make no pass over memory of their own (the first stage reads S there too).
double Rk4ipPropagator::TryStep(double) {
  const Rk4ipStages stages({m_halfStep, m_spectrum, m_interaction, m_sum, m_stage}, 1.0);
  auto open = [&](std::size_t begin, std::size_t end) { stages.Open(m_stage, begin, end); };
  auto second = [&](std::size_t begin, std::size_t end) { stages.Second(m_stage, begin, end); };
  auto third = [&](std::size_t begin, std::size_t end) { stages.Third(m_stage, begin, end); };
  auto close = [&](std::size_t begin, std::size_t end) { stages.Close(m_stage, m_spectrum, begin, end); };
  Nonlinear(m_spectrum, m_stage, FFTPlan::OutputPass(open));  // K1 = N~(S): S_I, k1, the sum, K2's argument
  Nonlinear(m_stage, m_stage, FFTPlan::OutputPass(second));   // K2
  Nonlinear(m_stage, m_stage, FFTPlan::OutputPass(third));    // K3
  Nonlinear(m_stage, m_stage, FFTPlan::OutputPass(close));    // K4: S(z + h)
  return 0.0;
}

void Rk4ipPropagator::GetField(Complex* out) { m_plan->Inverse(m_spectrum, out, m_workBuffer, m_pool); }

void Rk4ipPropagator::GetSpectrum(Complex* out) {
  ForEachIndex(m_pool, m_count, [&](std::size_t k) { out[k] = m_spectralScale * m_spectrum[k]; });
}
