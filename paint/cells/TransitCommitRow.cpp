#include "paint/cells/TransitCommitRow.h"

#include <smmintrin.h>

#include <algorithm>

#include "paint/blend/LayerBlendModes.h"
#include "paint/blend/NormalCombiners.h"
#include "paint/blend/PaintLerp.h"
#include "paint/blend/VectorLanesSse42.h"
#include "paint/cells/TransitCommitSteps.h"
#include "paint/light/PaintGammaTable.h"

// Four cells at a time in SSE4.2, or eight in AVX2 where the processor has
// it; the cell-by-cell step finishes the row.

namespace {

struct Sse42 : SSse42Lanes {
  static void StoreCells(CPaintCell* cells, Register colour, Register second) {
    Store(cells, _mm_unpacklo_epi32(colour, second));
    Store(cells + 2, _mm_unpackhi_epi32(colour, second));
  }
  static Register LoadCoverage(const uint16_t* at) {
    return _mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)));
  }

  static Register LookupByte(const uint8_t* table, Register at) {
    return _mm_setr_epi32(table[_mm_cvtsi128_si32(at)], table[_mm_extract_epi32(at, 1)],
                          table[_mm_extract_epi32(at, 2)], table[_mm_extract_epi32(at, 3)]);
  }
};

// One cell under a non-zero weight d (1..256). The cell is changed in a
// copy and stored whole, so that the loop need not reload what it reads
// after every byte written.
void CommitCell(CPaintCell& target, uint32_t d, const STransitStroke& stroke) {
  CPaintCell cell = target;
  const uint32_t cellAlpha = cell.colour >> 24;
  const uint32_t srcAlpha = ((stroke.colour >> 24) * d) >> 8;
  const PixelARGB src = (srcAlpha << 24) | (stroke.colour & 0x00FFFFFFu);
  // Paint under a transparent cell has nothing to stand on: the depth
  // becomes min(depth, depth x alpha / d), which is below the depth only
  // when the alpha is below d.
  if (cellAlpha < d && cell.depth) {
    const uint32_t depth = cell.depth;
    cell.depth = static_cast<uint16_t>(depth * cellAlpha / d);
  }
  PixelARGB combined = 0;
  stroke.combiner(&combined, cell.colour, src, &g_paintGammaTable);
  cell.colour =
      stroke.keepAlpha ? (cell.colour & 0xFF000000u) | (combined & 0x00FFFFFFu) : combined;
  cell.metallic = static_cast<uint8_t>(Lerp8(cell.metallic, stroke.metallic, d));
  // An odd shine level is cut to even after the step toward it.
  uint32_t wetShine = (Lerp8(cell.GetShine(), stroke.shine, d) & 0xFEu) | cell.GetWet();
  if (d > 128) wetShine &= 0xFEu;
  cell.wetShine = static_cast<uint8_t>(wetShine);
  target = cell;
}

// Whether the eight cells under coverage have none.
bool NoneCovered(const uint16_t* coverage) {
  const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage));
  return _mm_movemask_epi8(_mm_cmpeq_epi16(eight, _mm_setzero_si128())) == 0xFFFF;
}

}  // namespace

bool CombinesNormally(const STransitStroke& stroke) {
  return stroke.combiner == NormalOpaque || stroke.combiner == NormalOver;
}

bool TakesEitherSideWhereClear(const STransitStroke& stroke) {
  return stroke.combiner == BlendGlaze;
}

void CommitTransitRow(const STransitStroke& stroke, CTransitCommitLookups& lookups,
                      const uint16_t* coverage, CPaintCell* cells, int count,
                      ELayerRowKernels kernels) {
  int done = 0;
  if (CombinesNormally(stroke) && !lookups.HasMixes()) kernels = ELayerRowKernels::kReference;
  if (kernels == ELayerRowKernels::kAvx2)
    done = CommitTransitRowAvx2(stroke, lookups, coverage, cells, count);
  if (kernels != ELayerRowKernels::kReference && done < count) {
    done += transit_commit_steps::CommitRow<Sse42>(stroke, lookups, coverage + done, cells + done,
                                                   count - done);
  }
  // Most of a tile lies beyond the stroke: eight cells without coverage
  // are passed over at once.
  constexpr int kEight = 8;
  for (int x = done; x < count;) {
    const int end = std::min(count, x + kEight);
    if (end - x == kEight && NoneCovered(coverage + x)) {
      x = end;
      continue;
    }
    for (; x < end; ++x) {
      if (!coverage[x]) continue;
      const int d = lookups.Weight(coverage[x]);
      if (d) CommitCell(cells[x], static_cast<uint32_t>(d), stroke);
    }
  }
}
