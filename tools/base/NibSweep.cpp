// The nib's 120 samples pick up the paint that lies under the new
// cross-section, from its left edge to 119/120 of its width.
#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/ImNav.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "tools/base/CellBlockBlend.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeGeometry.h"
#include "tools/base/ToolBase.h"

namespace {

// The stroke most likely goes on as it went: the cells the sweep will read
// two steps on, which it has not yet reached, are fetched while this piece
// and the next are filled (one step on is too late to hide the wait).
struct SCellsAhead {
  static constexpr float kSteps = 2.0f;

  // From the last step of the cross-section's left edge; none where that
  // is not a number or beyond a tile.
  explicit SCellsAhead(tCPointF step) {
    const tCPointF on = step * kSteps;
    constexpr float kTile = CPaintCellMap::kTileSize;
    if (!(std::fabs(on.x) < kTile && std::fabs(on.y) < kTile)) return;
    x = RoundHalfEvenToInt(on.x);
    y = RoundHalfEvenToInt(on.y);
    cells = (y << CPaintCellMap::kTileShift) + x;
  }
  // Both rows of the block that lies ahead of the one at a cell.
  [[gnu::always_inline]] void Fetch(const CPaintCell* at) const {
    __builtin_prefetch(at + cells);
    __builtin_prefetch(at + cells + CPaintCellMap::kTileSize);
  }

  int x = 0, y = 0;
  // In a tile's cells.
  int cells = 0;
};

// The cells of one map read without creating tiles: a missing tile reads as
// empty cells. It keeps the last tile it found.
class CCellReader {
 public:
  static constexpr int kEdge = CPaintCellMap::kTileSize - 1;

  explicit CCellReader(CPaintCellMap* map) : m_map(map) {}

  // Asks for the lines of the blocks at four places ahead of their read,
  // those off a canvas of the given size left out.
  void Prefetch(__m128i x, __m128i y, int width, int height) {
    const __m128i outside =
        _mm_or_si128(_mm_cmpgt_epi32(_mm_setzero_si128(), _mm_or_si128(x, y)),
                     _mm_or_si128(_mm_cmpgt_epi32(x, _mm_set1_epi32(width - 2)),
                                  _mm_cmpgt_epi32(y, _mm_set1_epi32(height - 2))));
    const __m128i edge = _mm_set1_epi32(kEdge);
    const __m128i row = _mm_and_si128(y, edge);
    alignas(16) int32_t index[4], offset[4], lastRow[4];
    // The tile row times the map's tile columns in 16-bit halves: both
    // below 2^15 for any map of fewer than 2^22 cells a side (a row off the
    // map is left out anyway).
    _mm_store_si128(reinterpret_cast<__m128i*>(index),
                    _mm_add_epi32(_mm_madd_epi16(_mm_srai_epi32(y, CPaintCellMap::kTileShift),
                                                 _mm_set1_epi32(m_map->GetColumns())),
                                  _mm_srai_epi32(x, CPaintCellMap::kTileShift)));
    _mm_store_si128(
        reinterpret_cast<__m128i*>(offset),
        _mm_or_si128(_mm_slli_epi32(row, CPaintCellMap::kTileShift), _mm_and_si128(x, edge)));
    _mm_store_si128(reinterpret_cast<__m128i*>(lastRow), _mm_cmpeq_epi32(row, edge));
    const int skipped = _mm_movemask_ps(_mm_castsi128_ps(outside));
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
      if (skipped & (1 << k)) continue;
      const CPaintCell* cells = TileCells(index[k]);
      if (!cells) continue;
      const CPaintCell* at = cells + offset[k];
      __builtin_prefetch(at);
      // The block's second row lies in the tile only above its last row.
      if (!lastRow[k]) __builtin_prefetch(at + CPaintCellMap::kTileSize);
    }
  }

