#include "model/RealConvolution.h"

#include <cmath>
#include <new>

namespace {

inline Complex Times(const Complex& a, const Complex& b) {
  return Complex(a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re);
}

}  // namespace

RealConvolution::RealConvolution(std::size_t count, const std::vector<Complex>& response)
    : m_half(count / 2), m_response(response) {
  FFTPlan::Made plan = FFTPlan::Make(static_cast<unsigned>(m_half), nullptr);
  if (!plan) throw std::bad_alloc();
  m_plan.emplace(std::move(*plan.plan));
  m_work.resize(m_plan->ScratchDoubles());
  m_packed.resize(m_half);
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
  const Complex* z = m_packed.data();
  const Complex* h = m_response.data();
  ForEachIndex(pool, half, [&](std::size_t q) {
    const Complex zk = z[q], zm = z[(half - q) % half];
    const Complex even((zk.re + zm.re) / 2, (zk.im - zm.im) / 2);
    const Complex odd((zk.im + zm.im) / 2, -(zk.re - zm.re) / 2);  // (zk - conj zm) / 2i
    const Complex turned = Times(m_twiddle[q], odd);
    const std::size_t a = q + quarter, b = (a + half) % count;
    const Complex ya = Times(Complex(even.re + turned.re, even.im + turned.im), h[a]);
    const Complex yb = Times(Complex(even.re - turned.re, even.im - turned.im), h[b]);
    const Complex back(m_twiddle[q].re, -m_twiddle[q].im);
    const Complex difference = Times(back, Complex(ya.re - yb.re, ya.im - yb.im));
    // (sum + i difference) / 2
    m_spectrum[q] = Complex((ya.re + yb.re - difference.im) / 2, (ya.im + yb.im + difference.re) / 2);
  });
}
