#pragma once
// The circular convolution of a real sequence x of N samples with a response
// given by its Hermitian transform H (H(-w) = conj H(w), N values on the
// centred grid of FFTPlan.h), y = F^-1[H F[x]], by two transforms of N/2
// instead of two of N: x is packed as z[j] = x[2j] + i x[2j+1], and
//   X[k] = E + w^k O,  E = (Z[k] + conj Z[-k]) / 2,  O = (Z[k] - conj Z[-k]) / 2i
// (Z the transform of z, periodic in N/2, w = exp(2 pi i / N), k centred)
// gives the spectrum of x; Y = H X is Hermitian again, so its inverse is
// real, and its even and odd samples come out of one inverse of N/2 as
//   W[k] = ((Y[k] + Y[k + N/2]) + i w^-k (Y[k] - Y[k + N/2])) / 2,
//   F^-1[W][j] = y[2j] + i y[2j+1].
// With H folded in, W[k] = A[k] Z[k] + B[k] conj Z[-k] for factors A and B
// made once: the spectrum of x is never stored.
//
// The transforms are the general model's self-sorting ones (SelfSortingFFT.h)
// and the twiddles w^k its exact roots: every operation is per sample and
// the transforms give the same bits at any thread count and on every
// processor, so the result does too.
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/SelfSortingFFT.h"
#include "engine/WorkerPool.h"

class RealConvolution {
 public:
  // count: N, a power of two from 4; response: H, N values, read here once.
  RealConvolution(std::size_t count, const std::vector<Complex>& response);
  RealConvolution(const RealConvolution&) = delete;
  RealConvolution& operator=(const RealConvolution&) = delete;

  // Sets x[i]; for each i before Convolve (from any thread, one i once).
  void SetInput(std::size_t i, double x) { m_values[i] = x; }
  // x as an array of N doubles (the same as SetInput; after Convolve, y).
  double* Input() { return m_values; }
  // y, then body(begin, end) on ranges of sample indices that together cover
  // [0, N) once, each after its y are stored (SelfSortingFFT::OutputPass's rules).
  template <typename Body>
  void Convolve(WorkerPool* pool, Body& body) {
    Spectrum(pool);
    auto pairs = [&](std::size_t begin, std::size_t end) { body(2 * begin, 2 * end); };
    const SelfSortingFFT::OutputPass pass(pairs);
    m_plan->Inverse(m_spectrum.data(), m_packed.data(), m_work.data(), pool, &pass);
  }
  // y[i] after Convolve (within body, for the indices it was given).
  double Output(std::size_t i) const { return m_values[i]; }

 private:
  // Z = F[z], then W from it.
  void Spectrum(WorkerPool* pool);

  std::size_t m_half;
  std::optional<SelfSortingFFT> m_plan;  // of N/2
  std::vector<double> m_work;
  std::vector<Complex> m_packed, m_spectrum;  // z (then y), and Z (then W)
  // W[q] = fromZ[q] Z[q] + fromConjugate[q] conj Z[-q] (RealConvolution.cpp)
  std::vector<Complex> m_fromZ, m_fromConjugate;
  // z and y as N doubles: x[2j] and x[2j+1] are z[j]'s re and im (a Complex
  // is these two doubles, as the transforms' kernels read it).
  double* m_values;
};
