#pragma once
// The transform's kernels in 256-bit AVX registers, four butterflies per
// instruction, for processors that have AVX (chosen at run time; the build
// stays x86-64 baseline). AVX has no fused multiply-add, so each butterfly
// is the literal arithmetic and the bits are those of the SSE2 kernels.
//
// Layout of the work buffer: N/4 chunks of eight doubles (four real parts,
// four imaginary parts); chunk c holds slots c, c + N/4, c + N/2, c + 3N/4.
// Twiddles per direction (4 * count doubles): stages of half length
// L < N/4 as chunks (wr x4, wi x4) at 8 * (L + m); the stage N/4 with real
// parts at 2N + m and imaginary parts at 2N + N/4 + m; the stage N/2 with
// real parts at 2N + N/2 + m and imaginary parts at 3N + m.
#include <cstddef>

#include "engine/Complex.h"

// count is a power of two, at least 16.
void AvxTransform(const Complex* in, Complex* out, std::size_t count, const unsigned* source, const double* twiddles,
                  double* work, bool inverse);

// Whether this processor and its operating system run AVX instructions.
bool AvxAvailable();
