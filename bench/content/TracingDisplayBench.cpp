#include <benchmark/benchmark.h>

#include <random>

#include "bench/BesideFloor.h"
#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "content/tracing/TracingManager.h"
#include "document/project/ProjectInfo.h"
#include "framework/base/JobGroup.h"
#include "framework/imaging/ImNav.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"

// The tracing paper over a 1920 x 1080 view of a canvas of the same size,
// straight and turned by 30 degrees, beside the renderer's composition of
// the same canvas, both on one thread. "renderer_over_veil" is the
// renderer's time over the veil's: at 4 or more the veil costs at most a
// quarter of the renderer's pass. A turned view keeps its picture samples
// while it stays as it is, as it does while a painter paints or drags the
// veil dial; with "fresh" 1 the turn is nudged before every draw, untimed,
// so that every draw samples the picture again, as it does once after
// each turn, zoom, scroll or picture change.

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct SScene {
  struct SCreator {
    SCreator() { RegisterTracingManagerCreator(); }
  } creator;
  CWidget parent;
  CWidget* shown = new CWidget();
  CCanvas canvas;
  CTN3Renderer renderer;
  CImage window{kWidth, kHeight, 0};

  SScene() {
    parent.SetSize(kWidth, kHeight, 0);
    shown->SetSize(kWidth, kHeight, 0);
    parent.AddChild(shown, 0);
    canvas.SetWidget(shown);
    canvas.Init();
    CProjectInfo description;
    description.width = kWidth;
    description.height = kHeight;
    canvas.SetUpForSize(description);
    canvas.SetViewOrigin(0, 0, 0);
    renderer.SetUp();
    std::mt19937 engine(3);
    auto* layer = dynamic_cast<CLayer*>(canvas.GetLayerManager()->GetLayer(0));
    CPaintCellNav cells(layer->GetPaintCellMap());
    for (int y = 0; y < kHeight; ++y) {
      cells.Seek(0, y, 1);
      for (int x = 0; x < kWidth; ++x)
        cells.WriteCell({static_cast<PixelARGB>(0xFF000000u | (engine() & 0xFFFFFFu)),
                         static_cast<uint16_t>(engine() & 0x7FF), 0, 0});
    }
    cells.ReleaseTiles();
    auto* picture = new CImage(1200, 800, 0);
    CImNav pixels(picture);
    for (int y = 0; y < pixels.GetHeight(); ++y)
      for (int x = 0; x < pixels.GetWidth(); ++x) pixels.GetRow(y)[x] = 0xFF000000u | engine();
    Tracing().SetImage(picture);
    float opacity = 0.5f;
    Tracing().OnMessage(CTracingManager::kMessageOpacity, nullptr, PayloadOf(&opacity), 1);
    Tracing().OnMessage(CCanvasTracing::kMessageShow, nullptr, 1, 1);
  }
  CTracingManager& Tracing() { return *dynamic_cast<CTracingManager*>(canvas.GetTracing()); }
};

// Arguments: the view's turn in thousandths; 1 to sample afresh each draw.
void BM_TracingVeil(benchmark::State& state) {
  static SScene scene;
  const int processors = ProcessorCount;
  ProcessorCount = 1;
  const float turn = static_cast<float>(state.range(0)) / 1000.0f;
  const bool fresh = state.range(1) != 0;
  scene.canvas.SetRotation(turn, 0);
  bool nudged = false;
  const auto nudge = [&] {
    if (!fresh) return;
    nudged = !nudged;
    scene.canvas.SetRotation(nudged ? turn + 1e-6f : turn, 0);
  };
  CImNav out(&scene.window);
  const auto veil = [&] {
    if (turn == 0.0f)
      scene.Tracing().DrawAxisAligned(tCRect(0, 0, kWidth, kHeight), out);
    else
      scene.Tracing().DrawRotated({0, 0}, out);
  };
  const auto render = [&] {
    scene.renderer.RenderRegion(scene.canvas.GetCompositeImage(), &scene.canvas, 1, 0, -1,
                                nullptr, 0);
  };
  TimeBesideFloor(state, Timing::kThread, "renderer_over_veil", nudge, veil, render);
  ProcessorCount = processors;
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

BENCHMARK(BM_TracingVeil)
    ->ArgNames({"turn/1000", "fresh"})
    ->Args({0, 0})
    ->Args({83, 0})
    ->Args({83, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
