#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/BesideFloor.h"
#include "bench/PixmanOver.h"
#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/base/FileTypeList.h"
#include "framework/text/FontLibrary.h"
#include "framework/widgets/Backdrop.h"
#include "platform/headless/HeadlessPlatform.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/UIManager.h"
#include "ui/pickers/PodColourPicker.h"
#include "ui/pods/PodManager.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The colour picker pod from the resources this build made, open in a main
// window on the headless display.
class PickerWindow {
 public:
  PickerWindow() {
    setenv("TINTORA_HOME", TINTORA_BUILD_FOLDER, 1);
    BuildCodecTables();
    m_app.GetResources().Open();
    InitFontLibrary();
    SetUIManager(&m_manager);
    RegisterPickerPanes();
    m_backdrop = new CBackdrop();
    m_app.CreateMainWindowSized(m_backdrop, -1, kWidth, kHeight, "Bench", 1);
    m_manager.SetBackdrop(m_backdrop);
    CWidget* container =
        CWidget::CreateFromResource(CTN3PodManager::kContainerId, nullptr, nullptr);
    if (container) m_backdrop->AddChild(container, 0);
    m_backdrop->UpdateLayout(0);
    m_backdrop->SetReady();
    m_pods = std::make_unique<CTN3PodManager>();
    if (container && m_pods->Init(m_backdrop) == 0)
      m_picker = dynamic_cast<CTN3PodColourPicker*>(
          m_manager.FindPane(CTN3PodColourPicker::kPaneId, m_pods.get(), 1, container));
    if (m_picker && m_picker->Open(0, 0, 0, 0, nullptr)) m_picker = nullptr;
    platform::headless::RunUntilIdle(1000);
  }
  ~PickerWindow() {
    if (m_picker) m_picker->Close(0, 0, 0, 0);
    m_pods.reset();
    m_manager.ShutDown();
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    m_manager.SetBackdrop(nullptr);
    SetUIManager(nullptr);
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool)
      m_app.GetResources().GetPool(pool)->Clear();
    DoneFontLibrary();
  }

  CTN3PodColourPicker* Picker() const { return m_picker; }

 private:
  platform::headless::HeadlessPlatform m_headless;
  CApp m_app;
  CTN3UIManager m_manager;
  CBackdrop* m_backdrop = nullptr;
  std::unique_ptr<CTN3PodManager> m_pods;
  CTN3PodColourPicker* m_picker = nullptr;
};

// A repaint of the picture that follows the colour in a mode, beside one
// composite: "over_over_repaint" is the composite's time over the
// repaint's, at least 0.5 for a drag to stay smooth.
template <class Repaint>
void TimeRepaint(benchmark::State& state, int mode, Repaint repaint) {
  PickerWindow window;
  CTN3PodColourPicker* picker = window.Picker();
  if (!picker || picker->SetMode(mode, 0)) {
    state.SkipWithError("the colour picker could not be made");
    return;
  }
  // One OVER composite of a full-window picture: the yardstick a repaint
  // during a drag is held to.
  PixmanOverComposite over(kWidth, kHeight);
  float hue = 0.0f;
  TimeBesideFloor(
      state, Timing::kThread, "over_over_repaint",
      [&] {
        // Another colour each time, as a drag gives.
        hue = hue >= 0.99f ? 0.0f : hue + 0.01f;
        picker->OnMessage(
            CTN3PodColourPicker::kMessagePaintColour, nullptr,
            static_cast<int64_t>(0xFF000000u | static_cast<uint32_t>(hue * 255) << 16 | 0x4080u),
            1);
      },
      [&] { repaint(*picker); }, [&] { over.Run(); });
}

void BM_RingRepaintInHlsMode(benchmark::State& state) {
  TimeRepaint(state, 0, [](CTN3PodColourPicker& picker) { picker.DrawRingImage(0); });
}
BENCHMARK(BM_RingRepaintInHlsMode)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_InnerRepaintInLshMode(benchmark::State& state) {
  TimeRepaint(state, 2, [](CTN3PodColourPicker& picker) { picker.DrawInnerImage(0); });
}
BENCHMARK(BM_InnerRepaintInLshMode)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