  // The cells at (x, y) and (x + 1, y) in upper, those at (x, y + 1) and
  // (x + 1, y + 1) in lower; a block inside one tile with one look-up.
  [[gnu::always_inline]] void ReadBlock(int x, int y, __m128i* upper, __m128i* lower) {
    if ((x & kEdge) != kEdge && (y & kEdge) != kEdge) {
      const CPaintCell* cells = TileCells(m_map->GetTileIndex(x, y));
      if (!cells) {
        *upper = *lower = _mm_setzero_si128();
        return;
      }
      const CPaintCell* at = cells + (((y & kEdge) << CPaintCellMap::kTileShift) | (x & kEdge));
      *upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      *lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + CPaintCellMap::kTileSize));
      return;
    }
    ReadAcrossTiles(x, y, upper, lower);
  }

 private:
  // Put together in registers: cells stored in parts and read back whole
  // would wait for the parts.
  void ReadAcrossTiles(int x, int y, __m128i* upper, __m128i* lower) {
    *upper = _mm_set_epi64x(At(x + 1, y), At(x, y));
    *lower = _mm_set_epi64x(At(x + 1, y + 1), At(x, y + 1));
  }
  // The cell's bytes.
  long long At(int x, int y) {
    static_assert(sizeof(CPaintCell) == sizeof(long long));
    const CPaintCell* cells = TileCells(m_map->GetTileIndex(x, y));
    long long bytes = 0;
    if (!cells) return bytes;
    std::memcpy(&bytes, cells + (((y & kEdge) << CPaintCellMap::kTileShift) | (x & kEdge)),
                sizeof bytes);
    return bytes;
  }
  const CPaintCell* TileCells(int index) {
    if (index != m_index) {
      m_index = index;
      CPaintCellMap::CPaintCellTile* tile = m_map->GetTile(index, 1);
      m_cells = tile ? tile->GetCells() : nullptr;
    }
    return m_cells;
  }

  CPaintCellMap* m_map;
  int m_index = -1;
  const CPaintCell* m_cells = nullptr;
};

// The four cells of a block, its two rows of two, are equal.
[[gnu::always_inline]] inline bool IsEven(__m128i upper, __m128i lower) {
  const __m128i across = _mm_shuffle_epi32(upper, _MM_SHUFFLE(1, 0, 3, 2));
  return _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(upper, lower),
                                         _mm_cmpeq_epi8(upper, across))) == 0xFFFF;
}

// The cell an even block blends to, from its first: itself, but for a
// transparent colour, which becomes 0. The colour, the cell's low word, is
// cleared in a register: a cell stored in parts and read back whole waits
// for the parts.
[[gnu::always_inline]] inline uint64_t EvenBytes(__m128i upper) {
  static_assert(offsetof(CPaintCell, colour) == 0);
  uint64_t first = static_cast<uint64_t>(_mm_cvtsi128_si64(upper));
  if ((first & 0xFF000000u) == 0) first &= ~uint64_t{0xFFFFFFFFu};
  return first;
}

// The block of four cells under a run of samples: the samples lie a third
// of a pixel or less apart, so most runs hold several. Four equal cells
// (paint laid evenly, or none) blend to that cell, but for a transparent
// colour, which becomes 0.
class CBlockUnder {
 public:
  // The block of the two rows read, compared at once.
  [[gnu::always_inline]] void Take(__m128i upper, __m128i lower) {
    m_upper = upper;
    m_lower = lower;
    m_even = IsEven(upper, lower);
    m_evenBytes = EvenBytes(upper);
  }
  __m128i Upper() const { return m_upper; }
  bool Even() const { return m_even; }
  CPaintCell EvenCell() const {
    CPaintCell cell;
    std::memcpy(&cell, &m_evenBytes, sizeof cell);
    return cell;
  }
  // CPaintCell::Bilerp of the block, at any places within it.
  CCellBlockBlend Blender() const { return {m_upper, m_lower}; }

 private:
  __m128i m_upper, m_lower;
  bool m_even = false;
  uint64_t m_evenBytes = 0;
};

// TruncateToInt with the processor's conversion, which gives its own
// answer only where that is undefined (NaN, beyond the int range).
int32_t Truncated(float value) {
  const int32_t truncated = _mm_cvtt_ss2si(_mm_set_ss(value));
  return truncated != INT32_MIN ? truncated : TruncateToInt(value);
}

