/*
 * Runs the height and attribute steps over a run of cells, widest registers first. Each entry
 * point lets AVX2 take what it can when asked, hands the rest to the SSE4.2 form, and returns the
 * combined count. The caller must finish the cells from that count on, one at a time.
 */
#include "canvas/RendererRunSteps.h"

#include <smmintrin.h>

#include "canvas/RendererRunStepsOf.h"
#include "paint/blend/VectorLanesSse42.h"

namespace render_band {
namespace {

// Adds the 16-bit steps that move gloss and metal side by side within one word.
struct Sse42 : SSse42Lanes {
  static Register Subtract16(Register a, Register b) { return _mm_sub_epi16(a, b); }
  static Register Add16(Register a, Register b) { return _mm_add_epi16(a, b); }
  static Register Multiply16(Register a, Register b) { return _mm_mullo_epi16(a, b); }
  // The shift fills with zeros even for a negative product. From 200 toward 100 at weight 128,
  // -12800 is held as 52736, shifts to 206, and 200 + 206 masked to a byte is 150.
  static Register ShiftRight16(Register a, int n) { return _mm_srli_epi16(a, n); }
};

}  // namespace

int CombineRunHeightsInVectors(int depthMode, const CPaintCell* cells, int count, uint32_t a,
                               int32_t* heights, ELayerRowKernels kernels) {
  int done = kernels == ELayerRowKernels::kAvx2
                 ? CombineRunHeightsAvx2(depthMode, cells, count, a, heights)
                 : 0;
  // Heights are updated in place, so starting past done matters: in mode 2 a cell handled twice
  // would be added twice.
  done += run_steps::CombineRunHeights<Sse42>(depthMode, cells + done, count - done, a,
                                              heights + done);
  return done;
}

int MixRunAttributesInVectors(uint32_t paperAttribute, const CPaintCell* cells, int count,
                              uint32_t a, uint32_t* attributes, ELayerRowKernels kernels) {
  int done = kernels == ELayerRowKernels::kAvx2
                 ? MixRunAttributesAvx2(paperAttribute, cells, count, a, attributes)
                 : 0;
  done += run_steps::MixRunAttributes<Sse42>(paperAttribute, cells + done, count - done, a,
                                             attributes + done);
  // With 13 cells, AVX2 does 8 and SSE4.2 does 4, so 12 comes back and one is left.
  return done;
}

int CombineRunHeightsAndAttributesInVectors(int depthMode, uint32_t paperAttribute,
                                            const CPaintCell* cells, int count, uint32_t a,
                                            int32_t* heights, uint32_t* attributes,
                                            ELayerRowKernels kernels) {
  int done = kernels == ELayerRowKernels::kAvx2
                 ? CombineRunHeightsAndAttributesAvx2(depthMode, paperAttribute, cells, count, a,
                                                      heights, attributes)
                 : 0;
  // Cells, heights and attributes advance by the same count, keeping each cell matched to its
  // column.
  done += run_steps::CombineRunHeightsAndAttributes<Sse42>(depthMode, paperAttribute,
                                                           cells + done, count - done, a,
                                                           heights + done, attributes + done);
  return done;
}

}  // namespace render_band
