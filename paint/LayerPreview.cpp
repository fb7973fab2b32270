#include <algorithm>
#include <cstdint>

#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/FixedPoint.h"
#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"
#include "paint/blend/MaskBlendAmount.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellTile.h"

namespace {

// The checkerboard that stands for transparency: squares of 4 x 4 preview
// pixels counted from the middle of the preview.
constexpr int kCheckerSquare = 4;
constexpr PixelARGB kCheckerDark = 0xFFE0E0E0u;
constexpr PixelARGB kCheckerLight = 0xFFF0F0F0u;

// Previews smaller than the area they show by more than this (1.25 cells a
// pixel, 16.16) average boxes of cells; larger ones interpolate.
constexpr int kBoxFilterStep = 81920;

bool IsEmptyRect(const tCRect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

PixelARGB CheckerColour(int x, int y, int width, int height) {
  const bool lowColumn = (width / 2 + x) % (2 * kCheckerSquare) < kCheckerSquare;
  const bool lowRow = (height / 2 + y) % (2 * kCheckerSquare) < kCheckerSquare;
  return lowColumn == lowRow ? kCheckerDark : kCheckerLight;
}

// The colour laid over the checker colour; the result is opaque.
PixelARGB OverChecker(PixelARGB checker, PixelARGB colour) {
  const uint32_t alpha = AlphaOf(colour);
  if (alpha == 0) return checker;
  if (alpha == 255) return colour;
  const uint32_t t = StretchWeight(alpha);
  PixelARGB result = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    result |= Lerp8(ChannelAt(checker, shift), ChannelAt(colour, shift), t) << shift;
  }
  return result;
}

// Reads the colours of a layer's cells one at a time, keeping the last tile
// it needed; cells outside the layer and in missing tiles read as empty.
class CCellColours {
 public:
  explicit CCellColours(CPaintCellMap* cells) : m_cells(cells), m_size(cells->GetBounds().Size()) {}

  PixelARGB At(int x, int y) {
    if (x < 0 || y < 0 || x >= m_size.x || y >= m_size.y) return 0;
    const int index = m_cells->GetTileIndex(x, y);
    if (index != m_tileIndex) {
      CPaintCellMap::CPaintCellTile* tile = m_cells->GetTile(index, 1);
      m_tileCells = tile ? tile->GetCells() : nullptr;
      m_tileIndex = index;
    }
    if (!m_tileCells) return 0;
    return m_tileCells[(y & (CPaintCellMap::kTileSize - 1)) * CPaintCellMap::kTileSize +
                       (x & (CPaintCellMap::kTileSize - 1))]
        .colour;
  }

 private:
  CPaintCellMap* m_cells;
  tCPoint m_size;
  int m_tileIndex = -1;
  const CPaintCell* m_tileCells = nullptr;
};

// The colours the preview shows: the layer's, each moved toward the second
// layer's by the mask where both are given.
class CPreviewColours {
 public:
  CPreviewColours(CPaintCellMap* cells, CImage16* mask, CPaintCellMap* second)
      : m_cells(cells), m_maskNav(mask), m_second(second ? second : cells) {
    m_blended = mask && second && m_maskNav.IsValid();
  }

  // The mask's amount at a cell, 0 outside the layer or without a mask.
  uint32_t AmountAt(int x, int y) const {
    if (!m_blended || x < 0 || y < 0 || x >= m_maskNav.GetWidth() || y >= m_maskNav.GetHeight()) {
      return 0;
    }
    return MaskBlendAmount(m_maskNav.GetRow(y)[x]);
  }

  PixelARGB At(int x, int y, uint32_t amount) {
    const PixelARGB colour = m_cells.At(x, y);
    if (amount == 0) return colour;
    CPaintCell moved{colour, 0, 0, 0};
    moved.LerpToward(CPaintCell{m_second.At(x, y), 0, 0, 0}, amount);
    return moved.colour;
  }
  PixelARGB At(int x, int y) { return At(x, y, AmountAt(x, y)); }

  bool IsBlended() const { return m_blended; }

