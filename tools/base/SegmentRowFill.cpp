// One band of pixel rows of a piece: for every pixel the piece covers, its
// place in the nib's own coordinates, the nib's width there, the share of
// the pixel covered and the paper grain, handed with the cell to the tool's
// dab engine; around that the mask, the scratch copies of partly masked
// tiles, the alpha lock and the canvas's dirty spans.
#include <emmintrin.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "framework/base/FloatRounding.h"
#include "framework/base/LineGeometry.h"
#include "paint/LayerBase.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "tools/base/CellRounding.h"
#include "tools/base/ChangedRows.h"
#include "tools/base/DabRun.h"
#include "tools/base/GrainSample.h"
#include "tools/base/KeptAlpha.h"
#include "tools/base/NibWidths.h"
#include "tools/base/QuadRows.h"
#include "tools/base/ScratchCopies.h"
#include "tools/base/SegmentRowSpan.h"
#include "tools/base/SegmentRowSpans.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeGeometry.h"
#include "tools/base/ToolBase.h"

namespace {

// The share of a ramp pixel covered, 0..256. Inlined into the ramps' loops.
[[gnu::always_inline]] inline int Coverage(float distance, float cover) {
  return std::clamp(RoundCellValue(distance * 256.0f * cover), 0, 256);
}

// Grain pixels g into grain values ((g - white) x strength) >> 8, white
// 255 for a negative strength and 0 otherwise; the lanes made once.
struct SGrainStretch {
  explicit SGrainStretch(int by)
      : white(by < 0 ? 255 : 0), strength(by), inWords(by >= INT16_MIN && by <= INT16_MAX),
        whites(_mm_set1_epi16(static_cast<int16_t>(white))),
        strengths(_mm_set1_epi16(static_cast<int16_t>(by))) {}

  int white, strength;
  // The strength fits a word: the products go in 16-bit halves.
  bool inWords;
  __m128i whites, strengths;
};

// What every row of one call shares.
struct SRowFill {
  CToolBase& tool;
  CPaintCellMap& map;
  CPaintCellMap* scratch;
  const CImNav16* mask;
  const CImNav8& grain;
  int strength;
  SGrainStretch stretch;
  int step;
  // The nib's widths from its cross-sections.
  SNibWidthLanes widthLanes;
  int alphaLocked;
  uint32_t paper;
  std::mutex& lock;
  // The grain columns a pixel steps, for a grain step of whole pixels.
  int grainColumns;
  // Set, the grain is read pixel after pixel of a grain row, stretched in
  // 16-bit halves: what the short rows' layout takes.
  bool grainInOrder;
  // For grain read in order on a grain of a power of two wide, its width
  // less one: a column x then falls on grain column x & grainMask, as x
  // times a step of one column more than whole widths does. -1 otherwise.
  int grainMask;
  // Set, the rows are only looked over for the scratch copies they need.
  std::vector<SScratchCopy>* lookAhead;
  // The cells a short row's line ahead lies from its end, the way the
  // stroke goes across (its first cell's, going left): the next piece's
  // new cells there are fetched while this piece is painted, as the
  // pieces' rows lie too few rows apart for the fetch of the row below to
  // hide it. 0 where the stroke goes straight up or down.
  int lead;
};

// The short rows' lead across for a piece from the old nib edge to the new.
int LeadOf(tCPointF oldL, tCPointF oldR, tCPointF newL, tCPointF newR) {
  constexpr int kCellsPerLine = 64 / sizeof(CPaintCell);
  const float across = (newL.x + newR.x) - (oldL.x + oldR.x);
  return across > 0.0f ? kCellsPerLine : across < 0.0f ? -kCellsPerLine : 0;
}

// Fetches the line ahead of the short row of cells first..first + count - 1
// the way the stroke goes. The address is worked out as a number: it may
// lie past the tile's cells, where a fetch, which never faults, does no
// harm.
[[gnu::always_inline]] inline void PrefetchLead(const CPaintCell* first, int count, int lead) {
  if (lead == 0) return;
  const auto at = reinterpret_cast<uintptr_t>(first) +
                  static_cast<intptr_t>(lead > 0 ? count - 1 + lead : lead) *
                      static_cast<intptr_t>(sizeof(CPaintCell));
  __builtin_prefetch(reinterpret_cast<const void*>(at));
}

// The partly masked pixel's tile goes into the scratch map once, as it
// stands now. The caller found the slot empty without the lock (an acquire
// of the slot); under the lock it is looked at again.
void KeepScratchCopy(const SRowFill& fill, int index, CPaintCellMap::CPaintCellTile* tile) {
  std::lock_guard<std::mutex> guard(fill.lock);
  if (!fill.scratch->GetTileUnlocked(index, 1)) fill.scratch->CopyTile(index, tile);
}

// How much the mask hides of the pixel, 0..255; outside the mask nothing.
int MaskAmount(const CImNav16& mask, int x, int y) {
  if (x >= mask.GetWidth() || y >= mask.GetHeight()) return 0;
  const uint32_t v = mask.GetRow(y)[x];
  const uint32_t lo = v & 0xFFu, hi = v >> 8;
  return static_cast<int>(255u - ((255u - lo) * (255u - hi)) / 255u);
}

// Notes the tiles of start..stop - 1 of row y that the painting would copy
// into the scratch map, each at its first partly masked pixel.
void NoteScratchCopies(const SRowFill& fill, const SRowEnds& ends, int y) {
  std::vector<SScratchCopy>& copies = *fill.lookAhead;
  for (int x = ends.start; x < ends.stop; ++x) {
    const int m = MaskAmount(*fill.mask, x, y);
    if (m == 0 || m == 255) continue;
    const int index = fill.map.GetTileIndex(x, y);
    if (fill.scratch->GetTileUnlocked(index, 1)) continue;
    if (std::any_of(copies.begin(), copies.end(),
                    [index](const SScratchCopy& c) { return c.index == index; })) {
      continue;
    }
    // The painting leaves out pixels whose tile cannot be had.
    CPaintCellMap::CPaintCellTile* tile = fill.map.GetTile(index, 0);
    if (!tile || !tile->GetCells()) continue;
    copies.push_back({index, ((y & 127) << CPaintCellMap::kTileShift) | (x & 127)});
  }
}

// Widens [*first, *last] by the changed cells among the run's entries
// begin..end - 1, whose columns xs rise (null: they lie side by side from
// column x): the first and last changed cells are all the range needs.
// Inlined: beside a short row's scan of a cell from each end, a call's
// handing over of eight values weighs.
[[gnu::always_inline]] inline void WidenByChanged(const SDabRun& run, const int* xs, int x,
                                                  const CPaintCell* befores, int begin, int end,
                                                  int* first, int* last) {
  // A cell's eight bytes, its colour and second word, compared at once.
  static_assert(sizeof(CPaintCell) == sizeof(uint64_t));
  auto changed = [&](int i) {
    uint64_t now, before;
    std::memcpy(&now, run.cells[i], sizeof now);
    std::memcpy(&before, &befores[i], sizeof before);
    return now != before;
  };
  int i = begin;
  while (i < end && !changed(i)) ++i;
  if (i == end) return;
  int j = end - 1;
  while (!changed(j)) --j;
  *first = std::min(*first, xs ? xs[i] : x + i - begin);
  *last = std::max(*last, xs ? xs[j] : x + j - begin);
}

// The run's cells of one row through the engine, then the alpha lock and
// the changed columns; xs holds each cell's column and befores its cell
// before.
void PaintRun(const SRowFill& fill, SDabRun* run, const int* xs, const CPaintCell* befores,
              int* first, int* last) {
  const int count = run->count;
  if (count == 0) return;
  fill.tool.ComputeDabRun(*run);
  if (fill.alphaLocked) {
    for (int i = 0; i < count; ++i)
      KeepCellAlpha(run->cells[i], befores[i].colour >> 24, fill.paper);
  }
  WidenByChanged(*run, xs, 0, befores, 0, count, first, last);
  run->count = 0;
}

// The cells of the row below in this tile, x..stop - 1, are fetched while
// this row is painted: a stroke meets most of its cells for the first time,
// and the rows of a tile lie apart. Inlined: out of line the compiler takes
// a function of prefetches alone for one without effect and drops its call.
[[gnu::always_inline]] inline void PrefetchRowBelow(const CPaintCell* cells, int x, int stop,
                                                    int y) {
  if (((y + 1) & 127) == 0) return;
  const CPaintCell* below = cells + (((y + 1) & 127) << CPaintCellMap::kTileShift);
  const int end = std::min(stop, (x | 127) + 1);
  constexpr int kCellsPerLine = 64 / sizeof(CPaintCell);
  for (int c = x & ~(kCellsPerLine - 1); c < end; c += kCellsPerLine) {
    __builtin_prefetch(below + (c & 127));
  }
}

// The nib coordinates of count pixels, each clamped to 0..1, into pairs,
// and the nib's widths there. They advance by additions pixel by pixel,
// in the order the cells depend on, along and across side by side in one
// register. Both arrays are written up to the next multiple of four.
// Where count is a multiple of four, as for the runs a row goes on after,
// nib receives the coordinates of the pixel after the last: picked by a
// count, that pixel would go through memory on the additions' chain.
// Inlined and unrolled, so that a short row's fixed count leaves no loop:
// its steps weigh beside a few pixels' work.
[[gnu::always_inline]] inline void NibCoordinates(float nib[2], const float stepAlong[2],
                                                  int count, const SNibWidthLanes& widthLanes,
                                                  float (*alongAcross)[2], float* widths) {
  const __m128 step = _mm_setr_ps(stepAlong[0], stepAlong[1], 0.0f, 0.0f);
  __m128 at = _mm_setr_ps(nib[0], nib[1], 0.0f, 0.0f);
#pragma GCC unroll 4
  for (int i = 0; i < count; i += 4) {
    __m128 pixels[5] = {at};
    for (int k = 1; k < 5; ++k) pixels[k] = _mm_add_ps(pixels[k - 1], step);
    const __m128 first = ClampedAlongs(_mm_movelh_ps(pixels[0], pixels[1]));
    const __m128 second = ClampedAlongs(_mm_movelh_ps(pixels[2], pixels[3]));
    _mm_storeu_ps(alongAcross[i], first);
    _mm_storeu_ps(alongAcross[i + 2], second);
    const __m128 alongs = _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0));
    _mm_storeu_ps(widths + i, widthLanes.AtClamped(alongs));
    at = pixels[4];
  }
  nib[0] = _mm_cvtss_f32(at);
  nib[1] = _mm_cvtss_f32(_mm_shuffle_ps(at, at, _MM_SHUFFLE(1, 1, 1, 1)));
}

