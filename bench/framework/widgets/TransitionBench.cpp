#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/AllowedProcessors.h"
#include "bench/BesideFloor.h"
#include "bench/framework/imaging/RandomPixels.h"
#include "framework/base/JobGroup.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/Resampling.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TransitionWidget.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A shown pane for the transition to snapshot: opaque, in smooth ramps
// as panels are.
CImWidget* RampPane(uint32_t seed) {
  auto* pane = new CImWidget();
  auto* image = new CImage(kWidth, kHeight);
  CImNav nav(image);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      nav.GetRow(y)[x] = 0xFF000000u | (x * seed) % 256 << 16 | (y * 3) % 256 << 8 | (x + y) % 256;
  pane->SetImage(image, 1, 0);
  pane->SetVisible(1, 0);
  return pane;
}

// One dissolve frame of a pane with both snapshots, half way, beside one
// bilinear resampling into a picture of the same size (from one a fifth
// larger, so that every pixel interpolates; the counter of_resample is its
// time over the frame's). With one worker both run on the calling thread
// and are timed on its processor time; with more the frame runs in bands
// as the program runs it, the resampling as it runs at this size (on the
// calling thread), both by the wall clock.
void BM_DissolveFrame(benchmark::State& state) {
  CWidget parent;
  parent.SetSize(kWidth, kHeight, 0);
  CImWidget* from = RampPane(1);
  CImWidget* to = RampPane(2);
  auto* transition = new CTransitionWidget();
  transition->SetSize(kWidth, kHeight, 0);
  parent.AddChild(from, 0);
  parent.AddChild(to, 0);
  parent.AddChild(transition, 0);
  transition->CaptureWidget(from, CTransitionWidget::kFrom);
  transition->CaptureWidget(to, CTransitionWidget::kTo);
  transition->SetTransition(TransitionDissolve, 0);
  // The first frame makes the noise map that the others reuse.
  transition->SetProgress(0.5f, 0);

  const int savedWorkers = ProcessorCount;
  const auto workers = static_cast<int>(state.range(0));
  ProcessorCount = workers;
  CImage resampled(kWidth, kHeight);
  CImNav resampleTo(&resampled);
  CImage& source = LastingRandomImage(kWidth * 6 / 5, kHeight * 6 / 5, 3);
  const CImNav resampleFrom(&source);
  TimeBesideFloor(
      state, workers == 1 ? Timing::kThread : Timing::kWall, "of_resample", [] {},
      [&] { benchmark::DoNotOptimize(transition->SetProgress(0.5f, 0)); },
      [&] { benchmark::DoNotOptimize(ResampleNavBilinear(&resampleTo, &resampleFrom, 0)); });
  ProcessorCount = savedWorkers;
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_DissolveFrame)
    ->Apply(OneAndAllowedWorkers)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
