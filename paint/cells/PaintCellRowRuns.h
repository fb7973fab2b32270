#pragma once
#include <algorithm>
#include <cstdint>

#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellNav.h"

// Calls run(column, cells, count) for the columns [first, end) of a row of
// the navigator's rectangle, one call per run of them inside one tile:
// cells points at the run's first cell, consecutive in the tile's row, or
// is null over a missing tile. One look-up per tile instead of a step per
// cell, for readers that copy whole rows.
template <class Run>
void ForEachTileRun(CPaintCellNav& nav, int row, int first, int end, Run run) {
  constexpr int kTileSize = CPaintCellMap::kTileSize;
  const int left = nav.GetRect().left;
  for (int x = first; x < end;) {
    const int runEnd = std::min(end, x + kTileSize - ((left + x) & (kTileSize - 1)));
    run(x, nav.PeekCell(x, row), runEnd - x);
    x = runEnd;
  }
}
