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
#include "paint/PaintCellMap.h"
#include "paint/PaintCellTile.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeGeometry.h"
#include "tools/base/ToolBase.h"

namespace {

// The cells of one map read without creating tiles: a missing tile reads as
// empty cells. It keeps the last tile it found.
class CCellReader {
 public:
  static constexpr int kEdge = CPaintCellMap::kTileSize - 1;

  explicit CCellReader(CPaintCellMap* map) : m_map(map) {}

  // Asks for the lines of the block at (x, y) ahead of its read.
  void Prefetch(int x, int y) {
    if (x < 0 || y < 0) return;
    const CPaintCell* cells = TileCells(m_map->GetTileIndex(x, y));
    if (!cells) return;
    const CPaintCell* at = cells + (((y & kEdge) << CPaintCellMap::kTileShift) | (x & kEdge));
    __builtin_prefetch(at);
    if ((y & kEdge) != kEdge) __builtin_prefetch(at + CPaintCellMap::kTileSize);
  }

  // The first of the cells at (x, y), (x + 1, y), (x, y + 1) and (x + 1,
  // y + 1) where they lie in one tile that is there, else null.
  const CPaintCell* BlockInTile(int x, int y) {
    if ((x & kEdge) == kEdge || (y & kEdge) == kEdge) return nullptr;
    const CPaintCell* cells = TileCells(m_map->GetTileIndex(x, y));
    if (!cells) return nullptr;
    return cells + (((y & kEdge) << CPaintCellMap::kTileShift) | (x & kEdge));
  }

  // The cells at (x, y), (x + 1, y), (x, y + 1) and (x + 1, y + 1); a block
  // inside one tile with one look-up.
  void ReadBlock(int x, int y, CPaintCell block[4]) {
    if ((x & kEdge) == kEdge || (y & kEdge) == kEdge) {
      block[0] = At(x, y);
      block[1] = At(x + 1, y);
      block[2] = At(x, y + 1);
      block[3] = At(x + 1, y + 1);
      return;
    }
    const CPaintCell* cells = TileCells(m_map->GetTileIndex(x, y));
    if (!cells) {
      std::fill_n(block, 4, CPaintCell{});
      return;
    }
    const CPaintCell* at = cells + (((y & kEdge) << CPaintCellMap::kTileShift) | (x & kEdge));
    block[0] = at[0];
    block[1] = at[1];
    block[2] = at[CPaintCellMap::kTileSize];
    block[3] = at[CPaintCellMap::kTileSize + 1];
  }

 private:
  CPaintCell At(int x, int y) {
    const CPaintCell* cells = TileCells(m_map->GetTileIndex(x, y));
    if (!cells) return CPaintCell{};
    return cells[((y & kEdge) << CPaintCellMap::kTileShift) | (x & kEdge)];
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

// The block of four cells under a run of samples: the samples lie a third
// of a pixel or less apart, so most runs hold several. Four equal cells
// (paint laid evenly, or none) blend to that cell, but for a transparent
// colour, which becomes 0.
class CBlockUnder {
 public:
  // The block at (x, y); its two rows of two cells compared at once.
  [[gnu::always_inline]] void Read(CCellReader& cells, int x, int y) {
    __m128i upper, lower;
    if (const CPaintCell* at = cells.BlockInTile(x, y)) {
      upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + CPaintCellMap::kTileSize));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(m_block), upper);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(m_block + 2), lower);
    } else {
      cells.ReadBlock(x, y, m_block);
      upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_block));
      lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_block + 2));
    }
    const __m128i across = _mm_shuffle_epi32(upper, _MM_SHUFFLE(1, 0, 3, 2));
    m_even = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(upper, lower),
                                             _mm_cmpeq_epi8(upper, across))) == 0xFFFF;
    uint64_t first = static_cast<uint64_t>(_mm_cvtsi128_si64(upper));
    // The colour, the cell's low word, cleared in a register: a cell
    // stored in parts and read back whole waits for the parts.
    static_assert(offsetof(CPaintCell, colour) == 0);
    if ((first & 0xFF000000u) == 0) first &= ~uint64_t{0xFFFFFFFFu};
    m_evenBytes = first;
  }
  bool Even() const { return m_even; }
  CPaintCell EvenCell() const {
    CPaintCell cell;
    std::memcpy(&cell, &m_evenBytes, sizeof cell);
    return cell;
  }
  // CPaintCell::Bilerp of the block.
  CPaintCell Blend(int fx, int fy) const {
    CPaintCell blended;
    blended.Bilerp(m_block[0], m_block[1], m_block[2], m_block[3], fx, fy);
    return blended;
  }

 private:
  CPaintCell m_block[4];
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

