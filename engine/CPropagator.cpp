#include "engine/CPropagator.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/WorkerPool.h"

CPropagator::CPropagator(const Complex* field, const double* omega, double spectralScale, double stepSize, int count,
                         MessageSink* messages, ArrayAllocator* allocator)
    : m_spectralScale(spectralScale),
      m_stepSize(stepSize),
      m_count(count > 0 ? static_cast<unsigned>(count) : 0u),
      m_arrays(allocator) {
  const std::size_t n = m_count;
  m_field = m_arrays.Take<Complex>(n);
  m_derivative = m_arrays.Take<Complex>(n);
  m_spectrum = m_arrays.Take<Complex>(n);
  m_omega = m_arrays.Take<double>(n);
  m_workBuffer = m_arrays.Take<double>(2 * n);
  m_linearOperator = m_arrays.Take<Complex>(n);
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
  m_ready = true;
}

CPropagator::~CPropagator() = default;

void CPropagator::SetDispersion(double beta2, double beta3) {
  m_beta2 = beta2;
  m_beta3 = beta3;
  for (unsigned k = 0; k < m_count; ++k) {
    const double w = m_omega[k];
    const double phi = (m_beta3 * w * 0.16666666666666666 + m_beta2 * 0.5) * w * w * m_stepSize;
    m_linearOperator[k] = Complex(std::cos(phi), std::sin(phi));
  }
}

namespace {

// The Kerr-and-loss factor of one distance: field[n] *= exp((i g |A|^2 - a/2)
// * distance) on a range of samples.
class KerrAndLoss {
 public:
  KerrAndLoss(Complex* field, double gamma, double alpha, double distance)
      : m_field(field),
        m_kerr(kImaginaryUnit * gamma),
        m_halfAlpha(alpha / 2),
        m_distance(distance),
        // The exponent's real part is distance * (power * kerr.re - halfAlpha),
        // and kerr.re = 0 * gamma is a signed zero (or NaN): for every finite
        // power (never negative) the product is that same zero or NaN, so the
        // real part, and its exponential, is one value for all such samples.
        // An infinite or NaN power takes the whole expression.
        m_finiteDecay(std::exp((m_kerr * 0.0 - m_halfAlpha).re * distance)) {}

  void operator()(std::size_t begin, std::size_t end) const {
    for (std::size_t n = begin; n < end; ++n) {
      const double magnitude = abs(m_field[n]);
      const double power = magnitude * magnitude;
      const Complex exponent = (m_kerr * power - m_halfAlpha) * m_distance;
      const double decay = std::isfinite(power) ? m_finiteDecay : std::exp(exponent.re);
      m_field[n] = m_field[n] * Complex(decay * std::cos(exponent.im), decay * std::sin(exponent.im));
    }
  }

 private:
  Complex* m_field;
  Complex m_kerr;
  double m_halfAlpha;
  double m_distance;
  double m_finiteDecay;
};

}  // namespace

void CPropagator::ForwardFFT(const Complex* in, Complex* out, const FFTPlan::OutputPass* then) {
  m_plan->Forward(in, out, m_workBuffer, m_pool, then);
}

void CPropagator::InverseFFT(const Complex* in, Complex* out, const FFTPlan::OutputPass* then) {
  m_plan->Inverse(in, out, m_workBuffer, m_pool, then);
}

// Each per-sample loop of a step runs inside the transform before it, on the
// values that transform has just stored (FFTPlan::OutputPass): the same
// operations on every sample, with fewer passes over memory and fewer waits.
void CPropagator::LinearPart(const FFTPlan::OutputPass* then) {
  auto disperse = [this](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) m_spectrum[k] = m_spectrum[k] * m_linearOperator[k];
  };
  const FFTPlan::OutputPass dispersion(disperse);
  ForwardFFT(m_field, m_spectrum, &dispersion);
  InverseFFT(m_spectrum, m_field, then);
}

void CPropagator::NonlinearPhaseAndLoss(double distance) {
  const KerrAndLoss factor(m_field, m_gamma, m_alpha, distance);
  ForEachBlock(m_pool, m_count, factor);
}

void CPropagator::StepKerr() {
  KerrAndLoss factor(m_field, m_gamma, m_alpha, m_stepSize);
  const FFTPlan::OutputPass nonlinear(factor);
  LinearPart(&nonlinear);
}

void CPropagator::StepGeneralized() {
  LinearPart(nullptr);

  // D = dA/dT, taken spectrally from the field after the linear part.
  auto differentiate = [this](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) m_spectrum[k] = m_spectrum[k] * (kImaginaryUnit * -m_omega[k]);
  };
  const FFTPlan::OutputPass derivative(differentiate);
  ForwardFFT(m_field, m_spectrum, &derivative);

  // N = i g |A|^2 + c3 A* D + c1 A D* - a/2, which is
  // i g [|A|^2 + (i s / A) (|A|^2 A)_T - T_R (|A|^2)_T] - a/2 without dividing by A.
  const Complex kerr = kImaginaryUnit * m_gamma;
  const Complex c1(-m_gamma * m_selfSteepening, -m_gamma * m_ramanTime);
  const Complex c3(-2.0 * m_gamma * m_selfSteepening, -m_gamma * m_ramanTime);
  const double halfAlpha = m_alpha / 2;
  auto step = [&](std::size_t begin, std::size_t end) {
    for (std::size_t n = begin; n < end; ++n) {
      const Complex a = m_field[n];
      const Complex d = m_derivative[n];
      const double magnitude = abs(a);
      const Complex nonlinear = ((kerr * magnitude) * magnitude + c3 * Conjugate(a) * d) + c1 * a * Conjugate(d);
      m_field[n] = a * exp(m_stepSize * (nonlinear - halfAlpha));
    }
  };
  const FFTPlan::OutputPass nonlinear(step);
  InverseFFT(m_spectrum, m_derivative, &nonlinear);
}

double CPropagator::TryStep(double) {
  if (m_ramanTime == 0.0 && m_selfSteepening == 0.0) {
    StepKerr();
  } else {
    StepGeneralized();
  }
  return 0.0;
}

void CPropagator::HalfStepNonlinear() { NonlinearPhaseAndLoss(m_stepSize / 2); }

void CPropagator::UndoHalfStepNonlinear() { NonlinearPhaseAndLoss(-(m_stepSize / 2)); }

void CPropagator::GetField(Complex* out) {
  UndoHalfStepNonlinear();
  ForEachBlock(m_pool, m_count, [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) out[k] = m_field[k];
  });
  HalfStepNonlinear();
}

void CPropagator::GetSpectrum(Complex* out) {
  UndoHalfStepNonlinear();
  auto scale = [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) out[k] = m_spectralScale * m_spectrum[k];
  };
  const FFTPlan::OutputPass scaled(scale);
  ForwardFFT(m_field, m_spectrum, &scaled);
  HalfStepNonlinear();
}
