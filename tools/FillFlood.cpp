// The fill tool's flood: a scanline fill from the seed with a stack of
// seeds on the heap, never recursing. Each run is grown left and right
// from its seed, then the rows above and below are looked over from one
// cell beyond its left end to one beyond its right end, so that regions
// also join through corners; a seed is pushed only at the first matching
// cell of each stretch. A cell already holding an amount stops the runs,
// so every cell is written once.
//
// Cells are reached through tile pointers looked up once per tile; where
// no mask is and the source has no tile every cell reads as empty and
// matches alike, so such stretches are written and looked over a tile row
// at a time.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "paint/blend/MaskBlendAmount.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/cells/TransitTile.h"
#include "tools/FillTool.h"
#include "tools/base/ColourMatch.h"
#include "tools/base/ScratchCopies.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/TransitCells.h"

namespace {

constexpr int kShift = CPaintCellMap::kTileShift;
constexpr int kTile = CPaintCellMap::kTileSize;
constexpr int kInTile = kTile - 1;

// The first element of row[from, to) that is 0 (Zero) or is not 0; to when
// there is none.
template <bool Zero>
int FirstWhere(const uint16_t* row, int from, int to) {
  int i = from;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 8 <= to; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    int bits = _mm_movemask_epi8(_mm_cmpeq_epi16(v, zero));
    if (!Zero) bits ^= 0xFFFF;
    if (bits) return i + (__builtin_ctz(static_cast<unsigned>(bits)) >> 1);
  }
#endif
  for (; i < to; ++i)
    if ((row[i] == 0) == Zero) return i;
  return to;
}

// The last element of row[from, to) that is not 0; from - 1 when there is
// none.
int LastNonZero(const uint16_t* row, int from, int to) {
  int i = to;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i - 8 >= from; i -= 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i - 8));
    const int bits = _mm_movemask_epi8(_mm_cmpeq_epi16(v, zero)) ^ 0xFFFF;
    if (bits) return i - 8 + ((31 - __builtin_clz(static_cast<unsigned>(bits))) >> 1);
  }
#endif
  for (; i > from; --i)
    if (row[i - 1] != 0) return i - 1;
  return from - 1;
}

// The first cell of row[from, to) whose colour is not the colour given; to
// when there is none.
int FirstUnlike(const CPaintCell* row, int from, int to, PixelARGB colour) {
  int i = from;
#if defined(__SSE2__)
  static_assert(sizeof(CPaintCell) == 8 && offsetof(CPaintCell, colour) == 0);
  const __m128i wanted = _mm_set1_epi32(static_cast<int>(colour));
  // Eight cells a step while they all hold the colour.
  for (; i + 8 <= to; i += 8) {
    const auto* at = reinterpret_cast<const __m128i*>(row + i);
    const __m128i all = _mm_and_si128(
        _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(at), wanted),
                      _mm_cmpeq_epi32(_mm_loadu_si128(at + 1), wanted)),
        _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(at + 2), wanted),
                      _mm_cmpeq_epi32(_mm_loadu_si128(at + 3), wanted)));
    if ((_mm_movemask_ps(_mm_castsi128_ps(all)) & 0x5) != 0x5) break;
  }
  for (; i + 2 <= to; i += 2) {
    const __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    // The colour words are lanes 0 and 2.
    const int same = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(cells, wanted))) & 0x5;
    if (same != 0x5) return (same & 1) ? i + 1 : i;
  }
#endif
  for (; i < to; ++i)
    if (row[i].colour != colour) return i;
  return to;
}

// Writes value into row[0, count): a stretch of the same amounts is most
// of what a fill writes.
void FillAmounts(uint16_t* row, int count, uint16_t value) {
  if ((value & 0xFFu) == (value >> 8)) {
    std::memset(row, value & 0xFF, static_cast<size_t>(count) * sizeof(uint16_t));
    return;
  }
  int i = 0;
#if defined(__SSE2__)
  const __m128i lanes = _mm_set1_epi16(static_cast<short>(value));
  for (; i + 8 <= count; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), lanes);
#endif
  for (; i < count; ++i) row[i] = value;
}

struct SSeed {
  int x;
  int y;
};

// One flood over the target layer's transit coverage. Every row keeps the
// first and last column of the runs written in it.
class CFlood {
 public:
  CFlood(const SStrokeTarget& target, CPaintCellMap& source, const CColourMatch& match,
         std::mutex& lock)
      : m_target(*target.paintCells),
        m_source(source),
        m_scratch(target.scratchCells),
        m_mask(FillMaskOf(target)),
        m_lock(lock),
        m_match(match),
        m_empty(match(0)),
        m_reference(match.GetReference()),
        m_width(m_target.GetBounds().right),
        m_height(m_target.GetBounds().bottom),
        m_columns(m_target.GetColumns()),
        m_sourceColumns(source.GetColumns()) {}