// i / 120.0f for every sample: the same floats without a division each.
constexpr auto kSampleShares = [] {
  std::array<float, SStrokeInputState::kPaintSamples> shares{};
  for (int i = 0; i < SStrokeInputState::kPaintSamples; ++i) {
    shares[static_cast<size_t>(i)] = static_cast<float>(i) / SStrokeInputState::kPaintSamples;
  }
  return shares;
}();

static_assert(SStrokeInputState::kPaintSamples % 4 == 0);

// The first samples of the runs that share a block, but the first run's:
// bit i of word i / 64 set where sample i lies in another cell than sample
// i - 1.
struct SRunStarts {
  uint64_t words[2] = {0, 0};
};

static_assert(SStrokeInputState::kPaintSamples <= 128 && 64 % 4 == 0);

// The places of the samples, from + along x i / 120 truncated, four at a
// time (the same floats as one at a time), and where their runs start.
// Each sample's column and row; or, where every place is defined and lies
// in a square of cells from the cell first, its row shifted up by
// kRowShift and its column in one word, from first's: the offset of its
// cell in a tile's cells (a shift of 7), or its place in a square of two
// tiles by two (8).
struct SSamplePlaces {
  alignas(16) int32_t columns[SStrokeInputState::kPaintSamples];
  alignas(16) int32_t rows[SStrokeInputState::kPaintSamples];
  SRunStarts later;
};

constexpr int kColumnsAndRows = 0;
constexpr int kInOneTile = CPaintCellMap::kTileShift;
constexpr int kInFourTiles = CPaintCellMap::kTileShift + 1;

template <int kRowShift>
void PlaceSamples(tCPointF from, tCPointF along, int32_t first, SSamplePlaces* places) {
  constexpr int kSamples = SStrokeInputState::kPaintSamples;
  const __m128 fromX = _mm_set1_ps(from.x), fromY = _mm_set1_ps(from.y);
  const __m128 alongX = _mm_set1_ps(along.x), alongY = _mm_set1_ps(along.y);
  const __m128i undefined = _mm_set1_epi32(INT32_MIN);
  const __m128i firstPlace = _mm_set1_epi32(first);
  constexpr bool kInSquare = kRowShift != kColumnsAndRows;
  int32_t* columns = places->columns;
  int32_t* rows = places->rows;
  // The lanes moved up by one, the last of the four before in the lowest;
  // sample 0 is its own.
  auto before = [](__m128i c, __m128i p) {
    return _mm_or_si128(_mm_slli_si128(c, 4), _mm_srli_si128(p, 12));
  };
  const tCPointF origin = from + along * kSampleShares[0];
  __m128i px = _mm_set1_epi32(Truncated(origin.x)), py = _mm_set1_epi32(Truncated(origin.y));
  if (kInSquare) px = _mm_sub_epi32(_mm_add_epi32(_mm_slli_epi32(py, kRowShift), px), firstPlace);
  // Each word is built in a register: or'ed into memory, each four samples
  // would wait on the last four's store, and the two words read back at
  // once on both stores.
  auto wordOf = [&](int begin, int end) __attribute__((always_inline)) {
    uint64_t word = 0;
    for (int i = begin; i < end; i += 4) {
      const __m128 shares = _mm_loadu_ps(kSampleShares.data() + i);
      const __m128 x = _mm_add_ps(fromX, _mm_mul_ps(alongX, shares));
      const __m128 y = _mm_add_ps(fromY, _mm_mul_ps(alongY, shares));
      __m128i cx = _mm_cvttps_epi32(x), cy = _mm_cvttps_epi32(y);
      __m128i same;
      if constexpr (kInSquare) {
        const __m128i place =
            _mm_sub_epi32(_mm_add_epi32(_mm_slli_epi32(cy, kRowShift), cx), firstPlace);
        _mm_store_si128(reinterpret_cast<__m128i*>(columns + i), place);
        same = _mm_cmpeq_epi32(place, before(place, px));
        px = place;
      } else {
        // The processor's own answer where truncation is undefined: the
        // lanes it gave are worked out one by one.
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi32(cx, undefined),
                                           _mm_cmpeq_epi32(cy, undefined))) != 0) {
          alignas(16) int32_t fixedX[4], fixedY[4];
          for (int k = 0; k < 4; ++k) {
            const tCPointF p = from + along * kSampleShares[static_cast<size_t>(i + k)];
            fixedX[k] = Truncated(p.x);
            fixedY[k] = Truncated(p.y);
          }
          cx = _mm_load_si128(reinterpret_cast<const __m128i*>(fixedX));
          cy = _mm_load_si128(reinterpret_cast<const __m128i*>(fixedY));
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(columns + i), cx);
        _mm_store_si128(reinterpret_cast<__m128i*>(rows + i), cy);
        same = _mm_and_si128(_mm_cmpeq_epi32(cx, before(cx, px)),
                             _mm_cmpeq_epi32(cy, before(cy, py)));
        px = cx;
        py = cy;
      }
      const unsigned moved = ~static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(same))) & 15u;
      word |= uint64_t{moved} << (i - begin);
    }
    return word;
  };
  places->later.words[0] = wordOf(0, std::min(64, kSamples));
  places->later.words[1] = wordOf(64, kSamples);
}

