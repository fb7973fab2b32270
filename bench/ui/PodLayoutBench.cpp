#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/BesideFloor.h"
#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/base/FileTypeList.h"
#include "framework/text/FontLibrary.h"
#include "framework/widgets/Backdrop.h"
#include "platform/headless/HeadlessPlatform.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/PodManager.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The program's pods, from the resources this build made, in a main window
// of 1920 x 1080 on the headless display.
class PodWindow {
 public:
  PodWindow() {
    setenv("TINTORA_HOME", TINTORA_BUILD_FOLDER, 1);
    BuildCodecTables();
    m_app.GetResources().Open();
    InitFontLibrary();
    SetUIManager(&m_manager);
    m_headless.GetBackend().SetMonitors({{{0, 0, 2560, 1600}, {0, 0, 2560, 1600}, true}});
    m_backdrop = new CBackdrop();
    m_app.CreateMainWindowSized(m_backdrop, -1, kWidth, kHeight, "Bench", 1);
    m_manager.SetBackdrop(m_backdrop);
    if (CWidget* container =
            CWidget::CreateFromResource(CTN3PodManager::kContainerId, nullptr, nullptr))
      m_backdrop->AddChild(container, 0);
    m_backdrop->UpdateLayout(0);
    m_backdrop->SetReady();
    m_pods = std::make_unique<CTN3PodManager>();
    m_ready = m_pods->Init(m_backdrop) == 0;
    platform::headless::RunUntilIdle(1000);
  }
  ~PodWindow() {
    m_pods.reset();
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    m_manager.SetBackdrop(nullptr);
    SetUIManager(nullptr);
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool)
      m_app.GetResources().GetPool(pool)->Clear();
    DoneFontLibrary();
  }

  bool IsReady() const { return m_ready; }
  // The panels' scale goes between two values; the pods hear of it.
  void ChangePanelScale() {
    m_scale = m_scale == 1.0f ? 1.5f : 1.0f;
    m_manager.GetPanelStateManager().SetGlobalPanelScale(m_scale);
  }
  void LayOutPods() { m_pods->LayoutAll(); }
  void RepaintAndPresent() { m_backdrop->InvalidateRect({0, 0, kWidth, kHeight}, 1); }

 private:
  platform::headless::HeadlessPlatform m_headless;
  CApp m_app;
  CTN3UIManager m_manager;
  CBackdrop* m_backdrop = nullptr;
  std::unique_ptr<CTN3PodManager> m_pods;
  float m_scale = 1.0f;
  bool m_ready = false;
};

// Laying all three corners out again after the panel scale changed, beside
// one present of the whole window with the pods on it: the layout should
// cost a small part of the picture it leads to. Both run on this thread.
void BM_RelayoutPodsBesidePresent(benchmark::State& state) {
  PodWindow window;
  if (!window.IsReady()) {
    state.SkipWithError("the pods could not be made");
    return;
  }
  TimeBesideFloor(
      state, Timing::kThread, "present_over_layout", [&] { window.ChangePanelScale(); },
      [&] { window.LayOutPods(); }, [&] { window.RepaintAndPresent(); });
  if (const double share = state.counters["present_over_layout"]; share > 0)
    state.counters["layout_over_present"] = 1.0 / share;
}
// The layout is timed alone, and is short: a fixed count keeps the presents
// beside it from running for minutes.
BENCHMARK(BM_RelayoutPodsBesidePresent)
    ->UseManualTime()
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
