// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it.

#include <immintrin.h>

#include "paint/canvas/RendererRunSteps.h"
#include "paint/VectorLanesAvx2.h"
#include "paint/canvas/RendererRunStepsOf.h"

namespace render_band {
namespace {

// The set of operations handed to the run_steps templates as their type parameter. Being in an
// unnamed namespace, it keeps their AVX2 instantiations local to this file, so the linker cannot
// share them with code meant for other processors.
struct Avx2 : SAvx2Lanes {
  // The even and odd words of two registers lie in the order 0 1 4 5 2 3
  // 6 7 until the quarters are put back in turn.
  static void LoadCells(const CPaintCell* cells, Register* colour, Register* second) {
    const __m256 first = _mm256_castsi256_ps(Load(cells));
    const __m256 next = _mm256_castsi256_ps(Load(cells + 4));
    // Takes words 0 and 2 of each 128-bit half, first from one register and then from the other.
    // The float shuffle is used because it draws on two sources; the casts change no bits.
    const __m256 even = _mm256_shuffle_ps(first, next, _MM_SHUFFLE(2, 0, 2, 0));
    const __m256 odd = _mm256_shuffle_ps(first, next, _MM_SHUFFLE(3, 1, 3, 1));
    *colour = _mm256_permute4x64_epi64(_mm256_castps_si256(even), _MM_SHUFFLE(3, 1, 2, 0));
    *second = _mm256_permute4x64_epi64(_mm256_castps_si256(odd), _MM_SHUFFLE(3, 1, 2, 0));
  }
  // Wraps modulo 65536, so a negative difference comes out right once Add16 brings it back into
  // range: 3 - 5 + 5 is 3.
  static Register Subtract16(Register a, Register b) { return _mm256_sub_epi16(a, b); }
  static Register Add16(Register a, Register b) { return _mm256_add_epi16(a, b); }
  // Keeps the low 16 bits of each product; 255 * 255 = 65025 still fits.
  static Register Multiply16(Register a, Register b) { return _mm256_mullo_epi16(a, b); }
  // Shifts in zeros, treating lanes as unsigned: 0xFF00 by 8 gives 0x00FF.
  static Register ShiftRight16(Register a, int n) { return _mm256_srli_epi16(a, n); }
};

}  // namespace

int CombineRunHeightsAvx2(int depthMode, const CPaintCell* cells, int count, uint32_t a,
                          int32_t* heights) {
  return run_steps::CombineRunHeights<Avx2>(depthMode, cells, count, a, heights);
}

int MixRunAttributesAvx2(uint32_t paperAttribute, const CPaintCell* cells, int count, uint32_t a,
                         uint32_t* attributes) {
  return run_steps::MixRunAttributes<Avx2>(paperAttribute, cells, count, a, attributes);
}

int CombineRunHeightsAndAttributesAvx2(int depthMode, uint32_t paperAttribute,
                                       const CPaintCell* cells, int count, uint32_t a,
                                       int32_t* heights, uint32_t* attributes) {
  return run_steps::CombineRunHeightsAndAttributes<Avx2>(depthMode, paperAttribute, cells, count,
                                                         a, heights, attributes);
}

}  // namespace render_band
