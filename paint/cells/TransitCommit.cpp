// The end of a stroke: the coverage gathered in the transit tiles is laid
// into the paint cells in one pass.
#include <emmintrin.h>

#include <algorithm>
#include <memory>
#include <new>

#include "framework/base/JobGroup.h"
#include "framework/imaging/ImNav.h"
#include "paint/blend/LayerRowKernels.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/cells/PaintCellTileNav.h"
#include "paint/cells/TransitCommitLookups.h"
#include "paint/cells/TransitCommitRow.h"
#include "paint/cells/TransitTile.h"

namespace {

constexpr int kCacheLine = 64;

// The next row's cells are asked for while this row is laid: the commit's
// first read of a row's cells otherwise waits on memory.
void PrefetchRow(const CPaintCell* cells, int count) {
  const char* bytes = reinterpret_cast<const char*>(cells);
  for (size_t at = 0; at < static_cast<size_t>(count) * sizeof(CPaintCell); at += kCacheLine) {
    __builtin_prefetch(bytes + at, 1);
  }
}

// Whether a tile row's coverage is not all zero, its values or-ed a
// register at a time.
bool RowCovered(const uint16_t* row) {
  constexpr int kPerRegister = sizeof(__m128i) / sizeof(uint16_t);
  __m128i any = _mm_setzero_si128();
  for (int x = 0; x < CPaintCellMap::kTileSize; x += kPerRegister)
    any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) != 0xFFFF;
}

// The first row from y on with coverage, or kTileSize.
int NextCoveredRow(CImNav16& coverage, int y) {
  while (y < CPaintCellMap::kTileSize && !RowCovered(coverage.GetRow(y))) ++y;
  return y;
}

// Most of a stroke's tile lies beyond it: rows without coverage cost a look
// at their coverage only, not a row step and a prefetch of their cells.
void CommitTile(CPaintCellMap& map, int index, const STransitStroke& stroke,
                CTransitCommitLookups& lookups, ELayerRowKernels kernels) {
  CTransitTile* transit = map.GetTransitTile(index, 1);
  CPaintCellMap::CPaintCellTile* tile = transit ? map.GetTile(index, 0) : nullptr;
  if (!tile) return;
  CImNav16 coverage(transit);
  CPaintCellMap::CPaintCellTileNav cells(tile);
  // Tiles whose storage cannot be locked are skipped.
  if (!coverage.IsValid() || !cells.IsValid()) return;
  constexpr int kSize = CPaintCellMap::kTileSize;
  for (int y = NextCoveredRow(coverage, 0); y < kSize;) {
    const int next = NextCoveredRow(coverage, y + 1);
    if (next < kSize) PrefetchRow(cells.GetRow(next), kSize);
    CommitTransitRow(stroke, lookups, coverage.GetRow(y), cells.GetRow(y), kSize, kernels);
    y = next;
  }
}

// Consecutive tiles with coverage, committed by one job: the tiles listed,
// or without a list every tile index from first on.
struct SCommitBand {
  CPaintCellMap* map;
  const int* tiles;
  int first;
  int count;
  const STransitStroke* stroke;
  CTransitCommitLookups* lookups;
  ELayerRowKernels kernels;
};

int CommitBand(intptr_t band) {
  const SCommitBand& work = *reinterpret_cast<const SCommitBand*>(band);
  for (int i = 0; i < work.count; ++i) {
    CommitTile(*work.map, work.tiles ? work.tiles[i] : work.first + i, *work.stroke, *work.lookups,
               work.kernels);
  }
  return 0;
}

constexpr int kMostBands = 16;

// The listed tiles go to the job group in bands when the combiner is one of
// the normal ones, which depend on their arguments alone. Any other
// combiner may read state of its thread or step a shared generator (the
// blend modes do), so its cells are laid on this thread in tile order, as
// are the tiles of a map whose list could not be had (tiles null).
void CommitTiles(CPaintCellMap& map, const int* tiles, int count, const STransitStroke& stroke,
                 CTransitCommitLookups& lookups) {
  const ELayerRowKernels kernels = BestLayerRowKernels();
  const int workers = tCJobGroup::GetWorkerCount();
  const int bands =
      !tiles || !CombinesNormally(stroke) || !tCJobGroup::IsMultithreaded() || workers < 2
          ? 1
          : std::min({2 * workers, kMostBands, count});
  SCommitBand records[kMostBands];
  if (bands <= 1) {
    records[0] = {&map, tiles, 0, count, &stroke, &lookups, kernels};
    CommitBand(reinterpret_cast<intptr_t>(&records[0]));
    return;
  }
  tCJobGroup group;
  for (int band = 0, first = 0; band < bands; ++band) {
    const int end = static_cast<int>(int64_t{count} * (band + 1) / bands);
    records[band] = {&map, tiles + first, 0, end - first, &stroke, &lookups, kernels};
    // A job the group could not take is done here, so no tile is left out.
    if (group.PostFunction(CommitBand, reinterpret_cast<intptr_t>(&records[band])) != 0)
      CommitBand(reinterpret_cast<intptr_t>(&records[band]));
    first = end;
  }
  group.WaitAll();
}

SCommitWeightCurve WeightCurveOf(const CPaintCellMap& map) {
  return CommitWeightCurveOf({map.strokeOpacity, map.envelopeOn, map.envelopeStart,
                              map.envelopeAttack, map.envelopeHold, map.envelopeDecay,
                              map.envelopeSustain});
}

}  // namespace

int CPaintCellMap::CommitWeight(uint32_t coverage) const {
  return CommitWeightOf(WeightCurveOf(*this), coverage);
}

int CPaintCellMap::CommitTransit(uint32_t colour, int shine, int metallic, int keepAlpha) {
  if (strokeOpacity > 0.0f) {
    const STransitStroke stroke{colour,
                                static_cast<uint32_t>(std::clamp(shine, 0, 255)),
                                static_cast<uint32_t>(std::clamp(metallic, 0, 255)),
                                keepAlpha,
                                combiners.colourCombiner,
                                WeightCurveOf(*this)};
    CTransitCommitLookups lookups(stroke.weights, colour, CombinesNormally(stroke));
    const int slots = transitTiles.GetSize();
    std::unique_ptr<int[]> covered(new (std::nothrow) int[static_cast<size_t>(slots)]);
    int count = 0;
    if (covered) {
      for (int i = 0; i < slots; ++i)
        if (transitTiles.GetBuffer()[i]) covered[count++] = i;
    }
    CommitTiles(*this, covered.get(), covered ? count : slots, stroke, lookups);
  }
  ClearTransitTiles();
  return 0;
}
