#pragma once
// The centred transform pair written out literally, stage by stage: load with
// the half swap, bit reversal by swaps, the Danielson-Lanczos butterflies with
// the twiddle recurrence advanced inside the loop, store with the half swap.
// It is slow on purpose and obviously right; the tests hold the fast
// transforms of FFTPlan to it bit for bit and the benchmarks time it.
//
// count is a power of two, at least 2. in and out hold count values and may be
// the same array; work holds 2 * count doubles of scratch.
//   forward: out[k] = sum_n in[n] exp(+2 pi i (n - N/2)(k - N/2) / N)
//   inverse: out[n] = (1/N) sum_k in[k] exp(-2 pi i (n - N/2)(k - N/2) / N)
#include "engine/Complex.h"

void ReferenceForwardFFT(const Complex* in, Complex* out, unsigned count, double* work);
void ReferenceInverseFFT(const Complex* in, Complex* out, unsigned count, double* work);