// The coverage of the pixels x..x + count - 1 of the row: the ramp at
// each end, full between.
void RowCoverage(const SRowSpan& span, const SRowEnds& ends, int x, int count, int* coverage) {
  const int end = x + count;
  const int rampEnd = std::clamp(ends.fullStart, x, end);
  const int fullEnd = std::clamp(ends.fullStop, rampEnd, end);
  int* out = coverage;
  for (int c = x; c < rampEnd; ++c)
    *out++ = Coverage(static_cast<float>(c) - span.minX, span.minCover);
  const __m128i full = _mm_set1_epi32(256);
  int at = rampEnd;
  for (; at + 4 <= fullEnd; at += 4, out += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), full);
  out = std::fill_n(out, fullEnd - at, 256);
  for (int c = fullEnd; c < end; ++c)
    *out++ = Coverage(span.maxX - static_cast<float>(c), span.maxCover);
}

// The grain values of count grain pixels; eight, then four at a time in
// 16-bit halves of the products where the strength fits a word. Inlined,
// so that a short row's fixed count drops the tails.
[[gnu::always_inline]] inline void GrainStretch(const SGrainStretch& by, const uint8_t* pixels,
                                                int count, int* grain) {
  int i = 0;
  if (by.inWords) {
    auto products = [&](__m128i bytes, __m128i* low, __m128i* high) {
      const __m128i g = _mm_sub_epi16(_mm_unpacklo_epi8(bytes, _mm_setzero_si128()), by.whites);
      *low = _mm_mullo_epi16(g, by.strengths);
      *high = _mm_mulhi_epi16(g, by.strengths);
    };
    __m128i low, high;
    for (; i + 8 <= count; i += 8) {
      products(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + i)), &low, &high);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(grain + i),
                       _mm_srai_epi32(_mm_unpacklo_epi16(low, high), 8));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(grain + i + 4),
                       _mm_srai_epi32(_mm_unpackhi_epi16(low, high), 8));
    }
    if (i + 4 <= count) {
      int32_t four;
      std::memcpy(&four, pixels + i, sizeof four);
      products(_mm_cvtsi32_si128(four), &low, &high);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(grain + i),
                       _mm_srai_epi32(_mm_unpacklo_epi16(low, high), 8));
      i += 4;
    }
  }
  for (; i < count; ++i) grain[i] = ((pixels[i] - by.white) * by.strength) >> 8;
}

// The grain column under canvas column x for a grain step of whole
// pixels, as CGrainPhase places it: x steps, modulo the width. A width of
// a power of two takes the low bits, without the 64-bit division.
int WholeStepColumn(int x, int step, int width) {
  if ((width & (width - 1)) != 0) return CGrainPhase(x, step, width).Index();
  return static_cast<int>((int64_t{x} * (step / 65536)) & (width - 1));
}

