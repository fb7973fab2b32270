#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

#include "framework/base/Result.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/cells/PaintCellTileNav.h"
#include "paint/layers/LayerManager.h"

int CLayerManager::BackUpForProtection(const tCRect& cells) {
  if (!protectionBackupActive) return kResultSuccess;
  CLayerBase* current = GetCurrentLayer();
  if (!current || current->GetKind() != CLayerBase::kKindPaint) return kResultSuccess;
  CPaintCellMap* map = static_cast<CLayer*>(current)->GetPaintCellMap();
  if (!map) return kResultSuccess;
  const tCRect bounds = map->GetBounds();
  if (!protectionBackup || protectionBackup->GetWidth() != current->GetWidth() ||
      protectionBackup->GetHeight() != current->GetHeight()) {
    delete protectionBackup;
    protectionBackup = new (std::nothrow) CLayer();
    if (!protectionBackup) return kResultOutOfMemory;
    if (const int result = protectionBackup->Resize(current->GetWidth(), current->GetHeight()))
      return result;
  }
  CPaintCellMap* kept = protectionBackup->GetPaintCellMap();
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
      if (CPaintCell* from = source ? source->GetCells() : nullptr)
        std::memcpy(copy->GetCells(), from,
                    sizeof(CPaintCell) * CPaintCellMap::CPaintCellTile::kCellCount);
    }
  }
  return kResultSuccess;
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
