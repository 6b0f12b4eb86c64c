// The pair kernels on two plain doubles: no instruction set assumed, so the
// transform builds on any processor. The compiler may keep the two lanes in
// one vector register (NEON on arm64); with contraction off that changes no
// operation.
#include "engine/FFTKernelsPair.h"

namespace {

struct PlainLanes {
  struct V {
    double lo;
    double hi;
  };
  static V Load(const double* p) { return {p[0], p[1]}; }
  static void Store(double* p, V v) {
    p[0] = v.lo;
    p[1] = v.hi;
  }
  static V Add(V a, V b) { return {a.lo + b.lo, a.hi + b.hi}; }
  static V Sub(V a, V b) { return {a.lo - b.lo, a.hi - b.hi}; }
  static V Mul(V a, V b) { return {a.lo * b.lo, a.hi * b.hi}; }
  static V UnpackLo(V a, V b) { return {a.lo, b.lo}; }
  static V UnpackHi(V a, V b) { return {a.hi, b.hi}; }
  static V Set1(double x) { return {x, x}; }
};

}  // namespace

const FFTKernelSet& PortableKernels() {
  static const FFTKernelSet set = PairKernels<PlainLanes>::Set("portable");
  return set;
}
