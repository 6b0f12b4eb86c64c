#pragma once
// The per-sample loops of the interaction-picture steps, each a function
// compiled twice on x86-64 with GCC: for the baseline and for AVX (picked
// once, at load, by the processor), with the vectoriser's full cost model
// (-fvect-cost-model=dynamic on the files that hold them: model/CMakeLists.txt).
// At -O2 GCC vectorises only loops whose trip count it knows, so these
// loops would otherwise run one complex value at a time.
//
// The bits do not depend on the copy: each sample's operations are the same
// in both, in the same order (contraction is off and AVX has no fused
// multiply-add), and no loop reduces across samples (a sum would be
// reassociated). Elsewhere (another compiler, arm64) the loops are plain.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ZOVA_VECTOR_LOOP __attribute__((target_clones("avx", "default")))
#else
#define ZOVA_VECTOR_LOOP
#endif
