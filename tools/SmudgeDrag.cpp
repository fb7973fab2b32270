// The smudge drag pass: the carry tile travels with the nib one cell at a
// time, picking up the paint one step behind each of its cells and laying
// what it carries down under the nib, strongest at the centre.
#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <vector>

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

// The sixteen-cell lanes, where the processor has them, for a step box up
// to this many columns wide: beyond it the eight-cell lanes are faster
// (measured: sixteens faster at nibs of 40 and 150, slower at 300).
constexpr int kWidestBoxInSixteens = 160;
bool RunsInSixteens(const tCRect& box) {
  static const bool hasSixteens = ProcessorHasAvx512();
  return hasSixteens && box.right - box.left <= kWidestBoxInSixteens;
}

// The lay-down of one row's chord in lanes by the run's form, a tile's run
// at a time; the columns changed widen the row's span.
void LayDownRunsInLanes(decltype(&smudge::DragLayDownRunAvx2) layDownRun, CPaintCellMap& map, int y,
                        const smudge::SChord& chord, int left, const float* weights,
                        const CPaintCell* carried, float strength, const smudge::SKeptAlpha& kept,
                        int* first, int* last) {
  for (int x = chord.first; x < chord.end;) {
    const int spanEnd = smudge::TileSpanEnd(x, chord.end);
    // The tile is made where the first cell of the disc in it lies.
    while (x < spanEnd && std::isnan(weights[x - left])) ++x;
    CPaintCell* cells = x < spanEnd ? smudge::TileRowAt(map, x, y, 1) : nullptr;
    if (cells) {
      const smudge::SChangedRun changed = layDownRun(
          cells, carried + (x - left), weights + (x - left), spanEnd - x, strength, kept);
      if (changed.first >= 0) {
        *first = std::min(*first, x + changed.first);
        *last = x + changed.last;
      }
    }
    x = spanEnd;
  }
}

