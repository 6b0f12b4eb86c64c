#include "engine/CPropagator.h"

#include <cmath>
#include <cstddef>

#include "engine/MessageSink.h"

CPropagator::CPropagator(const Complex* field, const double* omega, double spectralScale, double stepSize, int count,
                         MessageSink* messages, ArrayAllocator* allocator)
    : m_spectralScale(spectralScale),
      m_stepSize(stepSize),
      m_count(count > 0 ? static_cast<unsigned>(count) : 0u),
      m_allocator(allocator) {
  MessageSink& sink = messages != nullptr ? *messages : DefaultMessageSink();
  const std::size_t n = m_count;
  m_field = AllocateArray<Complex>(allocator, n);
  m_derivative = AllocateArray<Complex>(allocator, n);
  m_spectrum = AllocateArray<Complex>(allocator, n);
  m_omega = AllocateArray<double>(allocator, n);
  m_workBuffer = AllocateArray<double>(allocator, 2 * n);
  m_linearOperator = AllocateArray<Complex>(allocator, n);
  const bool planAllocated = m_plan.Allocate(m_count, allocator);
  if (m_field == nullptr || m_derivative == nullptr || m_spectrum == nullptr || m_omega == nullptr ||
      m_workBuffer == nullptr || m_linearOperator == nullptr || !planAllocated) {
    sink.ShowMessage(kAllocationFailedText, kFailureCaption, MessageIcon::error);
    return;
  }
  // 2^0 = 1 is a power of two (its transform is the identity); zero and
  // negative counts are not.
  if (m_count == 0 || (m_count & (m_count - 1)) != 0) {
    sink.ShowMessage(kNotPowerOfTwoText, kFailureCaption, MessageIcon::error);
    return;
  }
  m_plan.Fill();
  for (std::size_t k = 0; k < n; ++k) {
    m_field[k] = field[k];
    m_omega[k] = omega[k];
  }
  m_ready = true;
}

CPropagator::~CPropagator() {
  ReleaseArray(m_allocator, m_field);
  ReleaseArray(m_allocator, m_derivative);
  ReleaseArray(m_allocator, m_spectrum);
  ReleaseArray(m_allocator, m_omega);
  ReleaseArray(m_allocator, m_workBuffer);
  ReleaseArray(m_allocator, m_linearOperator);
}

void CPropagator::SetDispersion(double beta2, double beta3) {
  m_beta2 = beta2;
  m_beta3 = beta3;
  for (unsigned k = 0; k < m_count; ++k) {
    const double w = m_omega[k];
    const double phi = (m_beta3 * w * 0.16666666666666666 + m_beta2 * 0.5) * w * w * m_stepSize;
    m_linearOperator[k] = Complex(std::cos(phi), std::sin(phi));
  }
}

void CPropagator::ForwardFFT(const Complex* in, Complex* out) { m_plan.Forward(in, out, m_workBuffer); }

void CPropagator::InverseFFT(const Complex* in, Complex* out) { m_plan.Inverse(in, out, m_workBuffer); }

void CPropagator::LinearPart() {
  ForwardFFT(m_field, m_spectrum);
  for (unsigned k = 0; k < m_count; ++k) m_spectrum[k] = m_spectrum[k] * m_linearOperator[k];
  InverseFFT(m_spectrum, m_field);
}

void CPropagator::NonlinearPhaseAndLoss(double distance) {
  const Complex kerr = m_i * m_gamma;
  const double halfAlpha = m_alpha / 2;
  for (unsigned n = 0; n < m_count; ++n) {
    const double magnitude = abs(m_field[n]);
    const double power = magnitude * magnitude;
    m_field[n] = m_field[n] * exp((kerr * power - halfAlpha) * distance);
  }
}

void CPropagator::StepKerr() {
  LinearPart();
  NonlinearPhaseAndLoss(m_stepSize);
}

void CPropagator::StepGeneralized() {
  LinearPart();

  // D = dA/dT, taken spectrally from the field after the linear part.
  ForwardFFT(m_field, m_spectrum);
  for (unsigned k = 0; k < m_count; ++k) m_spectrum[k] = m_spectrum[k] * (m_i * -m_omega[k]);
  InverseFFT(m_spectrum, m_derivative);

  // N = i g |A|^2 + c3 A* D + c1 A D* - a/2, which is
  // i g [|A|^2 + (i s / A) (|A|^2 A)_T - T_R (|A|^2)_T] - a/2 without dividing by A.
  const Complex kerr = m_i * m_gamma;
  const Complex c1(-m_gamma * m_selfSteepening, -m_gamma * m_ramanTime);
  const Complex c3(-2.0 * m_gamma * m_selfSteepening, -m_gamma * m_ramanTime);
  const double halfAlpha = m_alpha / 2;
  for (unsigned n = 0; n < m_count; ++n) {
    const Complex a = m_field[n];
    const Complex d = m_derivative[n];
    const double magnitude = abs(a);
    const Complex nonlinear = ((kerr * magnitude) * magnitude + c3 * Conjugate(a) * d) + c1 * a * Conjugate(d);
    m_field[n] = a * exp(m_stepSize * (nonlinear - halfAlpha));
  }
}

void CPropagator::HalfStepNonlinear() { NonlinearPhaseAndLoss(m_stepSize / 2); }

void CPropagator::UndoHalfStepNonlinear() { NonlinearPhaseAndLoss(-(m_stepSize / 2)); }

void CPropagator::GetField(Complex* out) {
  UndoHalfStepNonlinear();
  for (unsigned k = 0; k < m_count; ++k) out[k] = m_field[k];
  HalfStepNonlinear();
}

void CPropagator::GetSpectrum(Complex* out) {
  UndoHalfStepNonlinear();
  ForwardFFT(m_field, m_spectrum);
  for (unsigned k = 0; k < m_count; ++k) out[k] = m_spectralScale * m_spectrum[k];
  HalfStepNonlinear();
}
