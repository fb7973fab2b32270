#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/BesideFloor.h"
#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/base/FileTypeList.h"
#include "framework/text/FontLibrary.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ImWidget.h"
#include "platform/headless/HeadlessPlatform.h"
#include "ui/manager/UIManager.h"
#include "ui/pickers/PickerColour.h"
#include "ui/pickers/PodColourPicker.h"
#include "ui/pickers/PreciseColourPane.h"

namespace {

constexpr int kSide = 256;

// The precise colour pane from the resources this build made, its field
// widened to the measured size.
class PreciseWindow {
 public:
  PreciseWindow() {
    setenv("TINTORA_HOME", TINTORA_BUILD_FOLDER, 1);
    BuildCodecTables();
    m_app.GetResources().Open();
    InitFontLibrary();
    SetUIManager(&m_manager);
    RegisterPickerPanes();
    m_backdrop = new CBackdrop();
    m_app.CreateMainWindowSized(m_backdrop, -1, 800, 600, "Bench", 1);
    m_manager.SetBackdrop(m_backdrop);
    m_backdrop->SetReady();
    m_pane = dynamic_cast<CTN3PreciseColourPane*>(
        m_manager.CreatePane(CTN3PreciseColourPane::kPaneId, nullptr, nullptr));
    if (m_pane && m_pane->GetField()) {
      m_pane->GetField()->SetSize(kSide, kSide, 0);
      if (m_pane->SetMode(0)) m_pane = nullptr;
    }
  }
  ~PreciseWindow() {
    m_manager.ShutDown();
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    m_manager.SetBackdrop(nullptr);
    SetUIManager(nullptr);
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool)
      m_app.GetResources().GetPool(pool)->Clear();
    DoneFontLibrary();
  }
  CTN3PreciseColourPane* Pane() const { return m_pane; }

 private:
  platform::headless::HeadlessPlatform m_headless;
  CApp m_app;
  CTN3UIManager m_manager;
  CBackdrop* m_backdrop = nullptr;
  CTN3PreciseColourPane* m_pane = nullptr;
};

// A repaint of the field in mode 0 beside a plain fill of as many ARGB
// pixels with the same conversion per pixel: "fill_over_field" is the
// fill's time over the field's; a slider drag repaints the field at every
// move, so it should stay at 1 / 1.5 or more.
void BM_PreciseFieldRepaintInHlsMode(benchmark::State& state) {
  PreciseWindow window;
  CTN3PreciseColourPane* pane = window.Pane();
  if (!pane || !pane->GetField() || pane->GetField()->GetWidth() != kSide) {
    state.SkipWithError("the precise colour pane could not be made");
    return;
  }
  std::vector<PixelARGB> plain(static_cast<size_t>(kSide) * kSide);
  TimeBesideFloor(
      state, Timing::kThread, "fill_over_field", [] {}, [&] { pane->PaintField(0); },
      [&] {
        for (int row = 0; row < kSide; ++row) {
          const float y = 1.0f - static_cast<float>(row) / (kSide - 1);
          for (int column = 0; column < kSide; ++column)
            plain[static_cast<size_t>(row) * kSide + column] =
                ColourFromHls(static_cast<float>(column) / (kSide - 1), y, 1.0f);
        }
        benchmark::DoNotOptimize(plain.data());
      });
}
BENCHMARK(BM_PreciseFieldRepaintInHlsMode)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
