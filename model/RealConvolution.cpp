#include "model/RealConvolution.h"

#include <complex>
#include <new>

#include "model/InteractionPictureLoops.h"

RealConvolution::RealConvolution(std::size_t count, const std::vector<Complex>& response) : m_half(count / 2) {
  SelfSortingFFT::Made plan = SelfSortingFFT::Make(static_cast<unsigned>(m_half), nullptr);
  if (!plan) throw std::bad_alloc();
  m_plan.emplace(std::move(*plan.plan));
  m_work.resize(m_plan->ScratchDoubles());
  m_packed.resize(m_half);
  m_values = reinterpret_cast<double*>(m_packed.data());
  m_spectrum.resize(m_half);
  // For q in [0, N/2), k = q - N/4 on the half grid: Z[k] is at q and
  // Z[-k] at (N/2 - q) mod N/2; on the full grid k sits at a = q + N/4 and
  // k + N/2 at b = (a + N/2) mod N, where w^(k + N/2) = -w^k. With
  // E = (Z[k] + conj Z[-k]) / 2, O = (Z[k] - conj Z[-k]) / 2i and t = w^k,
  //   Y[k] + Y[k + N/2] = (Ha + Hb) E + (Ha - Hb) t O,
  //   Y[k] - Y[k + N/2] = (Ha - Hb) E + (Ha + Hb) t O,
  // so W[k] = P E + Q O with P = ((Ha + Hb) + i conj(t) (Ha - Hb)) / 2 and
  // Q = ((Ha - Hb) t + i (Ha + Hb)) / 2, that is
  //   W[k] = A Z[k] + B conj Z[-k],  A = (P - i Q) / 2,  B = (P + i Q) / 2:
  // two products a sample, the factors made once here (in long double).
  m_fromZ.resize(m_half);
  m_fromConjugate.resize(m_half);
  const std::size_t quarter = m_half / 2;
  using Wide = std::complex<long double>;
  const Wide i(0.0L, 1.0L);
  for (std::size_t q = 0; q < m_half; ++q) {
    // w^k = exp(2 pi i k / N) for k = q - N/4, that is for m = k mod N.
    const Complex root = SelfSortingFFT::RootOfUnity(q + count - quarter, count, 1.0);
    const Wide t(root.re, root.im);
    const std::size_t a = q + quarter, b = a + m_half < count ? a + m_half : a - m_half;
    const Wide ha(response[a].re, response[a].im), hb(response[b].re, response[b].im);
    const Wide p = ((ha + hb) + i * std::conj(t) * (ha - hb)) / 2.0L;
    const Wide r = ((ha - hb) * t + i * (ha + hb)) / 2.0L;
    const Wide fromZ = (p - i * r) / 2.0L, fromConjugate = (p + i * r) / 2.0L;
    m_fromZ[q] = Complex(static_cast<double>(fromZ.real()), static_cast<double>(fromZ.imag()));
    m_fromConjugate[q] = Complex(static_cast<double>(fromConjugate.real()), static_cast<double>(fromConjugate.imag()));
  }
}

namespace {

// W[q] = a[q] Z[q] + b[q] conj Z[(N/2 - q) mod N/2] for q in [begin, end),
// z and w distinct.
ZOVA_VECTOR_LOOP void Merge(const Complex* z, const Complex* fromZ, const Complex* fromConjugate, Complex* w,
                            std::size_t half, std::size_t begin, std::size_t end) {
  if (begin == 0) {
    const Complex a = fromZ[0], b = fromConjugate[0], zk = z[0];
    w[0] = Complex((a.re * zk.re - a.im * zk.im) + (b.re * zk.re + b.im * zk.im),
                   (a.re * zk.im + a.im * zk.re) + (b.im * zk.re - b.re * zk.im));
    begin = 1;
  }
  for (std::size_t q = begin; q < end; ++q) {
    const Complex a = fromZ[q], b = fromConjugate[q], zk = z[q], zm = z[half - q];
    w[q] = Complex((a.re * zk.re - a.im * zk.im) + (b.re * zm.re + b.im * zm.im),
                   (a.re * zk.im + a.im * zk.re) + (b.im * zm.re - b.re * zm.im));
  }
}

}  // namespace

void RealConvolution::Spectrum(WorkerPool* pool) {
  m_plan->Forward(m_packed.data(), m_packed.data(), m_work.data(), pool);
  const std::size_t half = m_half;
  const Complex* const z = m_packed.data();
  const Complex* const fromZ = m_fromZ.data();
  const Complex* const fromConjugate = m_fromConjugate.data();
  Complex* const w = m_spectrum.data();
  // One output a sample, the mirrored input read backwards: a loop the
  // compiler vectorises. The arrays in locals and no division by a count.
  ForEachBlock(pool, half, [=](std::size_t begin, std::size_t end) {
    Merge(z, fromZ, fromConjugate, w, half, begin, end);
  });
}
