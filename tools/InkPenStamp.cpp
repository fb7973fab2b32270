// One stamp of the ink pen's nib: its rectangle, the undo under it, and the
// nib rasterised into the transit coverage in row bands.
#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "framework/base/JobGroup.h"
#include "framework/base/RowBands.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "framework/imaging/RectHelpers.h"
#include "paint/cells/PaintCellMap.h"
#include "tools/InkPen.h"
#include "tools/InkPenRow.h"
#include "tools/base/CellRounding.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeGeometry.h"
#include "tools/base/TransitCells.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.14159265f;
constexpr float kFullInk = 65535.0f;
constexpr int kLeastBandedRows = 12;
// The shortest row on which the last stamp's core is left out: on a
// shorter one finding it costs more than it saves.
constexpr int kLeastSkippedRow = 64;

int Round(float value) { return RoundCellValue(value); }

// Cells x0..x1 - 1 of row y take the value where they hold less; the
// changed ones widen the row's span.
void LayCoreRun(CTransitColumns& transit, int x0, int x1, int y, int value, int* first, int* last,
                bool* missed) {
  constexpr int kTile = CPaintCellMap::kTileSize;
  const uint16_t full = static_cast<uint16_t>(value);
  for (int x = x0; x < x1;) {
    const int end = std::min(x1, x + kTile - (x & (kTile - 1)));
    uint16_t* cells = transit.Cell(x, y, 1);
    if (!cells) *missed = true;
    if (cells) {
      int low = INT_MAX, high = -1;
      RaiseRun(cells, end - x, full, &low, &high);
      if (high >= 0) {
        *first = std::min(*first, x + low);
        *last = std::max(*last, x + high);
      }
    }
    x = end;
  }
}

// Row y of a nib, its cells from..to - 1 from the rectangle's left on,
// worked out eight at a time by rowValues(from, to, values) and raised a
// tile's stretch at a time; a tile is made only for a stretch with a value
// to lay.
template <class RowValues>
void LayNibRow(RowValues rowValues, CTransitColumns& transit, int left, int y, int from, int to,
               uint16_t* values, int* first, int* last, bool* missed) {
  rowValues(from, to, values);
  constexpr int kTile = CPaintCellMap::kTileSize;
  for (int i = from; i < to;) {
    const int end = std::min(to, i + kTile - ((left + i) & (kTile - 1)));
    int at = static_cast<int>(std::find_if(values + i, values + end, [](uint16_t v) { return v; }) -
                              values);
    while (at < end) {
      uint16_t* cell = transit.Cell(left + at, y, 1);
      // Where the tile cannot be made each cell asks for it again.
      const int count = cell ? end - at : 1;
      if (!cell) *missed = true;
      int low = INT_MAX, high = -1;
      if (cell) RaiseCellsAvx2(cell, values + at, count, &low, &high);
      if (high >= 0) {
        *first = std::min(*first, left + at + low);
        *last = std::max(*last, left + at + high);
      }
      at += count;
      while (at < end && values[at] == 0) ++at;
    }
    i = end;
  }
}