// The grain values of the pixels x..x + count - 1 of the row.
void RowGrain(const SRowFill& fill, const CGrainPhase& rowPhase, int x, int count, int* grain) {
  if (fill.strength == 0) {
    std::fill_n(grain, count, 0);
    return;
  }
  const int white = fill.stretch.white;
  const int width = fill.grain.GetWidth();
  if (fill.step % 65536 != 0) {
    CGrainPhase column(x, fill.step, width);
    for (int i = 0; i < count; ++i, column.Advance()) {
      grain[i] = ((SampleGrain(fill.grain, column, rowPhase) - white) * fill.strength) >> 8;
    }
    return;
  }
  // A grain step of whole pixels reads one grain pixel per cell, stepping
  // by whole columns.
  const uint8_t* grainRow = fill.grain.GetRow(rowPhase.Index());
  const int step = fill.grainColumns;
  int at = WholeStepColumn(x, fill.step, width);
  if (step == 1) {
    // Stretches of the grain row up to its end, then from its start.
    for (int i = 0; i < count;) {
      const int stretch = std::min(count - i, width - at);
      GrainStretch(fill.stretch, grainRow + at, stretch, grain + i);
      i += stretch;
      at = 0;
    }
    return;
  }
  for (int i = 0; i < count; ++i) {
    grain[i] = ((grainRow[at] - white) * fill.strength) >> 8;
    at += step;
    if (at >= width) at -= width;
    if (at < 0) at += width;
  }
}

// x, x + 1, ... for count columns, four at a time: xs has room for the
// last four.
void Columns(int x, int count, int* xs) {
  const __m128i four = _mm_set1_epi32(4);
  __m128i v = _mm_setr_epi32(x, x + 1, x + 2, x + 3);
  for (int i = 0; i < count; i += 4, v = _mm_add_epi32(v, four)) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(xs + i), v);
  }
}

// cell, cell + 1, ... for count cells into pointers, and the cells into
// befores, two at a time: a row's few cells are copied faster so than by
// the string move that a copy of unknown length becomes here, so the loop
// is kept from being taken for one. Inlined and unrolled, so that a short
// row's fixed count leaves no loop.
[[gnu::optimize("no-tree-loop-distribute-patterns"), gnu::always_inline]] inline void TakeCells(
    CPaintCell* cell, int count, CPaintCell** pointers, CPaintCell* befores) {
  static_assert(sizeof(CPaintCell*) == 8 && sizeof(CPaintCell) == 8);
  const auto first = reinterpret_cast<long long>(cell);
  constexpr long long kCell = sizeof(CPaintCell);
  const __m128i two = _mm_set1_epi64x(2 * kCell);
  __m128i v = _mm_set_epi64x(first + kCell, first);
  int i = 0;
#pragma GCC unroll 8
  for (; i + 2 <= count; i += 2, v = _mm_add_epi64(v, two)) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pointers + i), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(befores + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(cell + i)));
  }
  if (i < count) {
    pointers[i] = cell + i;
    befores[i] = cell[i];
  }
}

// The cells of the tile a row last entered: the rows of one tile find
// them again without the look-up. A tile, once made, keeps its cells
// through a pass.
struct STileCells {
  int index = -1;
  CPaintCell* cells = nullptr;
};

// The cells of the tile at index into tile, looked up (the tile made
// where missing) unless tile holds them already.
void FindTile(const SRowFill& fill, int index, STileCells* tile) {
  if (index != tile->index || !tile->cells) {
    CPaintCellMap::CPaintCellTile* found = fill.map.GetTile(index, 0);
    tile->index = index;
    tile->cells = found ? found->GetCells() : nullptr;
  }
}

// Where a row of a piece is painted: its span, its ends, the nib's
// coordinates at the row's first pixel and their step per pixel, the
// grain's phase.
struct SRowPlace {
  const SRowSpan& span;
  const SRowEnds& ends;
  float x0;
  const float* stepAlong;
  int y;
  const CGrainPhase& rowPhase;
};

// The nib coordinates at the row's first pixel.
void StartNib(const SRowPlace& row, float nib[2]) {
  nib[0] = row.span.minEnd[0] + (row.ends.start - row.x0) * row.stepAlong[0];
  nib[1] = row.span.minEnd[1] + (row.ends.start - row.x0) * row.stepAlong[1];
}

// A row as the short rows' lay-out takes it, in values rather than the
// span and ends they come from: its first and end pixel, where full
// coverage starts and ends, the ramps' ends and coverage per pixel, the
// nib coordinates at the first pixel and their step, the grain row.
struct SShortRow {
  int x, stop, fullStart, fullStop;
  float minX, maxX, minCover, maxCover;
  float nib[2];
  float stepAlong[2];
  int y;
  int grainRow;
};

// The values of pixels x..x + count - 1 of the row laid out as the run's
// entries from base on, with each one's cell before; entries of pixels
// without a cell are left out, and only then are the entries' columns
// written to xs. nib holds the coordinates of pixel x and receives those
// of the pixel after where count is a multiple of four (NibCoordinates).
// Written four-wide: base + count rounded up to four fits the run. The
// number of entries laid: count for all.
int LayOutPixels(const SRowFill& fill, const SRowPlace& row, float nib[2], STileCells* tile,
                 int x, int count, SDabRun* run, int base, int* xs, CPaintCell* befores) {
  NibCoordinates(nib, row.stepAlong, count, fill.widthLanes, run->alongAcross + base,
                 run->widths + base);
  RowCoverage(row.span, row.ends, x, count, run->coverage + base);
  RowGrain(fill, row.rowPhase, x, count, run->grain + base);
  // The cells, tile by tile: the row reaches a new tile at its first cell
  // and every 128 cells.
  const int rowOffset = (row.y & 127) << CPaintCellMap::kTileShift;
  bool whole = true;
  for (int i = 0; i < count;) {
    const int at = x + i;
    if (at == row.ends.start || (at & 127) == 0) {
      FindTile(fill, fill.map.GetTileIndex(at, row.y), tile);
      if (tile->cells) PrefetchRowBelow(tile->cells, at, row.ends.stop, row.y);
    }
    const int segment = std::min(count - i, 128 - (at & 127));
    CPaintCell* cell = tile->cells ? tile->cells + rowOffset + (at & 127) : nullptr;
    whole = whole && cell;
    if (cell) {
      TakeCells(cell, segment, run->cells + base + i, befores + base + i);
    } else {
      std::fill_n(run->cells + base + i, segment, nullptr);
    }
    i += segment;
  }
  if (whole) return count;
  Columns(x, count, xs + base);
  int n = base;
  for (int i = base; i < base + count; ++i) {
    if (!run->cells[i]) continue;
    run->cells[n] = run->cells[i];
    run->alongAcross[n][0] = run->alongAcross[i][0];
    run->alongAcross[n][1] = run->alongAcross[i][1];
    run->widths[n] = run->widths[i];
    run->coverage[n] = run->coverage[i];
    run->grain[n] = run->grain[i];
    xs[n] = xs[i];
    befores[n] = befores[i];
    ++n;
  }
  return n - base;
}

// The most pixels of a row laid out in one go, that many of each value
// written at once: the rows of four cells at most that a thin piece across
// a slanted nib has, as a knife's closely spaced blade does, in fours;
// other short rows in eights, a narrow nib's diagonal rows of nine to
// twelve in twelves, longer ones in sixteens, and rows of a wide nib's
// far-spaced pieces in thirty-twos (alone: four of those would not fit a
// run).
constexpr int kShortRow = 8;
constexpr int kThinRow = kShortRow / 2;
constexpr int kMiddleShortRow = kShortRow + 4;
constexpr int kLongShortRow = 2 * kShortRow;
constexpr int kWideShortRow = 4 * kShortRow;
static_assert(kWideShortRow <= SDabRun::kCapacity);

