/*
 * Reads and writes single cells of a tile map directly, without a navigator, and counts its tiles.
 * Writing creates the tile it needs; counting and plain reading don't.
 */
#pragma once
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/cells/TransitTile.h"

// Direct cell access for tests: through the tile storage, creating the tile
// when asked.
inline CPaintCell* CellAt(CPaintCellMap& map, int x, int y, bool create = false) {
  CPaintCellMap::CPaintCellTile* tile = map.GetTile(map.GetTileIndex(x, y), create ? 0 : 1);
  if (!tile || !tile->GetCells()) return nullptr;
  // Tiles are 128 x 128, stored row by row: cell (250, 150) is at 22 * 128 + 122 = 2938 in its
  // tile.
  return tile->GetCells() + (y & 127) * 128 + (x & 127);
}

inline void PutCell(CPaintCellMap& map, int x, int y, const CPaintCell& cell) {
  *CellAt(map, x, y, true) = cell;
}

inline void PutCoverage(CPaintCellMap& map, int x, int y, uint16_t value) {
  CTransitTile* tile = map.GetTransitTile(map.GetTileIndex(x, y), 0);
  uint8_t* pixels = nullptr;
  tile->LockAllPixels(&pixels);
  reinterpret_cast<uint16_t*>(pixels)[(y & 127) * 128 + (x & 127)] = value;
}

inline int CountTiles(CPaintCellMap& map) {
  int count = 0;
  for (int i = 0; i < map.GetTileCount(); ++i) count += map.GetTile(i, 1) ? 1 : 0;
  return count;
}