// The cells under every sample, column and row: from + along x i / 120
// truncated, four samples at a time, the same floats as one at a time.
void SamplePlaces(tCPointF from, tCPointF along, int32_t columns[], int32_t rows[]) {
  const __m128 fromX = _mm_set1_ps(from.x), fromY = _mm_set1_ps(from.y);
  const __m128 alongX = _mm_set1_ps(along.x), alongY = _mm_set1_ps(along.y);
  const __m128i undefined = _mm_set1_epi32(INT32_MIN);
  for (int i = 0; i < SStrokeInputState::kPaintSamples; i += 4) {
    const __m128 shares = _mm_loadu_ps(kSampleShares.data() + i);
    const __m128 x = _mm_add_ps(fromX, _mm_mul_ps(alongX, shares));
    const __m128 y = _mm_add_ps(fromY, _mm_mul_ps(alongY, shares));
    const __m128i cx = _mm_cvttps_epi32(x), cy = _mm_cvttps_epi32(y);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + i), cx);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + i), cy);
    // The processor's own answer where truncation is undefined: the
    // lanes it gave are worked out one by one.
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi32(cx, undefined),
                                       _mm_cmpeq_epi32(cy, undefined))) != 0) {
      for (int k = i; k < i + 4; ++k) {
        const tCPointF p = from + along * kSampleShares[static_cast<size_t>(k)];
        columns[k] = Truncated(p.x);
        rows[k] = Truncated(p.y);
      }
    }
  }
}

// The first samples of the runs that share a block, but the first run's:
// bit i of word i / 64 set where sample i lies in another cell than sample
// i - 1.
struct SRunStarts {
  uint64_t words[2] = {0, 0};
};

static_assert(SStrokeInputState::kPaintSamples <= 128 && 64 % 4 == 0);

SRunStarts LaterRunStarts(const int32_t columns[], const int32_t rows[]) {
  // Each word is built in a register: or'ed into memory, each four samples
  // would wait on the last four's store, and the two words read back at
  // once on both stores.
  // The four samples before: their last lane is the one before the next
  // four's first (sample 0 is its own).
  __m128i px = _mm_set1_epi32(columns[0]), py = _mm_set1_epi32(rows[0]);
  auto wordOf = [&](int from, int end) __attribute__((always_inline)) {
    uint64_t word = 0;
    for (int i = from; i < end; i += 4) {
      const __m128i cx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + i));
      const __m128i cy = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + i));
      // The lanes moved up by one, the last of the four before in the lowest.
      auto before = [](__m128i c, __m128i p) {
        return _mm_or_si128(_mm_slli_si128(c, 4), _mm_srli_si128(p, 12));
      };
      const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(cx, before(cx, px)),
                                         _mm_cmpeq_epi32(cy, before(cy, py)));
      const unsigned moved = ~static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(same))) & 15u;
      word |= uint64_t{moved} << (i - from);
      px = cx;
      py = cy;
    }
    return word;
  };
  SRunStarts starts;
  starts.words[0] = wordOf(0, std::min(64, SStrokeInputState::kPaintSamples));
  starts.words[1] = wordOf(64, SStrokeInputState::kPaintSamples);
  return starts;
}