// The N grain pixels read in order from column at of a grain row of
// width pixels: the row's own, or near its end a copy in wrapped (room for
// 2N) that goes on from its start.
template <int N>
[[gnu::always_inline]] inline const uint8_t* GrainInOrder(const uint8_t* grainRow, int at,
                                                          int width, uint8_t* wrapped) {
  if (at <= width - N) return grainRow + at;
  if (N == 8 && width >= 8) {
    // The row's last eight pixels moved down past its end, its first
    // eight moved up behind them.
    static_assert(sizeof(uint64_t) == 8);
    uint64_t tail, head;
    std::memcpy(&tail, grainRow + width - 8, sizeof tail);
    std::memcpy(&head, grainRow, sizeof head);
    const int past = at - (width - 8);
    const uint64_t pixels = (tail >> (8 * past)) | (head << (8 * (8 - past)));
    std::memcpy(wrapped, &pixels, sizeof pixels);
    return wrapped;
  }
  if (width >= N) {
    // The row's last N pixels with its first N behind them: the N from at
    // on lie within, without a pixel-by-pixel walk.
    std::memcpy(wrapped, grainRow + width - N, N);
    std::memcpy(wrapped + N, grainRow, N);
    return wrapped + N - (width - at);
  }
  for (int i = 0; i < N; ++i) {
    wrapped[i] = grainRow[at];
    if (++at == width) at = 0;
  }
  return wrapped;
}

// The row's count cells of one tile from cell on into pointers and
// befores. Where the N cells from cell on end within the tile row, N
// pointers at once, as a short row takes them whatever its length; but the
// cells before only of the row's own, two at a time: those past its end
// lie on lines the stroke has mostly not reached, whose fetch from memory
// the copy would wait on. Past the tile row's end lie another row's cells,
// which another band may be painting.
template <int N>
[[gnu::optimize("no-tree-loop-distribute-patterns"), gnu::always_inline]] inline void
TakeRowCells(CPaintCell* cell, int x, int count, CPaintCell** pointers, CPaintCell* befores) {
  if ((x & 127) > 128 - N) {
    TakeCells(cell, count, pointers, befores);
    return;
  }
  const auto first = reinterpret_cast<long long>(cell);
  constexpr long long kCell = sizeof(CPaintCell);
  const __m128i two = _mm_set1_epi64x(2 * kCell);
  __m128i v = _mm_set_epi64x(first + kCell, first);
#pragma GCC unroll 16
  for (int i = 0; i < N; i += 2, v = _mm_add_epi64(v, two))
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pointers + i), v);
  // An odd count's last pair reaches a cell past the row, within the N.
  for (int i = 0; i < count; i += 2) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(befores + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(cell + i)));
  }
}

// The coverage of a row's ramps x..fullStart - 1 and fullStop..stop - 1
// (each clamped into the row) into coverage, from the row's first pixel x
// on; the pixels between are left as they are.
[[gnu::always_inline]] inline void RampCoverage(int x, int stop, int fullStart, int fullStop,
                                                float minX, float maxX, float minCover,
                                                float maxCover, int* coverage) {
  const int rampEnd = std::clamp(fullStart, x, stop);
  const int fullEnd = std::clamp(fullStop, rampEnd, stop);
  for (int c = x; c < rampEnd; ++c)
    coverage[c - x] = Coverage(static_cast<float>(c) - minX, minCover);
  for (int c = fullEnd; c < stop; ++c)
    coverage[c - x] = Coverage(maxX - static_cast<float>(c), maxCover);
}

// LayOutPixels for a whole row of at most N pixels whose cells lie in one
// tile that is there, or in two side by side that are, and whose grain, if
// any, is N pixels of the grain row read in order from the first, wrapping
// at its end: the row's values and cells as the run's entries from base
// on, N of each value written whatever the count, of the cells N where
// they lie within the tile row (base + N fits the run). False, with the
// row left to LayOutPixels, elsewhere; the tile of the first cell is kept
// either way.
template <int N>
bool LayOutShortRow(const SRowFill& fill, const SShortRow& row, STileCells* tile, SDabRun* run,
                    int base, CPaintCell* befores) {
  const int x = row.x, stop = row.stop, y = row.y;
  // The cells up to the first tile's end.
  const int first = std::min(stop - x, 128 - (x & 127));
  const bool crosses = first < stop - x;
  const bool grained = fill.strength != 0;
  const uint8_t* grain = nullptr;
  uint8_t wrapped[2 * N];
  if (grained) {
    const int width = fill.grain.GetWidth();
    if (!fill.grainInOrder) return false;
    const int at = fill.grainMask >= 0 ? x & fill.grainMask : WholeStepColumn(x, fill.step, width);
    grain = GrainInOrder<N>(fill.grain.GetRow(row.grainRow), at, width, wrapped);
  }
  FindTile(fill, fill.map.GetTileIndex(x, y), tile);
  if (!tile->cells) return false;
  const int rowOffset = (y & 127) << CPaintCellMap::kTileShift;
  CPaintCell* cell = tile->cells + (rowOffset | (x & 127));
  CPaintCell* rest = nullptr;
  if (crosses) {
    CPaintCellMap::CPaintCellTile* next = fill.map.GetTile(fill.map.GetTileIndex(stop - 1, y), 0);
    rest = next ? next->GetCells() : nullptr;
    if (!rest) return false;
    rest += rowOffset;
  }
  if constexpr (N > kLongShortRow) {
    // A wide row's cells below lie on more lines: each of them.
    PrefetchRowBelow(tile->cells, x, stop, y);
    if (crosses) PrefetchRowBelow(rest - rowOffset, x + first, stop, y);
  } else if (((y + 1) & 127) != 0) {
    // The row's cells below lie on two cache lines at most.
    constexpr int kRow = 1 << CPaintCellMap::kTileShift;
    __builtin_prefetch(cell + kRow);
    const int last = stop - x - 1;
    __builtin_prefetch(crosses ? rest + kRow + (last - first) : cell + kRow + last);
  }
  if (!crosses) PrefetchLead(cell, stop - x, fill.lead);

  float at[2] = {row.nib[0], row.nib[1]};
  NibCoordinates(at, row.stepAlong, N, fill.widthLanes, run->alongAcross + base,
                 run->widths + base);
  // Full coverage, then the ramps at the ends.
  int* coverage = run->coverage + base;
  const __m128i full = _mm_set1_epi32(256);
  for (int i = 0; i < N; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(coverage + i), full);
  RampCoverage(x, stop, row.fullStart, row.fullStop, row.minX, row.maxX, row.minCover,
               row.maxCover, coverage);
  if (grained) {
    GrainStretch(fill.stretch, grain, N, run->grain + base);
  } else {
    for (int i = 0; i < N; i += 4)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(run->grain + base + i), _mm_setzero_si128());
  }
  if (crosses) {
    TakeCells(cell, first, run->cells + base, befores + base);
    TakeCells(rest, stop - x - first, run->cells + base + first, befores + base + first);
  } else {
    TakeRowCells<N>(cell, x, stop - x, run->cells + base, befores + base);
  }
  return true;
}

