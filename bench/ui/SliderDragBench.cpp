#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "bench/BesideFloor.h"
#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/base/FileTypeList.h"
#include "framework/imaging/Image.h"
#include "framework/text/FontLibrary.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/WidgetFactory.h"
#include "platform/headless/HeadlessPlatform.h"
#include "ui/kit/BlockSlider.h"
#include "ui/manager/UIManager.h"

// One step of a block slider's drag: the new fraction shown in the value
// display and the fill, and the touched rectangle presented to the window;
// beside it a plain copy of the slider's pixels, in the same run. The
// counter is how many times faster the copy is; the step should take at
// most four copies, so that a drag keeps up with a pen reporting 1000
// times a second.

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 80;

class Owner : public tCCmdTarget {
 public:
  int OnMessage(uint32_t, tCCmdTarget*, int64_t, int) override { return 0; }
};

// The shipped slider, from the resources this build made, in a main window
// on the headless display.
class SliderWindow {
 public:
  SliderWindow() {
    setenv("TINTORA_HOME", TINTORA_BUILD_FOLDER, 1);
    BuildCodecTables();
    m_app.GetResources().Open();
    InitFontLibrary();
    SetUIManager(&m_manager);
    m_backdrop = new CBackdrop();
    m_app.CreateMainWindowSized(m_backdrop, -1, kWidth, kHeight, "Bench", 1);
    m_manager.SetBackdrop(m_backdrop);
    CWidget* track = CreateWidgetByName(tCString(u"Block slider"), nullptr);
    if (track && m_backdrop->AddChild(track, 0) == 0) {
      track->SetPosition(10.0f, 10.0f, 0);
      m_ready = m_slider.Create(track, &m_owner, 0, -1) == 0;
    } else {
      delete track;
    }
    m_backdrop->SetReady();
    m_backdrop->InvalidateRect({0, 0, kWidth, kHeight}, 1);
    platform::headless::RunUntilIdle(1000);
  }
  ~SliderWindow() {
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    m_manager.SetBackdrop(nullptr);
    SetUIManager(nullptr);
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool)
      m_app.GetResources().GetPool(pool)->Clear();
    DoneFontLibrary();
  }

  bool IsReady() const { return m_ready; }
  CTN3BlockSlider& Slider() { return m_slider; }
  int SliderWidth() const { return m_slider.GetWidget()->GetWidth(); }
  int SliderHeight() const { return m_slider.GetWidget()->GetHeight(); }

 private:
  platform::headless::HeadlessPlatform m_headless;
  CApp m_app;
  CTN3UIManager m_manager;
  Owner m_owner;
  CBackdrop* m_backdrop = nullptr;
  // Bound to the widget tree, which the window owns; it goes first.
  CTN3BlockSlider m_slider;
  bool m_ready = false;
};

void BM_BlockSliderDragStep(benchmark::State& state) {
  SliderWindow window;
  if (!window.IsReady()) {
    state.SkipWithError("the slider could not be made");
    return;
  }
  const int width = window.SliderWidth();
  const int height = window.SliderHeight();
  CImage pixels(width, height, 0);
  CImage copy(width, height, 0);
  const int range = width - CTN3BlockSlider::kUnfilledRight;
  int x = 0;
  TimeBesideFloor(
      state, Timing::kThread, "step_over_copy",
      [&] {
        // Untimed: one pixel along, back to the start after the end.
        x = x + 1 > range ? 0 : x + 1;
      },
      [&] { window.Slider().SetValue(static_cast<float>(x) / range, 1); },
      [&] {
        uint8_t* from = nullptr;
        uint8_t* to = nullptr;
        if (pixels.LockAllPixels(&from) || copy.LockAllPixels(&to)) return;
        std::memcpy(to, from, static_cast<size_t>(pixels.GetPitchElements()) * height * 4);
        copy.UnlockAllPixels();
        pixels.UnlockAllPixels();
      });
}
BENCHMARK(BM_BlockSliderDragStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
