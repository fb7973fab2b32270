// The sticker menu in the running program on the headless display: a
// right press beside the stickers moves the view and opens no menu; a
// right press on a placed sticker of the current sticker layer opens the
// sticker's menu, and its entries act on that sticker (to the top of the
// stack; delete).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "content/stickers/StickerLayer.h"
#include "content/stickers/StickerManager.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Widget.h"
#include "paint/layers/LayerManager.h"
#include "tests/app/ProgramRunTesting.h"

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;
using Asked = platform::headless::ScriptedMenus::Asked;

constexpr int kTickLimit = 900;
constexpr int kRightButton = 1;
// Where the sticker menu of a layer of three stickers holds the entries
// chosen here.
constexpr int kDeletePosition = 6;
constexpr int kToTopPosition = 8;

enum class EPhase { kStart, kBeside, kOnStar, kOnDisc, kDone };

class StickerMenuApp : public CDWKApp {
 public:
  explicit StickerMenuApp(platform::headless::HeadlessPlatform& headless) : m_headless(headless) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    auto& backend = m_headless.GetBackend();
    const bool settled = ScriptedInputSettled(backend);
    if (phase == EPhase::kStart && ticks == 2) {
      CStickerLayer* layer = Stickers();
      if (!layer || layer->GetStickerCount() != 3) return Quit(result);
      for (int i = 0; i < 3; ++i) placed.push_back(layer->GetSticker(i)->GetPosition());
      star = *layer->GetStickerParams(1);
      // Far left of every sticker, still on the painting.
      RightClick(WindowPixelOf({2.0f, 2.0f}));
      phase = EPhase::kBeside;
    } else if (phase == EPhase::kBeside && settled && ++m_idle > 2) {
      m_idle = 0;
      menusBeside = static_cast<int>(m_headless.GetMenus().GetAsked().size());
      m_headless.GetMenus().ScriptChoice({kToTopPosition});
      RightClick(WindowPixelOf(placed[1]));
      phase = EPhase::kOnStar;
    } else if (phase == EPhase::kOnStar && settled && ++m_idle > 2) {
      m_idle = 0;
      CStickerLayer* layer = Stickers();
      if (!layer) return Quit(result);
      topAfterChoice = *layer->GetStickerParams(layer->GetStickerCount() - 1);
      m_headless.GetMenus().ScriptChoice({kDeletePosition});
      RightClick(WindowPixelOf(placed[0]));
      phase = EPhase::kOnDisc;
    } else if (phase == EPhase::kOnDisc && settled && ++m_idle > 2) {
      CStickerLayer* layer = Stickers();
      if (!layer) return Quit(result);
      left = layer->GetStickerCount();
      for (int i = 0; i < left; ++i) leftPositions.push_back(layer->GetSticker(i)->GetPosition());
      asked = m_headless.GetMenus().GetAsked();
      phase = EPhase::kDone;
      return Quit(result);
    }
    m_headless.GetClock().AdvanceMilliseconds(20);
    if (ticks >= kTickLimit && !IsQuitting()) return Quit(result);
    return result;
  }

  tCPoint WindowPixelOf(tCPointF cell) const {
    CCanvas* canvas = GetBackbone()->GetCanvas();
    const tCPointF at = canvas->CanvasToWindow(cell);
    const tCPoint widget = canvas->GetWidget()->GetFrame().TopLeft();
    return {widget.x + static_cast<int>(std::lround(at.x)),
            widget.y + static_cast<int>(std::lround(at.y))};
  }

  EPhase phase = EPhase::kStart;
  int ticks = 0, menusBeside = -1, left = -1;
  std::vector<tCPointF> placed, leftPositions;
  SStickerParams star, topAfterChoice;
  std::vector<Asked> asked;

 private:
  void RightClick(tCPoint at) {
    m_headless.GetBackend().ScriptInput(
        GetMainWindow()->GetHandle(),
        {Step::Move(at.x, at.y), Step::Button(kRightButton, true, at.x, at.y),
         Step::Button(kRightButton, false, at.x, at.y)});
  }
  int Quit(int result) {
    QuitWithoutSaving(*this);
    return result;
  }
  CStickerLayer* Stickers() {
    CLayerManager* layers = GetBackbone()->GetCanvas()->GetLayerManager();
    return dynamic_cast<CStickerLayer*>(layers->GetCurrentLayer());
  }

  platform::headless::HeadlessPlatform& m_headless;
  int m_idle = 0;
};

class ProgramStickerMenuCheck
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  ProgramStickerMenuCheck() { setenv("TINTORA_TEST_STICKERS", "1", 1); }
  ~ProgramStickerMenuCheck() override { unsetenv("TINTORA_TEST_STICKERS"); }
};

TEST_F(ProgramStickerMenuCheck, ARightPressOnAStickerOpensItsMenuWhoseEntriesAct) {
  std::filesystem::create_directories(scratch.Path("program"));
  std::error_code linkedBefore;
  std::filesystem::create_directory_symlink(std::filesystem::path(TINTORA_BUILD_FOLDER) / "Stickers",
                                            scratch.Path("program/Stickers"), linkedBefore);
  StickerMenuApp app(headless);
  ASSERT_EQ(Run(app, {{233, u"Stickers"}}), 0);
  ASSERT_EQ(app.phase, EPhase::kDone) << "stopped after tick " << app.ticks;
  EXPECT_EQ(app.menusBeside, 0) << "a press beside the stickers moves the view";
  ASSERT_EQ(app.asked.size(), 2u);
  for (const Asked& menu : app.asked) {
    ASSERT_GT(menu.items.size(), static_cast<size_t>(kToTopPosition));
    EXPECT_EQ(static_cast<uint32_t>(menu.items[kDeletePosition].data), CStickerManager::kEntryDelete);
    EXPECT_EQ(static_cast<uint32_t>(menu.items[kToTopPosition].data), CStickerManager::kEntryToTop);
  }
  // The star went to the top of the stack, where it is drawn last.
  EXPECT_EQ(app.topAfterChoice.x, app.star.x);
  EXPECT_EQ(app.topAfterChoice.y, app.star.y);
  // The disc was deleted; the heart and the star stay where they were.
  ASSERT_EQ(app.left, 2);
  EXPECT_EQ(app.leftPositions[0].x, app.placed[2].x);
  EXPECT_EQ(app.leftPositions[1].x, app.placed[1].x);
}

}  // namespace
