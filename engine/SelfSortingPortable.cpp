// The self-sorting transform's passes in plain C++, one complex value at a
// time (the operations of every other set, lane for lane).
#define ZOVA_PASS_TARGET
#include "engine/SelfSortingPasses.h"

namespace {

struct OneValue {
  using T = Complex;
  static constexpr std::size_t lanes = 1;
  static T Load(const Complex* p) { return *p; }
  static void Store(Complex* p, const T& v) { *p = v; }
  static double Broadcast(double s) { return s; }
  static T Add(const T& a, const T& b) { return T(a.re + b.re, a.im + b.im); }
  static T Subtract(const T& a, const T& b) { return T(a.re - b.re, a.im - b.im); }
  static T Multiply(const T& a, const Complex* w) { return T(a.re * w->re - a.im * w->im, a.im * w->re + a.re * w->im); }
  // Times +i (forward) or -i (inverse): exact.
  template <bool inverse>
  static T QuarterTurn(const T& a) {
    return inverse ? T(a.im, -a.re) : T(-a.im, a.re);
  }
  static T Scale(const T& a, double s) { return T(a.re * s, a.im * s); }
  static void StoreSpreadFour(Complex* p, const T& y0, const T& y1, const T& y2, const T& y3) {
    p[0] = y0;
    p[1] = y1;
    p[2] = y2;
    p[3] = y3;
  }
  static void StoreSpreadTwo(Complex* p, const T& y0, const T& y1) {
    p[0] = y0;
    p[1] = y1;
  }
};

}  // namespace

const SelfSortingKernelSet& PortableSelfSortingKernels() {
  static const SelfSortingKernelSet set = MakeSet<OneValue>("portable", 2);
  return set;
}
