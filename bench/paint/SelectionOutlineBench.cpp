/*
 * Times building the selection outline and refreshing it at an offset of 0, 0, each reported
 * against a memcpy of one window's pixels. Both benchmarks run on the same scene, a canvas tied to
 * a view inside a backdrop window. The refresh needs an outline to exist, so it is built once
 * before timing starts.
 */
#include <benchmark/benchmark.h>

#include "bench/BesideFloor.h"
#include "canvas/Canvas.h"
#include "canvas/SelectionBackdrop.h"
#include "canvas/SelectionOutline.h"
#include "framework/imaging/ImNav.h"
#include "framework/widgets/Widget.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A painting of the window's size shown whole at zoom 1, every cell
// selected, so that the outline runs round the whole window.
struct SSelectedWindow {
  SSelectedWindow() : canvas(kWidth, kHeight) {
    canvas.Init();
    window.SetSize(kWidth, kHeight, 0);
    view = new CWidget();
    view->SetSize(kWidth, kHeight, 0);
    window.AddChild(view, 0);
    canvas.SetWidget(view);
    canvas.SetZoom(1.0f, 0);
    canvas.SetViewOrigin(0, 0, 0);
    CImNav16 mask(canvas.GetSelectionMask());
    mask.Fill(0);
    canvas.SetSelectionMode(1);
  }
  // Members are destroyed in reverse order, the window before the canvas, so the canvas lets go of
  // the view first.
  ~SSelectedWindow() { canvas.SetWidget(nullptr); }

  CCanvas canvas;
  CSelectionBackdrop window;
  CWidget* view = nullptr;
};

void BM_BuildSelectionOutline(benchmark::State& state) {
  SSelectedWindow scene;
  // Four bytes a pixel: 1920 x 1080 x 4 = 8,294,400 bytes, multiplied as size_t.
  const CopyFloor windowCopy(size_t{kWidth} * kHeight * 4);
  RunBesideFloor(state, "memcpy_share",
                 [&] { BuildSelectionOutline(&scene.canvas, &scene.window); }, windowCopy);
}
BENCHMARK(BM_BuildSelectionOutline)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_InvalidateSelectionOutline(benchmark::State& state) {
  SSelectedWindow scene;
  BuildSelectionOutline(&scene.canvas, &scene.window);
  const CopyFloor windowCopy(size_t{kWidth} * kHeight * 4);
  RunBesideFloor(state, "memcpy_share",
                 [&] {
                   InvalidateSelectionOutline(&scene.canvas, &scene.window, 0, 0);
                   // Clears what the refresh marked, so dirt does not build up over the rounds;
                   // its cost counts in the measured time.
                   scene.window.ClearDirty();
                 },
                 windowCopy);
  state.counters["refresh_cost_ms"] = g_outlineRefreshCost;
}
BENCHMARK(BM_InvalidateSelectionOutline)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
