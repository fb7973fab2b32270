// The paint layer's passes over all its cells: picking, wetting, raising
// an imported picture from the paper grain and cutting out its alpha.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>

#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"
#include "paint/blend/PaintLerp.h"
#include "paint/cells/PaintCellNav.h"

namespace {

// Alphas 253 to 255 count as opaque. RaiseCell uses the same bound per cell that AllNearlyOpaque
// uses for the whole layer.
constexpr uint32_t kOpaqueEnough = 253;
// Wet with shine 250.
constexpr uint8_t kRaisedWetShine = 251;

// Calls visit(x, y, cell) for every cell of every existing tile.
template <typename Visit>
void ForEachCell(CPaintCellMap* map, Visit visit) {
  CPaintCellNav nav(map);
  for (int y = 0; y < nav.GetHeight(); ++y) {
    nav.Seek(0, y, 0);
    for (int x = 0; x < nav.GetWidth(); ++x) {
      // NextCell is what moves along the row, so it must run once per column even where it gives
      // null for a missing tile; otherwise x and the cell drift apart.
      if (CPaintCell* cell = nav.NextCell(0)) visit(x, y, *cell);
    }
  }
  nav.ReleaseTiles();
}

// A missing cell counts as transparent, so a single hole fails the whole layer. A map with no rows
// or columns passes.
bool AllNearlyOpaque(CPaintCellMap* map) {
  CPaintCellNav nav(map);
  for (int y = 0; y < nav.GetHeight(); ++y) {
    nav.Seek(0, y, 0);
    for (int x = 0; x < nav.GetWidth(); ++x) {
      const CPaintCell* cell = nav.NextCell(0);
      if (!cell || (cell->colour >> 24) < kOpaqueEnough) {
        nav.ReleaseTiles();
        return false;
      }
    }
  }
  nav.ReleaseTiles();
  return true;
}

// The paper relief: the grain image sampled bilinearly in 16.16 steps,
// repeating at its edges.
class CGrainRelief {
 public:
  CGrainRelief(CImage8* grain, float scale, float depth) : m_nav(grain) {
    m_width = m_nav.GetWidth();
    m_height = m_nav.GetHeight();
    const float s = scale * scale;
    // The two branches meet at f = 1. Scale 0.5 gives s = 0.25 and a step of 65536, one grain
    // pixel per cell; scale 1 gives f = 4 and a step of 16384, a quarter pixel; scale 0 gives f =
    // 0.5, two pixels.
    const float f = s < 0.25f ? 2.0f * s + 0.5f : (s - 0.25f) / 0.75f * 3.0f + 1.0f;
    m_step = static_cast<int64_t>(std::nearbyint(65536.0f / f));
    m_k = static_cast<int>(std::nearbyint(depth * 512.0f));
  }

  // What the relief adds at its lowest point.
  int Offset() const {
    // With a negative factor Lowering is never above 0, so subtracting it already raises the paint
    // and no offset is needed.
    if (m_k < 0) return 0;
    int largest = 0;
    for (int y = 0; y < m_height; ++y) {
      const uint8_t* row = m_nav.GetRow(y);
      largest = std::max(largest, static_cast<int>(*std::max_element(row, row + m_width)));
    }
    return (largest * m_k) >> 8;
  }

  int64_t Step() const { return m_step; }
  // Keeps the position inside the image, so that Lowering can index rows and columns unchecked.
  // The size must not be 0; RaiseFromGrain rules that out before building the relief.
  int64_t WrapX(int64_t gx) const { return gx % (static_cast<int64_t>(m_width) << 16); }
  int64_t WrapY(int64_t gy) const { return gy % (static_cast<int64_t>(m_height) << 16); }

  // How far the relief lowers the paint at the 16.16 grain position.
  int Lowering(int64_t gx, int64_t gy) const {
    const int ix = static_cast<int>(gx >> 16);
    const int iy = static_cast<int>(gy >> 16);
    const int ix1 = ix + 1 < m_width ? ix + 1 : 0;
    const int iy1 = iy + 1 < m_height ? iy + 1 : 0;
    // The top 8 bits of the fraction are the weight: 0x18000 is pixel 1 with weight 128, halfway
    // to pixel 2.
    const auto fx = static_cast<uint32_t>((gx >> 8) & 0xFF);
    const auto fy = static_cast<uint32_t>((gy >> 8) & 0xFF);
    const uint8_t* row0 = m_nav.GetRow(iy);
    const uint8_t* row1 = m_nav.GetRow(iy1);
    const uint32_t upper = Lerp8(row0[ix], row0[ix1], fx);
    const uint32_t lower = Lerp8(row1[ix], row1[ix1], fx);
    int g = static_cast<int>(Lerp8(upper, lower, fy));
    if (m_k < 0) g = 255 - g;
    return (g * m_k) >> 8;
  }

 private:
  CImNav8 m_nav;
  int m_width = 0;
  int m_height = 0;
  int64_t m_step = 0;
  int m_k = 0;
};

uint16_t SaturatedDepth(int64_t depth) {
  // Clamped before narrowing, since 70000 would otherwise wrap to 4464.
  return static_cast<uint16_t>(std::clamp<int64_t>(depth, 0, 65535));
}

// A cell that is not opaque enough keeps its depth and gets a shine by its
// alpha; the others are raised to at least height.
void RaiseCell(CPaintCell& cell, int64_t height) {
  const uint32_t alpha = cell.colour >> 24;
  if (alpha < kOpaqueEnough) {
    // The low bit is the wet flag and the rest the shine. Alpha 200 gives 50000 >> 8 = 195,
    // already odd; alpha 0 still comes out wet, with shine 0.
    cell.wetShine = static_cast<uint8_t>(((alpha * 250u) >> 8) | 1u);
  } else {
    cell.depth = std::max(cell.depth, SaturatedDepth(height));
    cell.wetShine = kRaisedWetShine;
  }
  cell.metallic = 0;
}

}  // namespace

