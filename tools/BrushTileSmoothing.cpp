// The brush tile's smoothing, one cell to a register.
#include "tools/BrushTileSmoothing.h"

#include <emmintrin.h>
#include <smmintrin.h>

#include <cstdint>

#include "paint/cells/PaintCell.h"
#include "tools/BrushTileSmoothingWalk.h"

namespace {

// One row of the box as lanes, a cell to a register.
struct SRowLanes {
  __m128i cells[80];
};

// The brush tile's smoothing works on a cell's eight bytes as 16-bit
// lanes: colour and metallic are taken from the lanes, the depth (and in
// the row pass the wet and shine byte) stays as the cell had it.
constexpr uint64_t kSmoothedBytes = 0xFF000000FFFFFFFFull;
constexpr uint64_t kDepthBytes = 0x0000FFFF00000000ull;
constexpr uint64_t kDepthAndShineBytes = 0x00FFFFFF00000000ull;

__m128i CellBytes(const CPaintCell& cell) {
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&cell));
}

__m128i LanesOf(__m128i bytes) { return _mm_unpacklo_epi8(bytes, _mm_setzero_si128()); }

// The smoothed lanes into the cell whose bytes were `old`.
void StoreLanes(__m128i lanes, __m128i old, uint64_t kept, CPaintCell* out) {
  const __m128i smoothed = _mm_and_si128(_mm_packus_epi16(lanes, lanes),
                                         _mm_set1_epi64x(static_cast<int64_t>(kSmoothedBytes)));
  const __m128i unchanged = _mm_and_si128(old, _mm_set1_epi64x(static_cast<int64_t>(kept)));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_or_si128(smoothed, unchanged));
}

// The mean of each byte, rounded down: the smoothing at a line's ends.
__m128i Halve(__m128i a, __m128i b) { return _mm_srli_epi16(_mm_add_epi16(a, b), 1); }

// [1 2 1] / 4 on each byte of an inner cell, rounded by round's lanes.
__m128i Smooth(__m128i p, __m128i o, __m128i n, __m128i round) {
  return _mm_srli_epi16(
      _mm_add_epi16(_mm_add_epi16(p, n), _mm_add_epi16(_mm_slli_epi16(o, 1), round)), 2);
}

// The colour rounds with + 2; metallic with + 1 along rows, + 2 across.
__m128i RowRound() { return _mm_setr_epi16(2, 2, 2, 2, 0, 0, 0, 1); }
__m128i AcrossRound() { return _mm_setr_epi16(2, 2, 2, 2, 0, 0, 0, 2); }

// A row's cells as lanes, smoothed along the row where it has 3 or more:
// each cell is widened once, its old neighbours kept in registers.
void SmoothedRow(const CPaintCell* row, int count, __m128i* lanes) {
  if (count < 3) {
    for (int x = 0; x < count; ++x) lanes[x] = LanesOf(CellBytes(row[x]));
    return;
  }
  const __m128i round = RowRound();
  __m128i before = LanesOf(CellBytes(row[0]));
  __m128i own = LanesOf(CellBytes(row[1]));
  lanes[0] = Halve(before, own);
  for (int x = 1; x + 1 < count; ++x) {
    const __m128i next = LanesOf(CellBytes(row[x + 1]));
    lanes[x] = Smooth(before, own, next, round);
    before = own;
    own = next;
  }
  lanes[count - 1] = Halve(before, own);
}

// A row's cells from the row-smoothed lanes of it and of the rows above
// (nullptr in the first row) and below (nullptr in the last), smoothed
// across; the pickup marks of the last segment end here, as the wet and
// shine byte becomes 0.
void SmoothAcross(const __m128i* above, const __m128i* own, const __m128i* below, int count,
                  CPaintCell* row) {
  const auto store = [&](int x, __m128i smoothed) {
    StoreLanes(smoothed, CellBytes(row[x]), kDepthBytes, &row[x]);
  };
  if (!above) {
    for (int x = 0; x < count; ++x) store(x, Halve(own[x], below[x]));
  } else if (!below) {
    for (int x = 0; x < count; ++x) store(x, Halve(above[x], own[x]));
  } else {
    const __m128i round = AcrossRound();
    for (int x = 0; x < count; ++x) store(x, Smooth(above[x], own[x], below[x], round));
  }
}

}  // namespace

void SmoothBrushCells(CPaintCell* top, ptrdiff_t stride, int side, int rows) {
  WalkBrushRows<SRowLanes>(
      top, stride, side, rows,
      [](const CPaintCell* row, int count, SRowLanes* lanes) {
        SmoothedRow(row, count, lanes->cells);
      },
      [](const SRowLanes* above, const SRowLanes* own, const SRowLanes* below, int count,
         CPaintCell* row) {
        SmoothAcross(above ? above->cells : nullptr, own->cells, below ? below->cells : nullptr,
                     count, row);
      },
      [](const SRowLanes* own, int count, CPaintCell* row) {
        for (int x = 0; x < count; ++x) {
          StoreLanes(own->cells[x], CellBytes(row[x]), kDepthAndShineBytes, &row[x]);
        }
      });
}
