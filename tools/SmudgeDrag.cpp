// The smudge drag pass: the carry tile travels with the nib one cell at a
// time, picking up the paint one step behind each of its cells and laying
// what it carries down under the nib, strongest at the centre.
#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/imaging/ProcessorFeatures.h"
#include "paint/blend/PaintColourMixer.h"
#include "paint/cells/PaintCellTileNav.h"
#include "tools/SmudgeBands.h"
#include "tools/SmudgeCellRules.h"
#include "tools/SmudgeChordFalloffs.h"
#include "tools/SmudgeDragRows.h"
#include "tools/SmudgeNew.h"
#include "tools/base/CellRounding.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/TransitCells.h"

namespace {

// The row one step behind y, and the column one step behind left: the
// row takes part only where both lie on the canvas's side of it.
struct SSourceRow {
  int y;
  int x;
  bool on;
};

SSourceRow SourceRowOf(int y, int left, tCPointF unit, int width, int height) {
  const int sy = RoundCellValue(static_cast<float>(y) - unit.y);
  const int sx = RoundCellValue(static_cast<float>(left) - unit.x);
  return {sy, sx, sy >= 0 && sy < height && sx < width};
}

// Runs of cells in lanes where no mask asks for a look at each cell and
// plain blending mixes them.
bool RunsInLanes(const SStrokeTarget& target) {
  static const bool hasAvx2 = ProcessorHasAvx2();
  return hasAvx2 && !target.mask && g_paintColourMixer.GetRealBlending() == 0;
}

// The lay-down of one row's chord in lanes, a tile's run at a time.
void LayDownRunsInLanes(CPaintCellMap& map, int y, const smudge::SChord& chord, int left,
                        const float* weights, const CPaintCell* carried, float strength,
                        const smudge::SKeptAlpha& kept, smudge::CBandDirt& dirty) {
  for (int x = chord.first; x < chord.end;) {
    const int spanEnd = smudge::TileSpanEnd(x, chord.end);
    // The tile is made where the first cell of the disc in it lies.
    while (x < spanEnd && std::isnan(weights[x - left])) ++x;
    CPaintCell* cells = x < spanEnd ? smudge::TileRowAt(map, x, y, 1) : nullptr;
    if (cells) {
      const smudge::SChangedRun changed = smudge::DragLayDownRunAvx2(
          cells, carried + (x - left), weights + (x - left), spanEnd - x, strength, kept);
      if (changed.first >= 0) {
        dirty.Widen(x + changed.first);
        dirty.Widen(x + changed.last);
      }
    }
    x = spanEnd;
  }
}

}  // namespace

int CSmudgeNew::DragPass(const SStrokeTarget& target, tCRect* dirty) {
  *dirty = tCRect(0, 0, 0, 0);
  // A step needs a direction: a segment that did not move changes nothing.
  if (!(segmentLength > 0.0f) || !std::isfinite(segmentLength) || !canvas) return 0;
  const float r = GetNibSize(1.0f) / 2.0f;
  const tCPointF v = currentPosition - previousPosition;
  const tCPointF unit{v.x / segmentLength, v.y / segmentLength};
  // Every step's disc lies in the box of the whole segment, which is saved
  // for undo before the first change.
  *dirty = tCRect(RoundCellValue(std::min(previousPosition.x, currentPosition.x) - r),
                  RoundCellValue(std::min(previousPosition.y, currentPosition.y) - r),
                  RoundCellValue(std::max(previousPosition.x, currentPosition.x) + r) + 1,
                  RoundCellValue(std::max(previousPosition.y, currentPosition.y) + r) + 1);
  canvas->RecordUndoArea(target, *dirty);
  const int steps = std::max(1, RoundCellValue(segmentLength));
  const int width = canvas->GetWidth(), height = canvas->GetHeight();
  for (int k = steps - 1; k >= 0; --k) {
    const float back = static_cast<float>(k) / static_cast<float>(steps);
    const tCPointF c{currentPosition.x - v.x * back, currentPosition.y - v.y * back};
    const int L = RoundCellValue(c.x - r), R = RoundCellValue(c.x + r);
    const int T = RoundCellValue(c.y - r), B = RoundCellValue(c.y + r);
    const tCRect stepBox(L - 1, T - 1, R + 1, B + 1);
    if (const int grown = PrepareCarryTile(stepBox); grown != 0) return grown;
    const tCRect box(std::max(stepBox.left, 0), std::max(stepBox.top, 0),
                     std::min(stepBox.right, width), std::min(stepBox.bottom, height));
    if (box.right <= box.left || box.bottom <= box.top) continue;
    const tCRect tileBox(box.left + 1 - L, box.top + 1 - T, box.right + 1 - L, box.bottom + 1 - T);
    const SDragJob step{&target, box, tileBox, c, r, 0, box.bottom - box.top};
    if (const int done = DragStep(step); done != 0) return done;
  }
  return 0;
}

int CSmudgeNew::PrepareCarryTile(const tCRect& stepBox) {
  const int w = stepBox.right - stepBox.left, h = stepBox.bottom - stepBox.top;
  if (carryTile.GetWidth() < w || carryTile.GetHeight() < h) {
    if (const int sized = carryTile.Resize(w, h); sized != 0) return sized;
    carryReset = 1;
  }
  if (!carryReset) return 0;
  // A smaller nib than the last one empties only its own area of the tile.
  const tCRect area(0, 0, w, h);
  CPaintCellMap::CPaintCellTileNav nav(&carryTile, &area);
  if (!nav.IsValid()) return 5;
  nav.Fill(smudge::kEmptyCarry);
  carryReset = 0;
  return 0;
}

