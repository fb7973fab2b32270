#pragma once
#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "framework/base/JobGroup.h"
#include "framework/base/RowBands.h"
#include "paint/cells/PaintCellMap.h"

// The rows of a filter's images cut into bands of whole tile rows, so that
// no two bands read, write or create one tile of the layer's cells: work(first,
// end) runs once per band, on the job group where multithreading allows,
// and the call returns when every band is done.
namespace filter_tile_bands {

// The most bands a pass is cut into.
constexpr int kMostBands = 8;

template <class Work>
struct SBand {
  Work* work;
  int first;
  int end;
};

template <class Work>
int RunBand(intptr_t target, intptr_t) {
  const auto& band = *reinterpret_cast<const SBand<Work>*>(target);
  (*band.work)(band.first, band.end);
  return 0;
}

template <class Work>
void RunInTileBands(int rows, Work&& work) {
  using Plain = std::remove_reference_t<Work>;
  constexpr int kTile = CPaintCellMap::kTileSize;
  const int tileRows = (std::max(rows, 0) + kTile - 1) / kTile;
  const int bands = std::min({SRowBands::JobCount(), tileRows, kMostBands});
  if (bands <= 1) {
    work(0, rows);
    return;
  }
  SBand<Plain> records[kMostBands];
  SRowBands::CStarts starts(tileRows, bands);
  int first = starts.Next();
  tCJobGroup group;
  for (int i = 0; i < bands; ++i) {
    const int next = starts.Next();
    records[i] = {&work, first * kTile, std::min(next * kTile, rows)};
    PostBand(group, RunBand<Plain>, reinterpret_cast<intptr_t>(&records[i]), 0);
    first = next;
  }
  group.WaitAll();
}

}  // namespace filter_tile_bands