// The rows firstRow..endRow - 1 of a round nib's rectangle raised a
// transit tile's block at a time, band giving all but where each block
// lies and its arrays' entries from row firstRow on; a tile is made only
// for a block with a value to lay. False where a tile could not be made.
bool LayRoundNibBlocks(const SRoundNibBlock& band, CPaintCellMap& map, const tCRect& rect,
                       int firstRow, int endRow) {
  constexpr int kTile = CPaintCellMap::kTileSize;
  bool made = true;
  SRoundNibBlock block = band;
  for (int top = rect.top + firstRow; top < rect.top + endRow;) {
    const int bottom = std::min(rect.top + endRow, (top | (kTile - 1)) + 1);
    block.rowFrom = top - rect.top;
    block.rowTo = bottom - rect.top;
    const int offset = block.rowFrom - firstRow;
    block.chordFrom = band.chordFrom + offset;
    block.chordTo = band.chordTo + offset;
    block.litFirst = band.litFirst ? band.litFirst + offset : nullptr;
    block.litLast = band.litLast ? band.litLast + offset : nullptr;
    block.changedFirst = band.changedFirst + offset;
    block.changedLast = band.changedLast + offset;
    for (int x = rect.left; x < rect.right;) {
      const int right = std::min(rect.right, (x | (kTile - 1)) + 1);
      block.columnFrom = x - rect.left;
      block.columnTo = right - rect.left;
      CTransitCursor cursor(map);
      const int eight = x - (x & 7);
      block.cells = cursor.Cell(eight, top, 0);
      if (block.cells || RaiseRoundNibBlockAvx2(block)) {
        if (!block.cells) block.cells = cursor.Cell(eight, top, 1);
        block.rowCells = cursor.RowBytes() / static_cast<int>(sizeof(uint16_t));
        // Where the tile cannot be made the block keeps only what it found.
        if (block.cells) RaiseRoundNibBlockAvx2(block);
        made = made && block.cells;
      }
      x = right;
    }
    top = bottom;
  }
  return made;
}

// Of the cells from..to - 1 of row y, those from *filledFrom up to
// *filledTo that lay in the last stamp's core, told as that stamp told
// them; none where the row misses it.
template <class Core>
void LaidCoreOfRow(const Core& core, int left, int y, int from, int to, int* filledFrom,
                   int* filledTo) {
  const float dy = static_cast<float>(y - core.top) - core.penRow;
  const float dy2 = dy * dy;
  if (!(dy2 < core.core)) return;
  const auto inCore = [&](int i) {
    const float dx = static_cast<float>(left + i - core.left) - core.penColumn;
    return dx * dx + dy2 < core.core;
  };
  const float centre = static_cast<float>(core.left - left) + core.penColumn;
  const float reach = std::sqrt(core.core - dy2);
  int c0 = std::clamp(static_cast<int>(std::floor(centre - reach)), from, to);
  while (c0 > from && inCore(c0 - 1)) --c0;
  while (c0 < to && !inCore(c0)) ++c0;
  int c1 = std::clamp(static_cast<int>(std::ceil(centre + reach)), c0, to);
  while (c1 > c0 && !inCore(c1 - 1)) --c1;
  while (c1 < to && inCore(c1)) ++c1;
  if (c1 > c0) *filledFrom = c0, *filledTo = c1;
}

// The first and last of the cells from..to - 1 of a nib's row that the
// nib gives a value, worked out eight at a time by rowValues from each end
// inward: a round nib's chord ends lie within a cell or two of them. False
// where it gives none (a chord wholly past the band's edge has from beyond
// to).
template <class RowValues>
bool NibRowReach(RowValues rowValues, int from, int to, uint16_t* values, int* first, int* last) {
  constexpr int kLanes = 8;
  int at = from;
  for (; at < to; ++at) {
    if ((at - from) % kLanes == 0) rowValues(at, at + 1, values);
    if (values[at] != 0) break;
  }
  if (at >= to) return false;
  int end = to - 1;
  for (int eight = INT_MAX;; --end) {
    if (end < eight) {
      eight = std::max(at, end - kLanes + 1);
      rowValues(eight, eight + 1, values);
    }
    if (values[end] != 0) break;
  }
  *first = at;
  *last = end;
  return true;
}

// Whether a nib's rows are worked out eight cells at a time: where the
// processor can, from finite values only, as the plain form takes them.
bool NibRowsInLanes(const SStrokeTarget& target, float ox, float oy, float h2, float cap) {
  static const bool hasAvx2 = ProcessorHasAvx2();
  return hasAvx2 && !target.mask && std::isfinite(ox) && std::isfinite(oy) && std::isfinite(h2) &&
         std::isfinite(cap) && cap >= 0.0f && cap <= 65535.0f;
}

