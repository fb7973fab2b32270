#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

#include "framework/base/Result.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/cells/PaintCellTileNav.h"
#include "paint/layers/LayerManager.h"

namespace {

CLayer* PaintLayerOf(CLayerBase* layer) {
  return layer && layer->GetKind() == CLayerBase::kKindPaint ? static_cast<CLayer*>(layer)
                                                             : nullptr;
}

void CopyCells(CPaintCellMap::CPaintCellTile& to, CPaintCellMap::CPaintCellTile& from) {
  std::memcpy(to.GetCells(), from.GetCells(),
              sizeof(CPaintCell) * CPaintCellMap::CPaintCellTile::kCellCount);
}

// The backup at the size of the layer whose cells it keeps, made or remade
// as needed; null when memory runs out.
CPaintCellMap* SizedBackup(CLayer*& backup, const CLayerBase& layer) {
  if (!backup || backup->GetWidth() != layer.GetWidth() ||
      backup->GetHeight() != layer.GetHeight()) {
    delete backup;
    backup = new (std::nothrow) CLayer();
    if (!backup || backup->Resize(layer.GetWidth(), layer.GetHeight())) return nullptr;
  }
  return backup->GetPaintCellMap();
}

}  // namespace

int CLayerManager::BackUpForProtection(const tCRect& cells) {
  if (!protectionBackupActive) return kResultSuccess;
  CLayer* current = PaintLayerOf(GetCurrentLayer());
  CPaintCellMap* map = current ? current->GetPaintCellMap() : nullptr;
  if (!map) return kResultSuccess;
  const tCRect bounds = map->GetBounds();
  CPaintCellMap* kept = SizedBackup(protectionBackup, *current);
  if (!kept) return kResultOutOfMemory;
  const int left = std::max(cells.left, bounds.left), top = std::max(cells.top, bounds.top);
  const int right = std::min(cells.right, bounds.right);
  const int bottom = std::min(cells.bottom, bounds.bottom);
  if (right <= left || bottom <= top) return kResultSuccess;
  for (int y = top >> CPaintCellMap::kTileShift; y <= (bottom - 1) >> CPaintCellMap::kTileShift;
       ++y) {
    for (int x = left >> CPaintCellMap::kTileShift;
         x <= (right - 1) >> CPaintCellMap::kTileShift; ++x) {
      const int index = map->GetTileIndex(x << CPaintCellMap::kTileShift,
                                          y << CPaintCellMap::kTileShift);
      if (kept->GetTile(index, 1)) continue;
      // A tile the layer does not have yet was empty: the new one is too.
      CPaintCellMap::CPaintCellTile* copy = kept->GetTile(index, 0);
      if (!copy || !copy->GetCells()) return kResultOutOfMemory;
      CPaintCellMap::CPaintCellTile* source = map->GetTile(index, 1);
      if (source && source->GetCells()) CopyCells(*copy, *source);
    }
  }
  return kResultSuccess;
}

int CLayerManager::BackUpLayerForProtection(int index) {
  if (!protectionBackupActive) return kResultSuccess;
  CLayer* layer = PaintLayerOf(GetLayer(index));
  CPaintCellMap* map = layer ? layer->GetPaintCellMap() : nullptr;
  if (!map) return kResultSuccess;
  CPaintCellMap* kept = SizedBackup(wholeLayerBackup, *layer);
  if (!kept) return kResultOutOfMemory;
  kept->ClearTiles();
  wholeLayerKept = true;
  for (int i = 0; i < map->GetTileCount(); ++i) {
    CPaintCellMap::CPaintCellTile* source = map->GetTile(i, 1);
    if (!source || !source->GetCells()) continue;
    CPaintCellMap::CPaintCellTile* copy = kept->GetTile(i, 0);
    if (!copy || !copy->GetCells()) {
      kept->ClearTiles();
      wholeLayerKept = false;
      return kResultOutOfMemory;
    }
    CopyCells(*copy, *source);
  }
  return kResultSuccess;
}

void CLayerManager::ProtectLayerCells(int index) {
  if (!wholeLayerKept) return;
  wholeLayerKept = false;
  CLayer* layer = PaintLayerOf(GetLayer(index));
  CPaintCellMap* map = layer ? layer->GetPaintCellMap() : nullptr;
  CPaintCellMap* kept = wholeLayerBackup->GetPaintCellMap();
  if (!map || kept->GetTileCount() != map->GetTileCount()) {
    kept->ClearTiles();
    return;
  }
  // The stencils pull back only where both have a tile: a kept tile the
  // operation emptied is made again, and new paint where the layer had
  // none is pulled toward an empty kept tile. A tile that cannot be made
  // there leaves those cells as the operation left them.
  for (int i = 0; i < map->GetTileCount(); ++i) {
    const bool had = kept->GetTile(i, 1) != nullptr;
    const bool has = map->GetTile(i, 1) != nullptr;
    if (had && !has) map->GetTile(i, 0);
    if (has && !had) kept->GetTile(i, 0);
  }
  // The stencils protect the current layer's cells against the backup:
  // this layer and its kept cells stand in while they do, and what the
  // backup held for the current layer waits for the next time.
  const int current = currentIndex;
  currentIndex = index;
  std::swap(protectionBackup, wholeLayerBackup);
  Announce();
  std::swap(protectionBackup, wholeLayerBackup);
  currentIndex = current;
  kept->ClearTiles();
  map->FreeEmptyTiles();
  layer->AddDirtyRect(map->GetBounds());
  layer->RefreshPreview(static_cast<float>(layer->GetWidth()),
                        static_cast<float>(layer->GetHeight()));
}

CImage8* CLayerManager::GetLayerCoverageImage(int index, int, tCPoint* topLeft) {
  CLayerBase* layer = index >= 0 && index < GetLayerCount() ? GetLayer(index) : nullptr;
  if (!layer || layer->GetKind() != CLayerBase::kKindPaint) return nullptr;
  CPaintCellMap* map = static_cast<CLayer*>(layer)->GetPaintCellMap();
  if (!map) return nullptr;
  const tCRect bounds = map->GetBounds();
  auto image = std::make_unique<CImage8>();
  if (image->Allocate(bounds.right - bounds.left, bounds.bottom - bounds.top)) return nullptr;
  CImNav8 out(image.get());
  if (!out.IsValid()) return nullptr;
  out.Fill(0);
  int painted = 0;
  for (int i = 0; i < map->GetTileCount(); ++i) {
    CPaintCellMap::CPaintCellTile* tile = map->GetTile(i, 1);
    if (!tile) continue;
    const tCRect rect = map->GetTileRect(i);
    CPaintCellMap::CPaintCellTileNav cells(tile);
    if (!cells.IsValid()) return nullptr;
    for (int y = 0; y < CPaintCellMap::kTileSize && rect.top + y < bounds.bottom; ++y) {
      const CPaintCell* row = cells.GetRow(y);
      uint8_t* target = out.GetRow(rect.top + y - bounds.top);
      for (int x = 0; x < CPaintCellMap::kTileSize && rect.left + x < bounds.right; ++x) {
        const uint8_t alpha = static_cast<uint8_t>(row[x].colour >> 24);
        target[rect.left + x - bounds.left] = alpha;
        painted |= alpha;
      }
    }
  }
  if (!painted) return nullptr;
  if (topLeft) *topLeft = bounds.TopLeft();
  return image.release();
}