// Four rows y..y + 3 in a row as the short rows' lay-out takes them, lane
// k of each value row y + k's: its first and end pixel, where full
// coverage starts and ends, the ramps' ends and coverage per pixel, the
// nib coordinates at the first pixel and their step, the grain row. A row
// the pass leaves out lies empty: its first and end pixel 0, its nib
// coordinates and step 0. Without ramps every pixel is fully covered.
struct SFourShortRows {
  alignas(16) int x[4];
  alignas(16) int stop[4];
  alignas(16) int fullStart[4];
  alignas(16) int fullStop[4];
  alignas(16) float minX[4];
  alignas(16) float maxX[4];
  alignas(16) float minCover[4];
  alignas(16) float maxCover[4];
  alignas(16) float nib[2][4];
  alignas(16) float stepAlong[2][4];
  int grainRow[4];
  int y;
  bool ramps;
};

// LayOutShortRow for four rows of at most N pixels, some empty but not all,
// whose cells all lie in one tile that is there and whose grain, if any,
// is read in order: the tile's look-up, its fitness and the grain's set
// up once for the four. Each row writes N of each value at most, so the
// entries laid are whole[0] + whole[1] + whole[2] + N at most, each row's
// entries following the last's (base + that fits the run). False, with
// nothing laid, elsewhere; the tile found is kept either way.
template <int N>
bool LayOutFourShortRows(const SRowFill& fill, const SFourShortRows& rows, STileCells* tile,
                         SDabRun* run, int base, CPaintCell* befores) {
  const int y = rows.y;
  // All four rows within one tile row, and the cells of those not empty
  // within one tile column.
  if ((y & 127) > 124) return false;
  const __m128i xs = _mm_load_si128(reinterpret_cast<const __m128i*>(rows.x));
  const __m128i stops = _mm_load_si128(reinterpret_cast<const __m128i*>(rows.stop));
  const __m128i empty = _mm_cmpeq_epi32(xs, stops);
  const int present = _mm_movemask_ps(_mm_castsi128_ps(empty)) ^ 0xF;
  const int first = __builtin_ctz(static_cast<unsigned>(present));
  const __m128i column = _mm_set1_epi32(rows.x[first] >> 7);
  const __m128i lasts = _mm_sub_epi32(stops, _mm_set1_epi32(1));
  const __m128i inColumn = _mm_and_si128(_mm_cmpeq_epi32(_mm_srai_epi32(xs, 7), column),
                                         _mm_cmpeq_epi32(_mm_srai_epi32(lasts, 7), column));
  const __m128i fit = _mm_or_si128(empty, inColumn);
  if (_mm_movemask_epi8(fit) != 0xFFFF) return false;
  const bool grained = fill.strength != 0;
  const int width = fill.grain.GetWidth();
  int grainAt[4];
  if (grained) {
    if (!fill.grainInOrder) return false;
    if (fill.grainMask >= 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(grainAt),
                       _mm_and_si128(xs, _mm_set1_epi32(fill.grainMask)));
    } else {
      for (int k = 0; k < 4; ++k) grainAt[k] = WholeStepColumn(rows.x[k], fill.step, width);
    }
  }
  FindTile(fill, fill.map.GetTileIndex(rows.x[first], y), tile);
  if (!tile->cells) return false;
  const __m128i full = _mm_set1_epi32(256);
  // Unrolled: each row's addresses and values are then worked out apart
  // from the others'.
#pragma GCC unroll 4
  for (int k = 0, at = base; k < 4; at += rows.stop[k] - rows.x[k], ++k) {
    if (!((present >> k) & 1)) continue;
    const int x = rows.x[k], row = (y + k) & 127;
    CPaintCell* cell = tile->cells + ((row << CPaintCellMap::kTileShift) | (x & 127));
    // The row's cells below lie on two cache lines at most.
    if (row != 127) {
      __builtin_prefetch(cell + (1 << CPaintCellMap::kTileShift));
      __builtin_prefetch(cell + (1 << CPaintCellMap::kTileShift) + (rows.stop[k] - x - 1));
    }
    PrefetchLead(cell, rows.stop[k] - x, fill.lead);
    float nib[2] = {rows.nib[0][k], rows.nib[1][k]};
    const float step[2] = {rows.stepAlong[0][k], rows.stepAlong[1][k]};
    NibCoordinates(nib, step, N, fill.widthLanes, run->alongAcross + at, run->widths + at);
    int* coverage = run->coverage + at;
    for (int i = 0; i < N; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(coverage + i), full);
    if (rows.ramps) {
      RampCoverage(x, rows.stop[k], rows.fullStart[k], rows.fullStop[k], rows.minX[k],
                   rows.maxX[k], rows.minCover[k], rows.maxCover[k], coverage);
    }
    if (grained) {
      uint8_t wrapped[2 * N];
      GrainStretch(fill.stretch,
                   GrainInOrder<N>(fill.grain.GetRow(rows.grainRow[k]), grainAt[k], width, wrapped),
                   N, run->grain + at);
    } else {
      for (int i = 0; i < N; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(run->grain + at + i), _mm_setzero_si128());
    }
    TakeRowCells<N>(cell, x, rows.stop[k] - x, run->cells + at, befores + at);
  }
  return true;
}

// Paints start..stop - 1 of row y under the mask or the alpha lock; widens
// [*first, *last] by every pixel whose cell changed.
void PaintGuardedRow(const SRowFill& fill, const SRowPlace& row, STileCells* tile, int* first,
                     int* last) {
  // Each run's values are laid out pixel by pixel first, then gathered
  // pixel by pixel where the mask or the alpha lock takes part.
  constexpr int kRun = SDabRun::kCapacity;
  SDabRun run;
  int xs[kRun];
  CPaintCell befores[kRun];
  const int y = row.y;
  float nib[2];
  StartNib(row, nib);
  for (int runStart = row.ends.start; runStart < row.ends.stop; runStart += kRun) {
    const int count = std::min(kRun, row.ends.stop - runStart);
    const int laid =
        LayOutPixels(fill, row, nib, tile, runStart, count, &run, 0, xs, befores);
    if (laid == count) Columns(runStart, count, xs);
    for (int i = 0; i < laid; ++i) {
      CPaintCell* cell = run.cells[i];
      const int x = xs[i];
      if (fill.mask) {
        const int m = MaskAmount(*fill.mask, x, y);
        if (m == 255) continue;
        // The copy takes the tile as the cells before this one left it.
        const int tileIndex = fill.map.GetTileIndex(x, y);
        if (m > 0 && !fill.scratch->GetTileUnlocked(tileIndex, 1)) {
          PaintRun(fill, &run, xs, befores, first, last);
          KeepScratchCopy(fill, tileIndex, fill.map.GetTile(tileIndex, 1));
        }
      }
      // Gathered in place: a run entry never lies past its pixel's.
      const int n = run.count++;
      run.cells[n] = cell;
      run.alongAcross[n][0] = run.alongAcross[i][0];
      run.alongAcross[n][1] = run.alongAcross[i][1];
      run.widths[n] = run.widths[i];
      run.coverage[n] = run.coverage[i];
      run.grain[n] = run.grain[i];
      xs[n] = x;
      befores[n] = *cell;
      // Under the alpha lock each cell is settled before the engine sees
      // the next, as an engine may read its neighbours.
      if (fill.alphaLocked) PaintRun(fill, &run, xs, befores, first, last);
    }
    PaintRun(fill, &run, xs, befores, first, last);
  }
}

