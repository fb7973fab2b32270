// The scatter pass's flecks as jobs: runs of small flecks move at once on
// several threads, kept apart by the fleck registry; a large fleck moves
// alone, its rows in bands. Each fleck first lifts its paint into its own
// tile, then lays it from there.
#include <algorithm>
#include <mutex>

#include "framework/base/JobGroup.h"
#include "framework/base/RowBands.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "paint/blend/PaintColourMixer.h"
#include "paint/cells/PaintCellTileNav.h"
#include "tools/SmudgeBands.h"
#include "tools/SmudgeCellRules.h"
#include "tools/SmudgeLerpLanes.h"
#include "tools/SmudgeNew.h"
#include "tools/base/CellCursor.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/TransitCells.h"

namespace {

// Empty boxes overlap nothing.
bool Overlap(const tCRect& a, const tCRect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

}  // namespace

int CSmudgeNew::PostFleckJobs(const SStrokeTarget& target, int jobs) {
  const int flecks = scatter.count;
  const int perJob = std::max(1, flecks / (jobs - 1) + 1);
  const int posted = (flecks + perJob - 1) / perJob;
  if (fleckJobs.GetCount() < posted && fleckJobs.SetSize(posted) != 0) return 5;
  // Every record is whole before the first job looks at the others.
  for (int k = 0; k < posted; ++k) {
    const int first = k * perJob;
    fleckJobs[k] = {&target, 0, posted, first, std::min(perJob, flecks - first), k, {}, {}, 0};
  }
  tCJobGroup group;
  for (int k = 0; k < posted; ++k) {
    PostBand(group, FleckJob, reinterpret_cast<intptr_t>(this),
             reinterpret_cast<intptr_t>(&fleckJobs[k]));
  }
  group.WaitAll();
  for (int k = 0; k < posted; ++k) {
    if (fleckJobs[k].result != 0) return fleckJobs[k].result;
  }
  return 0;
}

int CSmudgeNew::FleckJob(intptr_t tool, intptr_t job) {
  auto& record = *reinterpret_cast<SFleckJob*>(job);
  record.result = reinterpret_cast<CSmudgeNew*>(tool)->ScatterFleckJob(record);
  return 0;
}

int CSmudgeNew::ScatterFleckJob(SFleckJob& job) {
  const int width = canvas->GetWidth(), height = canvas->GetHeight();
  for (int k = 0; k < job.count; ++k) {
    CPaintCellMap::CPaintCellTile* tile = &fleckTiles[job.first + k];
    // Only the chords' cells are read back, each written first: the tile
    // needs no clearing.
    if (tile->GetWidth() != scatter.side || tile->GetHeight() != scatter.side ||
        !tile->GetCells()) {
      if (const int sized = tile->Allocate(scatter.side, scatter.side); sized != 0) return sized;
    }
    if (!tile->GetCells()) return 5;
    smudge::SFleck fleck;
    {
      std::lock_guard<std::mutex> guard(grainLock);
      fleck = DrawFleck(width, height);
    }
    if (!fleck.moves) continue;
    if (job.large) {
      if (const int moved = MoveFleckInBands(job, fleck, tile); moved != 0) return moved;
      continue;
    }
    const SFleckBand whole{job.target, &fleck, tile, 0, fleck.source.bottom - fleck.source.top};
    EnterRegistry(job, fleck.source, false);
    FleckPickUpBand(whole);
    LeaveRegistry(job, false);
    EnterRegistry(job, fleck.destination, true);
    FleckLayDownBand(whole);
    LeaveRegistry(job, true);
  }
  return 0;
}

int CSmudgeNew::MoveFleckInBands(const SFleckJob& job, const smudge::SFleck& fleck,
                                 CPaintCellMap::CPaintCellTile* tile) {
  // The whole pick-up is in the tile before any band lays down.
  const SFleckBand whole{job.target, &fleck, tile, 0, fleck.source.bottom - fleck.source.top};
  return smudge::RunInBands(
      fleckBands, whole, reinterpret_cast<intptr_t>(this),
      {smudge::BandJob<CSmudgeNew, SFleckBand, &CSmudgeNew::FleckPickUpBand>,
       smudge::BandJob<CSmudgeNew, SFleckBand, &CSmudgeNew::FleckLayDownBand>});
}

void CSmudgeNew::EnterRegistry(SFleckJob& job, const tCRect& box, bool writes) {
  // A fleck reads nothing another writes, and writes nothing another reads
  // or writes. A waiting job holds no box, so every wait ends.
  const auto blocked = [&] {
    for (int k = 0; k < job.jobCount; ++k) {
      if (k == job.index) continue;
      const SFleckJob& other = fleckJobs[k];
      if (Overlap(box, other.destination) || (writes && Overlap(box, other.source))) return true;
    }
    return false;
  };
  std::unique_lock<std::mutex> lock(grainLock);
  registryFreed.wait(lock, [&] { return !blocked(); });
  (writes ? job.destination : job.source) = box;
  if (fleckObserver) fleckObserver->BoxPublished(job.index, box, writes);
}

void CSmudgeNew::LeaveRegistry(SFleckJob& job, bool writes) {
  {
    std::lock_guard<std::mutex> guard(grainLock);
    (writes ? job.destination : job.source) = tCRect(0, 0, 0, 0);
    if (fleckObserver) fleckObserver->BoxCleared(job.index, writes);
  }
  registryFreed.notify_all();
}

void CSmudgeNew::FleckPickUpBand(const SFleckBand& band) {
  const SStrokeTarget& target = *band.target;
  const smudge::SFleck& fleck = *band.fleck;
  CPaintCellMap::CPaintCellTileNav tile(band.tile);
  if (!tile.IsValid() || !target.paintCells) return;
  CCellCursor cells(*target.paintCells);
  for (int row = band.firstRow; row < band.endRow; ++row) {
    const int y = fleck.destination.top + row, sy = fleck.source.top + row;
    CPaintCell* lifted = tile.GetRow(row);
    const smudge::SChord chord = smudge::FleckChord(scatter, fleck, y);
    const smudge::CPickUpMaskRow sourceMask(target, sy);
    for (int i = chord.first; i < chord.end; ++i) {
      // Outside the fleck nothing is laid, but the lay-down's lanes read a
      // row's whole chord.
      if (!smudge::InFleck(scatter, fleck, fleck.destination.left + i, y)) {
        lifted[i] = CPaintCell{};
        continue;
      }
      const int sx = fleck.source.left + i;
      // A protected source lifts nothing: its destination stays as it is.
      if (sourceMask.Protects(sx)) {
        lifted[i] = smudge::kEmptyCarry;
        continue;
      }
      const CPaintCell* source = cells.Cell(sx, sy, 0);
      lifted[i] = source ? *source : CPaintCell{};
    }
  }
}

void CSmudgeNew::FleckLayDownBand(const SFleckBand& band) {
  const SStrokeTarget& target = *band.target;
  const smudge::SFleck& fleck = *band.fleck;
  if (!fleckStamp.HasPixels() || !target.paintCells) return;
  const CImNav16 stamp(&fleckStamp);
  CPaintCellMap::CPaintCellTileNav tile(band.tile);
  if (!stamp.IsValid() || !tile.IsValid()) return;
  const smudge::SKeptAlpha kept(target, canvas);
  const smudge::CCellLerp lerp;
  CPaintCellMap& map = *target.paintCells;
  CCellCursor cells(map);
  smudge::CBandDirt dirty(canvas, grainLock);
  // Without a mask nothing else happens at a cell, and under plain blending
  // a row's run over a tile that is there moves in lanes, as cell by cell.
  static const bool avx2 = ProcessorHasAvx2();
  const bool lanes = avx2 && !lerp.IsReal() && !target.mask;
  const int left = fleck.destination.left;
  for (int row = band.firstRow; row < band.endRow; ++row) {
    const int y = fleck.destination.top + row;
    const CPaintCell* lifted = tile.GetRow(row);
    const smudge::SChord chord = smudge::FleckChord(scatter, fleck, y);
    const auto layCells = [&](int first, int end) {
      for (int i = first; i < end; ++i) {
        const int x = left + i;
        const float amount = smudge::FleckAmount(scatter, fleck, stamp, x, y);
        if (!(amount > 0.0f) || smudge::IsEmptyCarry(lifted[i])) continue;
        CPaintCell* cell = cells.Cell(x, y, 1);
        if (!cell || !smudge::MayChange(target, x, y, grainLock)) continue;
        if (smudge::SameCell(*cell, lifted[i])) continue;
        const uint32_t a0 = cell->colour >> 24;
        lerp.ByDepth(*cell, lifted[i], amount);
        kept.Apply(cell, a0);
        dirty.Widen(x);
      }
    };
    // A row that lifted the empty-cell marker's bytes, which the lanes
    // would lay as paint, goes cell by cell.
    const bool marked = std::any_of(lifted + chord.first, lifted + chord.end,
                                    [](const CPaintCell& c) { return smudge::IsEmptyCarry(c); });
    if (!lanes || marked) {
      layCells(chord.first, chord.end);
      dirty.EndRow(y);
      continue;
    }
    for (int i = chord.first; i < chord.end;) {
      const int end = smudge::TileSpanEnd(left + i, left + chord.end) - left;
      if (CPaintCell* run = smudge::TileRowAt(map, left + i, y, 0)) {
        const smudge::SChangedRun moved = smudge::FleckRunAvx2(
            run, lifted + i, scatter, fleck, paddedStamp, left + i, y, end - i, kept);
        if (moved.first >= 0) {
          dirty.Widen(left + i + moved.first);
          dirty.Widen(left + i + moved.last);
        }
      } else {
        layCells(i, end);
      }
      i = end;
    }
    dirty.EndRow(y);
  }
}
