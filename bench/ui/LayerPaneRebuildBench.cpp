/*
 * Times how long the layer pane takes to rebuild its rows over a deep stack of painted layers,
 * against rendering the same layers' previews into separate widgets. A fixture brings up the
 * application on the headless platform, fills the stack, opens the pane and makes the preview
 * widgets; the benchmark then times two of its methods side by side. The backbone target
 * registered for the pane answers the query about the painting and passes other messages to the
 * stack. The fixture registers pointers to its own members globally, so its destructor has to take
 * them back before those members go.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/BesideFloor.h"
#include "document/project/ProjectInfo.h"
#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/base/FileTypeList.h"
#include "framework/imaging/Image.h"
#include "framework/text/FontLibrary.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ImWidget.h"
#include "paint/Layer.h"
#include "paint/LayerPreviewRequest.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerCreators.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerPreviewWidget.h"
#include "platform/headless/HeadlessPlatform.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/LayerPane.h"

namespace {

constexpr int kLayers = 200;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Each layer holds a patch of paint, as a layer that was painted on does.
constexpr int kPatch = 128;

// Gives the stack a size to work with and nothing more: there is no selection mask, recorder or
// widget behind it.
class BenchCanvas : public CLayerCanvas {
 public:
  int GetWidth() const override { return kWidth; }
  int GetHeight() const override { return kHeight; }
  CImage16* GetSelectionMask() override { return nullptr; }
  int GetSelectionMode() const override { return 0; }
  CLayerManager* GetLayerManager() override { return nullptr; }
  CLayerRecorder* GetLayerRecorder() override { return nullptr; }
  CWidget* GetWidget() const override { return nullptr; }
};

// The backbone as the pane sees it: the stack answers, the painting is
// described.
class StackBackbone : public tCCmdTarget {
 public:
  explicit StackBackbone(CLayerManager& stack) : m_stack(stack) {
    m_painting.width = kWidth;
    m_painting.height = kHeight;
  }
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    // With set at zero this code is a query: the payload holds the address of a pointer, which
    // receives the address of m_painting. The description is lent and lives as long as the
    // backbone. A null payload is passed over and still returns 0, and the same code with set
    // non-zero goes to the stack.
    if (code == 0xFF000005u && !set) {
      if (auto* answer = PointerOf<CProjectInfo*>(payload)) *answer = &m_painting;
      return 0;
    }
    return m_stack.OnMessage(code, sender, payload, set);
  }

 private:
  CLayerManager& m_stack;
  CProjectInfo m_painting;
};

// The layer pane floating over a stack of 200 painted layers, with the
// resources this build made, on the headless display.
class LayerPaneWindow {
 public:
  LayerPaneWindow() {
    // Set ahead of opening the resources, so that they come from the build's folder. The last
    // argument replaces a value already in the environment.
    setenv("TINTORA_HOME", TINTORA_BUILD_FOLDER, 1);
    BuildCodecTables();
    m_app.GetResources().Open();
    InitFontLibrary();
    SetUIManager(&m_manager);
    tCCmdTarget::SetBackdropTarget(&m_manager);
    tCCmdTarget::SetBackboneTarget(&m_backbone);
    m_backdrop = new CBackdrop();
    m_app.CreateMainWindowSized(m_backdrop, -1, 1280, 960, "Bench", 1);
    m_backdrop->SetReady();
    m_manager.SetBackdrop(m_backdrop);
    m_stack.SetCanvas(&m_canvas);
    for (int i = 0; i < kLayers; ++i) {
      CLayerBase* layer = CreateLayerObject(CLayerBase::kKindPaint);
      layer->Resize(kWidth, kHeight);
      auto* paint = dynamic_cast<CLayer*>(layer);
      CPaintCellMap& cells = *paint->GetPaintCellMap();
      // Each patch lies one cell further down and right than the last. Layer 0 fills cells 0 to
      // 127, a single tile, while layer 1 already touches four. Layer 199 ends at 326, well inside
      // the 800 x 600 painting.
      for (int y = i; y < i + kPatch; ++y) {
        for (int x = i; x < i + kPatch; ++x) {
          CPaintCellMap::CPaintCellTile* tile = cells.GetTile(cells.GetTileIndex(x, y), 0);
          // The low seven bits give the place within a tile of 128 x 128: x = 130, y = 5 is column
          // 2 of row 5, entry 642.
          if (tile && tile->GetCells())
            tile->GetCells()[(y & 127) * 128 + (x & 127)] = {0xFF336699u, 100, 0, 0};
        }
      }
      m_stack.GetLayers().Add(layer);
    }
    m_stack.RefreshLayerStates();
    m_pane = new CTN3LayerPane();
    m_ready = !m_pane->BuildFrame(nullptr, nullptr, 0, 0);
    m_manager.AddOpenPane(m_pane);
    // Both calls return zero on success. A failed BuildFrame keeps m_ready false and Open is then
    // not called.
    m_ready = m_ready && !m_pane->Open(0, 1, 0, 0, nullptr);
    for (int i = 0; i < kLayers; ++i) {
      auto* widget = new CImWidget();
      m_previews.emplace_back(widget);
      const tCPoint size = CTN3LayerPane::ThumbnailSize(kWidth, kHeight);
      auto* image = new CImage(size.x, size.y);
      // A non-zero result means the widget did not take the image, which is then deleted here.
      if (widget->SetImage(image, 0, 0)) delete image;
    }
    platform::headless::RunUntilIdle(1000);
  }
  // The previews and the pane go while the manager, the window and the resources still exist. The
  // loop then runs once more after the window is destroyed, before the global pointers are
  // cleared, and the pools and the font library come last.
  ~LayerPaneWindow() {
    m_previews.clear();
    m_manager.ReleasePane(m_pane);
    m_manager.ShutDown();
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    m_manager.SetBackdrop(nullptr);
    tCCmdTarget::SetBackboneTarget(nullptr);
    tCCmdTarget::SetBackdropTarget(nullptr);
    SetUIManager(nullptr);
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool)
      m_app.GetResources().GetPool(pool)->Clear();
    DoneFontLibrary();
  }

  bool IsReady() const { return m_ready; }
  void Rebuild() { m_pane->RebuildRows(0, 1); }
  // What the rebuild cannot do without: every layer's preview rendered
  // into a thumbnail of its own.
  void RenderPreviews() {
    // Layer i draws into preview i, so this loop and the two that fill the stack and the previews
    // must keep the same count.
    for (int i = 0; i < kLayers; ++i) {
      auto* layer = dynamic_cast<CLayer*>(m_stack.GetLayer(i));
      SLayerPreviewRequest request;
      request.widget = m_previews[i].get();
      request.render = 1;
      UpdateLayerPreviewWidget(*layer, request, static_cast<float>(kWidth),
                               static_cast<float>(kHeight));
    }
  }

 private:
  // Declared first so that the platform is there before the application and is destroyed after all
  // the other members.
  platform::headless::HeadlessPlatform m_headless;
  CApp m_app;
  CTN3UIManager m_manager;
  BenchCanvas m_canvas;
  CLayerManager m_stack;
  // Holds a reference to m_stack, so it has to stay declared below it.
  StackBackbone m_backbone{m_stack};
  CBackdrop* m_backdrop = nullptr;
  CTN3LayerPane* m_pane = nullptr;
  std::vector<std::unique_ptr<CImWidget>> m_previews;
  bool m_ready = false;
};

// Rebuilding the pane's 200 rows beside rendering the 200 previews its
// thumbnails show: the rows should cost little more than their pictures.
// Both run on this thread.
void BM_RebuildLayerPaneBesidePreviews(benchmark::State& state) {
  LayerPaneWindow window;
  if (!window.IsReady()) {
    state.SkipWithError("the layer pane could not be made");
    return;
  }
  TimeBesideFloor(
      state, Timing::kThread, "previews_over_rebuild", [] {}, [&] { window.Rebuild(); },
      [&] { window.RenderPreviews(); });
  // A share of 0.8 is also reported as 1.25, the rebuild's time in units of the previews'. A
  // counter that was not set reads as zero, and the test keeps it out of the division.
  if (const double share = state.counters["previews_over_rebuild"]; share > 0)
    state.counters["rebuild_over_previews"] = 1.0 / share;
}
BENCHMARK(BM_RebuildLayerPaneBesidePreviews)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
