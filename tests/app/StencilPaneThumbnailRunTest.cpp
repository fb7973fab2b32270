// The stencil pane's row of the stencils on the canvas in the running
// program on the headless display: each cell shows its stencil, a bitmap
// stencil and a ruler, as the stencil draws itself, centred and clear at
// the corners.
#include <gtest/gtest.h>

#include <vector>

#include "app/DWKApp.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/app/TickDemand.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/ImWidget.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/kit/Button.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/FrisketPane.h"

namespace {

constexpr int kTickLimit = 300;

// What a cell's thumbnail shows: its middle and its top-left corner, and
// the widget's visibility.
struct SThumbnail {
  uint32_t middle = 0;
  uint32_t corner = 0xFFFFFFFFu;
  int shown = 0;
};

class PaneThumbnailApp : public CDWKApp {
 public:
  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    CTN3UIManager* ui = GetUIManager();
    CTN3FrisketManager* stencils = ui->GetFrisketManager();
    if (ticks == 2 && stencils) {
      StencilCreateRequest square;
      square.image = new CImage8(120, 120);
      CImNav8(square.image).Fill(255);
      StencilCreateRequest ruler;
      ruler.shape = CFrisketWidget::kShapeRuler;
      ruler.mode = CFrisketWidget::kModeRuler;
      made = (stencils->CreateStencil(&square) ? 1 : 0) + (stencils->CreateStencil(&ruler) ? 1 : 0);
      ui->ShowPane(CTN3FrisketPane::kPaneId, 0, nullptr, 0, 0, nullptr);
    } else if (ticks == 4) {
      if (CTN3FrisketPane* pane = FindOpenPane<CTN3FrisketPane>(*ui))
        pane->SelectCategory(CTN3FrisketPane::kCanvasCategory, 0);
    } else if (ticks == 6) {
      if (CTN3FrisketPane* pane = FindOpenPane<CTN3FrisketPane>(*ui))
        for (const auto& button : pane->GetItemButtons()) thumbnails.push_back(Look(button->GetWidget()));
      QuitWithoutSaving(*this);
    }
    if (ticks >= kTickLimit && !IsQuitting()) QuitWithoutSaving(*this);
    return result;
  }

  int ticks = 0;
  int made = 0;
  std::vector<SThumbnail> thumbnails;

 private:
  static SThumbnail Look(CWidget* cell) {
    SThumbnail look;
    auto* widget = dynamic_cast<CImWidget*>(cell->FindChildById(CTN3FrisketPane::kStencilThumbnailId));
    CImage* picture = widget ? widget->GetImage() : nullptr;
    if (!picture || !picture->HasPixels()) return look;
    CImNav nav(picture);
    look.middle = nav.GetRow(nav.GetHeight() / 2)[nav.GetWidth() / 2];
    look.corner = nav.GetRow(0)[0];
    look.shown = widget->IsVisible();
    return look;
  }
};

using StencilPaneThumbnailRunTest = ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

TEST_F(StencilPaneThumbnailRunTest, EachStencilOnTheCanvasShowsItselfInItsCell) {
  PaneThumbnailApp app;
  // The pane lists its rows over the stencil library.
  ASSERT_EQ(Run(app, {{230, u"Resources"}, {231, u"Stencils"}}), 0);
  ASSERT_EQ(app.made, 2);
  ASSERT_EQ(app.thumbnails.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const SThumbnail& look = app.thumbnails[i];
    EXPECT_EQ(look.shown, 1);
    EXPECT_EQ(look.corner >> 24, 0u) << "clear beside the stencil";
    EXPECT_GT(look.middle >> 24, 0u) << "the stencil in the middle";
  }
}

}  // namespace
