#include <benchmark/benchmark.h>

#include "bench/BesideFloor.h"
#include "bench/PixmanOver.h"
#include "content/stencils/FrisketWidget.h"
#include "tests/content/stencils/StencilTesting.h"

namespace {

constexpr int kSide = 1024;

// A 1024 x 1024 mask at scale 1, turned by 0.1, into the canvas's mask of
// the same size; "over_over_coverage" is pixman's time over the
// coverage's, at least 0.25.
void BM_StencilCoverage(benchmark::State& state) {
  FakeStencilCanvas canvas(kSide, kSide);
  FakeStencilHost host(&canvas);
  CFrisketWidget stencil;
  stencil.SetHost(&host);
  stencil.SetMaskImage(MakeMask(kSide, kSide, [](int x, int y) { return (x * 7 + y * 3) & 255; }));
  stencil.SetRotation(0.1f, 0, 0);
  auto mask = ProtectionMask(kSide, kSide, 0);
  PixmanOverComposite over(kSide, kSide);
  TimeBesideFloor(
      state, Timing::kThread, "over_over_coverage", [&] { CImNav16(mask.get()).Fill(0); },
      [&] { stencil.RenderCoverage(mask.get(), 0, 0, kSide, kSide); }, [&] { over.Run(); });
  stencil.SetHost(nullptr);
}
BENCHMARK(BM_StencilCoverage)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
