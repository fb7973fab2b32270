// The smudge scatter pass: at every segment small flecks of paint are
// lifted at random spots of the nib and stamped down, turned at random, on
// their way toward other random spots of it. On one thread each fleck reads
// the layer as it goes; with the job group its flecks run as jobs.
#include <algorithm>
#include <mutex>
#include <vector>

#include "framework/base/JobGroup.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "paint/blend/PaintColourMixer.h"
#include "tools/SmudgeCellRules.h"
#include "tools/SmudgeFleck.h"
#include "tools/SmudgeFleckAmounts.h"
#include "tools/SmudgeLerpLanes.h"
#include "tools/SmudgeNew.h"
#include "tools/base/ScratchCopies.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/TransitCells.h"

namespace {

// A row's cell moves gathered and made eight at a time in lanes, then given
// the kept transparency with the alpha each had; the moves left at the
// row's end are made one by one.
class CByDepthLanes {
 public:
  CByDepthLanes(const smudge::CCellLerp& lerp, const smudge::SKeptAlpha& kept)
      : m_lerp(lerp), m_kept(kept) {}
  void Add(CPaintCell* cell, const CPaintCell& toward, float amount) {
    m_cells[m_count] = cell;
    m_toward[m_count] = toward;
    m_amounts[m_count] = amount;
    m_alphas[m_count] = cell->colour >> 24;
    if (++m_count == kLanes) Flush();
  }
  void Flush() {
    // Called at every row's end, most often with nothing waiting.
    if (m_count == 0) return;
    if (m_count == kLanes) {
      smudge::PlainLerpByDepthEight(m_cells, m_toward, m_amounts);
    } else {
      for (int i = 0; i < m_count; ++i) m_lerp.ByDepth(*m_cells[i], m_toward[i], m_amounts[i]);
    }
    if (m_kept.on) {
      for (int i = 0; i < m_count; ++i) m_kept.Apply(m_cells[i], m_alphas[i]);
    }
    m_count = 0;
  }

 private:
  static constexpr int kLanes = 8;
  const smudge::CCellLerp& m_lerp;
  const smudge::SKeptAlpha& m_kept;
  int m_count = 0;
  CPaintCell* m_cells[kLanes];
  CPaintCell m_toward[kLanes];
  float m_amounts[kLanes];
  uint32_t m_alphas[kLanes];
};

// Whether the layer has every tile that box touches, each with its cells.
bool HasEveryTile(CPaintCellMap& map, const tCRect& box) {
  constexpr int kShift = CPaintCellMap::kTileShift;
  for (int ty = box.top >> kShift; ty <= (box.bottom - 1) >> kShift; ++ty) {
    for (int tx = box.left >> kShift; tx <= (box.right - 1) >> kShift; ++tx) {
      CPaintCellMap::CPaintCellTile* tile =
          map.GetTile(map.GetTileIndex(tx << kShift, ty << kShift), 1);
      if (!tile || !tile->GetCells()) return false;
    }
  }
  return true;
}

}  // namespace

int CSmudgeNew::ScatterPass(const SStrokeTarget& target, tCRect* dirty) {
  *dirty = tCRect(0, 0, 0, 0);
  if (!canvas || !target.paintCells) return 2;
  const float pressure = (OldHd.point.pressure + NewHd.point.pressure) / 2.0f;
  scatter = smudge::ScatterSizesOf(currentPosition, GetNibSize(1.0f), pressure,
                                   smudge::PassSetting(fleckSize), smudge::PassSetting(fleckCount),
                                   smudge::PassSetting(edgeWidth), smudge::PassSetting(travel));
  *dirty = smudge::ScatterBoxOf(scatter);
  const int processors = tCJobGroup::GetWorkerCount();
  const bool large = scatter.side >= smudge::kLargeFleckSide;
  // A few small flecks are not worth the jobs; under a mask a fleck's
  // backup copy would take whole tiles other jobs are painting.
  if (!tCJobGroup::IsMultithreaded() || processors <= 2 || (!large && scatter.count <= 3) ||
      FillMaskOf(target)) {
    return ScatterSingleThreaded(target);
  }
  canvas->RecordUndoArea(target, *dirty);
  if (const int built = BuildFleckStamp(); built != 0) return built;
  if (fleckTiles.GetCount() < scatter.count && fleckTiles.SetSize(scatter.count) != 0) return 5;
  int result = 0;
  if (large) {
    SFleckJob job{&target, 1, 1, 0, scatter.count, 0, {}, {}, 0};
    result = ScatterFleckJob(job);
  } else {
    result = PostFleckJobs(target, std::min(8, 2 * processors + 1));
  }
  return result != 0 ? result : 2;
}

int CSmudgeNew::ScatterSingleThreaded(const SStrokeTarget& target) {
  canvas->RecordUndoArea(target, smudge::ScatterBoxOf(scatter));
  if (const int built = BuildFleckStamp(); built != 0) return built;
  const CImNav16 stamp(&fleckStamp);
  if (!stamp.IsValid()) return 5;
  smudge::SFleckRows rows(scatter.side);
  const int width = canvas->GetWidth(), height = canvas->GetHeight();
  for (int n = 0; n < scatter.count; ++n) {
    const smudge::SFleck fleck = DrawFleck(width, height);
    if (fleck.moves) MoveFleckDirectly(target, fleck, stamp, paddedStamp, rows);
  }
  return 2;
}

