#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/BesideFloor.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/JobGroup.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerManager.h"
#include "plugins/PSFilterPluginManager.h"
#include "plugins/PluginMenuRecords.h"

// A pass-through filter run on a 4096 x 4096 paint layer: the layer
// prepared, the filter's 256 x 256 tiles handed in and out, and the result
// written back into the cells; beside a memcpy of the layer's pixel bytes.

namespace {

constexpr int kSide = 4096;

class BenchCanvas : public CLayerCanvas {
 public:
  int GetWidth() const override { return kSide; }
  int GetHeight() const override { return kSide; }
  CImage16* GetSelectionMask() override { return nullptr; }
  int GetSelectionMode() const override { return 0; }
  CLayerManager* GetLayerManager() override { return nullptr; }
  CLayerRecorder* GetLayerRecorder() override { return nullptr; }
  CWidget* GetWidget() const override { return nullptr; }
};

// The backbone's part in a run: the stack's filter messages reach it.
class FilterBackbone : public tCCmdTarget {
 public:
  explicit FilterBackbone(CLayerManager& stack) : m_stack(stack) { SetBackboneTarget(this); }
  ~FilterBackbone() override { SetBackboneTarget(nullptr); }
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    if (code >= 0xFF0010C1u && code <= 0xFF0010C5u)
      return m_stack.OnMessage(code, sender, payload, set);
    return 0;
  }

 private:
  CLayerManager& m_stack;
};

tCString Text(const std::string& narrow) {
  tCString text;
  text.AssignNarrow(narrow.c_str());
  return text;
}

void BM_PassThroughFilter4096(benchmark::State& state) {
  namespace fs = std::filesystem;
  BenchCanvas canvas;
  CLayerManager stack;
  stack.SetCanvas(&canvas);
  auto* layer = new CLayer();
  layer->Resize(kSide, kSide);
  stack.GetLayers().Add(layer);
  stack.RefreshLayerStates();
  {
    CPaintCellNav cells(layer->GetPaintCellMap());
    for (int row = 0; row < kSide; ++row) {
      cells.Seek(0, row, 1);
      for (int col = 0; col < kSide; ++col)
        *cells.NextCell(1) = {0xFF000000u | static_cast<uint32_t>(row * 977 + col * 131), 0, 0, 0};
    }
  }
  FilterBackbone backbone(stack);
  CPSFilterPluginManager plugins;
  plugins.SetContentFolders(tCFolderRef(), tCFolderRef(Text(TINTORA_TEST_MODULE_DIR)));
  plugins.ScanPluginFolders();
  int id = -1;
  for (const auto& category : plugins.GetCategories())
    for (const auto& filter : category->filters)
      if (filter->name.ToNarrow() == "Pass Through") id = filter->id;
  if (id < 0) {
    state.SkipWithError("the pass-through test filter is not built");
    return;
  }
  const CopyFloor copy(static_cast<size_t>(kSide) * kSide * 4);
  // state.range(0) processors: 1 runs every pass on the calling thread,
  // more spread the layer's rows over the job group.
  const int heldWorkers = ProcessorCount;
  const int heldOn = MultithreadingEnabled;
  ProcessorCount = static_cast<int>(state.range(0));
  MultithreadingEnabled = state.range(0) > 1;
  RunBesideFloor(
      state, "memcpy_over_filter",
      [&] {
        SFilterRunRequest request{0, id, 0};
        plugins.OnMessage(CPSFilterPluginManager::kMessageFilter, nullptr, PayloadOf(&request), 1);
      },
      copy);
  ProcessorCount = heldWorkers;
  MultithreadingEnabled = heldOn;
}
BENCHMARK(BM_PassThroughFilter4096)
    ->Arg(1)
    ->Arg(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
