/*
 * Times three uses of a 2048 x 2048 paint cell map: reading its cells in row order, committing
 * transit values into them, and asking for its tiles one by one after a clear. The first two paint
 * the cells beforehand through a navigator, which is sought to the start of each row and then
 * stepped along it. The commit also changes the global ProcessorCount for its run and puts it back
 * at the end.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/AllowedProcessors.h"
#include "bench/BesideFloor.h"
#include "framework/base/JobGroup.h"
#include "paint/blend/NormalCombiners.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/cells/TransitTile.h"

namespace {

constexpr int kSide = 2048;
constexpr int64_t kCells = int64_t{kSide} * kSide;

void PaintEveryCell(CPaintCellMap& map) {
  CPaintCellNav nav(&map);
  for (int y = 0; y < kSide; ++y) {
    nav.Seek(0, y, 1);
    for (int x = 0; x < kSide; ++x) {
      *nav.NextCell(1) = {0xFF000000u | static_cast<uint32_t>(x * 31 + y), 100, 0, 0};
    }
  }
}

// The cast keeps the low 16 bits, so values wrap near the right edge: at x 2047, y 40 the sum
// 65544 is stored as 8.
void CoverEveryCell(CPaintCellMap& map) {
  CPaintCellNav nav(&map);
  for (int y = 0; y < kSide; ++y) {
    nav.SeekTransit(0, y, 1);
    for (int x = 0; x < kSide; ++x) *nav.NextTransitValue(1) = static_cast<uint16_t>(x * 32 + y);
  }
}

void BM_NavigatorWalk(benchmark::State& state) {
  CPaintCellMap map(kSide, kSide);
  PaintEveryCell(map);
  for (auto _ : state) {
    uint32_t sum = 0;
    CPaintCellNav nav(&map);
    for (int y = 0; y < kSide; ++y) {
      nav.Seek(0, y, 0);
      for (int x = 0; x < kSide; ++x) {
        const CPaintCell* cell = nav.NextCell(0);
        sum += cell ? cell->colour : 0;
      }
    }
    // Keeps the sum alive, so that the compiler cannot drop the reads that feed it.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_NavigatorWalk)->Unit(benchmark::kMillisecond);

// The commit beside a plain copy of the map's cells, every cell covered,
// with one worker and with as many as the program would use.
void BM_CommitTransit(benchmark::State& state) {
  const int savedWorkers = ProcessorCount;
  // Has to precede the choice of clock below, which reads ProcessorCount.
  ProcessorCount = static_cast<int>(state.range(0));
  CPaintCellMap map(kSide, kSide);
  map.combiners.colourCombiner = NormalOver;
  PaintEveryCell(map);
  std::vector<CPaintCell> from(kCells);
  std::vector<CPaintCell> to(kCells);
  // One worker on the thread's processor time, more by the wall clock.
  const Timing timing = ProcessorCount > 1 ? Timing::kWall : Timing::kThread;
  TimeBesideFloor(
      state, timing, "of_memcpy", [&] { CoverEveryCell(map); },
      [&] { map.CommitTransit(0xC0406080u, 150, 20, 0); },
      [&] { std::memcpy(to.data(), from.data(), kCells * sizeof(CPaintCell)); });
  ProcessorCount = savedWorkers;
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_CommitTransit)
    ->Apply(OneAndAllowedWorkers)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_TileCreation(benchmark::State& state) {
  CPaintCellMap map(kSide, kSide);
  for (auto _ : state) {
    // Clearing stays out of the measured time, yet runs in each iteration so that none starts with
    // the tiles of the one before.
    state.PauseTiming();
    map.ClearTiles();
    state.ResumeTiming();
    for (int i = 0; i < map.GetTileCount(); ++i) benchmark::DoNotOptimize(map.GetTile(i, 0));
  }
  // Items here are tiles, not cells.
  state.SetItemsProcessed(state.iterations() * map.GetTileCount());
}
BENCHMARK(BM_TileCreation)->Unit(benchmark::kMillisecond);

}  // namespace
