// The nib's 120 samples pick up the paint that lies under the new
// cross-section, from its left edge to 119/120 of its width.
#include <algorithm>
#include <array>
#include <cmath>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/ImNav.h"
#include "paint/PaintCellMap.h"
#include "paint/PaintCellTile.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeGeometry.h"
#include "tools/base/ToolBase.h"

namespace {

// The cells of one map read without creating tiles: a missing tile reads as
// the empty cell. It keeps the last tile it found.
class CCellReader {
 public:
  explicit CCellReader(CPaintCellMap* map) : m_map(map) {}

  CPaintCell At(int x, int y) {
    const int index = m_map->GetTileIndex(x, y);
    if (index != m_index) {
      m_index = index;
      CPaintCellMap::CPaintCellTile* tile = m_map->GetTile(index, 1);
      m_cells = tile ? tile->GetCells() : nullptr;
    }
    if (!m_cells) return CPaintCell{};
    return m_cells[((y & 127) << CPaintCellMap::kTileShift) | (x & 127)];
  }

 private:
  CPaintCellMap* m_map;
  int m_index = -1;
  CPaintCell* m_cells = nullptr;
};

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
  for (int i = 0; i < kSamples; ++i) {
    const int g = nibReversed ? kSamples - 1 - i : i;
    SPaintSample* sample = &NewHd.paint[g];
    const tCPointF p = NewHd.leftEdge + v * kSampleShares[static_cast<size_t>(i)];
    const int px = TruncateToInt(p.x);
    const int py = TruncateToInt(p.y);
    if (!map || px < 0 || py < 0 || px >= width - 1 || py >= height - 1) {
      PickUpPaint(nullptr, sample, g);
      continue;
    }
    if (mask) {
      const uint16_t m = mask->SampleBytesBilinear(RoundHalfEvenToInt(p.x * 65536.0f),
                                                   RoundHalfEvenToInt(p.y * 65536.0f));
      if ((m & 0xFFu) == 0xFFu || (m >> 8) == 0xFFu) {
        PickUpPaint(nullptr, sample, g);
        continue;
      }
    }
    CPaintCell blended;
    blended.Bilerp(cells.At(px, py), cells.At(px + 1, py), cells.At(px, py + 1),
                   cells.At(px + 1, py + 1), TruncateToInt(p.x * 256.0f) & 255,
                   TruncateToInt(p.y * 256.0f) & 255);
    PickUpPaint(&blended, sample, g);
  }
}
