#pragma once
#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"

// The paint cells of a map walked along rows: the tile under a cell is
// looked up when the walk enters it and, with create, made when missing
// (under the map's lock), so a row costs one look-up per tile it crosses.
class CCellCursor {
 public:
  explicit CCellCursor(CPaintCellMap& map) : m_map(map) {}

  // Null where the tile is missing (create 0) or cannot be made.
  CPaintCell* Cell(int x, int y, int create) {
    const int index = m_map.GetTileIndex(x, y);
    if (index != m_index || (!m_cells && create)) {
      m_index = index;
      CPaintCellMap::CPaintCellTile* tile = m_map.GetTile(index, create ? 0 : 1);
      m_cells = tile ? tile->GetCells() : nullptr;
    }
    if (!m_cells) return nullptr;
    return m_cells + (((y & 127) << CPaintCellMap::kTileShift) | (x & 127));
  }

 private:
  CPaintCellMap& m_map;
  int m_index = -1;
  CPaintCell* m_cells = nullptr;
};
