#pragma once
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "framework/imaging/ImNav.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/TransitTile.h"

class CStrokeCanvas;
struct SStrokeTarget;

// The transit coverage of a stroke's cells, walked row by row: the tile
// under a cell is looked up when the walk enters it and created only for a
// cell that is to be written, so cells outside a dab make no tiles.
class CTransitCursor {
 public:
  explicit CTransitCursor(CPaintCellMap& map) : m_map(map) {}

  // Null where the tile is missing (create 0) or cannot be made.
  uint16_t* Cell(int x, int y, int create) {
    // The tile's place in the grid is told apart without the map: a walk
    // mostly stays in its tile, and reading the map's size there waited on
    // memory the cells had pushed out.
    const int tileX = x >> CPaintCellMap::kTileShift, tileY = y >> CPaintCellMap::kTileShift;
    if (tileX != m_tileX || tileY != m_tileY || (!m_nav && create)) {
      m_tileX = tileX;
      m_tileY = tileY;
      m_nav.reset();
      if (CTransitTile* tile = m_map.GetTransitTile(m_map.GetTileIndex(x, y), create ? 0 : 1)) {
        m_nav.emplace(tile);
        if (!m_nav->IsValid()) m_nav.reset();
      }
    }
    if (!m_nav) return nullptr;
    return m_nav->GetRow(y & (CPaintCellMap::kTileSize - 1)) + (x & (CPaintCellMap::kTileSize - 1));
  }
  // The bytes between the rows of the tile the last cell was found in.
  int RowBytes() const { return m_nav ? m_nav->GetRowBytes() : 0; }

 private:
  CPaintCellMap& m_map;
  int m_tileX = INT_MIN, m_tileY = INT_MIN;
  std::optional<CImNav16> m_nav;
};

// The transit cells of a band of rows, with a cursor for each tile column
// of columns left..right - 1: a row's walk moves between them without
// looking tiles up again, and each keeps its tile from one row to the next.
class CTransitColumns {
 public:
  CTransitColumns(CPaintCellMap& map, int left, int right)
      : m_firstColumn(left >> CPaintCellMap::kTileShift),
        m_cursors(std::make_unique<std::optional<CTransitCursor>[]>(static_cast<size_t>(
            std::max(((right - 1) >> CPaintCellMap::kTileShift) - m_firstColumn + 1, 0)))) {
    for (int column = m_firstColumn; column <= (right - 1) >> CPaintCellMap::kTileShift; ++column) {
      m_cursors[column - m_firstColumn].emplace(map);
    }
  }
  // The cursor of the tile column of column x, which lies in left..right - 1.
  CTransitCursor& At(int x) { return *m_cursors[(x >> CPaintCellMap::kTileShift) - m_firstColumn]; }
  uint16_t* Cell(int x, int y, int create) { return At(x).Cell(x, y, create); }

 private:
  int m_firstColumn;
  // Cursors can be neither copied nor moved: one is made in place for each
  // tile column.
  std::unique_ptr<std::optional<CTransitCursor>[]> m_cursors;
};

// How much the canvas's mask holds the cell back, 0 (none) to 255 (the
// cell is skipped). The layer tile of a cell held back in part is first
// copied into the scratch map, once, under the lock.
int TransitMaskAmount(const SStrokeTarget& target, int x, int y, std::mutex& lock);

// The first and last changed column of each row of a pass, and its rows,
// given to the canvas's dirty spans.
class CDirtyRows {
 public:
  void Widen(int x) {
    m_first = x < m_first ? x : m_first;
    m_last = x > m_last ? x : m_last;
  }
  // Ends row y: its span, when it changed, goes to the canvas.
  void EndRow(CStrokeCanvas* canvas, int y);
  // The spans first[i]..last[i] of rows top + i, i < count, go to the
  // canvas at once, rows with last[i] < first[i] left out; the canvas's
  // tables are looked up once for them all.
  void AddRows(CStrokeCanvas* canvas, int top, const int* first, const int* last, int count);
  // The rows that changed go to the canvas.
  void Finish(CStrokeCanvas* canvas);

 private:
  int m_first = INT_MAX;
  int m_last = -1;
  int m_rowFirst = INT_MAX;
  int m_rowLast = -1;
};
