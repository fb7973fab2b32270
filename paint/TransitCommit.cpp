// The end of a stroke: the coverage gathered in the transit tiles is laid
// into the paint cells in one pass.
#include <algorithm>
#include <memory>
#include <new>

#include "framework/base/JobGroup.h"
#include "framework/imaging/ImNav.h"
#include "paint/NormalCombiners.h"
#include "paint/PaintCellMap.h"
#include "paint/PaintCellTile.h"
#include "paint/PaintCellTileNav.h"
#include "paint/PaintGammaTable.h"
#include "paint/PaintLerp.h"
#include "paint/TransitCommitLookups.h"
#include "paint/TransitTile.h"

namespace {

// The colour combiners that the commit expands inline; any other is called
// through its pointer for every cell.
enum class Combiner { kOther, kNormalOpaque, kNormalOver };

Combiner KindOf(tColourCombiner combiner) {
  if (combiner == NormalOpaque) return Combiner::kNormalOpaque;
  if (combiner == NormalOver) return Combiner::kNormalOver;
  return Combiner::kOther;
}

struct SStroke {
  PixelARGB colour;
  uint32_t shine;
  uint32_t metallic;
  int keepAlpha;
  tColourCombiner combiner;
};

// The combiner's result for src, the stroke colour at alpha srcAlpha.
template <Combiner kKind>
inline PixelARGB Combine(PixelARGB cell, PixelARGB src, uint32_t srcAlpha, const SStroke& stroke,
                         CTransitCommitLookups& lookups) {
  PixelARGB out = 0;
  if constexpr (kKind == Combiner::kOther) {
    stroke.combiner(&out, cell, src, &g_paintGammaTable);
  } else {
    // The branches of NormalOpaque and NormalOver.
    const uint32_t cellAlpha = cell >> 24;
    if (srcAlpha == 0) return cell;
    if (srcAlpha == 255) return src;
    if (kKind == Combiner::kNormalOpaque || cellAlpha == 255)
      return 0xFF000000u | lookups.MixedRgb(cell, srcAlpha);
    if (cellAlpha == 0) return src;
    NormalOver(&out, cell, src, &g_paintGammaTable);
  }
  return out;
}

// One cell under a non-zero weight d (1..256). The cell is changed in a
// copy and stored whole, so that the loop need not reload what it reads
// after every byte written.
template <Combiner kKind>
inline void CommitCell(CPaintCell& target, uint32_t d, const SStroke& stroke,
                       CTransitCommitLookups& lookups) {
  CPaintCell cell = target;
  const uint32_t cellAlpha = cell.colour >> 24;
  const uint32_t srcAlpha = ((stroke.colour >> 24) * d) >> 8;
  const PixelARGB src = (srcAlpha << 24) | (stroke.colour & 0x00FFFFFFu);
  // Paint under a transparent cell has nothing to stand on: the depth
  // becomes min(depth, depth x alpha / d), which is below the depth only
  // when the alpha is below d.
  if (cellAlpha < d && cell.depth) {
    const uint32_t depth = cell.depth;
    cell.depth = static_cast<uint16_t>(d == 256 ? (depth * cellAlpha) >> 8 : depth * cellAlpha / d);
  }
  const PixelARGB combined = Combine<kKind>(cell.colour, src, srcAlpha, stroke, lookups);
  cell.colour =
      stroke.keepAlpha ? (cell.colour & 0xFF000000u) | (combined & 0x00FFFFFFu) : combined;
  cell.metallic = static_cast<uint8_t>(Lerp8(cell.metallic, stroke.metallic, d));
  // An odd shine level is cut to even after the step toward it.
  uint32_t wetShine = (Lerp8(cell.GetShine(), stroke.shine, d) & 0xFEu) | cell.GetWet();
  if (d > 128) wetShine &= 0xFEu;
  cell.wetShine = static_cast<uint8_t>(wetShine);
  target = cell;
}

template <Combiner kKind>
void CommitTile(CPaintCellMap& map, int index, const SStroke& strokeArgument,
                CTransitCommitLookups& lookups) {
  const SStroke stroke = strokeArgument;
  CTransitTile* transit = map.GetTransitTile(index, 1);
  CPaintCellMap::CPaintCellTile* tile = transit ? map.GetTile(index, 0) : nullptr;
  if (!tile) return;
  CImNav16 coverage(transit);
  CPaintCellMap::CPaintCellTileNav cells(tile);
  // Tiles whose storage cannot be locked are skipped.
  if (!coverage.IsValid() || !cells.IsValid()) return;
  for (int y = 0; y < CPaintCellMap::kTileSize; ++y) {
    const uint16_t* coverageRow = coverage.GetRow(y);
    CPaintCell* cellRow = cells.GetRow(y);
    for (int x = 0; x < CPaintCellMap::kTileSize; ++x) {
      if (!coverageRow[x]) continue;
      const int d = lookups.Weight(coverageRow[x]);
      if (d) CommitCell<kKind>(cellRow[x], static_cast<uint32_t>(d), stroke, lookups);
    }
  }
}

// Consecutive tiles with coverage, committed by one job: the tiles listed,
// or without a list every tile index from first on.
struct SCommitBand {
  CPaintCellMap* map;
  const int* tiles;
  int first;
  int count;
  const SStroke* stroke;
  CTransitCommitLookups* lookups;
};

template <Combiner kKind>
int CommitBand(intptr_t band) {
  const SCommitBand& work = *reinterpret_cast<const SCommitBand*>(band);
  for (int i = 0; i < work.count; ++i) {
    CommitTile<kKind>(*work.map, work.tiles ? work.tiles[i] : work.first + i, *work.stroke,
                      *work.lookups);
  }
  return 0;
}

tCJobFunction BandJobOf(Combiner kind) {
  switch (kind) {
    case Combiner::kNormalOpaque: return CommitBand<Combiner::kNormalOpaque>;
    case Combiner::kNormalOver: return CommitBand<Combiner::kNormalOver>;
    case Combiner::kOther: break;
  }
  return CommitBand<Combiner::kOther>;
}

constexpr int kMostBands = 16;

// The listed tiles go to the job group in bands when the combiner is one of
// the normal ones, which depend on their arguments alone. Any other
// combiner may read state of its thread or step a shared generator (the
// blend modes do), so its cells are laid on this thread in tile order, as
// are the tiles of a map whose list could not be had (tiles null).
void CommitTiles(CPaintCellMap& map, const int* tiles, int count, const SStroke& stroke,
                 CTransitCommitLookups& lookups) {
  const Combiner kind = KindOf(stroke.combiner);
  const tCJobFunction job = BandJobOf(kind);
  const int workers = tCJobGroup::GetWorkerCount();
  const int bands = !tiles || kind == Combiner::kOther || !tCJobGroup::IsMultithreaded() ||
                            workers < 2
                        ? 1
                        : std::min({2 * workers, kMostBands, count});
  SCommitBand records[kMostBands];
  if (bands <= 1) {
    records[0] = {&map, tiles, 0, count, &stroke, &lookups};
    job(reinterpret_cast<intptr_t>(&records[0]));
    return;
  }
  tCJobGroup group;
  for (int band = 0, first = 0; band < bands; ++band) {
    const int end = static_cast<int>(int64_t{count} * (band + 1) / bands);
    records[band] = {&map, tiles + first, 0, end - first, &stroke, &lookups};
    // A job the group could not take is done here, so no tile is left out.
    if (group.PostFunction(job, reinterpret_cast<intptr_t>(&records[band])) != 0)
      job(reinterpret_cast<intptr_t>(&records[band]));
    first = end;
  }
  group.WaitAll();
}

SCommitWeightSettings WeightSettingsOf(const CPaintCellMap& map) {
  return {map.strokeOpacity, map.envelopeOn,   map.envelopeStart,  map.envelopeAttack,
          map.envelopeHold,  map.envelopeDecay, map.envelopeSustain};
}

}  // namespace

int CPaintCellMap::CommitWeight(uint32_t coverage) const {
  return CommitWeightOf(WeightSettingsOf(*this), coverage);
}

int CPaintCellMap::CommitTransit(uint32_t colour, int shine, int metallic, int keepAlpha) {
  if (strokeOpacity > 0.0f) {
    const SStroke stroke{colour, static_cast<uint32_t>(std::clamp(shine, 0, 255)),
                         static_cast<uint32_t>(std::clamp(metallic, 0, 255)), keepAlpha,
                         combiners.colourCombiner};
    CTransitCommitLookups lookups(WeightSettingsOf(*this), colour,
                                  KindOf(stroke.combiner) != Combiner::kOther);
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
