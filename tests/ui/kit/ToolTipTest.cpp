#include <gtest/gtest.h>

#include "framework/app/PaletteWindow.h"
#include "framework/widgets/TxWidget.h"
#include "platform/Window.h"
#include "tests/ui/kit/DialogTesting.h"
#include "ui/kit/ToolTip.h"
#include "ui/manager/PaneFactory.h"

namespace {

class ToolTipTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_EQ(manager.OpenStartupPopups(), 0);
    tip = dynamic_cast<CTN3ToolTip*>(manager.GetToolTip());
    ASSERT_NE(tip, nullptr);
  }
  void PointAt(int x, int y) { headless.GetBackend().SetPointerPosition(x, y); }
  tCString TipText() {
    auto* text = dynamic_cast<CTxWidget*>(tip->GetWidget()->FindChildById(CTN3ToolTip::kTextId));
    return text ? text->GetText() : tCString();
  }

  CTN3PaneClassRegistration registration{CTN3ToolTip::kPaneId, ConstructPane<CTN3ToolTip>};
  CTN3ToolTip* tip = nullptr;
};

TEST_F(ToolTipTest, AMoveOfFourPixelsKeepsTheTipAndOneOfFiveClosesIt) {
  const int moves[][2] = {{4, 4}, {5, 0}, {0, 5}, {-5, 0}, {0, -5}};
  for (const auto& move : moves) {
    PointAt(200, 150);
    ASSERT_EQ(manager.ShowToolTip(tCString(u"Brush size")), 0);
    ASSERT_TRUE(tip->IsShown());
    EXPECT_EQ(TipText(), tCString(u"Brush size"));
    PointAt(200 + move[0], 150 + move[1]);
    tip->OnToolTipTick();
    const bool kept = move[0] == 4;
    EXPECT_EQ(tip->IsOpen() == 1, kept) << move[0] << "," << move[1];
    EXPECT_EQ(tip->IsArmed() == 1, kept);
    manager.HideToolTip(1, 0);
    EXPECT_FALSE(manager.IsToolTipShown());
  }
}

// A new text while the tip is shown moves it to the pointer, from where the
// next move is measured.
TEST_F(ToolTipTest, ANewTextReanchorsTheTipAtThePointer) {
  PointAt(100, 100);
  manager.ShowToolTip(tCString(u"First"));
  PointAt(104, 100);
  manager.ShowToolTip(tCString(u"Second"));
  EXPECT_EQ(TipText(), tCString(u"Second"));
  EXPECT_EQ(tip->GetAnchor(), tCPoint(104, 100));
  PointAt(108, 100);
  tip->OnToolTipTick();
  EXPECT_TRUE(tip->IsOpen()) << "4 pixels from the new anchor";
  EXPECT_EQ(manager.GetToolTipRequestCount(), 2);
}

TEST_F(ToolTipTest, NoTextOpensNoTip) {
  EXPECT_EQ(tip->Open(1, 1, 0, 0, nullptr), 0);
  EXPECT_FALSE(tip->IsShown());
  manager.ShowToolTip(tCString(u"%%unset"));
  EXPECT_FALSE(tip->IsShown());
}

// A popup menu takes the tip away and keeps new ones from showing over it
// until it closes.
TEST_F(ToolTipTest, NoTipShowsWhileAPopupMenuIsOpen) {
  PointAt(100, 100);
  manager.ShowToolTip(tCString(u"Before"));
  ASSERT_TRUE(tip->IsShown());
  manager.SetPopupMenuShown(1);
  EXPECT_FALSE(manager.IsToolTipShown());
  manager.ShowToolTip(tCString(u"Over the menu"));
  EXPECT_FALSE(tip->IsShown());
  manager.SetPopupMenuShown(0);
  manager.ShowToolTip(tCString(u"After"));
  EXPECT_TRUE(tip->IsShown());
}

// Beyond the work area's right or bottom edge the tip moves in; at its left
// and top it is never moved.
TEST_F(ToolTipTest, TheTipIsShiftedInsideTheRightAndBottomEdgesOnly) {
  const tCRect area(0, 0, 800, 600);
  struct Case {
    tCPoint anchor;
    tCPoint placed;
  };
  const Case cases[] = {
      {{100, 100}, {100, 100}},
      {{750, 100}, {800 - 60 - CTN3ToolTip::kBoxMargin, 100}},
      {{100, 590}, {100, 600 - CTN3ToolTip::kBoxHeight}},
      {{790, 595}, {800 - 60 - CTN3ToolTip::kBoxMargin, 600 - CTN3ToolTip::kBoxHeight}},
      {{-20, -10}, {-20, -10}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CTN3ToolTip::Placement(c.anchor, 60, area), c.placed)
        << c.anchor.x << "," << c.anchor.y;
}

// The tip's window stands at the pointer and lets it through to the
// control below; the keys stay with the window that had them, and with
// them the activation, whose loss and return would drop the next press.
TEST_F(ToolTipTest, TheTipStandsAtThePointerAndTakesNeitherThePointerNorTheKeys) {
  const platform::WindowHandle main = GetMainWindow()->GetHandle();
  platform::SetActiveWindow(main);
  platform::SetFocus(main);
  PointAt(300, 200);
  manager.ShowToolTip(tCString(u"Tip"));
  auto* window = dynamic_cast<CPaletteWindow*>(tip->GetFloatingWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetTakesPointer(), 0);
  EXPECT_EQ(window->GetScreenOrigin(), tCPoint(300, 200));
  EXPECT_EQ(platform::GetFocus(), main);
  EXPECT_EQ(platform::GetActiveWindow(), main);
}

}  // namespace
