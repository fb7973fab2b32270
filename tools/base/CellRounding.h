#pragma once
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>

#include "framework/base/FloatRounding.h"

// RoundHalfEvenToInt for the per-cell loops of the fills and engines: the
// same results, with the processor's own conversion in place of the call
// into the maths library, which costs more there than the work around it.
inline int32_t RoundCellValue(float value) {
  if (!(std::fabs(value) < 2147483648.0f)) return RoundHalfEvenToInt(value);
  return _mm_cvtss_si32(_mm_set_ss(value));
}