// The cells of the rows of a pass with neither mask nor alpha lock, in
// runs that go on from row to row: a narrow stroke's rows hold a few
// cells each, too few to fill an engine's lanes. The engines paint every
// cell on its own, so the cells come out as row by row.
class CRowRuns {
 public:
  // The changed columns of the rows painted go to changed.
  CRowRuns(const SRowFill& fill, CChangedRows& changed) : m_fill(fill), m_changed(changed) {}

  // Adds start..stop - 1 of the row through LayOutPixels.
  void AddPixels(const SRowPlace& row, STileCells* tile) {
    constexpr int kRun = SDabRun::kCapacity;
    float nib[2];
    StartNib(row, nib);
    for (int x = row.ends.start; x < row.ends.stop;) {
      const int count = std::min(kRun, row.ends.stop - x);
      if (m_run.count + ((count + 3) & ~3) > kRun || m_partCount == kParts) Paint();
      const int laid =
          LayOutPixels(m_fill, row, nib, tile, x, count, &m_run, m_run.count, m_xs, m_befores);
      if (laid > 0) {
        m_parts[m_partCount++] = {row.y, m_run.count, m_run.count + laid, laid == count ? x : -1};
      }
      m_run.count += laid;
      x += count;
    }
  }

  // Adds the row through the short rows' lay-out; false, with nothing
  // added, where that leaves it.
  bool AddShort(const SShortRow& row, STileCells* tile) {
    const int whole = row.stop - row.x;
    return whole <= kThinRow          ? AddShortRow<kThinRow>(row, whole, tile)
           : whole <= kShortRow       ? AddShortRow<kShortRow>(row, whole, tile)
           : whole <= kMiddleShortRow ? AddShortRow<kMiddleShortRow>(row, whole, tile)
           : whole <= kLongShortRow   ? AddShortRow<kLongShortRow>(row, whole, tile)
           : whole <= kWideShortRow   ? AddShortRow<kWideShortRow>(row, whole, tile)
                                      : false;
  }

  // Four rows through LayOutFourShortRows; false, with nothing added,
  // where that leaves them. Inlined: a call for every four rows, with the
  // registers it spills, weighs beside their few cells.
  [[gnu::always_inline]] bool AddFourShort(const SFourShortRows& rows, STileCells* tile) {
    const __m128i whole =
        _mm_sub_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(rows.stop)),
                      _mm_load_si128(reinterpret_cast<const __m128i*>(rows.x)));
    auto anyOver = [&](int n) {
      return _mm_movemask_epi8(_mm_cmpgt_epi32(whole, _mm_set1_epi32(n))) != 0;
    };
    return !anyOver(kThinRow)          ? AddFourShortRows<kThinRow>(rows, tile)
           : !anyOver(kShortRow)       ? AddFourShortRows<kShortRow>(rows, tile)
           : !anyOver(kMiddleShortRow) ? AddFourShortRows<kMiddleShortRow>(rows, tile)
           : !anyOver(kLongShortRow)   ? AddFourShortRows<kLongShortRow>(rows, tile)
                                       : false;
  }

  // The four rows of at most N pixels each, their parts noted at once.
  template <int N>
  bool AddFourShortRows(const SFourShortRows& rows, STileCells* tile) {
    const __m128i xs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows.x));
    const __m128i whole =
        _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows.stop)), xs);
    // Each row's entries end where the rows up to it end.
    __m128i ends = _mm_add_epi32(whole, _mm_slli_si128(whole, 4));
    ends = _mm_add_epi32(ends, _mm_slli_si128(ends, 8));
    const int laid = _mm_cvtsi128_si32(_mm_shuffle_epi32(ends, _MM_SHUFFLE(3, 3, 3, 3)));
    const int last = _mm_cvtsi128_si32(_mm_shuffle_epi32(whole, _MM_SHUFFLE(3, 3, 3, 3)));
    if (laid == 0) return true;
    // A part for each row, empty ones too.
    if (m_run.count + laid - last + N > SDabRun::kCapacity || m_partCount + 4 > kParts) Paint();
    if (!LayOutFourShortRows<N>(m_fill, rows, tile, &m_run, m_run.count, m_befores))
      return false;
    // The four parts, {y, begin, end, x} each, from the four rows' lanes.
    static_assert(sizeof(SPart) == 4 * sizeof(int));
    ends = _mm_add_epi32(ends, _mm_set1_epi32(m_run.count));
    const __m128i begins = _mm_sub_epi32(ends, whole);
    const __m128i ys = _mm_add_epi32(_mm_set1_epi32(rows.y), _mm_setr_epi32(0, 1, 2, 3));
    const __m128i yBeginLow = _mm_unpacklo_epi32(ys, begins);
    const __m128i yBeginHigh = _mm_unpackhi_epi32(ys, begins);
    const __m128i endXLow = _mm_unpacklo_epi32(ends, xs);
    const __m128i endXHigh = _mm_unpackhi_epi32(ends, xs);
    auto* parts = reinterpret_cast<__m128i*>(m_parts + m_partCount);
    _mm_storeu_si128(parts, _mm_unpacklo_epi64(yBeginLow, endXLow));
    _mm_storeu_si128(parts + 1, _mm_unpackhi_epi64(yBeginLow, endXLow));
    _mm_storeu_si128(parts + 2, _mm_unpacklo_epi64(yBeginHigh, endXHigh));
    _mm_storeu_si128(parts + 3, _mm_unpackhi_epi64(yBeginHigh, endXHigh));
    if (m_changed.HoldsFour(rows.y)) m_fourRows |= uint64_t{1} << m_partCount;
    m_partCount += 4;
    m_run.count += laid;
    return true;
  }

  // The row of whole <= N pixels through LayOutShortRow; false where that
  // leaves it.
  template <int N>
  bool AddShortRow(const SShortRow& row, int whole, STileCells* tile) {
    if (m_run.count + N > SDabRun::kCapacity || m_partCount == kParts) Paint();
    if (!LayOutShortRow<N>(m_fill, row, tile, &m_run, m_run.count, m_befores))
      return false;
    m_parts[m_partCount++] = {row.y, m_run.count, m_run.count + whole, row.x};
    m_run.count += whole;
    return true;
  }

  // The gathered cells through the engine.
  void Paint() {
    if (m_run.count == 0) return;
    m_fill.tool.ComputeDabRun(m_run);
    for (int p = 0; p < m_partCount;) {
      if ((m_fourRows >> p) & 1) {
        // Each row's columns go straight into lanes: from memory, the four
        // would wait on their stores.
        auto columns = [&](int k) {
          const SPart& part = m_parts[p + k];
          int first = INT_MAX, last = INT_MIN;
          WidenByChanged(m_run, nullptr, part.x, m_befores, part.begin, part.end, &first, &last);
          return _mm_setr_epi32(first, last, 0, 0);
        };
        const __m128i rows01 = _mm_unpacklo_epi32(columns(0), columns(1));
        const __m128i rows23 = _mm_unpacklo_epi32(columns(2), columns(3));
        m_changed.NoteFour(m_parts[p].y, _mm_unpacklo_epi64(rows01, rows23),
                           _mm_unpackhi_epi64(rows01, rows23));
        p += 4;
        continue;
      }
      const SPart& part = m_parts[p++];
      int first = INT_MAX, last = INT_MIN;
      WidenByChanged(m_run, part.x < 0 ? m_xs : nullptr, part.x, m_befores, part.begin, part.end,
                     &first, &last);
      // A four rows' part may be an empty row outside the pass.
      if (first <= last) m_changed.Note(part.y, first, last);
    }
    m_run.count = 0;
    m_partCount = 0;
    m_fourRows = 0;
  }

 private:
  // The entries begin..end - 1 of the run hold cells of row y, from column
  // x on side by side (x -1: the columns are in m_xs).
  struct SPart {
    int y, begin, end, x;
  };

  const SRowFill& m_fill;
  CChangedRows& m_changed;
  SDabRun m_run;
  int m_xs[SDabRun::kCapacity];
  CPaintCell m_befores[SDabRun::kCapacity];
  static constexpr int kParts = SDabRun::kCapacity;
  SPart m_parts[kParts];
  int m_partCount = 0;
  // Bit p set, parts p..p + 3 are four rows' noted together.
  static_assert(kParts <= 64);
  uint64_t m_fourRows = 0;
};