smudge::SFleck CSmudgeNew::DrawFleck(int width, int height) {
  smudge::SFleckDraws draws;
  for (float* draw : {&draws.sourceDistance, &draws.sourceAngle, &draws.targetDistance,
                      &draws.targetAngle, &draws.turn}) {
    *draw = random.NextFloat();
  }
  const smudge::SFleck fleck = smudge::PlaceFleck(scatter, draws, width, height);
  if (fleckObserver) fleckObserver->FleckDrawn(fleck);
  return fleck;
}

void CSmudgeNew::MoveFleckDirectly(const SStrokeTarget& target, const smudge::SFleck& fleck,
                                   const CImNav16& stamp, const smudge::CPaddedStamp& padded,
                                   smudge::SFleckRows& rows) {
  const tCRect& from = fleck.source;
  const tCRect& to = fleck.destination;
  const int h = to.bottom - to.top;
  // Moving down, the rows go from the bottom up, so that a row is read
  // before the fleck writes over it.
  const bool upward = fleck.to.y > fleck.from.y;
  const smudge::SKeptAlpha kept(target, canvas);
  const smudge::CCellLerp lerp;
  CPaintCellMap& map = *target.paintCells;
  CDirtyRows dirty;
  // Moves wait in lanes only where nothing else happens at a cell, under
  // plain blending, and only on rows whose sources lie on another row or
  // to the right on the same row: a source to the left may be a cell the
  // row has just changed, while one to the right is read before the row
  // reaches it either way.
  static const bool avx2 = ProcessorHasAvx2();
  const bool lanes = avx2 && !lerp.IsReal() && !target.mask;
  const bool batched = lanes && (from.top != to.top || from.left > to.left);
  smudge::FleckChords(scatter, fleck, rows.chords.data());
  // Where every move waits in lanes, the whole box is walked in them at once.
  if (batched && HasEveryTile(map, to)) {
    smudge::FleckBoxAvx2(map, scatter, fleck, padded, upward, kept, rows);
    dirty.AddRows(canvas, to.top, rows.first.data(), rows.last.data(), h);
    dirty.Finish(canvas);
    return;
  }
  CByDepthLanes batch(lerp, kept);
  float* amounts = rows.amounts.data();
  for (int n = 0; n < h; ++n) {
    const int j = upward ? h - 1 - n : n;
    const int y = to.top + j, sy = from.top + j;
    const smudge::SChord chord = rows.chords[j];
    const smudge::CPickUpMaskRow sourceMask(target, sy);
    // A run in lanes weighs its own cells, and only eights with paint to
    // move; the row's weights are made for the cells walked one by one.
    bool weighed = false;
    for (int i = chord.first; i < chord.end;) {
      // The cells up to the end of both the destination's and the source's
      // tiles, each tile row looked up once.
      const int spanStart = i;
      const int spanEnd =
          std::min(smudge::TileSpanEnd(to.left + i, to.left + chord.end) - to.left,
                   smudge::TileSpanEnd(from.left + i, from.left + chord.end) - from.left);
      CPaintCell* cellRow = smudge::TileRowAt(map, to.left + i, y, 0);
      const CPaintCell* sourceRow = smudge::TileRowAt(map, from.left + i, sy, 0);
      // A tile made for a cell may be the source's as well.
      if (batched && cellRow) {
        // The whole run at once: its cells are all there to be moved.
        const smudge::SChangedRun moved = smudge::FleckRunAvx2(
            cellRow, sourceRow, scatter, fleck, padded, to.left + i, y, spanEnd - i, kept);
        if (moved.first >= 0) {
          dirty.Widen(to.left + i + moved.first);
          dirty.Widen(to.left + i + moved.last);
        }
        i = spanEnd;
        continue;
      }
      if (!weighed) {
        smudge::FleckAmountsOfRow(scatter, fleck, stamp, padded, y, to.left + chord.first,
                                  chord.end - chord.first, amounts);
        weighed = true;
      }
      const auto make = [&] {
        cellRow = smudge::TileRowAt(map, to.left + spanStart, y, 1);
        sourceRow = smudge::TileRowAt(map, from.left + spanStart, sy, 0);
      };
      for (; i < spanEnd; ++i) {
        const int x = to.left + i, sx = from.left + i;
        const float amount = amounts[i - chord.first];
        if (!(amount > 0.0f) || sourceMask.Protects(sx)) continue;
        const auto paintAt = [&] { return sourceRow ? sourceRow[i - spanStart] : CPaintCell{}; };
        CPaintCell paint;
        if (target.mask) {
          if (!cellRow) make();
          if (!cellRow || !smudge::MayChange(target, x, y, grainLock)) continue;
          paint = paintAt();
        } else {
          // Without a mask nothing else happens at a cell: a missing cell's
          // tile is made only where the paint differs from a bare cell's.
          paint = paintAt();
          if (!cellRow && !smudge::SameCell(CPaintCell{}, paint)) make();
          if (!cellRow) continue;
        }
        CPaintCell* cell = cellRow + (i - spanStart);
        if (smudge::SameCell(*cell, paint)) continue;
        dirty.Widen(x);
        if (batched) {
          batch.Add(cell, paint, amount);
          continue;
        }
        const uint32_t a0 = cell->colour >> 24;
        lerp.ByDepth(*cell, paint, amount);
        kept.Apply(cell, a0);
      }
    }
    batch.Flush();
    dirty.EndRow(canvas, y);
  }
  dirty.Finish(canvas);
}
