/*
 * Checks the progress popup as progress reports drive it. The fixture creates the pane hidden; a
 * tCProgress of the bar kind then opens it, moves its percentage and fill, and closes it when the
 * report is destroyed. Scopes inside the tests therefore decide when the popup should be gone.
 * Some tests call the popup directly while a report keeps it open, to check clamping, tint and the
 * handling of queued input.
 */
#include <gtest/gtest.h>

#include "framework/base/Progress.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/TxWidget.h"
#include "platform/MessageQueue.h"
#include "tests/ui/kit/DialogTesting.h"
#include "ui/kit/ProgressPopup.h"
#include "ui/manager/PaneFactory.h"

namespace {

// The reports read their time from here, so a test can let time pass without waiting.
uint32_t gNow = 0;
uint32_t FakeNow() { return gNow; }

class ProgressPopupTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    popup =
        dynamic_cast<CTN2Progress*>(manager.CreatePane(CTN2Progress::kPaneId, &manager, nullptr));
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(popup->IsShown());
  }
  tCString Percent() {
    return dynamic_cast<CTxWidget*>(popup->GetWidget()->FindChildById(CTN2Progress::kPercentTextId))
        ->GetText();
  }
  int FillWidth() { return popup->GetWidget()->FindChildById(CTN2Progress::kFillId)->GetWidth(); }
  int BarWidth() { return popup->GetWidget()->FindChildById(CTN2Progress::kBarId)->GetWidth(); }

  // A member, so the pane class is registered before SetUp asks the manager to create the pane.
  CTN3PaneClassRegistration registration{CTN2Progress::kPaneId, ConstructPane<CTN2Progress>};
  CTN2Progress* popup = nullptr;
};

TEST_F(ProgressPopupTest, AReportOpensItShowsEachFractionAndItsEndClosesIt) {
  {
    tCProgress report(100, tCString(u"Saving"), kProgressBar, FakeNow);
    ASSERT_TRUE(popup->IsShown());
    EXPECT_EQ(popup->GetWidget()->GetWidth(), CTN2Progress::kMinWidth) << "a short title";
    EXPECT_EQ(Percent(), tCString(u"0%"));
    EXPECT_EQ(FillWidth(), 0);
    const struct {
      int position;
      const char16_t* text;
    } steps[] = {{37, u"37%"}, {100, u"100%"}};
    for (const auto& step : steps) {
      gNow += 1000;
      report.SetPosition(step.position, -1);
      EXPECT_EQ(Percent(), tCString(step.text));
      // The fill is the bar's share rounded to the nearest pixel: a bar of 205 at 37 percent would
      // give 75.85, so 76.
      EXPECT_EQ(FillWidth(), static_cast<int>(std::lround(BarWidth() * step.position / 100.0)));
    }
  }
  EXPECT_FALSE(popup->IsShown()) << "closed by the end";
}

TEST_F(ProgressPopupTest, OnlyBarReportsOpenItAndALongTitleWidensIt) {
  {
    tCProgress busy(100, tCString(u"Thinking"), kProgressBusy, FakeNow);
    tCProgress silent(100, tCString(u"Quiet"), kProgressSilent, FakeNow);
    // Both reports are still alive here, so it is their kind that keeps the popup hidden.
    EXPECT_FALSE(popup->IsShown());
  }
  const tCString longTitle(u"Writing the painting with all of its many layers to the disk");
  tCProgress report(100, longTitle, kProgressBar, FakeNow);
  ASSERT_TRUE(popup->IsShown());
  EXPECT_GT(popup->GetWidget()->GetWidth(), CTN2Progress::kMinWidth);
  // The bar grows with the popup and keeps the same margin at both ends.
  EXPECT_EQ(BarWidth(), popup->GetWidget()->GetWidth() - 2 * CTN2Progress::kBarMargin);
}

TEST_F(ProgressPopupTest, FractionsAreClampedAndAGreyishTintGreysTheFill) {
  tCProgress report(100, tCString(u"Saving"), kProgressBar, FakeNow);
  // 1.004 is held to 100% and -0.5 to 0%.
  popup->SetProgress(1.004f, 0);
  EXPECT_EQ(Percent(), tCString(u"100%"));
  popup->SetProgress(-0.5f, 0);
  EXPECT_EQ(Percent(), tCString(u"0%"));
  popup->SetProgress(0.5f, 0);
  EXPECT_EQ(Percent(), tCString(u"50%"));
  auto* fill = dynamic_cast<CCoWidget*>(popup->GetWidget()->FindChildById(CTN2Progress::kFillId));
  // Equal red, green and blue have no hue, so the fill takes the fixed grey; the coloured tint
  // below is used unchanged.
  popup->ApplyTint(0xFF808080u, 0);
  EXPECT_EQ(fill->GetColour(), CTN2Progress::kGrey);
  popup->ApplyTint(0xFFD3FF4Cu, 0);
  EXPECT_EQ(fill->GetColour(), 0xFFD3FF4Cu);
}

TEST_F(ProgressPopupTest, AnUpdateDropsQueuedClicksButKeepsTheirReleases) {
  tCProgress report(100, tCString(u"Saving"), kProgressBar, FakeNow);
  const platform::WindowHandle window = GetMainWindow()->GetHandle();
  platform::PostMessage(window, platform::kMessageLeftButtonDown, 0, 0);
  platform::PostMessage(window, platform::kMessageLeftButtonUp, 0, 0);
  // The press was posted first, yet the release is the first mouse message left after the update.
  // The second peek shows that the press was removed, not just moved behind it.
  popup->SetProgress(0.25f, 0);
  platform::Message message;
  const platform::MessageFilter mouse{0, platform::kMessageMouseFirst, platform::kMessageMouseLast};
  ASSERT_TRUE(platform::PeekMessage(message, mouse, true));
  EXPECT_EQ(message.message, platform::kMessageLeftButtonUp);
  EXPECT_FALSE(platform::PeekMessage(message, mouse, true));
}

}  // namespace