// The rows a pass paints: first..end - 1, within the map's, but a row the
// piece only grazes; and the map's width.
struct SPaintedRows {
  int first, end;
  int grazedTop, grazedBottom;
  int width;

  bool Painted(int y) const {
    return y >= first && y < end && y != grazedTop && y != grazedBottom;
  }
};

// Four rows y..y + 3 of a pass without mask or alpha lock as the short
// rows' lay-out takes them, each lane with the values the row alone would
// be laid out with: from the four rows' spans where those give the row's,
// from its own elsewhere. Rows the pass does not paint, or whose clipped
// span is empty, lie empty. Without ends on side edges, the rows have no
// ramps.
SFourShortRows FourShortRowsOf(const SFourRowSpans& four, const SSpanEdges& edges,
                               const SPaintedRows& painted, int y) {
  SFourShortRows rows;
  rows.y = y;
  rows.ramps = four.sides;
  auto ints = [](const int* v) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v)); };
  auto store = [](int* to, __m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(to), v); };
  const __m128i width = _mm_set1_epi32(painted.width);
  const __m128i start = _mm_max_epi32(ints(four.start), _mm_setzero_si128());
  const __m128i stop = _mm_min_epi32(ints(four.stop), width);
  store(rows.x, start);
  store(rows.stop, stop);
  if (four.sides) {
    const __m128i fullStop = _mm_min_epi32(ints(four.fullStop), width);
    store(rows.fullStop, fullStop);
    store(rows.fullStart, _mm_min_epi32(fullStop, ints(four.fullStart)));
    _mm_store_ps(rows.minCover, _mm_loadu_ps(four.minCover));
    _mm_store_ps(rows.maxCover, _mm_loadu_ps(four.maxCover));
  } else {
    store(rows.fullStart, start);
    store(rows.fullStop, stop);
    _mm_store_ps(rows.minCover, _mm_set1_ps(1.0f));
    _mm_store_ps(rows.maxCover, _mm_set1_ps(1.0f));
  }
  _mm_store_ps(rows.minX, _mm_loadu_ps(four.minX));
  _mm_store_ps(rows.maxX, _mm_loadu_ps(four.maxX));
  // The nib coordinates at the first pixel, as StartNib works them out.
  const __m128 offset = _mm_sub_ps(_mm_cvtepi32_ps(start), _mm_loadu_ps(four.x0));
  for (int k = 0; k < 2; ++k) {
    const __m128 step = _mm_loadu_ps(four.stepAlong[k]);
    _mm_store_ps(rows.stepAlong[k], step);
    _mm_store_ps(rows.nib[k], _mm_add_ps(_mm_loadu_ps(four.minEnd[k]), _mm_mul_ps(offset, step)));
  }
  // The rows painted, and of those the rows the four rows' spans leave to
  // their own.
  const __m128i ys = _mm_add_epi32(_mm_set1_epi32(y), _mm_setr_epi32(0, 1, 2, 3));
  const __m128i within =
      _mm_andnot_si128(_mm_cmplt_epi32(ys, _mm_set1_epi32(painted.first)),
                       _mm_cmplt_epi32(ys, _mm_set1_epi32(painted.end)));
  const __m128i grazed = _mm_or_si128(_mm_cmpeq_epi32(ys, _mm_set1_epi32(painted.grazedTop)),
                                      _mm_cmpeq_epi32(ys, _mm_set1_epi32(painted.grazedBottom)));
  int paints = _mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(grazed, within)));
  for (int own = paints & ~four.valid; own != 0; own &= own - 1) {
    const int k = __builtin_ctz(static_cast<unsigned>(own));
    SRowSpan span;
    SRowEnds ends;
    float x0, step[2];
    if (!SpanOfRow(edges, y + k, &span, &ends, &x0, step)) {
      paints &= ~(1 << k);
      continue;
    }
    const int x = std::max(0, ends.start);
    rows.x[k] = x;
    rows.stop[k] = std::min(painted.width, ends.stop);
    rows.fullStop[k] = std::min(painted.width, ends.fullStop);
    rows.fullStart[k] = std::min(rows.fullStop[k], ends.fullStart);
    rows.minX[k] = span.minX;
    rows.maxX[k] = span.maxX;
    rows.minCover[k] = span.minCover;
    rows.maxCover[k] = span.maxCover;
    for (int n = 0; n < 2; ++n) {
      rows.nib[n][k] = span.minEnd[n] + (x - x0) * step[n];
      rows.stepAlong[n][k] = step[n];
    }
    rows.ramps = true;
  }
  // Rows not painted, or with nothing left of their spans, lie empty.
  const __m128i xs = _mm_load_si128(reinterpret_cast<const __m128i*>(rows.x));
  const __m128i stops = _mm_load_si128(reinterpret_cast<const __m128i*>(rows.stop));
  const __m128i laneBits = _mm_setr_epi32(1, 2, 4, 8);
  const __m128i painting =
      _mm_cmpeq_epi32(_mm_and_si128(laneBits, _mm_set1_epi32(paints)), laneBits);
  const __m128i keep = _mm_and_si128(painting, _mm_cmpgt_epi32(stops, xs));
  if (_mm_movemask_epi8(keep) != 0xFFFF) {
    store(rows.x, _mm_and_si128(keep, xs));
    store(rows.stop, _mm_and_si128(keep, stops));
    for (int n = 0; n < 2; ++n) {
      const __m128 kept = _mm_castsi128_ps(keep);
      _mm_store_ps(rows.nib[n], _mm_and_ps(kept, _mm_load_ps(rows.nib[n])));
      _mm_store_ps(rows.stepAlong[n], _mm_and_ps(kept, _mm_load_ps(rows.stepAlong[n])));
    }
  }
  return rows;
}

