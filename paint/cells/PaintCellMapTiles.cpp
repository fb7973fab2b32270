// The tile accessors of the paint-cell map, which the canvas and the tools
// call from job-group workers while they lay paint.
#include <atomic>
#include <new>
#include <type_traits>

#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/cells/TransitTile.h"

template <class Tile>
Tile* CPaintCellMap::GetOrCreate(CMemBlockT<Tile*>& slots, int index, int noCreate, bool locked,
                                 bool zeroFilled) {
  if (index < 0 || index >= slots.GetSize()) return nullptr;
  // Acquire pairs with the release below: whoever sees the pointer also
  // sees the tile's zero-filled storage.
  std::atomic_ref<Tile*> slot(slots.GetBuffer()[index]);
  Tile* tile = slot.load(std::memory_order_acquire);
  if (tile || noCreate) return tile;
  std::unique_lock<std::mutex> guard(lock, std::defer_lock);
  if (locked) {
    guard.lock();
    // Another worker may have created it while this one waited.
    tile = slot.load(std::memory_order_relaxed);
    if (tile) return tile;
  }
  if constexpr (std::is_same_v<Tile, CPaintCellTile>) {
    tile = new (std::nothrow) Tile(CPaintCellTileArena::Shared(), zeroFilled);
  } else {
    tile = new (std::nothrow) Tile();
  }
  if (tile) slot.store(tile, std::memory_order_release);
  return tile;
}

CPaintCellMap::CPaintCellTile* CPaintCellMap::CreateTile(int index, bool locked) {
  return GetOrCreate(tiles, index, 0, locked);
}

CTransitTile* CPaintCellMap::GetTransitTile(int index, int noCreate) {
  CTransitTile* tile = GetOrCreate(transitTiles, index, noCreate, true);
  if (tile) {
    // Workers set the flag at once; it is read after they have finished.
    std::atomic_ref<int> used(transitUsed);
    if (!used.load(std::memory_order_relaxed)) used.store(1, std::memory_order_relaxed);
  }
  return tile;
}