  // False when there is no memory for the fill's tables.
  bool Prepare() {
    try {
      m_sourceTiles.assign(static_cast<size_t>(m_source.GetTileCount()), kNotLooked);
      m_transitRows.assign(static_cast<size_t>(m_target.GetTileCount()), nullptr);
      m_rowFirst.assign(static_cast<size_t>(m_height), INT_MAX);
      m_rowLast.assign(static_cast<size_t>(m_height), -1);
      m_seeds.reserve(256);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  // 0, or 5 when a seed or a transit tile could not be had: what was
  // written is then cleared.
  int Run(tCPoint seed) {
    if (Push(seed.x, seed.y)) {
      while (!m_seeds.empty() && !m_failed) {
        const SSeed at = m_seeds.back();
        m_seeds.pop_back();
        FillRun(at);
      }
    }
    if (!m_failed) return kResultSuccess;
    ClearWritten();
    return kResultOutOfMemory;
  }

  const std::vector<int>& RowFirst() const { return m_rowFirst; }
  const std::vector<int>& RowLast() const { return m_rowLast; }

 private:
  static inline const CPaintCell* const kNotLooked = reinterpret_cast<const CPaintCell*>(1);

  // The source's cells of the tile row, null where it has no tile.
  const CPaintCell* SourceRow(int tileX, int y) {
    const int index = (y >> kShift) * m_sourceColumns + tileX;
    if (index < 0 || index >= static_cast<int>(m_sourceTiles.size())) return nullptr;
    const CPaintCell*& cells = m_sourceTiles[static_cast<size_t>(index)];
    if (cells == kNotLooked) {
      CPaintCellMap::CPaintCellTile* tile = m_source.GetTile(index, 1);
      cells = tile ? tile->GetCells() : nullptr;
    }
    return cells ? cells + (y & kInTile) * kTile : nullptr;
  }
  // The amounts of the tile row; null where the transit tile is missing
  // and make is false, or cannot be made (the fill then fails).
  uint16_t* AmountRow(int tileX, int y, bool make) {
    const int index = (y >> kShift) * m_columns + tileX;
    uint16_t*& rows = m_transitRows[static_cast<size_t>(index)];
    if (!rows) {
      CTransitTile* tile = m_target.GetTransitTile(index, make ? 0 : 1);
      if (tile) {
        CImNav16 nav(tile);
        if (nav.IsValid() && nav.GetRowBytes() == kTile * static_cast<int>(sizeof(uint16_t)))
          rows = nav.GetRow(0);
      }
      if (!rows) {
        if (make) m_failed = true;
        return nullptr;
      }
    }
    return rows + (y & kInTile) * kTile;
  }
  const uint16_t* MaskRow(int y) const {
    return m_mask && y < m_mask->GetHeight() ? m_mask->GetRow(y) : nullptr;
  }
  bool MaskBlocksAt(const uint16_t* maskRow, int x) const {
    return maskRow && x < m_mask->GetWidth() && MaskBlocks(maskRow[x]);
  }
  uint16_t MatchOf(const CPaintCell* sourceRow, int inTile) const {
    return sourceRow ? m_match(sourceRow[inTile].colour) : m_empty;
  }

  bool Push(int x, int y) {
    try {
      m_seeds.push_back({x, y});
    } catch (const std::bad_alloc&) {
      m_failed = true;
      return false;
    }
    return true;
  }

  void FillRun(SSeed at) {
    const int y = at.y;
    m_runRow = y;
    const uint16_t* maskRow = MaskRow(y);
    const int tileX = at.x >> kShift;
    // The seed's own cell is written whatever its match.
    const uint16_t seedMatch = MatchOf(SourceRow(tileX, y), at.x & kInTile);
    uint16_t* seedRow = AmountRow(tileX, y, seedMatch != 0);
    if (seedRow) seedRow[at.x & kInTile] = seedMatch;
    if (m_failed) return;
    const int left = GrowLeft(at.x, y, maskRow);
    if (m_failed) return;
    const int right = GrowRight(at.x, y, maskRow);
    if (m_failed) return;
    if (maskRow && m_scratch) KeepScratchTiles(left, right, y, maskRow);
    m_rowFirst[static_cast<size_t>(y)] = std::min(m_rowFirst[static_cast<size_t>(y)], left);
    m_rowLast[static_cast<size_t>(y)] = std::max(m_rowLast[static_cast<size_t>(y)], right);
    m_runRow = -1;
    // The row above is pushed last, so it is filled first.
    if (y < m_height - 1) LookOver(left, right, y + 1);
    if (y > 0 && !m_failed) LookOver(left, right, y - 1);
  }

  // Writes cells leftwards from x - 1 while they hold no amount, are not
  // blocked and match: the first cell not written, or column 0.
  int GrowLeft(int x, int y, const uint16_t* maskRow) {
    int left = x;
    while (left > 0) {
      const int c = left - 1;
      const int tileX = c >> kShift;
      const int base = tileX << kShift;
      const CPaintCell* source = SourceRow(tileX, y);
      uint16_t* amounts = AmountRow(tileX, y, false);
      if (!maskRow && !source) {
        if (m_empty == 0) return c;
        const int filled = amounts ? LastNonZero(amounts, 0, c - base + 1) + base : base - 1;
        if (filled < c) {
          if (!amounts && !(amounts = AmountRow(tileX, y, true))) return left;
          FillAmounts(amounts + (filled + 1 - base), c - filled, m_empty);
        }
        if (filled >= base) return filled;
        left = base;
        continue;
      }
      // Cells up to the nearest one holding an amount, which stops the run.
      const int filled = amounts ? LastNonZero(amounts, 0, c - base + 1) + base : base - 1;
      for (int i = c; i > filled; --i) {
        if (MaskBlocksAt(maskRow, i)) return i;
        const uint16_t w = MatchOf(source, i - base);
        if (w == 0) return i;
        if (!amounts && !(amounts = AmountRow(tileX, y, true))) return left;
        amounts[i - base] = w;
        left = i;
      }
      if (filled >= base) return filled;
    }
    return left;
  }

  // Likewise rightwards from x + 1: the first cell not written, or the
  // last column.
  int GrowRight(int x, int y, const uint16_t* maskRow) {
    if (x >= m_width - 1) return x;
    int c = x + 1;
    while (c < m_width) {
      const int tileX = c >> kShift;
      const int base = tileX << kShift;
      const int end = std::min(m_width, base + kTile);
      const CPaintCell* source = SourceRow(tileX, y);
      uint16_t* amounts = AmountRow(tileX, y, false);
      if (!maskRow && !source) {
        if (m_empty == 0) break;
        const int stop = amounts ? FirstWhere<false>(amounts, c - base, end - base) + base : end;
        if (stop > c) {
          if (!amounts && !(amounts = AmountRow(tileX, y, true))) return c;
          FillAmounts(amounts + (c - base), stop - c, m_empty);
        }
        c = stop;
        if (stop < end) break;
        continue;
      }
      const int stop = amounts ? FirstWhere<false>(amounts, c - base, end - base) + base : end;
      for (; c < stop; ++c) {
        if (MaskBlocksAt(maskRow, c)) break;
        if (!maskRow && source && source[c - base].colour == m_reference) {
          // The reference colour itself matches fully, cell after cell.
          const int same = FirstUnlike(source, c - base + 1, stop - base, m_reference) + base;
          if (!amounts && !(amounts = AmountRow(tileX, y, true))) return c;
          FillAmounts(amounts + (c - base), same - c, 65535);
          c = same - 1;
          continue;
        }
        const uint16_t w = MatchOf(source, c - base);
        if (w == 0) break;
        if (!amounts && !(amounts = AmountRow(tileX, y, true))) return c;
        amounts[c - base] = w;
      }
      if (c < end) break;
    }
    return std::min(c, m_width - 1);
  }

  // Pushes a seed at the first matching cell of every stretch of row y
  // between left and right that holds no amount yet. Cells holding one
  // neither end nor start a stretch.
  void LookOver(int left, int right, int y) {
    const uint16_t* maskRow = MaskRow(y);
    bool inRun = false;
    int c = left;
    while (c <= right) {
      const int tileX = c >> kShift;
      const int base = tileX << kShift;
      const int end = std::min(right + 1, base + kTile);
      const CPaintCell* source = SourceRow(tileX, y);
      const uint16_t* amounts = AmountRow(tileX, y, false);
      if (!maskRow && !source && m_empty != 0) {
        // Every cell without an amount matches: only the first can start
        // a stretch.
        const int open = amounts ? FirstWhere<true>(amounts, c - base, end - base) + base : c;
        if (open < end) {
          if (!inRun && !Push(open, y)) return;
          inRun = true;
        }
        c = end;
        continue;
      }
      for (; c < end; ++c) {
        if (amounts && amounts[c - base]) {
          // A run already written is passed over at once.
          c = FirstWhere<true>(amounts, c - base, end - base) + base - 1;
          continue;
        }
        if (!maskRow && source && source[c - base].colour == m_reference) {
          // Cells of the reference colour match whatever their amounts: the
          // stretch goes on to the first other colour.
          if (!inRun && !Push(c, y)) return;
          inRun = true;
          c = FirstUnlike(source, c - base + 1, end - base, m_reference) + base - 1;
          continue;
        }
        if (MaskBlocksAt(maskRow, c) || MatchOf(source, c - base) == 0) {
          inRun = false;
        } else if (!inRun) {
          if (!Push(c, y)) return;
          inRun = true;
        }
      }
    }
  }

  // The layer's tile under every partly masked cell of the run goes into
  // the scratch map once, as it stands before the stroke's commit.
  void KeepScratchTiles(int left, int right, int y, const uint16_t* maskRow) {
    const int maskWidth = std::min(right + 1, m_mask->GetWidth());
    for (int c = left; c < maskWidth;) {
      const int end = std::min(maskWidth, ((c >> kShift) + 1) << kShift);
      const int index = m_target.GetTileIndex(c, y);
      if (!m_scratch->GetTileUnlocked(index, 1)) {
        const bool partly = std::any_of(maskRow + c, maskRow + end, [](uint16_t v) {
          const uint32_t m = MaskBlendAmount(v);
          return m >= 1 && m <= 254;
        });
        if (partly) {
          std::lock_guard<std::mutex> guard(m_lock);
          if (!m_scratch->GetTileUnlocked(index, 1))
            m_scratch->CopyTile(index, m_target.GetTileUnlocked(index, 0));
        }
      }
      c = end;
    }
  }

  // After a failure: the amounts of every run, and of the one that was
  // being grown, go back to 0.
  void ClearWritten() {
    for (int y = 0; y < m_height; ++y) {
      int first = m_rowFirst[static_cast<size_t>(y)];
      int last = m_rowLast[static_cast<size_t>(y)];
      if (y == m_runRow) {
        first = 0;
        last = m_width - 1;
      }
      for (int c = first; c <= last;) {
        const int tileX = c >> kShift;
        const int base = tileX << kShift;
        const int end = std::min(last + 1, base + kTile);
        if (uint16_t* amounts = AmountRow(tileX, y, false)) FillAmounts(amounts + (c - base), end - c, 0);
        c = end;
      }
    }
  }

  CPaintCellMap& m_target;
  CPaintCellMap& m_source;
  CPaintCellMap* m_scratch;
  const CImNav16* m_mask;
  std::mutex& m_lock;
  const CColourMatch& m_match;
  const uint16_t m_empty;
  const PixelARGB m_reference;
  const int m_width;
  const int m_height;
  const int m_columns;
  const int m_sourceColumns;
  std::vector<const CPaintCell*> m_sourceTiles;
  std::vector<uint16_t*> m_transitRows;
  std::vector<int> m_rowFirst;
  std::vector<int> m_rowLast;
  std::vector<SSeed> m_seeds;
  // The row of the run being grown, whose span is not kept yet.
  int m_runRow = -1;
  bool m_failed = false;
};

}  // namespace

int CFillTool::FloodFill(tCPoint seed, const SStrokeTarget& target, CPaintCellMap* source) {
  if (!target.paintCells || !source) return kResultSuccess;
  fillRowFirst = fillRowLast = seed.y;
  fillColumnFirst = fillColumnLast = seed.x;
  CColourMatch match;
  if (!match.Build(referenceColour, tolerance, antiAlias)) return kResultOutOfMemory;
  CFlood flood(target, *source, match, grainLock);
  if (!flood.Prepare()) return kResultOutOfMemory;
  const int result = flood.Run(seed);
  if (result != kResultSuccess) return result;

  // The runs' rows and columns, their dirty spans and the undo step's
  // blocks, rows of the same span handed together.
  const std::vector<int>& first = flood.RowFirst();
  const std::vector<int>& last = flood.RowLast();
  const int rows = static_cast<int>(first.size());
  for (int y = 0; y < rows; ++y) {
    if (last[static_cast<size_t>(y)] < first[static_cast<size_t>(y)]) continue;
    fillRowFirst = std::min(fillRowFirst, y);
    fillRowLast = std::max(fillRowLast, y);
    fillColumnFirst = std::min(fillColumnFirst, first[static_cast<size_t>(y)]);
    fillColumnLast = std::max(fillColumnLast, last[static_cast<size_t>(y)]);
  }
  if (!canvas) return kResultSuccess;
  if (canvas->GetRowSpanFirst() && canvas->GetRowSpanLast()) {
    CDirtyRows dirty;
    dirty.AddRows(canvas, 0, first.data(), last.data(), std::min(rows, canvas->GetHeight()));
    dirty.Finish(canvas);
  }
  for (int y = 0; y < rows;) {
    const int from = first[static_cast<size_t>(y)], to = last[static_cast<size_t>(y)];
    int next = y + 1;
    while (next < rows && first[static_cast<size_t>(next)] == from &&
           last[static_cast<size_t>(next)] == to)
      ++next;
    if (to >= from) canvas->RecordUndoArea(target, {from, y, to + 1, next});
    y = next;
  }
  return kResultSuccess;
}
