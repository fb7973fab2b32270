#include <benchmark/benchmark.h>

#include <random>

#include "bench/BesideFloor.h"
#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "document/project/ProjectInfo.h"
#include "framework/base/JobGroup.h"
#include "framework/imaging/Region.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerTransformCallback.h"
#include "paint/XFormRecord.h"
#include "paint/cells/PaintCellNav.h"

// One step of a layer's live transform while the transform overlay drags
// it: a painted layer of 2048 x 2048 cells shown in a window of
// 1920 x 1080 moves by a few cells, and the areas it left and took are
// composed again and drawn; beside it the canvas widget's drawing of the
// whole window. "drawing_over_step" is the whole drawing's time over the
// step's.

namespace {

constexpr int kCanvasSize = 2048;
constexpr int kWindowWidth = 1920;
constexpr int kWindowHeight = 1080;
// The painted square in the canvas's middle, and the step of each move.
constexpr int kPainted = 600;
constexpr float kStep = 6.0f;

// The backbone as the live transform reaches it: the canvas, its renderer
// and the renderer's live state.
class LiveBackbone : public CLayerBackbone {
 public:
  LiveBackbone(CCanvas& canvas, CTN3Renderer& renderer) : m_canvas(canvas), m_renderer(renderer) {
    SetLayerBackbone(this);
  }
  ~LiveBackbone() override { SetLayerBackbone(nullptr); }
  tCCmdTarget* GetTransformTarget() override { return nullptr; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  int HasCanvas() override { return 1; }
  int HasCanvasView() override { return 1; }
  SLayerXFormState* GetLiveLayerXForm() override { return &m_renderer.GetLayerXFormState(); }
  CTN3Renderer* GetRenderer() override { return &m_renderer; }
  tCPoint GetCanvasSize() override { return {m_canvas.GetWidth(), m_canvas.GetHeight()}; }
  int AddLayerScreenRegion(CRegion& region, int index, const SLayerXFormState& state) override {
    return m_canvas.AddLayerScreenRegion(region, index, state);
  }
  int RenderToImage(tCRect& rect, int index, int flags) override {
    return m_renderer.RenderToImage(m_canvas.GetCompositeImage(), &m_canvas, rect, index, flags);
  }
  int RedrawRect(const tCRect& rect, int present) override {
    m_canvas.RedrawRect(rect, present);
    return 0;
  }
  float GetDisplayScale() override { return m_canvas.GetZoom(); }

 private:
  CCanvas& m_canvas;
  CTN3Renderer& m_renderer;
};

struct SLiveScene {
  CWidget parent;
  CWidget* shown = new CWidget();
  CCanvas canvas;
  CTN3Renderer renderer;
  CImage window{kWindowWidth, kWindowHeight, 0};

  SLiveScene() {
    parent.SetSize(kWindowWidth, kWindowHeight, 0);
    shown->SetSize(kWindowWidth, kWindowHeight, 0);
    parent.AddChild(shown, 0);
    canvas.SetWidget(shown);
    canvas.Init();
    CProjectInfo description;
    description.width = kCanvasSize;
    description.height = kCanvasSize;
    canvas.SetUpForSize(description);
    renderer.SetUp();
    canvas.SetZoom(1.0f, 0);
    canvas.SetViewOrigin((kWindowWidth - kCanvasSize) / 2, (kWindowHeight - kCanvasSize) / 2, 0);
    std::mt19937 engine(99);
    auto* layer = dynamic_cast<CLayer*>(canvas.GetLayerManager()->GetLayer(0));
    CPaintCellNav nav(layer->GetPaintCellMap());
    const int first = (kCanvasSize - kPainted) / 2;
    for (int y = first; y < first + kPainted; ++y) {
      nav.Seek(first, y, 1);
      for (int x = 0; x < kPainted; ++x)
        nav.WriteCell(
            {static_cast<PixelARGB>(0xFF000000u | (engine() & 0xFFFFFFu)), static_cast<uint16_t>(engine() & 0x3FF), 0, 0});
    }
    nav.ReleaseTiles();
  }
};

// Argument: processors.
void BM_LiveTransformStep(benchmark::State& state) {
  static SLiveScene scene;
  const int savedProcessors = ProcessorCount;
  ProcessorCount = static_cast<int>(state.range(0));
  LiveBackbone backbone(scene.canvas, scene.renderer);
  CLayerBase* layer = scene.canvas.GetLayerManager()->GetLayer(0);
  XFormRecord record;
  record.flags = 0x2F;
  const float first = static_cast<float>((kCanvasSize - kPainted) / 2);
  record.bounds = {first, first, first + kPainted, first + kPainted};
  LayerTransformCallback(layer, 0, 0, &record, 0);
  float direction = 1.0f;
  const tCRect all(0, 0, kWindowWidth, kWindowHeight);
  const auto step = [&] {
    record.offset.x += direction * kStep;
    direction = -direction;
    LayerTransformCallback(layer, 0, 0, &record, 3);
  };
  const auto whole = [&] {
    CCanvas::DrawView(reinterpret_cast<intptr_t>(&scene.canvas), scene.shown, all, &scene.window,
                      255);
  };
  RunBesideFloor(state, "drawing_over_step", step, whole);
  scene.renderer.GetLayerXFormState().Reset();
  ProcessorCount = savedProcessors;
}

BENCHMARK(BM_LiveTransformStep)
    ->ArgNames({"processors"})
    ->Arg(1)
    ->Arg(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