// Lane k of four rows as the short rows' lay-out takes one row.
SShortRow ShortRowOfLane(const SFourShortRows& rows, int k) {
  return {rows.x[k],
          rows.stop[k],
          rows.fullStart[k],
          rows.fullStop[k],
          rows.minX[k],
          rows.maxX[k],
          rows.minCover[k],
          rows.maxCover[k],
          {rows.nib[0][k], rows.nib[1][k]},
          {rows.stepAlong[0][k], rows.stepAlong[1][k]},
          rows.y + k,
          rows.grainRow[k]};
}

}  // namespace

int CToolBase::FillSegmentRows(const SStrokeTarget& target, int crossing, tCPointF r, int firstRow,
                               int endRow) {
  return PassSegmentRows(target, crossing, r, firstRow, endRow, nullptr);
}

int CToolBase::PassSegmentRows(const SStrokeTarget& target, int crossing, tCPointF r, int firstRow,
                               int endRow, std::vector<SScratchCopy>* lookAhead) {
  CPaintCellMap* map = target.paintCells;
  if (!map || !IsUsableGrain(target.grain)) return 5;
  const tCRect bounds = map->GetBounds();
  const int W = bounds.right - bounds.left;
  const int H = bounds.bottom - bounds.top;
  const tCPointF oldL = OldHd.leftEdge, oldR = OldHd.rightEdge;
  const tCPointF newL = NewHd.leftEdge, newR = NewHd.rightEdge;
  const SQuadRows quad(oldL, oldR, newL, newR, H);
  if (quad.first >= quad.end) return 0;
  const ESpanPart part = crossing == kQuadRightTriangle  ? ESpanPart::kRightTriangle
                         : crossing == kQuadLeftTriangle ? ESpanPart::kLeftTriangle
                                                         : ESpanPart::kWhole;
  const SSpanEdges edges(oldL, oldR, newL, newR, part, r, RoundHalfEvenToInt(quad.sorted[1]),
                         RoundHalfEvenToInt(quad.sorted[2]));
  const CImNav16* mask = FillMaskOf(target);
  if (lookAhead && !mask) return 0;
  const int grainWidth = target.grain->GetWidth();
  const int grainColumns = (target.grainStep / 65536) % grainWidth;
  const bool grainInOrder = target.grainStep % 65536 == 0 && grainColumns == 1 &&
                            target.grainStrength >= INT16_MIN &&
                            target.grainStrength <= INT16_MAX;
  const bool powerOfTwo = (grainWidth & (grainWidth - 1)) == 0;
  const SRowFill fill{*this,
                      *map,
                      target.scratchCells,
                      mask,
                      *target.grain,
                      target.grainStrength,
                      SGrainStretch(target.grainStrength),
                      target.grainStep,
                      SNibWidthLanes(oldR - oldL, (newR - oldR) - (newL - oldL)),
                      target.layer ? target.layer->GetTransparencyLock() : 0,
                      canvas ? canvas->GetPaperColour() & 0xFFFFFFu : 0u,
                      grainLock,
                      grainColumns,
                      grainInOrder,
                      grainInOrder && powerOfTwo ? grainWidth - 1 : -1,
                      lookAhead,
                      LeadOf(oldL, oldR, newL, newR)};
  CChangedRows changedRows(std::max(firstRow, 0), std::min(endRow, H));
  const bool plain = !fill.mask && !fill.alphaLocked;
  CRowRuns runs(fill, changedRows);
  STileCells tile;
  CGrainPhase rowPhase(firstRow, target.grainStep, target.grain->GetHeight());
  // Kept from row to row: both ways of working a row's span out write all
  // of it.
  SRowSpan span;
  SRowEnds ends;
  float x0, stepAlong[2];
  // Row y's span and clipped ends into span and ends, one row at a time;
  // false where the row is not painted.
  auto spanRow = [&](const SFourRowSpans& four, int y, int lane) {
    if ((four.valid >> lane) & 1) {
      four.Take(lane, &span, &ends, &x0, stepAlong);
    } else if (!SpanOfRow(edges, y, &span, &ends, &x0, stepAlong)) {
      return false;
    }
    ends.start = std::max(0, ends.start);
    ends.stop = std::min(W, ends.stop);
    ends.fullStop = std::min(W, ends.fullStop);
    ends.fullStart = std::min(ends.fullStop, ends.fullStart);
    return ends.stop > ends.start;
  };
  const SPaintedRows painted{std::max(firstRow, 0), std::min(endRow, H),
                             quad.top ? quad.first : -1, quad.bottom ? quad.end - 1 : -1, W};
  // Four rows at a time, their spans made in place.
  for (int y4 = firstRow; y4 < endRow; y4 += 4) {
    const SFourRowSpans four = SpansOfFourRows(edges, y4);
    if (plain) {
      SFourShortRows rows = FourShortRowsOf(four, edges, painted, y4);
      CGrainPhase phase = rowPhase;
      for (int k = 0; k < 4; ++k, rowPhase.Advance()) rows.grainRow[k] = rowPhase.Index();
      if (runs.AddFourShort(rows, &tile)) continue;
      for (int k = 0; k < 4; ++k, phase.Advance()) {
        if (rows.x[k] == rows.stop[k]) continue;
        if (runs.AddShort(ShortRowOfLane(rows, k), &tile)) continue;
        // The short rows' lay-out leaves the row: pixel by pixel, from its
        // span worked out as one row's.
        const int y = y4 + k;
        spanRow(four, y, k);
        runs.AddPixels({span, ends, x0, stepAlong, y, phase}, &tile);
      }
      continue;
    }
    for (int lane = 0, y = y4; lane < 4 && y < endRow; ++lane, ++y, rowPhase.Advance()) {
      if (!painted.Painted(y) || !spanRow(four, y, lane)) continue;
      if (lookAhead) {
        NoteScratchCopies(fill, ends, y);
        continue;
      }
      int first = INT_MAX, last = INT_MIN;
      PaintGuardedRow(fill, {span, ends, x0, stepAlong, y, rowPhase}, &tile, &first, &last);
      changedRows.Note(y, first, last);
    }
  }
  runs.Paint();
  if (!canvas) return 0;

  int* spanFirst = canvas->GetRowSpanFirst();
  int* spanLast = canvas->GetRowSpanLast();
  const int spanRows = spanFirst && spanLast ? std::min(H, canvas->GetHeight()) : 0;
  const auto guard = LockWhileBanded();
  const SChangedExtent changed = changedRows.IntoSpans(W, spanFirst, spanLast, spanRows);
  if (changed.rowMin > changed.rowMax) return 0;
  canvas->AddDirtyColumns(changed.least, changed.most);
  // The spans reach a row further up and down.
  canvas->AddDirtyRows(changed.rowMin - (changed.rowMin > 0 ? 1 : 0),
                       changed.rowMax + (changed.rowMax < H - 1 ? 1 : 0));
  return 0;
}
