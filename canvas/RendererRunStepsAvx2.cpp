// Compiled with AVX2 enabled (see CMakeLists.txt): only called where the
// processor has it.

#include <immintrin.h>

#include "canvas/RendererRunSteps.h"
#include "canvas/RendererRunStepsOf.h"
#include "paint/blend/VectorLanesAvx2.h"

namespace render_band {
namespace {

// Sixteen-bit steps across a 256-bit register, eight attribute words at a time.
struct Avx2 : SAvx2Lanes {
  static Register Subtract16(Register a, Register b) { return _mm256_sub_epi16(a, b); }
  static Register Add16(Register a, Register b) { return _mm256_add_epi16(a, b); }
  static Register Multiply16(Register a, Register b) { return _mm256_mullo_epi16(a, b); }
  // Moving down rounds toward the lower value: from 20 toward 10 at weight 64, -640 shifts to 253,
  // and 20 + 253 masked to a byte is 17.
  static Register ShiftRight16(Register a, int n) { return _mm256_srli_epi16(a, n); }
};

}  // namespace

// Handles whole groups of eight and leaves up to seven cells; depth mode 1 returns 0 with heights
// untouched.
int CombineRunHeightsAvx2(int depthMode, const CPaintCell* cells, int count, uint32_t a,
                          int32_t* heights) {
  return run_steps::CombineRunHeights<Avx2>(depthMode, cells, count, a, heights);
}

int MixRunAttributesAvx2(uint32_t paperAttribute, const CPaintCell* cells, int count, uint32_t a,
                         uint32_t* attributes) {
  return run_steps::MixRunAttributes<Avx2>(paperAttribute, cells, count, a, attributes);
}

// One load of each group's cells feeds both results, which saves a second pass over the same
// memory.
int CombineRunHeightsAndAttributesAvx2(int depthMode, uint32_t paperAttribute,
                                       const CPaintCell* cells, int count, uint32_t a,
                                       int32_t* heights, uint32_t* attributes) {
  return run_steps::CombineRunHeightsAndAttributes<Avx2>(depthMode, paperAttribute, cells, count,
                                                         a, heights, attributes);
}

}  // namespace render_band
