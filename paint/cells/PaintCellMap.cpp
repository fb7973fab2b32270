/*
 * Owns a grid of separately allocated paint tiles and a matching grid of transit tiles, as raw
 * pointers stored row by row in two arrays of equal length. A null slot means no tile, and passes
 * over the grid skip it. SetSize lays out both arrays and marks the map as sized, which a map must
 * be to receive moved tiles. Copying and moving between maps carry paint tiles, not transit tiles.
 */
#include "paint/cells/PaintCellMap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "framework/base/Result.h"
#include "framework/imaging/ImLocker.h"
#include "framework/imaging/Region.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/cells/TransitTile.h"

CPaintCellMap::CPaintCellMap() = default;

// A constructor cannot return SetSize's result; a failure shows in sized being 0.
CPaintCellMap::CPaintCellMap(int width, int height) { SetSize(width, height); }

CPaintCellMap::~CPaintCellMap() {
  ClearTiles();
  ClearTransitTiles();
}

int CPaintCellMap::SetSize(int width, int height) {
  // An unchanged size keeps its tiles, so a caller that wants a blank map must also clear them.
  if (sized && bounds.right == width && bounds.bottom == height) return 0;
  // Cleared before anything can fail, so an early return leaves the map marked as unsized.
  sized = 0;
  ClearTiles();
  // Resizing the pointer blocks forgets their pointers: the transit tiles
  // must go first, or they would leak.
  ClearTransitTiles();
  if (width < 0 || height < 0) return kResultBadParameter;
  // The + 1 covers a partly filled last tile, and gives an extra column or row when the size is an
  // exact multiple. The product is 64-bit so that it can be checked before it is narrowed to int.
  const int64_t count = ((int64_t{width} >> kTileShift) + 1) * ((int64_t{height} >> kTileShift) + 1);
  if (count > INT32_MAX || !tiles.Resize(static_cast<int>(count), 1) ||
      !transitTiles.Resize(static_cast<int>(count), 1)) {
    // Both shrink to 0, so a failure of the second Resize does not leave arrays of different
    // lengths.
    tiles.Resize(0, 0);
    transitTiles.Resize(0, 0);
    return kResultOutOfMemory;
  }
  bounds = {0, 0, width, height};
  sized = 1;
  return 0;
}

void CPaintCellMap::DeleteTile(int index) {
  // Deleting null does nothing, so an empty slot is allowed, but index must lie within the array.
  // The slot is nulled so that a later pass does not delete the tile again.
  delete tiles.GetBuffer()[index];
  tiles.GetBuffer()[index] = nullptr;
}

void CPaintCellMap::ClearTiles() {
  for (int i = 0; i < tiles.GetSize(); ++i) DeleteTile(i);
}

void CPaintCellMap::ClearTransitTiles() {
  for (int i = 0; i < transitTiles.GetSize(); ++i) {
    delete transitTiles.GetBuffer()[i];
    transitTiles.GetBuffer()[i] = nullptr;
  }
  transitUsed = 0;
}

tCRect CPaintCellMap::GetTileRect(int index) const {
  const int columns = GetColumns();
  // In a grid of 3 columns, index 7 is column 1 of row 2. The rectangle is not clipped to bounds.
  const int left = (index % columns) * kTileSize;
  const int top = (index / columns) * kTileSize;
  return {left, top, left + kTileSize, top + kTileSize};
}

void CPaintCellMap::FreeEmptyTiles() {
  for (int i = 0; i < tiles.GetSize(); ++i) {
    CPaintCellTile* tile = tiles.GetBuffer()[i];
    if (tile && !tile->HoldsPaint()) DeleteTile(i);
  }
}

int CPaintCellMap::HasNoDepth() {
  for (int i = 0; i < tiles.GetSize(); ++i) {
    CPaintCellTile* tile = tiles.GetBuffer()[i];
    if (tile && tile->HasDepth()) return 0;
  }
  return 1;
}

int CPaintCellMap::IsEmpty() {
  for (int i = 0; i < tiles.GetSize(); ++i) {
    CPaintCellTile* tile = tiles.GetBuffer()[i];
    if (tile && tile->HoldsPaint()) return 0;
  }
  return 1;
}

int CPaintCellMap::AddTilesToRegion(CRegion* region) {
  for (int i = 0; i < tiles.GetSize(); ++i) {
    // An allocated tile counts even if it holds no paint. Rectangles added before a failure stay
    // in the region.
    if (!tiles.GetBuffer()[i]) continue;
    if (const int result = region->AddRect(GetTileRect(i))) return result;
  }
  return 0;
}

int CPaintCellMap::MoveTilesTo(CPaintCellMap* other) {
  if (!other || !other->sized || other == this) return kResultBadParameter;
  if (other->bounds.right == bounds.right && other->bounds.bottom == bounds.bottom) {
    other->ClearTiles();
  } else if (const int result = other->SetSize(bounds.right, bounds.bottom)) {
    return result;
  }
  for (int i = 0; i < tiles.GetSize(); ++i) {
    other->tiles.GetBuffer()[i] = tiles.GetBuffer()[i];
    // Ownership goes with the pointer; left in both maps, the tile would be deleted twice.
    tiles.GetBuffer()[i] = nullptr;
  }
  return 0;
}

int CPaintCellMap::CopyFrom(const CPaintCellMap* other) {
  if (!other || other == this) return kResultBadParameter;
  if (const int result = SetSize(other->bounds.right, other->bounds.bottom)) return result;
  // Sizing keeps the tiles of an unchanged size; a copy holds only other's.
  ClearTiles();
  for (int i = 0; i < tiles.GetSize(); ++i) {
    CPaintCellTile* source = other->tiles.GetBuffer()[i];
    // Tiles without paint are not copied, so the copy may have fewer tiles than other.
    if (!source || !source->HoldsPaint()) continue;
    auto* copy = new (std::nothrow) CPaintCellTile(CPaintCellTileArena::Shared());
    if (!copy) return kResultOutOfMemory;
    CPaintCell* cells = copy->GetCells();
    if (!cells) {
      // The tile is not in the grid yet, so ClearTiles would never free it.
      delete copy;
      return kResultOutOfMemory;
    }
    std::memcpy(cells, source->GetCells(), sizeof(CPaintCell) * CPaintCellTile::kCellCount);
    tiles.GetBuffer()[i] = copy;
  }
  return 0;
}

int CPaintCellMap::CopyTile(int index, CImageBase* image) {
  if (index < 0 || index >= tiles.GetSize()) return kResultBadParameter;
  if (!image || !image->HasPixels()) return 0;
  CPaintCellTile* tile = GetTileUnlocked(index, 0);
  // With nothing to copy from or into, the result is 0 as well, so 0 does not prove that pixels
  // were written.
  if (!tile || !tile->HasPixels()) return 0;
  CImLocker source(image);
  CImLocker target(tile);
  if (!source.IsLocked() || !source.GetPixels() || !target.IsLocked() || !target.GetPixels()) {
    return 0;
  }
  const int64_t imageBytes = int64_t{image->GetHeight()} * image->GetRowBytes();
  const int64_t tileBytes = int64_t{tile->GetHeight()} * tile->GetRowBytes();
  // The smaller size keeps the copy within both buffers, and the floor of 0 stops a negative size
  // from turning into a huge size_t. The bytes go over as one block, so rows line up only if both
  // sides have equal row bytes.
  std::memcpy(target.GetPixels(), source.GetPixels(),
              static_cast<size_t>(std::max<int64_t>(0, std::min(imageBytes, tileBytes))));
  return 0;
}
