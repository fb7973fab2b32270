// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it.

#include <immintrin.h>

#include "paint/blend/VectorLanesAvx2.h"
#include "paint/cells/TransitCommitRow.h"
#include "paint/cells/TransitCommitSteps.h"

namespace {

struct Avx2 : SAvx2Lanes {
  // Interleaved within halves (cells 0 1 4 5 and 2 3 6 7), then the halves
  // put back in turn.
  static void StoreCells(CPaintCell* cells, Register colour, Register second) {
    const Register low = _mm256_unpacklo_epi32(colour, second);
    const Register high = _mm256_unpackhi_epi32(colour, second);
    Store(cells, _mm256_permute2x128_si256(low, high, 0x20));
    Store(cells + 4, _mm256_permute2x128_si256(low, high, 0x31));
  }
  static Register LoadCoverage(const uint16_t* at) {
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
  }

  // A word is read at every offset: the commit's tables end with one that
  // no lane reads (source alpha 255), so the word stays inside.
  static Register LookupByte(const uint8_t* table, Register at) {
    return _mm256_and_si256(_mm256_i32gather_epi32(reinterpret_cast<const int*>(table), at, 1),
                            Set(0xFF));
  }
  static Register ToLinear(const layer_row_steps::SWideGammaTable& table, Register indexes) {
    return _mm256_i32gather_epi32(table.toLinear, indexes, 4);
  }
  static Register FromLinear(const layer_row_steps::SWideGammaTable& table, Register linear) {
    return _mm256_i32gather_epi32(table.fromLinear, linear, 4);
  }
};

}  // namespace

int CommitTransitRowAvx2(const STransitStroke& stroke, CTransitCommitLookups& lookups,
                         const uint16_t* coverage, CPaintCell* cells, int count) {
  return transit_commit_steps::CommitRow<Avx2>(stroke, lookups, coverage, cells, count);
}
