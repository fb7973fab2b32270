// The images a filter plug-in reads and writes: the layer's colours with
// red in the low byte, the work image's transparent pixels treated by a
// matte, and the 24-bit form made in place.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include "framework/base/Guards.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/ImWrapper.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/layers/FilterPixelRows.h"
#include "paint/layers/FilterPixels.h"
#include "paint/layers/FilterTileBands.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/LayerManager.h"

using namespace filter_pixels;
using namespace layer_kinds;

namespace {

enum : int {
  kMatteBlack = 2,
  kMatteGrey = 3,
  kMatteWhite = 4,
  kMatteDistance = 5,
  kFillBlack = 6,
  kFillGrey = 7,
  kFillWhite = 8,
  kFillPaper = 10,
  kFillColour = 11,
};

uint32_t WithAlpha(uint32_t p, uint32_t a) { return (p & 0xFFFFFFu) | a << 24; }

// One line of the distance passes 2 and 3: from an opaque pixel the alpha
// of the pixels after it is kept at most one more per step.
template <class At>
void DistanceLine(int count, At at) {
  uint32_t d = 255;
  for (int i = 0; i < count; ++i) {
    uint32_t& p = at(i);
    const uint32_t a = p >> 24;
    if (a == 255) {
      d = 0;
    } else if (a > d) {
      p = WithAlpha(p, d);
      d = std::min<uint32_t>(d + 1, 254);
    }
  }
}

void DistanceMatte(CImNav& nav) {
  const int w = nav.GetWidth();
  const int h = nav.GetHeight();
  for (int y = 0; y < h; ++y) {
    uint32_t* row = nav.GetRow(y);
    uint32_t d = 0;
    for (int x = 0; x < w; ++x) {
      if (row[x] >> 24) {
        row[x] = WithAlpha(row[x], 255);
        d = 0;
      } else {
        row[x] = WithAlpha(row[x], d);
        d = std::min<uint32_t>(d + 1, 254);
      }
    }
    DistanceLine(w, [&](int i) -> uint32_t& { return row[w - 1 - i]; });
  }
  for (int x = 0; x < w; ++x) DistanceLine(h, [&](int i) -> uint32_t& { return nav.GetRow(i)[x]; });
}

// The cells of image rows [first, end), whole tile rows, as pixels with
// red in the low byte in both images (the work image's 0 unless
// copyContent); cells beyond the map read as empty. Every tile is looked
// at whole for depth, shine, wet or metallic, a tile inside the images
// while its cells are copied: false, with the copy unfinished, at the
// first that has any.
bool CopyCellRows(CPaintCellMap& map, CImNav& source, CImNav& work, bool copyContent, int first,
                  int end) {
  constexpr int kTile = CPaintCellMap::kTileSize;
  const int w = source.GetWidth();
  const tCRect bounds = map.GetBounds();
  const int mapWidth = std::min(w, bounds.right - bounds.left);
  const int mapHeight = bounds.bottom - bounds.top;
  const int columns = map.GetColumns();
  const int imageColumns = (w + kTile - 1) / kTile;
  for (int top = first; top < end; top += kTile) {
    const int tileRow = top / kTile;
    const int bottom = std::min(top + kTile, end);
    const bool rowInMap = tileRow < map.GetRows();
    for (int column = 0; column < std::max(columns, imageColumns); ++column) {
      CPaintCellMap::CPaintCellTile* tile =
          rowInMap && column < columns ? map.GetTile(tileRow * columns + column, 1) : nullptr;
      const CPaintCell* cells = tile ? tile->GetCells() : nullptr;
      const int left = column * kTile;
      const int span = column < imageColumns ? std::min(kTile, w - left) : 0;
      const int inMap = std::clamp(mapWidth - left, 0, span);
      const bool copiedWhole = inMap == kTile && bottom - top == kTile && bottom <= mapHeight;
      if (cells && !copiedWhole && tile->HasDepth()) return false;
      uint32_t secondWords = 0;
      for (int y = top; span > 0 && y < bottom; ++y) {
        uint32_t* sourceRow = source.GetRow(y) + left;
        uint32_t* workRow = work.GetRow(y) + left;
        const CPaintCell* row = cells && y < mapHeight ? cells + (y - top) * kTile : nullptr;
        const int filled = row ? inMap : 0;
        secondWords |= filter_pixel_rows::CellColoursSwapped(row, sourceRow, workRow, filled);
        if (!copyContent) std::fill(workRow, workRow + filled, 0u);
        std::fill(sourceRow + filled, sourceRow + span, 0u);
        std::fill(workRow + filled, workRow + span, 0u);
      }
      if (secondWords) return false;
    }
  }
  return true;
}

// Both images from the cells, in bands of tile rows on the job group: false
// when any tile of the map has depth, shine, wet or metallic, and the
// images are then to be rendered.
bool CopyCellsWithoutDepth(CPaintCellMap& map, CImNav& source, CImNav& work, bool copyContent) {
  const int h = source.GetHeight();
  std::atomic<bool> flat{true};
  filter_tile_bands::RunInTileBands(h, [&](int first, int end) {
    if (flat.load(std::memory_order_relaxed) &&
        !CopyCellRows(map, source, work, copyContent, first, end))
      flat.store(false, std::memory_order_relaxed);
    filter_pixel_rows::StreamsDone();
  });
  if (!flat.load()) return false;
  // Tiles of the map below the images were not walked.
  const int columns = map.GetColumns();
  for (int tileRow = (h + CPaintCellMap::kTileSize - 1) / CPaintCellMap::kTileSize;
       tileRow < map.GetRows(); ++tileRow) {
    for (int column = 0; column < columns; ++column) {
      CPaintCellMap::CPaintCellTile* tile = map.GetTile(tileRow * columns + column, 1);
      if (tile && tile->HasDepth()) return false;
    }
  }
  return true;
}

void ApplyMatte(CImNav& nav, int matte, uint32_t paper, uint32_t colour) {
  if (matte == kMatteDistance) {
    DistanceMatte(nav);
    return;
  }
  const auto each = [&](auto change) {
    for (int y = 0; y < nav.GetHeight(); ++y) {
      uint32_t* row = nav.GetRow(y);
      for (int x = 0; x < nav.GetWidth(); ++x) row[x] = change(row[x]);
    }
  };
  const auto fillTransparent = [&](uint32_t fill) {
    each([fill](uint32_t p) { return p < 0x01000000u ? fill : p; });
  };
  switch (matte) {
    case kMatteBlack:
    case kMatteGrey:
    case kMatteWhite: {
      static constexpr uint32_t kMattes[] = {0xFF000000u, 0xFF7F7F7Fu, 0xFFFFFFFFu};
      const uint32_t m = kMattes[matte - kMatteBlack];
      each([m](uint32_t p) { return OverOpaque(p, m); });
      break;
    }
    case kFillBlack:
      fillTransparent(0xFF000000u);
      break;
    case kFillGrey:
      fillTransparent(0xFF7F7F7Fu);
      break;
    case kFillWhite:
      fillTransparent(0xFFFFFFFFu);
      break;
    case kFillPaper:
      fillTransparent(0xFF000000u | SwapRedBlue(paper));
      break;
    case kFillColour:
      fillTransparent(0xFF000000u | SwapRedBlue(colour));
      break;
    default:
      break;
  }
}

}  // namespace

