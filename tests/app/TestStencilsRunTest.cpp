#include <gtest/gtest.h>

#include <cstdlib>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/app/TickDemand.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Backdrop.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/manager/UIManager.h"

namespace {

class TestStencilsRunTest
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kSystemClock> {
 protected:
  TestStencilsRunTest() { setenv("TINTORA_TEST_STENCILS", "1", 1); }
  ~TestStencilsRunTest() override { unsetenv("TINTORA_TEST_STENCILS"); }
};

// Reads the window's picture on its third tick, then quits.
class StencilsApp : public CDWKApp {
 public:
  int TickHook() override {
    TickDemand().RequestTick();
    if (++ticks != 3) return 0;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    auto* backdrop = dynamic_cast<CBackdrop*>(canvas->GetWidget()->GetBackdrop());
    CTN3FrisketManager* stencils = GetUIManager()->GetFrisketManager();
    for (int i = 0; stencils && i < stencils->GetCount(); ++i) {
      const CFrisketWidget* stencil = stencils->GetAt(i);
      (stencil->shape == CFrisketWidget::kShapeRuler ? ruler : bitmap) = stencil->GetFrame();
      pins += stencil->GetPinWidget() != nullptr;
    }
    const tCPointF centre{canvas->GetWidth() / 2.0f, canvas->GetHeight() / 2.0f};
    // Away from the pin marker, which stands on the disc's centre.
    const tCPointF disc = canvas->CanvasToWindow(centre + tCPointF(-150.0f, -40.0f));
    if (backdrop && backdrop->GetImage()) {
      CImNav window(backdrop->GetImage());
      discMiddle = window.GetRow(static_cast<int>(disc.y))[static_cast<int>(disc.x)];
      // Inside the stencil's frame, beyond its disc and shadow.
      discCorner = window.GetRow(bitmap.top + 3)[bitmap.left + 3];
    }
    RequestQuit();
    return 0;
  }
  int ticks = 0;
  int pins = 0;
  tCRect bitmap, ruler;
  PixelARGB discMiddle = 0, discCorner = 0;
};

int Red(PixelARGB p) { return static_cast<int>(p >> 16 & 255); }
int Green(PixelARGB p) { return static_cast<int>(p >> 8 & 255); }

TEST_F(TestStencilsRunTest, TheProgramShowsTheTintedStencilAndTheRulerOverTheCanvas) {
  StencilsApp app;
  ASSERT_EQ(Run(app), 0);
  ASSERT_EQ(app.ticks, 3);
  // The disc of 160 pixels with 2 on each side and the shadow's margin.
  EXPECT_GE(app.bitmap.right - app.bitmap.left, 164);
  EXPECT_GT(app.ruler.right - app.ruler.left, 300);
  // Each with its pin marker from the resource file.
  EXPECT_EQ(app.pins, 2);
  EXPECT_GT(Red(app.discMiddle), Green(app.discMiddle) + 80) << std::hex << app.discMiddle;
  EXPECT_LT(std::abs(Red(app.discCorner) - Green(app.discCorner)), 30)
      << std::hex << app.discCorner;
}

}  // namespace
