// One split-step: the Kerr step (two transforms) and the generalized step
// (four), at the default size and at the largest.
#include <benchmark/benchmark.h>

#include "StartValuesStep.h"

namespace {

BENCHMARK(SplitStepBenchmark<false>)->Name("StepKerr")->Arg(1024)->Arg(65536);
BENCHMARK(SplitStepBenchmark<true>)->Name("StepGeneralized")->Arg(1024)->Arg(65536);

}  // namespace
