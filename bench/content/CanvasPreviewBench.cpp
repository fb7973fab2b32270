#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BesideFloor.h"
#include "canvas/Canvas.h"
#include "canvas/PaperPreview.h"
#include "canvas/Renderer.h"
#include "document/project/ProjectInfo.h"
#include "framework/base/JobGroup.h"
#include "framework/imaging/Image.h"
#include "paint/CanvasInfo.h"
#include "resources/grain/PaperGrain.h"

// The canvas pane's large preview redrawn after a turn of the depth dial
// (the new paper taken by the preview's painting and its paper pass into
// the pane's 120 x 82 preview) beside the renderer's
// paper pass alone over a painting of the preview's size with the same
// paper, both on one thread. "paper_over_preview" is the paper pass's time
// over the redraw's: at 0.67 or more the redraw takes at most 1.5 times
// the paper pass.

namespace {

struct SScene {
  std::unique_ptr<CImage8> grain{MakePaperGrain(256, 7u)};
  CPaperPreview preview;
  CImage target{CPaperPreview::kWidth, CPaperPreview::kHeight, 0};
  CCanvas canvas;
  CTN3Renderer renderer;
  CCanvasInfo paper;

  SScene() {
    preview.SetUp();
    paper.grainImage = grain.get();
    paper.colour = 0xFFF0E8D8u;
    canvas.Init();
    CProjectInfo description;
    description.width = CPaperPreview::kWidth;
    description.height = CPaperPreview::kHeight;
    description.canvasInfo = &paper;
    canvas.SetUpForSize(description);
    renderer.SetUp();
  }
};

void BM_CanvasPreviewOnDial(benchmark::State& state) {
  static SScene scene;
  const int processors = ProcessorCount;
  ProcessorCount = 1;
  float depth = 0.3f;
  const auto redraw = [&] {
    depth = depth > 0.8f ? 0.3f : depth + 0.01f;
    scene.paper.grainDepth = depth;
    scene.preview.Render(scene.paper, &scene.target);
  };
  const auto paperPass = [&] {
    scene.renderer.RenderRegion(scene.canvas.GetCompositeImage(), &scene.canvas, 1, 1, -1,
                                nullptr, 0);
  };
  TimeBesideFloor(state, Timing::kThread, "paper_over_preview", [] {}, redraw, paperPass);
  ProcessorCount = processors;
}

BENCHMARK(BM_CanvasPreviewOnDial)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
