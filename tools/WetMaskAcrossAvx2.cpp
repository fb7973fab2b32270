// The mask rows' steps across eight box columns at a time: compiled with
// AVX2 (see CMakeLists.txt).
#include "tools/WaterColourLanesAvx2.h"
#include "tools/WetMaskAcross.h"
#include "tools/base/LanesAvx2.h"

void StepWetMaskAcrossAvx2(const uint16_t* mask, ptrdiff_t stride, int width, int height,
                           const SWetDepositColumns& columns, int count, int pitch,
                           uint16_t* steps) {
  const Ints lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (int c = 0; c < count; c += 8) {
    const Ints valid = _mm256_cmpgt_epi32(All(count - c), lanes);
    const Ints ix = Load(columns.maskIndex + c, valid);
    const Ints fx = Load(columns.maskWeight + c, valid);
    // The eight columns' pairs lie alike in every row.
    Ints offsets;
    const bool near = NearFirst(ix, valid, width - 1, &offsets);
    const int first = _mm256_cvtsi256_si32(ix);
    for (int iy = 0; iy < height; ++iy) {
      const uint16_t* row = mask + iy * stride;
      Ints at, next;
      if (near) {
        ReadNearPairs(row + first, offsets, valid, &at, &next);
      } else {
        ReadPairs(row, ix, width, valid, &at, &next);
      }
      // Each step lies between two 16-bit values.
      const Ints step = StepToward(at, next, fx);
      const __m128i packed =
          _mm_packus_epi32(_mm256_castsi256_si128(step), _mm256_extracti128_si256(step, 1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(steps + static_cast<ptrdiff_t>(iy) * pitch + c),
                       packed);
    }
  }
}
