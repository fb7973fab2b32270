#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/BesideFloor.h"
#include "bench/PixmanTurned.h"
#include "content/stencils/FrisketWidget.h"
#include "tests/content/stencils/StencilTesting.h"

namespace {

constexpr int kSide = 1024;
constexpr float kTurns = 0.1f;

// A 1024 x 1024 disc mask at scale 1, turned by 0.1, drawn into a
// 1024 x 1024 window image: the full picture (state.range(0) 0) or the
// quick one of a stencil being handled (1). "pixman_share" is pixman's
// time for its bilinear turned composite of the same size over the
// display's: at least 0.5 for the full picture and 1 for the quick one.
void BM_StencilDisplay(benchmark::State& state) {
  FakeStencilCanvas canvas(kSide, kSide);
  FakeStencilHost host(&canvas);
  CFrisketWidget stencil;
  stencil.SetHost(&host);
  stencil.SetMaskImage(MakeMask(kSide, kSide, [](int x, int y) {
    return std::hypot(x - kSide / 2.0, y - kSide / 2.0) < kSide * 0.45 ? 255 : 0;
  }));
  stencil.SetRotation(kTurns, 0, 0);
  stencil.SetInteractive(static_cast<int>(state.range(0)), 0);
  CImage image(kSide, kSide);
  PixmanTurnedComposite pixman(kSide, kSide, kSide, kTurns);
  TimeBesideFloor(
      state, Timing::kThread, "pixman_share", [] {},
      [&] { stencil.RenderBitmapDisplay(&image); }, [&] { pixman.Run(); },
      [&] { pixman.Clear(); });
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
  state.SetLabel(state.range(0) ? "quick" : "full");
  stencil.SetHost(nullptr);
}
BENCHMARK(BM_StencilDisplay)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