int CSmudgeNew::DragStep(const SDragJob& step) {
  // Every band's pick-up reads the layer before any band lays down.
  return smudge::RunInBands(dragJobs, step, reinterpret_cast<intptr_t>(this),
                            {smudge::BandJob<CSmudgeNew, SDragJob, &CSmudgeNew::DragPickUpBand>,
                             smudge::BandJob<CSmudgeNew, SDragJob, &CSmudgeNew::DragLayDownBand>});
}

void CSmudgeNew::DragPickUpBand(const SDragJob& job) {
  const SStrokeTarget& target = *job.target;
  if (!target.paintCells || !canvas) return;
  CPaintCellMap::CPaintCellTileNav tile(&carryTile);
  if (!tile.IsValid()) return;
  const tCPointF unit{(currentPosition.x - previousPosition.x) / segmentLength,
                      (currentPosition.y - previousPosition.y) / segmentLength};
  const int width = canvas->GetWidth(), height = canvas->GetHeight();
  const float replaced = 1.0f - smudge::PassSetting(carry);
  smudge::CLerpBatch lerps(nullptr, false);
  CPaintCellMap& map = *target.paintCells;
  const int w = job.box.right - job.box.left;
  const bool inLanes = RunsInLanes(target);
  for (int row = job.firstRow; row < job.endRow; ++row) {
    const int y = job.box.top + row;
    const SSourceRow source = SourceRowOf(y, job.box.left, unit, width, height);
    if (!source.on) continue;
    CPaintCell* carried = tile.GetRow(job.tileBox.top + row) + job.tileBox.left;
    const smudge::CPickUpMaskRow mask(target, y);
    // The columns whose cell behind lies on the canvas, a tile at a time.
    const int end = std::min(w, width - source.x);
    for (int i = std::max(0, -source.x); i < end;) {
      const int spanEnd = smudge::TileSpanEnd(source.x + i, source.x + end) - source.x;
      const int spanStart = i;
      const CPaintCell* behind = smudge::TileRowAt(map, source.x + i, source.y, 0);
      if (inLanes) {
        smudge::DragPickUpRunAvx2(carried + i, behind, spanEnd - i, replaced);
        i = spanEnd;
        continue;
      }
      for (; i < spanEnd; ++i) {
        if (mask.Protects(job.box.left + i)) continue;
        const CPaintCell S = behind ? behind[i - spanStart] : CPaintCell{};
        // Mixing a cell toward its own paint leaves it as it is.
        if (smudge::IsEmptyCarry(carried[i])) {
          carried[i] = S;
        } else if (!smudge::SameCell(carried[i], S)) {
          lerps.Add(&carried[i], S, replaced);
        }
      }
    }
  }
}

void CSmudgeNew::DragLayDownBand(const SDragJob& job) {
  const SStrokeTarget& target = *job.target;
  if (!target.paintCells || !canvas || !(rawNibSize > 0.0f)) return;
  CPaintCellMap::CPaintCellTileNav tile(&carryTile);
  if (!tile.IsValid()) return;
  const tCPointF unit{(currentPosition.x - previousPosition.x) / segmentLength,
                      (currentPosition.y - previousPosition.y) / segmentLength};
  const int width = canvas->GetWidth(), height = canvas->GetHeight();
  // A small nib smears harder than a large one at the same pressure.
  const float s =
      (OldHd.point.pressure + NewHd.point.pressure) / 2.0f * 80.0f / rawNibSize * 150.0f / 255.0f;
  const smudge::SKeptAlpha kept(target, canvas);
  const float r = job.radius;
  CPaintCellMap& map = *target.paintCells;
  const bool inLanes = RunsInLanes(target);
  // The lanes' falloffs run up to seven columns past a chord.
  std::vector<float> weights(static_cast<size_t>(job.box.right - job.box.left + 7));
  smudge::CBandDirt dirty(canvas, grainLock);
  smudge::CLerpBatch lerps(&kept, target.mask != nullptr);
  for (int row = job.firstRow; row < job.endRow; ++row) {
    const int y = job.box.top + row;
    if (!SourceRowOf(y, job.box.left, unit, width, height).on) continue;
    const float dy = (static_cast<float>(y) - job.centre.y) / r;
    const CPaintCell* carried = tile.GetRow(job.tileBox.top + row) + job.tileBox.left;
    const smudge::SChord chord =
        smudge::DiscChord(job.centre.x, r, dy, job.box.left, job.box.right);
    if (inLanes) {
      smudge::ChordFalloffsInLanes(weights.data(), chord, job.box.left, job.centre.x, r, dy);
      LayDownRunsInLanes(map, y, chord, job.box.left, weights.data(), carried, s, kept, dirty);
      dirty.EndRow(y);
      continue;
    }
    smudge::ChordFalloffs(weights.data(), chord, job.box.left, job.centre.x, r, dy);
    for (int x = chord.first; x < chord.end;) {
      // The tile is made at the first cell of the disc in it.
      const int spanStart = x, spanEnd = smudge::TileSpanEnd(x, chord.end);
      CPaintCell* cells = nullptr;
      for (; x < spanEnd; ++x) {
        const float falloff = weights[x - job.box.left];
        if (std::isnan(falloff)) continue;
        if (!cells) cells = smudge::TileRowAt(map, spanStart, y, 1);
        if (!cells || !smudge::MayChange(target, x, y, grainLock)) continue;
        CPaintCell* cell = cells + (x - spanStart);
        const float w = std::min(1.0f, falloff * s);
        const CPaintCell& from = carried[x - job.box.left];
        if (!(w > 0.0f) || smudge::IsEmptyCarry(from) || smudge::SameCell(*cell, from)) continue;
        lerps.Add(cell, from, w);
        dirty.Widen(x);
      }
    }
    dirty.EndRow(y);
  }
}