// Each sample first..end - 1 of a run over a block whose cells differ, or
// under a mask, blends the block at its own place along the cross-section
// from from; a sample masked off takes no cell. Out of line: the runs
// over even paint, most of them, keep their registers.
[[gnu::noinline]] void BlendRun(const CBlockUnder& block, const CImNav16* mask, tCPointF from,
                                tCPointF along, int first, int end, CPaintCell* blended,
                                CPaintCell** placed) {
  auto each = [&](const CImNav16* under, auto cellAt) __attribute__((always_inline)) {
    for (int i = first; i < end; ++i) {
      placed[i] = nullptr;
      const tCPointF p = from + along * kSampleShares[static_cast<size_t>(i)];
      if (under) {
        const uint16_t m = under->SampleBytesBilinear(RoundHalfEvenToInt(p.x * 65536.0f),
                                                      RoundHalfEvenToInt(p.y * 65536.0f));
        if ((m & 0xFFu) == 0xFFu || (m >> 8) == 0xFFu) continue;
      }
      blended[i] = cellAt(p);
      placed[i] = &blended[i];
    }
  };
  if (block.Even()) {
    each(mask, [&](tCPointF) { return block.EvenCell(); });
    return;
  }
  // What the run's blends share is taken from the block once; without a
  // mask, no call in the loop makes it go through memory.
  const CCellBlockBlend blend = block.Blender();
  auto blendAt = [&](tCPointF p) __attribute__((always_inline)) {
    return blend.At(Truncated(p.x * 256.0f) & 255, Truncated(p.y * 256.0f) & 255);
  };
  if (mask) {
    each(mask, blendAt);
  } else {
    each(nullptr, blendAt);
  }
}

// Asks for the blocks under a cross-section from left to right ahead of
// their read, at points about a cell apart, four at a time, the last
// repeated to fill the fours; a length beyond the samples (or not a
// number) takes one a sample, a point beyond the int range reads as left
// of the map.
void FetchCrossSection(CCellReader& cells, tCPointF left, tCPointF right, int width, int height) {
  constexpr int kSamples = SStrokeInputState::kPaintSamples;
  const tCPointF along = right - left;
  const float length = std::sqrt(Length2(along));
  const int steps = length < kSamples ? static_cast<int>(length) + 1 : kSamples;
  const tCPointF step = along * (1.0f / static_cast<float>(steps));
  const __m128 fromX = _mm_set1_ps(left.x), fromY = _mm_set1_ps(left.y);
  const __m128 stepX = _mm_set1_ps(step.x), stepY = _mm_set1_ps(step.y);
  for (int i = 0; i <= steps; i += 4) {
    alignas(16) float k[4];
    for (int lane = 0; lane < 4; ++lane) k[lane] = static_cast<float>(std::min(i + lane, steps));
    const __m128 points = _mm_load_ps(k);
    cells.Prefetch(_mm_cvttps_epi32(_mm_add_ps(fromX, _mm_mul_ps(stepX, points))),
                   _mm_cvttps_epi32(_mm_add_ps(fromY, _mm_mul_ps(stepY, points))), width, height);
  }
}

