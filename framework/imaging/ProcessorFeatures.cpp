/*
 * Asks the compiler's run-time processor check; AVX-512 needs both features present.
 */
#include "framework/imaging/ProcessorFeatures.h"

bool ProcessorHasAvx2() { return __builtin_cpu_supports("avx2"); }

bool ProcessorHasAvx512() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}
