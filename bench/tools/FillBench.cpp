// The fill tool over an open region of 2048 x 2048, beside a memset of the
// same transit bytes it writes: an empty layer, whose missing tiles the
// fill reads a tile row at a time, and a layer painted one colour, whose
// cells it reads.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/BesideFloor.h"
#include "bench/tools/StrokeBenchCanvas.h"
#include "framework/imaging/ImNav.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/cells/TransitTile.h"
#include "tools/FillTool.h"

namespace {

constexpr int kSide = 2048;

class CBenchFill : public CFillTool {
 public:
  void PlaceAt(float x, float y, CStrokeCanvas* on) {
    NewHd.point.x = x;
    NewHd.point.y = y;
    canvas = on;
  }
};

void FillBesideMemset(benchmark::State& state, PixelARGB paint) {
  CPaintCellMap cells(kSide, kSide);
  if (paint != 0) {
    for (int index = 0; index < cells.GetTileCount(); ++index) {
      CPaintCellMap::CPaintCellTile* tile = cells.GetTile(index, 0);
      if (!tile) continue;
      CPaintCell cell{};
      cell.colour = paint;
      std::fill(tile->GetCells(), tile->GetCells() + 128 * 128, cell);
    }
  }
  SStrokeTarget target;
  target.paintCells = &cells;
  CStrokeBenchCanvas canvas(kSide, kSide);
  CBenchFill fill;
  fill.PlaceAt(1024.0f, 1024.0f, &canvas);
  tCRect dirty;
  // The first fill makes the transit tiles; the timed ones write into them.
  if (fill.ContinueStroke(target, &dirty) != 2) {
    state.SkipWithError("the fill did not run");
    return;
  }
  std::vector<uint16_t*> amounts;
  for (int index = 0; index < cells.GetTileCount(); ++index)
    if (CTransitTile* tile = cells.GetTransitTile(index, 1)) amounts.push_back(CImNav16(tile).GetRow(0));
  constexpr size_t kTileBytes = 128 * 128 * sizeof(uint16_t);
  const auto clear = [&](int value) {
    for (uint16_t* tile : amounts) std::memset(tile, value, kTileBytes);
    benchmark::DoNotOptimize(amounts.data());
  };
  TimeBesideFloor(
      state, Timing::kThread, "memset_share",
      [&] {
        clear(0);
        canvas.ResetDirtySpans();
      },
      [&] { benchmark::DoNotOptimize(fill.ContinueStroke(target, &dirty)); }, [&] { clear(0xFF); });
  const double share = state.counters["memset_share"];
  if (share > 0) state.counters["times_memset"] = 1.0 / share;
}

void BM_FillOpenEmptyLayer(benchmark::State& state) { FillBesideMemset(state, 0); }

void BM_FillOpenPaintedLayer(benchmark::State& state) { FillBesideMemset(state, 0xFF3366CCu); }

}  // namespace

BENCHMARK(BM_FillOpenEmptyLayer)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillOpenPaintedLayer)->UseManualTime()->Unit(benchmark::kMillisecond);
