// Undo and then redo of a stroke whose record covers a whole 2048 x 2048
// layer: every block exchanged with the layer's cells and the record
// written back over itself. Beside it, in the same run, the same bytes
// read and rewritten through the level file alone, twice: the least the
// two steps could cost. The canvas has no renderer, so no redraw counts.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BesideFloor.h"
#include "canvas/Canvas.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/undo/PaintSource.h"
#include "paint/undo/UndoManager.h"

namespace {

constexpr int kSide = 2048;
constexpr int64_t kRecordBytes = int64_t{kSide / 16} * (kSide / 16) * kPaintBlockEntrySize + 32;

void BM_StrokeUndoRedoBesideLevelFile(benchmark::State& state) {
  CCanvas canvas(kSide, kSide);
  canvas.Init();
  CDWKUndoManager undo;
  canvas.SetUndoManager(&undo);
  undo.Reset(kSide, kSide, &canvas);
  undo.SetLevelSize(kRecordBytes * 2);
  CLayerManager& stack = *canvas.GetLayerManager();
  stack.DeleteLayer(0);
  stack.CreateLayerOfKind(0, CLayerBase::kKindPaint);
  auto* layer = static_cast<CLayer*>(stack.GetLayer(0));
  const CPaintCell before{0xFF805030u, 200, 3, 0};
  const CPaintCell after{0xFF2040A0u, 90, 1, 0};
  CPaintCellNav(layer->GetPaintCellMap()).FillCells(&before);
  {
    CPaintCellNav nav(layer->GetPaintCellMap());
    PaintSource source;
    source.layer = &nav;
    undo.BeginBufferedRecord(undo_kind::kPaintBlocks, 0, 0);
    undo.RecordTiles({0, 0, kSide, kSide}, &source);
    nav.ReleaseTiles();
    undo.FlushBufferedRecord();
  }
  CPaintCellNav(layer->GetPaintCellMap()).FillCells(&after);

  tCFile level;
  const tCFRef ref(undo.GetLevelName(0));
  if (level.OpenExisting(&ref, kFileReadWrite) != 0) {
    state.SkipWithError("the level file cannot be opened");
    return;
  }
  std::vector<unsigned char> bytes(static_cast<size_t>(kRecordBytes));
  const auto readAndRewrite = [&] {
    for (int step = 0; step < 2; ++step) {
      level.SetPosition(0);
      level.ReadExact(bytes.data(), kRecordBytes);
      level.SetPosition(0);
      level.Write(bytes.data(), static_cast<int>(kRecordBytes));
    }
  };
  TimeBesideFloor(
      state, Timing::kThread, "file_share", [] {},
      [&] {
        undo.Replay(1);
        undo.Replay(0);
      },
      readAndRewrite);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRecordBytes * 2);
  if (state.counters.count("file_share") && state.counters["file_share"] > 0)
    state.counters["ratio"] = 1.0 / state.counters["file_share"];
}
BENCHMARK(BM_StrokeUndoRedoBesideLevelFile)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