int CLayerManager::PrepareFilterImages(int index, int matte, int is24Bit, int copyContent) {
  CLayerBase* base = GetLayer(index);
  auto* layer = KindOf(base) == CLayerBase::kKindPaint ? dynamic_cast<CLayer*>(base) : nullptr;
  if (!layer) return 0;
  tCRestoreGuard keepCurrent(&currentIndex, currentIndex);
  currentIndex = index;
  delete filterSourceImage;
  delete filterWorkImage;
  filterSourceImage = filterWorkImage = nullptr;
  const int w = layer->GetWidth();
  const int h = layer->GetHeight();
  // Both images in one block, its size in 64 bits: a layer of 32000 x 32000
  // pixels would wrap a 32-bit count.
  const int64_t imageBytes = int64_t{std::max(w, 0)} * std::max(h, 0) * 4;
  if (w < 1 || h < 1 || imageBytes > INT_MAX / 2 ||
      !filterBlock.Resize(static_cast<int>(imageBytes * 2), 0)) {
    filterBlock.Resize(0, 0);
    return kResultOutOfMemory;
  }
  auto* source = new (std::nothrow) CImWrapper();
  auto* work = new (std::nothrow) CImWrapper();
  if (!source || !work) {
    delete source;
    delete work;
    return kResultOutOfMemory;
  }
  source->Wrap(filterBlock.GetBuffer(), w, h);
  work->Wrap(filterBlock.GetBuffer() + imageBytes, w, h);
  filterSourceImage = source;
  filterWorkImage = work;
  CImNav sourceNav(source);
  CImNav workNav(work);
  if (!sourceNav.IsValid() || !workNav.IsValid()) return kResultOutOfMemory;

  const auto store = [&](int x, int y, uint32_t colour) {
    const uint32_t p = SwapRedBlue(colour);
    sourceNav.GetRow(y)[x] = p;
    workNav.GetRow(y)[x] = copyContent ? p : 0;
  };
  int result = 0;
  CPaintCellMap* map = layer->GetPaintCellMap();
  // Paint with depth, shine, wet or metallic shows lit: it is rendered.
  if (map && CopyCellsWithoutDepth(*map, sourceNav, workNav, copyContent != 0)) {
  } else {
    result = canvas ? canvas->RenderFilterSource(index) : kResultNotImplemented;
    CImage* composite = canvas && result == 0 ? canvas->GetCompositeImage() : nullptr;
    CImNav lit(composite);
    const bool readable = lit.IsValid() && lit.GetWidth() >= w && lit.GetHeight() >= h;
    if (result == 0 && !readable) result = kResultOutOfMemory;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) store(x, y, readable ? lit.GetRow(y)[x] : 0);
  }

  uint32_t colour = 0;
  if (matte == kFillColour) QueryBackbone(layer_message::kCurrentColour, this, PayloadOf(&colour));
  ApplyMatte(workNav, matte, paperColour, colour);

  if (is24Bit) {
    auto* packed = new (std::nothrow) CIm24Wrapper();
    if (!packed) return kResultOutOfMemory;
    packed->Wrap(filterBlock.GetBuffer() + imageBytes, w, h);
    CImNavBase packedNav(packed);
    if (!packedNav.IsValid()) {
      delete packed;
      return kResultOutOfMemory;
    }
    // Row by row from the top: a 24-bit row never reaches past the 32-bit
    // row it is read from.
    for (int y = 0; y < h; ++y) {
      const uint32_t* from = workNav.GetRow(y);
      uint8_t* to = packedNav.GetRowBytesAt(y);
      for (int x = 0; x < w; ++x) {
        const uint32_t p = from[x];
        to[3 * x] = static_cast<uint8_t>(p);
        to[3 * x + 1] = static_cast<uint8_t>(p >> 8);
        to[3 * x + 2] = static_cast<uint8_t>(p >> 16);
      }
    }
    workNav.Release();
    delete filterWorkImage;
    filterWorkImage = packed;
  }
  return result;
}
