// FleckAmount eight cells at a time; this file alone is built for AVX2,
// without contraction, so that every lane rounds as the cell-by-cell form.
#include <immintrin.h>

#include "tools/SmudgeFleckAmounts.h"
#include "tools/SmudgeFleckLanesAvx2.h"

namespace smudge {

int FleckAmountsAvx2(const SScatterSizes& sizes, const SFleck& fleck, const CPaddedStamp& padded,
                     int y, int first, int count, float* amounts) {
  const lanes::CFleckRowLanes row(sizes, fleck, padded, y);
  int i = 0;
  for (; i + 8 <= count; i += 8) _mm256_storeu_ps(amounts + i, row.Eight(first + i));
  return i;
}

}  // namespace smudge
