#pragma once
// Split-step Fourier propagator of the generalized nonlinear Schroedinger
// equation
//   dA/dz = -(i/2) b2 A_TT + (1/6) b3 A_TTT - (a/2) A
//           + i g [ |A|^2 A + i s (|A|^2 A)_T - T_R A (|A|^2)_T ]
// Dispersion acts in the frequency domain, loss and the nonlinear terms in
// the time domain.
//
// The stored field runs half a Kerr-and-loss step ahead of the field it stands
// for: each step applies the linear part and then a full nonlinear step, and
// the reads remove half a nonlinear step before reading and put it back after.
// So a run of steps is the symmetric (second-order) splitting without paying
// for the half steps at every step.
//
// One object serves one run on one thread. All arrays are taken at
// construction (through the given allocator); steps and reads allocate
// nothing and check nothing, so non-finite values simply propagate.
#include "engine/ArrayAllocator.h"
#include "engine/Complex.h"
#include "engine/FFTPlan.h"

class MessageSink;

class CPropagator {
 public:
  // field: the input pulse (count values); omega: the frequency axis (count
  // values); spectralScale: dT, applied to spectra on output; stepSize: h.
  // Neither array is kept. On failure the sink is shown one message and
  // IsReady() is false. A null sink means DefaultMessageSink(), a null
  // allocator plain new (std::nothrow).
  CPropagator(const Complex* field, const double* omega, double spectralScale, double stepSize, int count,
              MessageSink* messages = nullptr, ArrayAllocator* allocator = nullptr);
  ~CPropagator();
  CPropagator(const CPropagator&) = delete;
  CPropagator& operator=(const CPropagator&) = delete;

  bool IsReady() const { return m_ready; }

  void SetLoss(double alpha) { m_alpha = alpha; }
  void SetNonlinearity(double gamma) { m_gamma = gamma; }
  void SetRamanTime(double ramanTime) { m_ramanTime = ramanTime; }
  void SetSelfSteepening(double s) { m_selfSteepening = s; }
  // Stores beta2 and beta3 and fills the dispersion operator of one step.
  void SetDispersion(double beta2, double beta3);

  // Dispersion, loss and Kerr.
  void StepKerr();
  // Dispersion, loss, Kerr, self-steepening and Raman.
  void StepGeneralized();

  // Apply or remove half a Kerr-and-loss step (|A| from the current value).
  void HalfStepNonlinear();
  void UndoHalfStepNonlinear();

  // The current field (count values), and its spectrum scaled by dT.
  void GetField(Complex* out);
  void GetSpectrum(Complex* out);

  // The dispersion factor of one step per spectral index (after SetDispersion).
  const Complex* DispersionOperator() const { return m_linearOperator; }

  // The centred transform pair on count samples (see FFTPlan.h).
  void ForwardFFT(const Complex* in, Complex* out);
  void InverseFFT(const Complex* in, Complex* out);

  // The failure texts, shown with caption "Fatal Error".
  static constexpr const char* kAllocationFailedText =
      "Unable to allocate the nessesary memory. Close some applications or increase your virtual memory.";
  static constexpr const char* kNotPowerOfTwoText = "This code only works for fields with 2^n elements!";
  static constexpr const char* kFailureCaption = "Fatal Error";

 private:
  void LinearPart();
  // field[n] *= exp((i g |A|^2 - a/2) * distance) for every sample.
  void NonlinearPhaseAndLoss(double distance);

  Complex m_i{0.0, 1.0};
  bool m_ready = false;
  Complex* m_field = nullptr;
  Complex* m_derivative = nullptr;
  Complex* m_spectrum = nullptr;
  Complex* m_linearOperator = nullptr;
  double* m_workBuffer = nullptr;
  double* m_omega = nullptr;
  double m_spectralScale = 0.0;
  double m_stepSize = 0.0;
  double m_ramanTime = 0.0;
  double m_selfSteepening = 0.0;
  double m_alpha = 0.0;
  double m_gamma = 0.0;
  double m_beta2 = 0.0;
  double m_beta3 = 0.0;
  unsigned m_count = 0;
  ArrayAllocator* m_allocator = nullptr;
  FFTPlan m_plan;
};
