// Undo and redo of merging four 2048 x 2048 layers: the undo reads the four
// layers' chunks back from the level file, the redo merges again. Beside
// them libpng's encode and decode of one layer's pixels, timed in the same
// run, which the layer chunks are weighed against.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BesideFloor.h"
#include "bench/paint/PaintedImage.h"
#include "canvas/Canvas.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageImport.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/undo/UndoManager.h"

namespace {

constexpr int kSide = 2048;
constexpr int kLayers = 4;

// Processor time of this thread: everything here runs on it alone.
double Seconds(const auto& work) {
  const double start = SecondsNow(Timing::kThread);
  work();
  return SecondsNow(Timing::kThread) - start;
}

// Counters: seconds per round of writing the merge's record with the merge
// itself, its undo, its redo, and libpng's encode and decode of one layer.
void BM_MergeOfFourUndoRedoBesidePng(benchmark::State& state) {
  BuildCodecTables();
  std::unique_ptr<CImage> images[kLayers];
  for (int i = 0; i < kLayers; ++i) {
    images[i] = std::make_unique<CImage>(kSide, kSide);
    PaintGradients(*images[i], 12345u + static_cast<uint32_t>(i));
  }
  CCanvas canvas(kSide, kSide);
  canvas.Init();
  CDWKUndoManager undo;
  canvas.SetUndoManager(&undo);
  CLayerManager& stack = *canvas.GetLayerManager();
  double merge = 0, undone = 0, redone = 0, encode = 0, decode = 0;
  for (auto _ : state) {
    undo.Reset(kSide, kSide, &canvas);
    stack.DeleteLayer(0);
    for (int i = 0; i < kLayers; ++i) {
      stack.CreateLayerOfKind(i, CLayerBase::kKindPaint);
      auto* layer = static_cast<CLayer*>(stack.GetLayer(i));
      layer->SetOpacity(0.6f);
      CImNav pixels(images[i].get());
      CPaintCellNav(layer->GetPaintCellMap()).CopyImage(pixels);
    }
    merge += Seconds([&] { stack.MergeAllLayers(1); });
    undone += Seconds([&] { undo.Replay(1); });
    redone += Seconds([&] { undo.Replay(0); });
    tCMemFile encoded;
    CImage decoded;
    encode += Seconds(
        [&] { SaveImageToStream(&encoded, images[0].get(), tCString(u"PNG"), ImageSaveOptions{}); });
    encoded.SeekToStart();
    decode += Seconds([&] { LoadImageFromStream(&encoded, &decoded, nullptr); });
  }
  undo.Clear();
  FreeCodecTables();
  const double n = static_cast<double>(state.iterations());
  state.counters["merge_s"] = merge / n;
  state.counters["undo_s"] = undone / n;
  state.counters["redo_s"] = redone / n;
  state.counters["png_encode_s"] = encode / n;
  state.counters["png_decode_s"] = decode / n;
}
BENCHMARK(BM_MergeOfFourUndoRedoBesidePng)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
