// The nib's 120 samples pick up the paint that lies under the new
// cross-section, from its left edge to 119/120 of its width.
#include <xmmintrin.h>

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

uint64_t BytesOf(const CPaintCell& cell) {
  uint64_t bytes;
  std::memcpy(&bytes, &cell, sizeof bytes);
  return bytes;
}

// The block of four cells a sample blends, kept for the next samples: the
// samples lie a third of a pixel or less apart, so most share a block.
// Four equal cells (paint laid evenly, or none) blend to that cell, but for
// a transparent colour, which becomes 0.
class CBlockUnder {
 public:
  // The block at (x, y), read unless it is the one kept.
  void MoveTo(CCellReader& cells, int x, int y) {
    if (x == m_x && y == m_y) return;
    m_x = x;
    m_y = y;
    cells.ReadBlock(x, y, m_block);
    uint64_t first = BytesOf(m_block[0]);
    m_even = BytesOf(m_block[1]) == first && BytesOf(m_block[2]) == first &&
             BytesOf(m_block[3]) == first;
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
  int m_x = -1;
  int m_y = -1;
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
  CPaintCell blended[kSamples];
  CPaintCell* under[kSamples];
  for (int g = 0; g < kSamples; ++g) {
    const int i = nibReversed ? kSamples - 1 - g : g;
    const tCPointF p = NewHd.leftEdge + v * kSampleShares[static_cast<size_t>(i)];
    under[g] = nullptr;
    const int px = Truncated(p.x);
    const int py = Truncated(p.y);
    if (!map || px < 0 || py < 0 || px >= width - 1 || py >= height - 1) continue;
    if (mask) {
      const uint16_t m = mask->SampleBytesBilinear(RoundHalfEvenToInt(p.x * 65536.0f),
                                                   RoundHalfEvenToInt(p.y * 65536.0f));
      if ((m & 0xFFu) == 0xFFu || (m >> 8) == 0xFFu) continue;
    }
    block.MoveTo(cells, px, py);
    blended[g] = block.Even() ? block.EvenCell()
                              : block.Blend(Truncated(p.x * 256.0f) & 255,
                                            Truncated(p.y * 256.0f) & 255);
    under[g] = &blended[g];
  }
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
    for (int i = 0; i <= steps; ++i) {
      const tCPointF p = nextLeft + along * (static_cast<float>(i) / static_cast<float>(steps));
      const int px = Truncated(p.x), py = Truncated(p.y);
      if (px < width - 1 && py < height - 1) cells.Prefetch(px, py);
    }
  }
  PickUpPaintAcross(under);
}

void CToolBase::PickUpPaintAcross(CPaintCell* const under[SStrokeInputState::kPaintSamples]) {
  constexpr int kSamples = SStrokeInputState::kPaintSamples;
  for (int i = 0; i < kSamples; ++i) {
    const int g = nibReversed ? kSamples - 1 - i : i;
    PickUpPaint(under[g], &NewHd.paint[g], g);
  }
}
