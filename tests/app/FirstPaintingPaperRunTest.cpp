// The first painting of a start in the program on the headless display:
// once the painter has kept a paper as the default, the next start opens
// on that paper.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "content/library/CanvasPresetManager.h"
#include "framework/app/TickDemand.h"
#include "paint/CanvasInfo.h"
#include "paint/layers/LayerManager.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kKeptPaper = 0xFF336699u;
// The signature line of the canvas preset the default paper is kept as.
const std::vector<std::pair<int, const char16_t*>> kPresetSignature{
    {282, u"Tintora Canvas Preset"}};

// Reads the first painting's paper on the first tick; with `keep`, keeps
// that colour as the default paper before quitting.
class PaperApp : public CDWKApp {
 public:
  explicit PaperApp(bool keep) : m_keep(keep) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    if (++ticks == 1) {
      CCanvasInfo paper;
      GetBackbone()->GetCanvas()->GetLayerManager()->ExchangeCanvasInfo(&paper, 0);
      shown = paper.colour;
      if (m_keep) {
        paper.colour = kKeptPaper;
        GetUIManager()->GetCanvasPresetManager()->SetDefaultPreset(&paper);
      }
      QuitWithoutSaving(*this);
    }
    return result;
  }

  int ticks = 0;
  uint32_t shown = 0;

 private:
  bool m_keep;
};

using FirstPaintingPaperRunTest = ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

TEST_F(FirstPaintingPaperRunTest, TheNextStartOpensOnThePaperKeptAsTheDefault) {
  PaperApp keeping(true);
  ASSERT_EQ(Run(keeping, kPresetSignature), 0);
  ASSERT_EQ(keeping.ticks, 1);
  EXPECT_NE(keeping.shown, kKeptPaper) << "a first start has the program's own paper";
  PaperApp next(false);
  ASSERT_EQ(Run(next, kPresetSignature), 0);
  EXPECT_EQ(next.shown, kKeptPaper);
}

}  // namespace
