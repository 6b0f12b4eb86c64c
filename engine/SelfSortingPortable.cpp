// The self-sorting transform's passes in plain C++, one complex value at a
// time (the operations of every other set, lane for lane).
#define ZOVA_PASS_TARGET
#include "engine/SelfSortingPasses.h"

// Each lane operation folds into the pass that uses it.
#define ZOVA_LANE ZOVA_PASS_TARGET __attribute__((always_inline))

namespace {

struct OneValue {
  using T = Complex;
  static constexpr std::size_t lanes = 1;
  ZOVA_LANE static T Load(const Complex* p) { return *p; }
  ZOVA_LANE static void Store(Complex* p, const T& v) { *p = v; }
  ZOVA_LANE static double Broadcast(double s) { return s; }
  ZOVA_LANE static T Add(const T& a, const T& b) { return T(a.re + b.re, a.im + b.im); }
  ZOVA_LANE static T Subtract(const T& a, const T& b) { return T(a.re - b.re, a.im - b.im); }
  ZOVA_LANE static T Multiply(const T& a, const Complex* w) { return T(a.re * w->re - a.im * w->im, a.im * w->re + a.re * w->im); }
  // Times +i (forward) or -i (inverse): exact.
  template <bool inverse>
  ZOVA_LANE static T QuarterTurn(const T& a) {
    return inverse ? T(a.im, -a.re) : T(-a.im, a.re);
  }
  // Times e^(+-i pi/4), in the AVX set's order of operands.
  template <bool inverse>
  ZOVA_LANE static T EighthTurn(const T& a) {
    const double c = kSquareRootOfHalf;
    return inverse ? T((a.re + a.im) * c, (a.im + -a.re) * c) : T((a.re - a.im) * c, (a.im + a.re) * c);
  }
  ZOVA_LANE static T Scale(const T& a, double s) { return T(a.re * s, a.im * s); }
  template <int radix>
  ZOVA_LANE static void StoreSpread(Complex* p, const T* x) {
#pragma GCC unroll 8
    for (int q = 0; q < radix; ++q) p[q] = x[q];
  }
};

}  // namespace

const SelfSortingKernelSet& PortableSelfSortingKernels() {
  static const SelfSortingKernelSet set = MakeSet<OneValue>("portable", 2);
  return set;
}