// A run of n samples from the first given one cell, or none (null): four
// at once whatever n, as most runs are that short; the arrays have room
// for three beyond the last sample, which the next runs overwrite.
void PlaceRun(CPaintCell* cells, CPaintCell** placed, int n, const CPaintCell* cell) {
  static_assert(sizeof(CPaintCell) == 8 && sizeof(CPaintCell*) == 8);
  if (!cell) {
    std::fill_n(placed, std::max(n, 4), nullptr);
    return;
  }
  uint64_t bytes;
  std::memcpy(&bytes, cell, sizeof bytes);
  const __m128i two = _mm_set1_epi64x(static_cast<long long>(bytes));
  const auto at = reinterpret_cast<long long>(cells);
  const __m128i first = _mm_set_epi64x(at + 8, at);
  const __m128i next = _mm_add_epi64(first, _mm_set1_epi64x(16));
  for (int k = 0; k < std::max(n, 4); k += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + k), two);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + k + 2), two);
    const __m128i from = _mm_set1_epi64x(8 * k);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(placed + k), _mm_add_epi64(first, from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(placed + k + 2), _mm_add_epi64(next, from));
  }
}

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
  // By sample, each with the three after the last for runs placed four at
  // once; the nib's order is taken at the end.
  CPaintCell blended[kSamples + 3];
  CPaintCell* placed[kSamples + 3];
  alignas(16) int32_t columns[kSamples];
  alignas(16) int32_t rows[kSamples];
  SamplePlaces(NewHd.leftEdge, v, columns, rows);
  // The samples of a run share their block, read once; their place in it
  // only counts where its cells differ. Run by run, without a branch per
  // sample on whether its block is the last one's.
  auto placeRun = [&](int first, int end) __attribute__((always_inline)) {
    const int n = end - first;
    const int px = columns[first];
    const int py = rows[first];
    if (!map || px < 0 || py < 0 || px >= width - 1 || py >= height - 1) {
      PlaceRun(blended + first, placed + first, n, nullptr);
      return;
    }
    block.Read(cells, px, py);
    if (!mask && block.Even()) {
      const CPaintCell even = block.EvenCell();
      PlaceRun(blended + first, placed + first, n, &even);
      return;
    }
    for (int i = first; i < end; ++i) {
      placed[i] = nullptr;
      const tCPointF p = NewHd.leftEdge + v * kSampleShares[static_cast<size_t>(i)];
      if (mask) {
        const uint16_t m = mask->SampleBytesBilinear(RoundHalfEvenToInt(p.x * 65536.0f),
                                                     RoundHalfEvenToInt(p.y * 65536.0f));
        if ((m & 0xFFu) == 0xFFu || (m >> 8) == 0xFFu) continue;
      }
      blended[i] = block.Even() ? block.EvenCell()
                                : block.Blend(Truncated(p.x * 256.0f) & 255,
                                              Truncated(p.y * 256.0f) & 255);
      placed[i] = &blended[i];
    }
  };
  const SRunStarts later = LaterRunStarts(columns, rows);
  int first = 0;
  for (int w = 0; w < 2; ++w) {
    for (uint64_t starts = later.words[w]; starts != 0; starts &= starts - 1) {
      const int end = 64 * w + __builtin_ctzll(starts);
      placeRun(first, end);
      first = end;
    }
  }
  placeRun(first, kSamples);
  if (nibReversed) std::reverse(placed, placed + kSamples);
  // The next cross-section most likely lies as far on again: its cells,
  // which the stroke has not yet reached, are fetched while this piece is
  // filled.
  if (map) {
    const tCPointF nextLeft = NewHd.leftEdge + (NewHd.leftEdge - OldHd.leftEdge);
    const tCPointF nextRight = NewHd.rightEdge + (NewHd.rightEdge - OldHd.rightEdge);
    const tCPointF along = nextRight - nextLeft;
    // About one point a cell; a length beyond the samples (or not a number)
    // takes one a sample.
    const float length = std::sqrt(Length2(along));
    const int steps = length < kSamples ? static_cast<int>(length) + 1 : kSamples;
    // Only a hint: the points are stepped to, not each divided out, and a
    // point beyond the int range reads as left of the map.
    const tCPointF step = along * (1.0f / static_cast<float>(steps));
    tCPointF p = nextLeft;
    for (int i = 0; i <= steps; ++i, p = p + step) {
      const int px = _mm_cvtt_ss2si(_mm_set_ss(p.x)), py = _mm_cvtt_ss2si(_mm_set_ss(p.y));
      if (px < width - 1 && py < height - 1) cells.Prefetch(px, py);
    }
  }
  PickUpPaintAcross(placed);
}

void CToolBase::PickUpPaintAcross(CPaintCell* const under[SStrokeInputState::kPaintSamples]) {
  constexpr int kSamples = SStrokeInputState::kPaintSamples;
  for (int i = 0; i < kSamples; ++i) {
    const int g = nibReversed ? kSamples - 1 - i : i;
    PickUpPaint(under[g], &NewHd.paint[g], g);
  }
}