// The first of the values from..to - 1 that is not 0, or to.
int FirstLit(const uint16_t* values, int from, int to) {
  while (from < to && values[from] == 0) ++from;
  return from;
}

// The last of the values from..to - 1 that is not 0, or from - 1.
int LastLit(const uint16_t* values, int from, int to) {
  while (to > from && values[to - 1] == 0) --to;
  return to - 1;
}

}  // namespace

CInkPen::SNibAxes CInkPen::NibAxes(float h) const {
  const float aspect = UsedNibAspect();
  const float R = flatNib ? std::max(h * aspect, std::min(h, 2.0f)) : std::max(h * aspect, 1.0f);
  return {R, R > 2.0f ? (R - 2.0f) * (R - 2.0f) : 0.0f};
}

int CInkPen::StampDab(const SStrokeTarget& target, tCRect* rect, int measureOnly,
                      int saveUndoFirst) {
  const tCPointF at = PositionOf(NewHd.point);
  float segment = 0.0f;
  if (!measureOnly) {
    segment = Distance(at, previousPosition);
    if (!replaying) recorded.Add(NewHd.point);
    if (NewHd.point.jumpMark) nibReversed = !nibReversed;
  }
  segmentKind = kSegmentBody;
  const float p = std::clamp((OldHd.point.pressure + NewHd.point.pressure) / 2.0f, 0.0f, 1.0f);
  const float h = GetNibSize(p) / 2.0f;
  const float theta = (1.5f - UsedNibAngle() / 2.0f) * kTwoPi;
  const float S = std::sin(theta - kPi / 2.0f), C = std::cos(theta - kPi / 2.0f);
  float cap = kFullInk;
  // A nib thinner than two cells is stamped two wide, proportionally lighter.
  if (softEdge && lastRawNibSize < 2.0f) cap = lastRawNibSize / 2.0f * kFullInk;

  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  const float aspect = UsedNibAspect();
  const float a = aspect * h;
  for (const tCPointF corner :
       {tCPointF(-a, -h), tCPointF(a, -h), tCPointF(-a, h), tCPointF(a, h)}) {
    const float x = corner.x * C + corner.y * S;
    const float y = corner.y * C - corner.x * S;
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  const int width = canvas ? canvas->GetWidth() : 0;
  const int height = canvas ? canvas->GetHeight() : 0;
  *rect = {std::max(Round(x0 + at.x - 1.0f), 0), std::max(Round(y0 + at.y - 1.0f), 0),
           std::min(Round(x1 + at.x + 1.0f), width), std::min(Round(y1 + at.y + 1.0f), height)};
  if (target.paintCells && !RectIsEmptyOrInverted(*rect)) {
    const int rows = rect->bottom - rect->top;
    const int jobs = rows >= kLeastBandedRows ? SRowBands::JobCount() : 0;
    if (jobs != 0 && stampJobs.GetCount() < jobs && stampJobs.SetSize(jobs) != 0) return 5;
    if (saveUndoFirst && !measureOnly) canvas->RecordUndoArea(target, *rect);
    // Coverage cleared since the last stamp took its core with it.
    if (laidCore.map != target.paintCells || !target.paintCells->IsTransitUsed()) laidCore = {};
    tileMissed = 0;
    const CInkStampReaches::SNib nib{*rect,    NewHd.point.x, NewHd.point.y, h,      S,
                                     C,        cap,           theta,         aspect, flatNib,
                                     softEdge, target.mask};
    const bool inLanes = NibRowsInLanes(target, NewHd.point.x - static_cast<float>(rect->left),
                                        NewHd.point.y - static_cast<float>(rect->top), h * h, cap);
    // A live stamp keeps its rows' reach for the replay, which then
    // measures the same nib from them; a round nib's only where its rows
    // are too short to leave out the last stamp's core, which saves more.
    const bool keeps =
        inLanes && Refines() && !measureOnly && !replaying &&
        (flatNib || NibAxes(h).across != h || rect->right - rect->left < kLeastSkippedRow);
    keptReach = keeps ? liveReaches.Keep(recorded.GetCount() - 1, nib) : nullptr;
    const int* reach = measureOnly ? liveReaches.Find(measuredLive, nib) : nullptr;
    if (reach) {
      const int band = jobs == 0 ? rows : SRowBands::RowsPerJob(rows, jobs);
      for (int first = 0; first < rows; first += band) {
        const int count = std::min(rows - first, band);
        std::lock_guard<std::mutex> guard(grainLock);
        CDirtyRows dirty;
        dirty.AddRows(canvas, rect->top + first, reach + first, reach + rows + first, count);
        dirty.Finish(canvas);
      }
    } else if (jobs == 0) {
      StampBand(target, *rect, 0, rows, h, S, C, cap, theta, measureOnly);
    } else {
      const int band = SRowBands::RowsPerJob(rows, jobs);
      tCJobGroup group;
      for (int i = 0; i < jobs && i * band < rows; ++i) {
        stampJobs[i] = {&target, *rect, i * band,   std::min(rows, (i + 1) * band), h, S, C,
                        cap,     theta, measureOnly};
        PostBand(group, StampJob, reinterpret_cast<intptr_t>(this),
                 reinterpret_cast<intptr_t>(&stampJobs[i]));
      }
      group.WaitAll();
    }
    if (!measureOnly) {
      // Unmasked, every cell of a round nib's full core now holds 65535.
      const SNibAxes axes = NibAxes(h);
      const bool laysCore = !flatNib && axes.across == h && !target.mask && Round(cap) == 65535 &&
                            axes.core > 0.0f && !tileMissed;
      laidCore = laysCore ? SLaidCore{target.paintCells, rect->left, rect->top,
                                      NewHd.point.x - static_cast<float>(rect->left),
                                      NewHd.point.y - static_cast<float>(rect->top), axes.core}
                          : SLaidCore{};
    }
    keptReach = nullptr;
  }
  if (!measureOnly) {
    strokeLength += segment;
    previousPosition = at;
  }
  return 2;
}

int CInkPen::StampJob(intptr_t tool, intptr_t job) {
  auto* self = reinterpret_cast<CInkPen*>(tool);
  const auto* band = reinterpret_cast<const SInkStampJob*>(job);
  self->StampBand(*band->target, band->rect, band->firstRow, band->endRow, band->half, band->sine,
                  band->cosine, band->cap, band->theta, band->measureOnly);
  return 0;
}

void CInkPen::StampBand(const SStrokeTarget& target, const tCRect& rect, int firstRow, int endRow,
                        float h, float S, float C, float cap, float theta, int measureOnly) {
  if (!target.paintCells || firstRow >= endRow) return;
  const auto [R, K] = NibAxes(h);
  const float h2 = h * h;
  const bool round = R == h;
  const float ox = NewHd.point.x - static_cast<float>(rect.left);
  const float oy = NewHd.point.y - static_cast<float>(rect.top);
  const int width = rect.right - rect.left;
  const int fullValue = Round(cap);
  SRoundNibRow roundNib{ox, 0.0f, h2, std::sqrt(h2), K, cap, fullValue, softEdge != 0};
  SFlatNibRow flatRow{ox, S, C, 0.0f, 0.0f, R, h, cap, softEdge != 0};
  const bool oval = !round && !flatNib;
  const SOvalNib ovalNib =
      oval ? MakeOvalNib(h, R, K, theta, cap, fullValue, softEdge != 0) : SOvalNib{};
  const bool lanes = NibRowsInLanes(target, ox, oy, h2, cap);
  float rowOffset = 0.0f;
  const auto rowValues = [&](int from, int to, uint16_t* into) {
    if (flatNib) {
      FlatNibRowValuesAvx2(flatRow, from, to, into);
    } else if (round) {
      RoundNibRowValuesAvx2(roundNib, from, to, into);
    } else {
      OvalNibRowValuesAvx2(ovalNib, ox, rowOffset, from, to, into);
    }
  };
  // The rows' changed columns go to the canvas together, under one taking
  // of the lock, once the band is done. Each thread keeps its buffers from
  // stamp to stamp.
  thread_local std::vector<int> firsts, lasts;
  firsts.assign(static_cast<size_t>(endRow - firstRow), INT_MAX);
  lasts.assign(firsts.size(), -1);
  bool anyTileMissed = false;
  // The band's rows of a kept reach, first columns then last ones.
  const int rows = rect.bottom - rect.top;
  int* reachFirst = measureOnly ? nullptr : keptReach;
  if (reachFirst) {
    std::fill(reachFirst + firstRow, reachFirst + endRow, INT_MAX);
    std::fill(reachFirst + rows + firstRow, reachFirst + rows + endRow, -1);
  }
  const auto giveRows = [&] {
    std::lock_guard<std::mutex> guard(grainLock);
    if (anyTileMissed) tileMissed = 1;
    CDirtyRows dirty;
    dirty.AddRows(canvas, rect.top + firstRow, firsts.data(), lasts.data(), endRow - firstRow);
    dirty.Finish(canvas);
  };
  // Rows too short to leave out the last stamp's core are raised a tile's
  // block at a time, each row worked out and raised in one pass.
  if (lanes && round && !flatNib && !measureOnly && width < kLeastSkippedRow) {
    thread_local std::vector<int> chordFrom, chordTo;
    chordFrom.resize(firsts.size() + 7);
    chordTo.resize(firsts.size() + 7);
    RoundNibChordsAvx2(ox, oy, h2, width, firstRow, endRow, chordFrom.data(), chordTo.data());
    const SRoundNibBlock band{roundNib,
                              oy,
                              rect.left,
                              firstRow,
                              endRow,
                              0,
                              width,
                              chordFrom.data(),
                              chordTo.data(),
                              nullptr,
                              0,
                              reachFirst ? reachFirst + firstRow : nullptr,
                              reachFirst ? reachFirst + rows + firstRow : nullptr,
                              firsts.data(),
                              lasts.data()};
    anyTileMissed = !LayRoundNibBlocks(band, *target.paintCells, rect, firstRow, endRow);
    giveRows();
    return;
  }
  thread_local std::vector<uint16_t> values;
  values.assign(lanes ? static_cast<size_t>(std::max(width, 0)) + 8 : 0, 0);
  CTransitColumns transit(*target.paintCells, rect.left, rect.right);
  // A stamp keeping its reach lays its rows whole.
  const bool leavesLaidCore = round && !reachFirst && laidCore.map == target.paintCells;
  for (int j = firstRow; j < endRow; ++j) {
    const int y = rect.top + j;
    const float dy = static_cast<float>(j) - oy;
    int& first = firsts[j - firstRow];
    int& last = lasts[j - firstRow];
    // The elliptical nib lies within the circle of radius h: only the
    // row's chord of it, with a cell to spare, is walked.
    int from = 0, to = width;
    if (!flatNib) {
      if (!NibRowChord(ox, dy, h2, width, &from, &to)) continue;
      // An oval nib's cells lie within its ellipse's chord of the row.
      double near = 0.0, far = 0.0;
      if (oval && !OvalNibRowReach(ovalNib, dy, &near, &far)) continue;
      if (oval) {
        from = std::max(from, static_cast<int>(std::floor(ox + near)) - 1);
        to = std::min(to, static_cast<int>(std::ceil(ox + far)) + 2);
      }
    }
    roundNib.rowSquare = dy * dy;
    rowOffset = dy;
    flatRow.rowSine = S * dy;
    flatRow.rowCosine = C * dy;
    if (lanes && measureOnly) {
      // The row's first and last cells the nib reaches widen its span.
      int at = 0, end = 0;
      if (!NibRowReach(rowValues, from, to, values.data(), &at, &end)) continue;
      first = std::min(first, rect.left + at);
      last = std::max(last, rect.left + end);
      continue;
    }
    if (lanes) {
      // Along a long row the cells the last stamp's core filled are left
      // as they are.
      int filledFrom = to, filledTo = to;
      if (leavesLaidCore && to - from >= kLeastSkippedRow) {
        LaidCoreOfRow(laidCore, rect.left, y, from, to, &filledFrom, &filledTo);
      }
      for (const auto& [a, b] : {std::pair{from, filledFrom}, std::pair{filledTo, to}}) {
        if (a >= b) continue;
        LayNibRow(rowValues, transit, rect.left, y, a, b, values.data(), &first, &last,
                  &anyTileMissed);
      }
      if (reachFirst) {
        const int at = FirstLit(values.data(), from, to);
        if (at == to) continue;
        reachFirst[j] = rect.left + at;
        reachFirst[rows + j] = rect.left + LastLit(values.data(), at, to);
      }
      continue;
    }
    // Every cell of the core takes the cap: without a mask its cells are
    // laid as runs rather than one by one.
    int coreFrom = -1, coreTo = -1;
    if (!flatNib && !target.mask && dy * dy < K && fullValue > 0) {
      // K is copied in: clang before 16 cannot capture a structured binding.
      const auto inCore = [&, K = K](int i) {
        const float dx = static_cast<float>(i) - ox;
        return dx * dx + dy * dy < K;
      };
      const float reach = std::sqrt(K - dy * dy);
      int c0 = std::clamp(static_cast<int>(std::floor(ox - reach)), from, to);
      while (c0 > from && inCore(c0 - 1)) --c0;
      while (c0 < to && !inCore(c0)) ++c0;
      int c1 = std::clamp(static_cast<int>(std::ceil(ox + reach)), c0, to);
      while (c1 > c0 && !inCore(c1 - 1)) --c1;
      while (c1 < to && inCore(c1)) ++c1;
      if (c1 > c0) coreFrom = c0, coreTo = c1;
    }
    // The value of cell i, 0 where the nib leaves it.
    const auto valueAt = [&](int i) {
      const float dx = static_cast<float>(i) - ox;
      if (flatNib) return FlatNibValue(flatRow, i);
      // A round nib's edge is h in every direction: no angle is needed.
      if (round) return RoundNibValue(roundNib, i);
      return OvalNibValue(ovalNib, dx, dy);
    };
    if (measureOnly) {
      // Only the row's first and last cells the nib reaches widen its span:
      // the core, where there is one, stops both walks.
      int a = from;
      while (a < to && valueAt(a) == 0) ++a;
      if (a >= to) continue;
      int b = to - 1;
      while (b > a && valueAt(b) == 0) --b;
      first = std::min(first, rect.left + a);
      last = std::max(last, rect.left + b);
      continue;
    }
    for (int i = from; i < to; ++i) {
      if (i == coreFrom) {
        LayCoreRun(transit, rect.left + coreFrom, rect.left + coreTo, y, fullValue, &first, &last,
                   &anyTileMissed);
        i = coreTo - 1;
        continue;
      }
      const int v = valueAt(i);
      if (v == 0) continue;
      const int x = rect.left + i;
      uint16_t* cell = transit.Cell(x, y, 0);
      if (cell && *cell >= v) continue;
      if (target.mask && TransitMaskAmount(target, x, y, grainLock) == 255) continue;
      if (!cell) cell = transit.Cell(x, y, 1);
      if (!cell) {
        anyTileMissed = true;
        continue;
      }
      *cell = static_cast<uint16_t>(v);
      first = std::min(first, x);
      last = std::max(last, x);
    }
  }
  giveRows();
}
