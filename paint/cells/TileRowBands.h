#pragma once
#include <algorithm>

#include "framework/base/RowBands.h"
#include "paint/cells/PaintCellMap.h"

// The bands per job of passes whose rows cost unevenly.
constexpr int kUnevenBandsPerJob = 4;

// Runs work(first, last) over the rows [0, rows) of a rectangle whose first
// row lies at map row `top`, in bands of whole tile rows over the job
// group's workers. A tile is then written by one band alone, in the order
// a single pass writes it: whether a value that carries no paint is kept
// depends on whether its tile exists yet. With bandsPerJob above 1 the
// rows are cut finer, for passes whose rows cost unevenly (a turned or
// shrunk layer covers only some of them): a worker that ends early takes
// another band.
template <class Work>
void RunInTileRowBands(int top, int rows, Work&& work, int bandsPerJob = 1) {
  constexpr int kShift = CPaintCellMap::kTileShift;
  if (rows <= 0) return;
  const int firstTile = top >> kShift;
  const int tileRows = ((top + rows - 1) >> kShift) - firstTile + 1;
  const int jobs = SRowBands::JobCount();
  const int bands = jobs ? std::min(jobs * bandsPerJob, tileRows) : 1;
  const auto rowOf = [&](int tileRow) {
    return std::clamp(((firstTile + tileRow) << kShift) - top, 0, rows);
  };
  RunInBands(tileRows, bands, [&](int firstTileRow, int endTileRow) {
    work(rowOf(firstTileRow), rowOf(endTileRow));
  });
}