 private:
  CCellColours m_cells;
  CImNav16 m_maskNav;
  CCellColours m_second;
  bool m_blended = false;
};

struct SPreviewGeometry {
  // Cells per preview pixel, 16.16.
  int stepX;
  int stepY;
  // Preview pixels per cell.
  float scaleX;
  float scaleY;
  // The shown area's top-left in cells.
  int offsetX;
  int offsetY;
};

// Each pixel the average of the box of cells it covers, the colour weighted
// by alpha. The sums are 64-bit: a box of 300 x 300 opaque cells already
// overflows 32 bits.
void RenderBoxes(CImNav& preview, const SPreviewGeometry& g, tCPoint layerSize,
                 CPreviewColours& colours, tCPoint previewSize) {
  const tCRect& rect = preview.GetRect();
  const int64_t baseX = ((int64_t{g.stepX} * rect.left) >> 16) + g.offsetX;
  const int64_t baseY = ((int64_t{g.stepY} * rect.top) >> 16) + g.offsetY;
  for (int j = 0; j < preview.GetHeight(); ++j) {
    const int64_t y0 = std::max<int64_t>(((int64_t{g.stepY} * j) >> 16) + baseY, 0);
    const int64_t y1 = std::min<int64_t>(((int64_t{g.stepY} * (j + 1)) >> 16) + baseY, layerSize.y);
    PixelARGB* row = preview.GetRow(j);
    for (int i = 0; i < preview.GetWidth(); ++i) {
      const int64_t x0 = std::max<int64_t>(((int64_t{g.stepX} * i) >> 16) + baseX, 0);
      const int64_t x1 =
          std::min<int64_t>(((int64_t{g.stepX} * (i + 1)) >> 16) + baseX, layerSize.x);
      uint64_t count = 0, alpha = 0, red = 0, green = 0, blue = 0;
      for (int64_t y = y0; y < y1; ++y) {
        for (int64_t x = x0; x < x1; ++x) {
          const PixelARGB c = colours.At(static_cast<int>(x), static_cast<int>(y));
          const uint64_t a = AlphaOf(c);
          ++count;
          alpha += a;
          red += ChannelAt(c, 16) * a;
          green += ChannelAt(c, 8) * a;
          blue += ChannelAt(c, 0) * a;
        }
      }
      const PixelARGB checker =
          CheckerColour(rect.left + i, rect.top + j, previewSize.x, previewSize.y);
      if (alpha == 0) {
        row[i] = checker;
        continue;
      }
      const PixelARGB average = static_cast<PixelARGB>((alpha / count) << 24 | (red / alpha) << 16 |
                                                       (green / alpha) << 8 | blue / alpha);
      row[i] = OverChecker(checker, average);
    }
  }
}

// Each pixel interpolated between the four cells around its position.
void RenderBilinear(CImNav& preview, const SPreviewGeometry& g, CPreviewColours& colours,
                    tCPoint previewSize) {
  const tCRect& rect = preview.GetRect();
  for (int j = 0; j < preview.GetHeight(); ++j) {
    const int32_t py = RoundHalfEvenToInt(
        (static_cast<float>(rect.top + j) / g.scaleY + static_cast<float>(g.offsetY)) * 65536.0f);
    const int cy = FixedIndex(py);
    const uint32_t fy = FixedWeight(py);
    PixelARGB* row = preview.GetRow(j);
    for (int i = 0; i < preview.GetWidth(); ++i) {
      const int32_t px = RoundHalfEvenToInt(
          (static_cast<float>(rect.left + i) / g.scaleX + static_cast<float>(g.offsetX)) *
          65536.0f);
      const int cx = FixedIndex(px);
      const uint32_t fx = FixedWeight(px);
      uint32_t amount = 0;
      if (colours.IsBlended()) {
        amount = BilinearByWeights(colours.AmountAt(cx, cy), colours.AmountAt(cx + 1, cy),
                                   colours.AmountAt(cx, cy + 1), colours.AmountAt(cx + 1, cy + 1),
                                   fx, fy);
      }
      const PixelARGB sample =
          BilinearPixel(colours.At(cx, cy, amount), colours.At(cx + 1, cy, amount),
                        colours.At(cx, cy + 1, amount), colours.At(cx + 1, cy + 1, amount),
                        static_cast<int>(fx), static_cast<int>(fy));
      row[i] = OverChecker(CheckerColour(rect.left + i, rect.top + j, previewSize.x, previewSize.y),
                           sample);
    }
  }
}

}  // namespace

int CLayer::ResizePreview(int width, int height) {
  if (m_preview.GetWidth() == width && m_preview.GetHeight() == height) return 0;
  if (const int result = m_preview.Resize(width, height)) return result;
  m_dirtyRect = m_paintCells.GetBounds();
  return 0;
}

void CLayer::AddDirtyRect(const tCRect& rect) {
  m_dirtyRect = IsEmptyRect(m_dirtyRect) ? rect : m_dirtyRect.Union(rect);
}

int CLayer::RefreshPreview(float shownWidth, float shownHeight) {
  return RenderPreview(m_preview.GetBounds(), shownWidth, shownHeight, nullptr, nullptr);
}

int CLayer::RefreshWholePreview() {
  return RefreshPreview(static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
}

int CLayer::RenderPreview(const tCRect& rect, float shownWidth, float shownHeight, CImage16* mask,
                          CLayer* second) {
  const tCRect bounds = m_paintCells.GetBounds();
  if (!m_preview.HasPixels() || IsEmptyRect(bounds) || IsEmptyRect(rect) || !(shownWidth >= 2.0f) ||
      !(shownHeight >= 2.0f)) {
    return 0;
  }
  SetFresh(0);
  CImNav preview(&m_preview, &rect);
  if (!preview.IsValid()) return kResultOutOfMemory;

  const tCPoint layerSize = bounds.Size();
  const tCPoint previewSize = {m_preview.GetWidth(), m_preview.GetHeight()};
  SPreviewGeometry g;
  g.scaleX = static_cast<float>(previewSize.x) / shownWidth;
  g.scaleY = static_cast<float>(previewSize.y) / shownHeight;
  g.stepX = RoundHalfEvenToInt(65536.0f / g.scaleX);
  g.stepY = RoundHalfEvenToInt(65536.0f / g.scaleY);
  const tCPointF centre = {static_cast<float>(bounds.left + bounds.right) / 2.0f,
                           static_cast<float>(bounds.top + bounds.bottom) / 2.0f};
  g.offsetX = RoundHalfEvenToInt(centre.x - shownWidth / 2.0f);
  g.offsetY = RoundHalfEvenToInt(centre.y - shownHeight / 2.0f);

  // The blend source counts only when mask and second layer match this layer.
  const bool blended = mask && second && mask->HasPixels() && mask->GetWidth() == layerSize.x &&
                       mask->GetHeight() == layerSize.y && second->GetSize() == layerSize;
  CPreviewColours colours(&m_paintCells, blended ? mask : nullptr,
                          blended ? second->GetPaintCellMap() : nullptr);
  if (g.stepX > kBoxFilterStep && g.stepY > kBoxFilterStep) {
    RenderBoxes(preview, g, layerSize, colours, previewSize);
  } else {
    RenderBilinear(preview, g, colours, previewSize);
  }
  return 0;
}
