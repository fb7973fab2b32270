// A stroke over a whole 2048 x 2048 layer captured for undo and written to
// its level file, beside a copy of the same bytes: the least a stroke's
// undo could cost.
#include <benchmark/benchmark.h>

#include "bench/BesideFloor.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/undo/PaintSource.h"
#include "paint/undo/UndoManager.h"

namespace {

constexpr int kSide = 2048;
constexpr int kDab = 64;
constexpr size_t kBlocks = (kSide / 16) * (kSide / 16);

void BM_StrokeRecordBesideCopy(benchmark::State& state) {
  CLayer layer;
  layer.Resize(kSide, kSide);
  CPaintCellNav fill(layer.GetPaintCellMap());
  const CPaintCell paint{0xFF805030u, 200, 3, 0};
  fill.FillCells(&paint);
  CPaintCellNav nav(layer.GetPaintCellMap());
  PaintSource source;
  source.layer = &nav;
  CDWKUndoManager undo;
  undo.Reset(kSide, kSide, nullptr);
  CopyFloor copy(kBlocks * kPaintBlockEntrySize);

  TimeBesideFloor(
      state, Timing::kThread, "copy_share",
      // Every round starts a fresh history, so the files do not pile up.
      [&] { undo.Reset(kSide, kSide, nullptr); },
      [&] {
        undo.BeginBufferedRecord(undo_kind::kPaintBlocks, 0, 0);
        // Dabs overlapping by half, as a stroke lays them.
        for (int y = 0; y < kSide; y += kDab / 2)
          for (int x = 0; x < kSide; x += kDab / 2) undo.RecordTiles({x, y, x + kDab, y + kDab}, &source);
        undo.FlushBufferedRecord();
      },
      copy);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlocks *
                          kPaintBlockEntrySize);
}
BENCHMARK(BM_StrokeRecordBesideCopy)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
