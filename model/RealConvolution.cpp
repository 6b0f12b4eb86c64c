#include "model/RealConvolution.h"

#include <cmath>
#include <new>

RealConvolution::RealConvolution(std::size_t count, const std::vector<Complex>& response)
    : m_half(count / 2), m_response(response) {
  FFTPlan::Made plan = FFTPlan::Make(static_cast<unsigned>(m_half), nullptr);
  if (!plan) throw std::bad_alloc();
  m_plan.emplace(std::move(*plan.plan));
  m_work.resize(m_plan->ScratchDoubles());
  m_packed.resize(m_half);
  m_values = reinterpret_cast<double*>(m_packed.data());
  m_spectrum.resize(m_half);
  m_twiddle.resize(m_half);
  const double quarter = static_cast<double>(m_half / 2);
  for (std::size_t q = 0; q < m_half; ++q) {
    const double angle = 2 * M_PI * (static_cast<double>(q) - quarter) / static_cast<double>(count);
    m_twiddle[q] = Complex(std::cos(angle), std::sin(angle));
  }
}

// For q in [0, N/2), k = q - N/4 on the half grid: Z[k] is at q and Z[-k] at
// (N/2 - q) mod N/2; on the full grid k sits at a = q + N/4 and k + N/2 at
// b = (a + N/2) mod N, where w^(k + N/2) = -w^k.
void RealConvolution::Spectrum(WorkerPool* pool) {
  m_plan->Forward(m_packed.data(), m_packed.data(), m_work.data(), pool);
  const std::size_t half = m_half, count = 2 * half, quarter = half / 2;
  const Complex* const z = m_packed.data();
  const Complex* const h = m_response.data();
  const Complex* const twiddle = m_twiddle.data();
  Complex* const w = m_spectrum.data();
  // One loop per block with its arrays in locals, and no division by a
  // count: the pass then costs little beside the transforms.
  ForEachBlock(pool, half, [=](std::size_t begin, std::size_t end) {
    for (std::size_t q = begin; q < end; ++q) {
      const Complex zk = z[q], zm = z[q == 0 ? 0 : half - q];
      const double evenRe = (zk.re + zm.re) / 2, evenIm = (zk.im - zm.im) / 2;
      const double oddRe = (zk.im + zm.im) / 2, oddIm = (zm.re - zk.re) / 2;  // (zk - conj zm) / 2i
      const Complex t = twiddle[q];
      const double turnedRe = t.re * oddRe - t.im * oddIm, turnedIm = t.re * oddIm + t.im * oddRe;
      const std::size_t a = q + quarter, b = a + half < count ? a + half : a - half;
      const Complex ha = h[a], hb = h[b];
      const double xaRe = evenRe + turnedRe, xaIm = evenIm + turnedIm;
      const double xbRe = evenRe - turnedRe, xbIm = evenIm - turnedIm;
      const double yaRe = xaRe * ha.re - xaIm * ha.im, yaIm = xaRe * ha.im + xaIm * ha.re;
      const double ybRe = xbRe * hb.re - xbIm * hb.im, ybIm = xbRe * hb.im + xbIm * hb.re;
      // (sum + i conj(t) difference) / 2
      const double dRe = yaRe - ybRe, dIm = yaIm - ybIm;
      const double backRe = t.re * dRe + t.im * dIm, backIm = t.re * dIm - t.im * dRe;
      w[q] = Complex((yaRe + ybRe - backIm) / 2, (yaIm + ybIm + backRe) / 2);
    }
  });
}
