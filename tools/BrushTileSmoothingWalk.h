#pragma once
#include <cstddef>
#include <utility>

#include "paint/cells/PaintCell.h"

// Both passes of the brush smoothing in one walk down the rows: a row is
// smoothed along itself into a row of lanes before any of it changes, and
// written once, smoothed across from the lanes of the rows around it.
// Lanes is the type of one row's lanes. along(row, count, lanes) smooths a
// row into lanes; across(above, own, below, count, row) writes a row, above
// null in the first row and below null in the last; keep(own, count, row)
// writes a row of a box too low to smooth across.
template <class Lanes, class Along, class Across, class Keep>
void WalkBrushRows(CPaintCell* top, ptrdiff_t stride, int side, int rows, Along along,
                   Across across, Keep keep) {
  Lanes lanes[3];
  Lanes* above = &lanes[0];
  Lanes* own = &lanes[1];
  Lanes* below = &lanes[2];
  const auto rowAt = [&](int y) { return top + static_cast<ptrdiff_t>(y) * stride; };
  along(rowAt(0), side, own);
  for (int y = 0; y < rows; ++y) {
    CPaintCell* row = rowAt(y);
    const bool last = y + 1 == rows;
    if (!last) along(rowAt(y + 1), side, below);
    if (rows >= 3) {
      across(y > 0 ? above : nullptr, own, last ? nullptr : below, side, row);
    } else {
      keep(own, side, row);
    }
    std::swap(above, own);
    std::swap(own, below);
  }
}