// The tiles that hold every block of a cross-section whose cells lie from
// left to right and from top to bottom, where they lie on a canvas of the
// given size in one tile or in a square of two tiles by two, missing ones
// null: tiles 0 and 1 side by side from the cell (tileLeft, tileTop), 2
// and 3 under them.
struct STileSquare {
  STileSquare(CPaintCellMap* map, int width, int height, int left, int top, int right, int bottom) {
    constexpr int kEdge = CPaintCellMap::kTileSize - 1;
    tileLeft = left & ~kEdge;
    tileTop = top & ~kEdge;
    const int tileRight = (right + 1) & ~kEdge, tileBottom = (bottom + 1) & ~kEdge;
    found = map && std::min(left, top) != INT32_MIN && left >= 0 && top >= 0 && right < width - 1 &&
            bottom < height - 1 && tileRight - tileLeft <= CPaintCellMap::kTileSize &&
            tileBottom - tileTop <= CPaintCellMap::kTileSize;
    oneTile = found && tileRight == tileLeft && tileBottom == tileTop;
    if (!found) return;
    for (int k = 0; k < 4; ++k) {
      const int x = tileLeft + (k & 1) * CPaintCellMap::kTileSize;
      const int y = tileTop + (k >> 1) * CPaintCellMap::kTileSize;
      if (x > tileRight || y > tileBottom) continue;
      CPaintCellMap::CPaintCellTile* tile = map->GetTile(map->GetTileIndex(x, y), 1);
      tiles[k] = tile ? tile->GetCells() : nullptr;
    }
  }
  bool Empty() const { return !(tiles[0] || tiles[1] || tiles[2] || tiles[3]); }

  bool found = false;
  bool oneTile = false;
  int tileLeft = 0, tileTop = 0;
  const CPaintCell* tiles[4] = {};
};

// Calls run(first, end) for every run of samples that share a block.
template <class Run>
[[gnu::always_inline]] inline void ForEachRun(const SRunStarts& later, Run run) {
  int first = 0;
  for (int w = 0; w < 2; ++w) {
    for (uint64_t starts = later.words[w]; starts != 0; starts &= starts - 1) {
      const int end = 64 * w + __builtin_ctzll(starts);
      run(first, end);
      first = end;
    }
  }
  run(first, SStrokeInputState::kPaintSamples);
}

// The runs that follow one another over even blocks of one cell, or over no
// cells (off the canvas), make a stretch whose samples all take that cell,
// or none: its cell is placed once, for the first sample, and the samples
// point to it when the stretch ends. The paint ahead of a stroke is most
// often even, or not there at all.
class CStretch {
 public:
  CStretch(CPaintCell* cells, CPaintCell** placed) : m_cells(cells), m_placed(placed) {}

  // The block of the two rows goes on the open stretch of even blocks.
  [[gnu::always_inline]] bool Extends(__m128i upper, __m128i lower) const {
    const __m128i same =
        _mm_and_si128(_mm_cmpeq_epi32(upper, m_rows), _mm_cmpeq_epi32(lower, m_rows));
    return m_kind == EKind::kEven && _mm_movemask_epi8(same) == 0xFFFF;
  }
  bool ExtendsNone() const { return m_kind == EKind::kNone; }
  // From the run at first, samples over the even block whose upper row is
  // given.
  [[gnu::always_inline]] void OpenEven(int first, __m128i upper) {
    m_first = first;
    m_kind = EKind::kEven;
    m_rows = _mm_unpacklo_epi64(upper, upper);
    m_evenBytes = EvenBytes(upper);
  }
  void OpenNone(int first) {
    m_first = first;
    m_kind = EKind::kNone;
  }
  // The open stretch, if any, ends before the sample end: its samples are
  // placed, four at a time whatever their count, as most are that short;
  // the pointers have room for three beyond the last sample, which the
  // next runs overwrite.
  [[gnu::always_inline]] void Close(int end) {
    if (m_kind == EKind::kClosed) return;
    static_assert(sizeof(CPaintCell) == 8 && sizeof(CPaintCell*) == 8);
    CPaintCell* cell = nullptr;
    if (m_kind == EKind::kEven) {
      cell = m_cells + m_first;
      std::memcpy(cell, &m_evenBytes, sizeof *cell);
    }
    const __m128i pointers = _mm_set1_epi64x(reinterpret_cast<long long>(cell));
    for (int k = m_first; k < end; k += 4) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(m_placed + k), pointers);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(m_placed + k + 2), pointers);
    }
    m_kind = EKind::kClosed;
  }

 private:
  enum class EKind { kClosed, kEven, kNone };
  CPaintCell* m_cells;
  CPaintCell** m_placed;
  EKind m_kind = EKind::kClosed;
  int m_first = 0;
  __m128i m_rows = _mm_setzero_si128();
  uint64_t m_evenBytes = 0;
};

}  // namespace