// A thread's falloffs, column distances and rows' changed spans for the
// lay-down, kept from step to step: a drag makes a few steps every segment.
struct SLayDownScratch {
  std::vector<float> weights;
  std::vector<float> squares;
  std::vector<int> firsts;
  std::vector<int> lasts;
};
SLayDownScratch& LayDownScratch() {
  thread_local SLayDownScratch scratch;
  return scratch;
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

class CSmudgeNew::CDragRows {
 protected:
  CDragRows(CSmudgeNew& tool, const SDragJob& job);
  // The row one step behind box row `row`, and whether it takes part.
  SSourceRow SourceOf(int row) const {
    return SourceRowOf(m_job.box.top + row, m_job.box.left, m_unit, m_width, m_height);
  }
  CPaintCell* CarriedRow(int row) {
    return m_tile.GetRow(m_job.tileBox.top + row) + m_job.tileBox.left;
  }

  const SDragJob& m_job;
  CPaintCellMap::CPaintCellTileNav m_tile;
  // Nothing to do: no layer, no canvas or no carry tile.
  bool m_off;
  bool m_inLanes;
  // In lanes of sixteen cells rather than eight.
  bool m_inSixteens;
  tCPointF m_unit{};
  int m_width = 0, m_height = 0;
};

class CSmudgeNew::CDragPickUp : CDragRows {
 public:
  CDragPickUp(CSmudgeNew& tool, const SDragJob& job);
  // The carry cells of one row of the box, counted from its top.
  void Row(int row);

 private:
  smudge::CLerpBatch m_lerps;
  float m_replaced;
};

class CSmudgeNew::CDragLayDown : CDragRows {
 public:
  CDragLayDown(CSmudgeNew& tool, const SDragJob& job);
  // The rows' changed spans go to the canvas at once, under one lock.
  ~CDragLayDown();
  CDragLayDown(const CDragLayDown&) = delete;
  CDragLayDown& operator=(const CDragLayDown&) = delete;
  // The layer cells of one row of the box, counted from its top.
  void Row(int row);

 private:
  CStrokeCanvas* m_canvas;
  std::mutex& m_lock;
  smudge::SKeptAlpha m_kept;
  smudge::CLerpBatch m_lerps;
  float m_strength = 0.0f;
  std::vector<float>& m_weights;
  std::vector<float>& m_squares;
  // The first and last changed column of each of the job's rows.
  std::vector<int>& m_firsts;
  std::vector<int>& m_lasts;
};

int CSmudgeNew::DragStep(const SDragJob& step) {
  if (smudge::BandJobsFor(step) != 0) {
    // Every band's pick-up reads the layer before any band lays down.
    return smudge::RunInBands(
        dragJobs, step, reinterpret_cast<intptr_t>(this),
        {smudge::BandJob<CSmudgeNew, SDragJob, &CSmudgeNew::DragPickUpBand>,
         smudge::BandJob<CSmudgeNew, SDragJob, &CSmudgeNew::DragLayDownBand>});
  }
  // The cells one step behind a row lie at most one row away, so on one
  // thread a row is laid down once the next row is picked up: no pick-up
  // still to come reads it, and its cells are still at hand.
  CDragPickUp pickUp(*this, step);
  CDragLayDown layDown(*this, step);
  for (int row = step.firstRow; row < step.endRow; ++row) {
    pickUp.Row(row);
    if (row > step.firstRow) layDown.Row(row - 1);
  }
  if (step.endRow > step.firstRow) layDown.Row(step.endRow - 1);
  return 0;
}

void CSmudgeNew::DragPickUpBand(const SDragJob& job) {
  CDragPickUp pickUp(*this, job);
  for (int row = job.firstRow; row < job.endRow; ++row) pickUp.Row(row);
}

void CSmudgeNew::DragLayDownBand(const SDragJob& job) {
  CDragLayDown layDown(*this, job);
  for (int row = job.firstRow; row < job.endRow; ++row) layDown.Row(row);
}

CSmudgeNew::CDragRows::CDragRows(CSmudgeNew& tool, const SDragJob& job)
    : m_job(job),
      m_tile(&tool.carryTile),
      m_off(!job.target->paintCells || !tool.canvas || !m_tile.IsValid()),
      m_inLanes(smudge::RunsInLanes(*job.target)),
      m_inSixteens(m_inLanes && RunsInSixteens(job.box)) {
  if (m_off) return;
  m_unit = {(tool.currentPosition.x - tool.previousPosition.x) / tool.segmentLength,
            (tool.currentPosition.y - tool.previousPosition.y) / tool.segmentLength};
  m_width = tool.canvas->GetWidth();
  m_height = tool.canvas->GetHeight();
}

CSmudgeNew::CDragPickUp::CDragPickUp(CSmudgeNew& tool, const SDragJob& job)
    : CDragRows(tool, job),
      m_lerps(nullptr, false),
      m_replaced(1.0f - smudge::PassSetting(tool.carry)) {}

void CSmudgeNew::CDragPickUp::Row(int row) {
  if (m_off) return;
  const SSourceRow source = SourceOf(row);
  if (!source.on) return;
  const SStrokeTarget& target = *m_job.target;
  CPaintCellMap& map = *target.paintCells;
  const int w = m_job.box.right - m_job.box.left;
  CPaintCell* carried = CarriedRow(row);
  // The columns whose cell behind lies on the canvas, a tile at a time.
  const int end = std::min(w, m_width - source.x);
  const int start = std::max(0, -source.x);
  if (m_inLanes) {
    // No mask to read and no moves to gather: each run is moved at once.
    const auto pickUpRun = m_inSixteens ? smudge::DragPickUpRunAvx512 : smudge::DragPickUpRunAvx2;
    for (int i = start; i < end;) {
      const int spanEnd = smudge::TileSpanEnd(source.x + i, source.x + end) - source.x;
      pickUpRun(carried + i, smudge::TileRowAt(map, source.x + i, source.y, 0), spanEnd - i,
                m_replaced);
      i = spanEnd;
    }
    return;
  }
  const smudge::CPickUpMaskRow mask(target, m_job.box.top + row);
  for (int i = start; i < end;) {
    const int spanEnd = smudge::TileSpanEnd(source.x + i, source.x + end) - source.x;
    const int spanStart = i;
    const CPaintCell* behind = smudge::TileRowAt(map, source.x + i, source.y, 0);
    for (; i < spanEnd; ++i) {
      if (mask.Protects(m_job.box.left + i)) continue;
      const CPaintCell S = behind ? behind[i - spanStart] : CPaintCell{};
      // Mixing a cell toward its own paint leaves it as it is.
      if (smudge::IsEmptyCarry(carried[i])) {
        carried[i] = S;
      } else if (!smudge::SameCell(carried[i], S)) {
        m_lerps.Add(&carried[i], S, m_replaced);
      }
    }
  }
  // The row's lay-down may follow at once.
  m_lerps.Flush();
}

CSmudgeNew::CDragLayDown::CDragLayDown(CSmudgeNew& tool, const SDragJob& job)
    : CDragRows(tool, job),
      m_canvas(tool.canvas),
      m_lock(tool.grainLock),
      m_kept(*job.target, tool.canvas),
      m_lerps(&m_kept, job.target->mask != nullptr),
      m_weights(LayDownScratch().weights),
      m_squares(LayDownScratch().squares),
      m_firsts(LayDownScratch().firsts),
      m_lasts(LayDownScratch().lasts) {
  const size_t rows = static_cast<size_t>(std::max(0, job.endRow - job.firstRow));
  m_firsts.assign(rows, INT_MAX);
  m_lasts.assign(rows, -1);
  m_off = m_off || !(tool.rawNibSize > 0.0f);
  if (m_off) return;
  // A small nib smears harder than a large one at the same pressure.
  m_strength = (tool.OldHd.point.pressure + tool.NewHd.point.pressure) / 2.0f * 80.0f /
               tool.rawNibSize * 150.0f / 255.0f;
  // The lanes' falloffs run up to seven columns past a chord.
  m_weights.resize(static_cast<size_t>(job.box.right - job.box.left + 7));
  smudge::ColumnSquares(&m_squares, job.box.left, job.box.right, job.centre.x, job.radius);
}

CSmudgeNew::CDragLayDown::~CDragLayDown() {
  std::lock_guard<std::mutex> guard(m_lock);
  CDirtyRows dirty;
  dirty.AddRows(m_canvas, m_job.box.top + m_job.firstRow, m_firsts.data(), m_lasts.data(),
                static_cast<int>(m_firsts.size()));
  dirty.Finish(m_canvas);
}

void CSmudgeNew::CDragLayDown::Row(int row) {
  if (m_off || !SourceOf(row).on) return;
  int* first = &m_firsts[static_cast<size_t>(row - m_job.firstRow)];
  int* last = &m_lasts[static_cast<size_t>(row - m_job.firstRow)];
  const SStrokeTarget& target = *m_job.target;
  const int y = m_job.box.top + row;
  const float r = m_job.radius;
  const float dy = (static_cast<float>(y) - m_job.centre.y) / r;
  const CPaintCell* carried = CarriedRow(row);
  const smudge::SChord chord =
      smudge::DiscChord(m_job.centre.x, r, dy, m_job.box.left, m_job.box.right);
  const int left = m_job.box.left;
  float* weights = m_weights.data();
  CPaintCellMap& map = *target.paintCells;
  if (m_inLanes) {
    // The chord in whole eights, none left to the cell-by-cell form: the
    // weights and squares hold seven columns more, and the weights past
    // the chord are never read.
    const int eights = (chord.end - chord.first + 7) / 8 * 8;
    smudge::ChordFalloffsOfSquaresAvx2(weights, {chord.first, chord.first + eights}, left,
                                       m_squares.data(), dy);
    LayDownRunsInLanes(m_inSixteens ? smudge::DragLayDownRunAvx512 : smudge::DragLayDownRunAvx2,
                       map, y, chord, left, weights, carried, m_strength, m_kept, first, last);
    return;
  }
  smudge::ChordFalloffsOfSquares(weights, chord, left, m_squares.data(), dy);
  for (int x = chord.first; x < chord.end;) {
    // The tile is made at the first cell of the disc in it.
    const int spanStart = x, spanEnd = smudge::TileSpanEnd(x, chord.end);
    CPaintCell* cells = nullptr;
    for (; x < spanEnd; ++x) {
      const float falloff = weights[x - left];
      if (std::isnan(falloff)) continue;
      if (!cells) cells = smudge::TileRowAt(map, spanStart, y, 1);
      if (!cells || !smudge::MayChange(target, x, y, m_lock)) continue;
      CPaintCell* cell = cells + (x - spanStart);
      const float w = std::min(1.0f, falloff * m_strength);
      const CPaintCell& from = carried[x - left];
      if (!(w > 0.0f) || smudge::IsEmptyCarry(from) || smudge::SameCell(*cell, from)) continue;
      m_lerps.Add(cell, from, w);
      *first = std::min(*first, x);
      *last = x;
    }
  }
}