int CLayer::HitTest(tCPointF point) {
  // Asked the other way round, so that a point that is no number is outside.
  if (!(point.x >= 0 && point.y >= 0 && point.x < GetWidth() && point.y < GetHeight())) {
    return kNothingHit;
  }
  const int x = static_cast<int>(std::nearbyint(point.x));
  const int y = static_cast<int>(std::nearbyint(point.y));
  const tCRect under(x, y, x + 1, y + 1);
  CPaintCellNav nav(&m_paintCells, &under);
  if (nav.GetWidth() <= 0 || nav.GetHeight() <= 0) return kNothingHit;
  nav.Seek(0, 0, 0);
  const CPaintCell* cell = nav.NextCell(0);
  const bool painted = cell && !cell->IsEmpty();
  nav.ReleaseTiles();
  // A hit answers with the result of BeginContentTransform, so asking over paint has that call's
  // effects too.
  return painted ? BeginContentTransform() : kNothingHit;
}

int CLayer::ClearWetFlags() {
  ForEachCell(&m_paintCells, [](int, int, CPaintCell& cell) { cell.SetWet(0); });
  return 0;
}

int CLayer::SetWetOnPaintedCells() {
  ForEachCell(&m_paintCells, [](int, int, CPaintCell& cell) {
    if (!cell.IsEmpty()) cell.SetWet(1);
  });
  return 0;
}

int CLayer::RaiseFromGrain(int depth) {
  // All or nothing: one cell below the bound leaves the layer untouched, and the result is 0
  // either way.
  if (!AllNearlyOpaque(&m_paintCells)) return 0;
  CImage8* grain = m_grainImage;
  if (!grain || !grain->HasPixels() || grain->GetWidth() <= 0 || grain->GetHeight() <= 0) {
    ForEachCell(&m_paintCells, [depth](int, int, CPaintCell& cell) { RaiseCell(cell, depth); });
    return 0;
  }
  const CGrainRelief relief(grain, m_grainScale, m_grainDepth);
  // The offset makes depth the floor of the relief. With depth 1000, a factor of 256 and a
  // brightest grain of 200, the base is 1200: grain 200 ends at 1000, grain 0 at 1200.
  const int64_t base = static_cast<int64_t>(depth) + relief.Offset();
  CPaintCellNav nav(&m_paintCells);
  int64_t gy = 0;
  for (int y = 0; y < nav.GetHeight(); ++y) {
    nav.Seek(0, y, 0);
    int64_t gx = 0;
    for (int x = 0; x < nav.GetWidth(); ++x) {
      if (CPaintCell* cell = nav.NextCell(0)) RaiseCell(*cell, base - relief.Lowering(gx, gy));
      // Advanced for missing cells too, so the grain stays aligned across gaps between tiles.
      gx = relief.WrapX(gx + relief.Step());
    }
    gy = relief.WrapY(gy + relief.Step());
  }
  nav.ReleaseTiles();
  return 0;
}

int CLayer::GiveImportedPaintDepth(int level) {
  // Only a picture opaque throughout takes the paper relief; one with transparency gets a flat
  // level in its opaque cells and a shine by alpha elsewhere.
  if (AllNearlyOpaque(&m_paintCells)) return RaiseFromGrain(level);
  ForEachCell(&m_paintCells, [level](int, int, CPaintCell& cell) { RaiseCell(cell, level); });
  return 0;
}

CImage8* CLayer::ExtractAlphaMask(int margin, tCPoint* origin) {
  const int width = GetWidth();
  const int height = GetHeight();
  // The box starts inside out. In a layer more than one cell wide or high it stays so when nothing
  // is painted, which gives null below.
  int minX = width - 1, minY = height - 1, maxX = 0, maxY = 0;
  ForEachCell(&m_paintCells, [&](int x, int y, CPaintCell& cell) {
    if (cell.colour <= 0x00FFFFFFu) return;
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  });
  if (maxX < minX || maxY < minY) return nullptr;
  // Summed in 64 bits because twice a large margin overflows an int. Painted columns 10 to 19 with
  // margin 3 give a width of 16; a negative margin counts as 0.
  const int64_t a = std::max(margin, 0);
  const int64_t maskWidth = maxX - minX + 1 + 2 * a;
  const int64_t maskHeight = maxY - minY + 1 + 2 * a;
  if (maskWidth > INT_MAX || maskHeight > INT_MAX) return nullptr;
  auto* mask =
      new (std::nothrow) CImage8(static_cast<int>(maskWidth), static_cast<int>(maskHeight));
  if (!mask || !mask->HasPixels()) {
    delete mask;
    return nullptr;
  }
  CImNav8 nav(mask);
  const int inset = static_cast<int>(a);
  ForEachCell(&m_paintCells, [&](int x, int y, CPaintCell& cell) {
    if (x < minX || x > maxX || y < minY || y > maxY || (cell.colour >> 24) == 0) return;
    nav.GetRow(inset + y - minY)[inset + x - minX] = static_cast<uint8_t>(cell.colour >> 24);
  });
  // The mask's top left corner in layer cells, negative when the margin reaches past the edge:
  // minX 1 with margin 3 gives -2. It is written only on success, and the caller then owns the
  // mask.
  if (origin) *origin = tCPoint(static_cast<int>(minX - a), static_cast<int>(minY - a));
  return mask;
}