void CToolBase::SweepNib(const SStrokeTarget& target) {
  constexpr int kSamples = SStrokeInputState::kPaintSamples;
  std::copy(std::begin(NewHd.paint), std::end(NewHd.paint), OldHd.paint);
  const tCPointF v = NewHd.rightEdge - NewHd.leftEdge;
  if (std::sqrt(Length2(v)) - 1.0f < 0.001f) return;
  CPaintCellMap* map = target.paintCells;
  const tCRect bounds = map ? map->GetBounds() : tCRect{};
  const int width = canvas ? canvas->GetWidth() : bounds.right - bounds.left;
  const int height = canvas ? canvas->GetHeight() : bounds.bottom - bounds.top;
  const CImNav16* mask = target.mask && target.mask->IsValid() ? target.mask : nullptr;
  CCellReader cells(map);
  CBlockUnder block;
  // By sample, with room for the stretches' pointers past the last; the
  // nib's order is taken at the end.
  CPaintCell blended[kSamples];
  CPaintCell* placed[kSamples + 3];
  SSamplePlaces places;
  const int32_t* columns = places.columns;
  const int32_t* rows = places.rows;
  CStretch stretch(blended, placed);
  auto blendEach = [&](int first, int end) __attribute__((always_inline)) {
    BlendRun(block, mask, NewHd.leftEdge, v, first, end, blended, placed);
  };
  // A run over the block read that does not go on the stretch: it opens
  // one, or its samples are blended.
  auto takeBlock = [&](int first, int end) __attribute__((always_inline)) {
    stretch.Close(first);
    if (block.Even()) {
      stretch.OpenEven(first, block.Upper());
      return;
    }
    blendEach(first, end);
  };
  const SCellsAhead ahead(NewHd.leftEdge - OldHd.leftEdge);
  constexpr int kEdge = CPaintCellMap::kTileSize - 1;
  // The end samples' cells, where defined, bound every sample's: the
  // shares grow with the sample and every step rounds monotonically, so
  // the places move one way along each axis.
  const tCPointF firstAt = NewHd.leftEdge + v * kSampleShares[0];
  const tCPointF lastAt = NewHd.leftEdge + v * kSampleShares[kSamples - 1];
  // The processor's truncation: INT32_MIN where undefined.
  auto cellOf = [](float value) { return _mm_cvtt_ss2si(_mm_set_ss(value)); };
  const int32_t ends[4] = {cellOf(firstAt.x), cellOf(lastAt.x), cellOf(firstAt.y),
                           cellOf(lastAt.y)};
  const int left = std::min(ends[0], ends[1]), right = std::max(ends[0], ends[1]);
  const int top = std::min(ends[2], ends[3]), bottom = std::max(ends[2], ends[3]);
  // Every block on the canvas, without a mask, as nearly every piece ahead
  // of the paint lies, in one tile or in a square of two tiles by two: the
  // tiles are looked up once, and missing ones read as empty cells.
  const STileSquare square(mask ? nullptr : map, width, height, left, top, right, bottom);
  const int tileLeft = square.tileLeft, tileTop = square.tileTop;
  // A run over a block read from its tile: on the stretch, or a new one.
  auto onBlock = [&](int first, int end, __m128i upper,
                     __m128i lower) __attribute__((always_inline)) {
    if (stretch.Extends(upper, lower)) return;
    block.Take(upper, lower);
    takeBlock(first, end);
  };
  bool fetchedAhead = false;
  if (square.found && square.Empty()) {
    stretch.OpenEven(0, _mm_setzero_si128());
  } else if (square.oneTile) {
    const CPaintCell* tileCells = square.tiles[0];
    PlaceSamples<kInOneTile>(NewHd.leftEdge, v, (tileTop << kInOneTile) + tileLeft, &places);
    // The blocks ahead in the same tile as the blocks read: each run
    // fetches the block ahead of its own.
    const bool aheadInTile = ((left + ahead.x) & ~kEdge) == tileLeft &&
                             ((right + 1 + ahead.x) & ~kEdge) == tileLeft &&
                             ((top + ahead.y) & ~kEdge) == tileTop &&
                             ((bottom + 1 + ahead.y) & ~kEdge) == tileTop;
    fetchedAhead = aheadInTile;
    ForEachRun(places.later, [&](int first, int end) __attribute__((always_inline)) {
      const CPaintCell* at = tileCells + columns[first];
      if (aheadInTile) ahead.Fetch(at);
      onBlock(first, end, _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)),
              _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + CPaintCellMap::kTileSize)));
    });
  } else if (square.found) {
    PlaceSamples<kInFourTiles>(NewHd.leftEdge, v, (tileTop << kInFourTiles) + tileLeft, &places);
    ForEachRun(places.later, [&](int first, int end) __attribute__((always_inline)) {
      // The column and row in the square; a block across a tile's edge is
      // put together cell by cell.
      const int x = columns[first] & ((1 << kInFourTiles) - 1), y = columns[first] >> kInFourTiles;
      __m128i upper, lower;
      if ((x & kEdge) == kEdge || (y & kEdge) == kEdge) {
        cells.ReadBlock(tileLeft + x, tileTop + y, &upper, &lower);
      } else if (const CPaintCell* tile = square.tiles[((y >> CPaintCellMap::kTileShift) << 1) |
                                                       (x >> CPaintCellMap::kTileShift)]) {
        const CPaintCell* at = tile + (((y & kEdge) << CPaintCellMap::kTileShift) | (x & kEdge));
        upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + CPaintCellMap::kTileSize));
      } else {
        upper = lower = _mm_setzero_si128();
      }
      onBlock(first, end, upper, lower);
    });
  } else {
    PlaceSamples<kColumnsAndRows>(NewHd.leftEdge, v, 0, &places);
    ForEachRun(places.later, [&](int first, int end) __attribute__((always_inline)) {
      const int px = columns[first];
      const int py = rows[first];
      if (!map || px < 0 || py < 0 || px >= width - 1 || py >= height - 1) {
        if (stretch.ExtendsNone()) return;
        stretch.Close(first);
        stretch.OpenNone(first);
        return;
      }
      __m128i upper, lower;
      cells.ReadBlock(px, py, &upper, &lower);
      if (!mask) {
        onBlock(first, end, upper, lower);
        return;
      }
      block.Take(upper, lower);
      stretch.Close(first);
      blendEach(first, end);
    });
  }
  stretch.Close(kSamples);
  // The blocks ahead lie in other tiles or off the canvas: the cells along
  // the cross-section there are fetched instead.
  if (map && !fetchedAhead) {
    constexpr float kSteps = SCellsAhead::kSteps;
    FetchCrossSection(cells, NewHd.leftEdge + (NewHd.leftEdge - OldHd.leftEdge) * kSteps,
                      NewHd.rightEdge + (NewHd.rightEdge - OldHd.rightEdge) * kSteps, width, height);
  }
  if (nibReversed) std::reverse(placed, placed + kSamples);
  PickUpPaintAcross(placed);
}

void CToolBase::PickUpPaintAcross(CPaintCell* const under[SStrokeInputState::kPaintSamples]) {
  constexpr int kSamples = SStrokeInputState::kPaintSamples;
  for (int i = 0; i < kSamples; ++i) {
    const int g = nibReversed ? kSamples - 1 - i : i;
    PickUpPaint(under[g], &NewHd.paint[g], g);
  }
}
