/*
 * Checks that a busy progress report opens the popup, runs its highlight along a row of elements
 * and closes it again. The tests do not open the popup themselves: constructing a busy tCProgress
 * shows it, SetPosition moves it on and the end of the report hides it. gNow is the clock handed
 * to the reports.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/base/Progress.h"
#include "framework/widgets/CoWidget.h"
#include "tests/ui/kit/DialogTesting.h"
#include "ui/kit/BusyPopup.h"
#include "ui/manager/PaneFactory.h"

namespace {

uint32_t gNow = 0;
uint32_t FakeNow() { return gNow; }

class BusyPopupTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    popup = dynamic_cast<CTN2Busy*>(manager.CreatePane(CTN2Busy::kPaneId, &manager, nullptr));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetAnimation(), nullptr);
  }
  // The element shown in the highlight colour; -1 for none or several.
  int Highlighted() {
    // An element counts as highlighted when its colour differs from kPlain; the children of the
    // row have to be CCoWidgets.
    CWidget* row = popup->GetAnimation();
    int found = -1;
    for (int i = 0; i < row->GetChildCount(); ++i) {
      if (dynamic_cast<CCoWidget*>(row->GetChildAt(i))->GetColour() == CTN2Busy::kPlain) continue;
      if (found >= 0) return -1;
      found = i;
    }
    return found;
  }
  uint32_t HighlightColour() {
    return static_cast<uint32_t>(popup->GetAnimation()->GetUserValue(CTN2Busy::kColourValue));
  }

  // Constructed with the fixture, before SetUp runs, so the pane id is registered by the time
  // CreatePane asks for it.
  CTN3PaneClassRegistration registration{CTN2Busy::kPaneId, ConstructPane<CTN2Busy>};
  CTN2Busy* popup = nullptr;
};

TEST_F(BusyPopupTest, ABusyReportOpensItAndTheHighlightRunsBackAndForthUntilTheEnd) {
  {
    tCProgress report(100, tCString(u"Thinking"), kProgressBusy, FakeNow);
    ASSERT_TRUE(popup->IsShown());
    std::vector<int> run;
    for (int i = 0; i < 10; ++i) {
      gNow += 1000;
      report.SetPosition(i, -1);
      run.push_back(Highlighted());
    }
    // Five elements: the run turns at 4 and at 0 and shows each end once per turn.
    EXPECT_EQ(run, (std::vector<int>{0, 1, 2, 3, 4, 3, 2, 1, 0, 1}));
  }
  EXPECT_FALSE(popup->IsShown());
}

TEST_F(BusyPopupTest, OtherModesLeaveItClosedAndAHueAbove08HighlightsGrey) {
  {
    tCProgress bar(100, tCString(u"Saving"), kProgressBar, FakeNow);
    tCProgress silent(100, tCString(u"Quiet"), kProgressSilent, FakeNow);
    EXPECT_FALSE(popup->IsShown());
  }
  const struct {
    uint32_t tint;
    uint32_t highlight;
  } cases[] = {{0xFFFF00C0u, CTN2Busy::kGrey},  // magenta, hue 0.87
               {0xFFFF0020u, CTN2Busy::kGrey},  // red, hue 0.98
               {0xFF20A0FFu, 0xFF20A0FFu},      // blue, hue 0.57
               {0xFFD3FF4Cu, 0xFFD3FF4Cu}};
  // The last tint has hue 0.21 and is kept like the blue. The report is made after the tint is set
  // and ends with each pass, so every case opens the popup anew.
  for (const auto& c : cases) {
    int32_t tint = static_cast<int32_t>(c.tint);
    manager.OnMessage(CTN3UIManager::kMessageInterfaceTint, nullptr, PayloadOf(&tint), 1);
    ASSERT_EQ(manager.GetInterfaceTint(), c.tint);
    tCProgress report(100, tCString(u"Thinking"), kProgressBusy, FakeNow);
    EXPECT_EQ(HighlightColour(), c.highlight) << std::hex << c.tint;
    EXPECT_EQ(Highlighted(), 0);
  }
}

}  // namespace
