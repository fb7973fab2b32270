#include <benchmark/benchmark.h>

#include "bench/BesideFloor.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/PlotPixel.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetEffectShadow.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The default soft shadow of an 800 x 600 panel drawn whole, on the
// thread's processor time, beside a fill of the same rectangle through the
// plot operation at the shadow's solid alpha (201 at opacity 200). The
// counter of_plot_fill is the fill's time over the shadow's: 0.5 or more
// keeps the shadow within twice the fill.
void BM_RectangleShadow(benchmark::State& state) {
  CWidget parent;
  parent.SetSize(kWidth + 100, kHeight + 100, 0);
  auto* panel = new CWidget();
  panel->SetPosition(50, 50, 0);
  panel->SetSize(kWidth, kHeight, 0);
  panel->SetVisible(1, 0);
  parent.AddChild(panel, 0);
  auto* shadow = new CWidgetEffectShadow();
  panel->SetUnderEffect(shadow, 0, 0);
  const tCRect area = shadow->GetRect();

  // Each pass paints a fresh background: over pixels already at the
  // colour the plot operation has nothing to do.
  CImage target(kWidth + 100, kHeight + 100);
  CImage filled(kWidth + 100, kHeight + 100);
  target.SetOrigin({50, 50});
  filled.SetOrigin({50, 50});
  const int opacity = 200;
  TimeBesideFloor(
      state, Timing::kThread, "of_plot_fill",
      [&] {
        CImNav(&target).Fill(0xFFE0E0E0u);
        CImNav(&filled).Fill(0xFFE0E0E0u);
      },
      [&] { benchmark::DoNotOptimize(shadow->Draw(area, &target, opacity)); },
      [&] {
        CImNav nav(&filled, &area);
        for (int y = 0; y < nav.GetHeight(); ++y) {
          PixelARGB* row = nav.GetRow(y);
          for (int x = 0; x < nav.GetWidth(); ++x) CurrentPlotPixel(&row[x], 0xC9000000u);
        }
      });
  state.SetItemsProcessed(state.iterations() * int64_t{area.right - area.left} * (area.bottom - area.top));
}
BENCHMARK(BM_RectangleShadow)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
