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
// quarter of the renderer's pass.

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
        cells.WriteCell({0xFF000000u | (engine() & 0xFFFFFFu),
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

// Argument: the view's turn in thousandths.
void BM_TracingVeil(benchmark::State& state) {
  static SScene scene;
  const int processors = ProcessorCount;
  ProcessorCount = 1;
  const float turn = static_cast<float>(state.range(0)) / 1000.0f;
  scene.canvas.SetRotation(turn, 0);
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
  TimeBesideFloor(state, Timing::kThread, "renderer_over_veil", [] {}, veil, render);
  ProcessorCount = processors;
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

BENCHMARK(BM_TracingVeil)
    ->ArgName("turn/1000")
    ->Arg(0)
    ->Arg(83)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
