#include <benchmark/benchmark.h>

#include "bench/BesideFloor.h"
#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Backdrop.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kColumns = 20;
constexpr int kRows = 10;

int FillWithColour(intptr_t colour, CWidget*, const tCRect& rect, CImage* target, int) {
  CImNav nav(target, &rect);
  if (nav.IsValid()) nav.Fill(static_cast<PixelARGB>(colour));
  return 0;
}

// A main window of 1920 x 1080 on the headless display whose backdrop holds
// 200 panels of 80 x 90 in a 20 x 10 grid, each filling itself with its
// colour over the backdrop's background.
class PanelWindow {
 public:
  PanelWindow() {
    m_headless.GetBackend().SetMonitors({{{0, 0, 2560, 1600}, {0, 0, 2560, 1600}, true}});
    m_backdrop = new CBackdrop();
    m_app.CreateMainWindowSized(m_backdrop, -1, kWidth, kHeight, "Bench", 1);
    m_backdrop->SetReady();
    for (int i = 0; i < kColumns * kRows; ++i) {
      auto* panel = new CWidget();
      const int x = (i % kColumns) * (kWidth / kColumns) + 8;
      const int y = (i / kColumns) * (kHeight / kRows) + 9;
      panel->SetPosition(static_cast<float>(x), static_cast<float>(y), 0);
      panel->SetSize(80, 90, 0);
      panel->SetVisible(1, 0);
      panel->SetDrawHandler(FillWithColour, static_cast<intptr_t>(0xFF000000u | (i * 0x010305)));
      m_backdrop->AddChild(panel, 0);
    }
    platform::headless::RunUntilIdle(1000);
  }
  ~PanelWindow() {
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
  }

  void RepaintAndPresent() { m_backdrop->InvalidateRect({0, 0, kWidth, kHeight}, 1); }
  int Presents() const { return m_backdrop->GetPresentCount(); }

 private:
  platform::headless::HeadlessPlatform m_headless;
  CApp m_app;
  CBackdrop* m_backdrop = nullptr;
};

// The whole backdrop repainted from its tree and copied to the window,
// beside a copy of the image's bytes; both run on this thread alone, so its
// processor time leaves out the waits of a busy machine.
void BM_RepaintAndPresentWholeBackdrop(benchmark::State& state) {
  PanelWindow window;
  const CopyFloor floor(static_cast<size_t>(kWidth) * kHeight * sizeof(PixelARGB));
  TimeBesideFloor(
      state, Timing::kThread, "memcpy_share", [] {}, [&] { window.RepaintAndPresent(); }, floor);
  state.counters["presents"] = window.Presents();
}
BENCHMARK(BM_RepaintAndPresentWholeBackdrop)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
