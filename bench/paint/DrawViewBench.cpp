#include <benchmark/benchmark.h>

#include <random>

#include "bench/BesideFloor.h"
#include "canvas/Canvas.h"
#include "document/project/ProjectInfo.h"
#include "framework/base/JobGroup.h"
#include "framework/imaging/ImNav.h"
#include "framework/widgets/Widget.h"

// The canvas widget's drawing of a 1920 x 1080 window over a canvas of the
// same size: straight at zoom 1, box-averaged at 0.5, bilinear at 1.7, and
// turned, on one processor and on eight; and one step of a pan beside the
// whole drawing.

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct SView {
  CWidget parent;
  CWidget* shown = new CWidget();
  CCanvas canvas;
  CImage window{kWidth, kHeight, 0};

  SView() {
    parent.SetSize(kWidth, kHeight, 0);
    shown->SetSize(kWidth, kHeight, 0);
    parent.AddChild(shown, 0);
    canvas.SetWidget(shown);
    canvas.Init();
    CProjectInfo description;
    description.width = kWidth;
    description.height = kHeight;
    canvas.SetUpForSize(description);
    std::mt19937 engine(5);
    CImNav nav(canvas.GetCompositeImage());
    for (int y = 0; y < nav.GetHeight(); ++y)
      for (int x = 0; x < nav.GetWidth(); ++x) nav.GetRow(y)[x] = 0xFF000000u | engine();
  }
};

// Arguments: zoom in hundredths, rotation in thousandths of a turn,
// processors.
void BM_DrawView(benchmark::State& state) {
  static SView view;
  const int processors = static_cast<int>(state.range(2));
  const int savedProcessors = ProcessorCount;
  ProcessorCount = processors;
  view.canvas.SetRotation(0.0f, 0);
  view.canvas.SetZoom(static_cast<float>(state.range(0)) / 100.0f, 0);
  view.canvas.SetViewOrigin(0, 0, 0);
  view.canvas.SetRotation(static_cast<float>(state.range(1)) / 1000.0f, 0);
  const tCRect all(0, 0, kWidth, kHeight);
  for (auto _ : state) {
    CCanvas::DrawView(reinterpret_cast<intptr_t>(&view.canvas), view.shown, all, &view.window, 255);
    benchmark::ClobberMemory();
  }
  ProcessorCount = savedProcessors;
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

BENCHMARK(BM_DrawView)
    ->ArgNames({"zoom%", "turn/1000", "processors"})
    ->Args({100, 0, 1})
    ->Args({100, 0, 8})
    ->Args({50, 0, 1})
    ->Args({50, 0, 8})
    ->Args({170, 0, 1})
    ->Args({170, 0, 8})
    ->Args({100, 100, 1})
    ->Args({100, 100, 8})
    ->Unit(benchmark::kMillisecond);

// One step of a pan: the view moves by a few pixels, back and forth, and
// the strip it uncovers is drawn; beside it the whole window's drawing.
// "whole_over_step" is the whole drawing's time over the step's.
void BM_PanStep(benchmark::State& state) {
  static SView view;
  constexpr int kStep = 8;
  view.canvas.SetRotation(0.0f, 0);
  view.canvas.SetZoom(1.0f, 0);
  view.canvas.SetViewOrigin(0, 0, 0);
  const tCRect all(0, 0, kWidth, kHeight);
  int direction = 1;
  const auto step = [&] {
    const tCRect& shown = view.canvas.GetViewRect();
    view.canvas.MoveViewTo(shown.left + direction * kStep, shown.top);
    const tCRect strip = direction > 0 ? tCRect(0, 0, kStep, kHeight)
                                       : tCRect(kWidth - kStep, 0, kWidth, kHeight);
    CCanvas::DrawView(reinterpret_cast<intptr_t>(&view.canvas), view.shown, strip, &view.window,
                      255);
    direction = -direction;
  };
  const auto whole = [&] {
    CCanvas::DrawView(reinterpret_cast<intptr_t>(&view.canvas), view.shown, all, &view.window, 255);
  };
  RunBesideFloor(state, "whole_over_step", step, whole);
}

BENCHMARK(BM_PanStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
