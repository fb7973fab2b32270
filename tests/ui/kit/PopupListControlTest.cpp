/*
 * Checks a popup list control from both sides: its owner sets or asks the index by message, and
 * the user picks an entry from a menu. A pick changes the text on display and is reported to the
 * owner, while a value the owner sets is not reported back. The fixture installs a menu manager
 * for the control to open its menu through and removes it again before the base fixture is taken
 * down.
 */
#include "framework/widgets/TxWidget.h"
#include "tests/ui/kit/ValueControlTesting.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PopupListControl.h"

namespace {

class PopupListControlTest : public ValueControlTest {
 protected:
  void SetUp() override {
    ValueControlTest::SetUp();
    manager.SetMenuManager(&menus);
  }
  void TearDown() override {
    manager.SetMenuManager(nullptr);
    ValueControlTest::TearDown();
  }
  CTN3PopupListControl* MakeList() { return Bind<CTN3PopupListControl>(kPopupListId, kChoicesId); }
  // Gives "(none)" if the display is missing or is no text widget, so a comparison fails instead
  // of crashing.
  tCString Shown(CTN3PopupListControl* list) {
    auto* display = dynamic_cast<CTxWidget*>(
        list->GetWidget()->FindChildById(CTN3PopupListControl::kDisplayId));
    return display ? display->GetText() : tCString(u"(none)");
  }
  // The last argument 1 sets the value; the same message with 0 asks for it and writes the answer
  // into the payload.
  void Set(CTN3PopupListControl* list, float index) {
    list->OnMessage(CTN3PopupListControl::kMessageValue, &owner, PayloadOf(&index), 1);
  }
  // The menu's id travels in the sender argument, which is how the control can tell its own list's
  // choices from those of others.
  int Choose(CTN3PopupListControl* list, int32_t menuId, int32_t value) {
    return list->HandleControlMessage(CTN3PopupListControl::kMessageMenuChoice,
                                      CTN3MenuManager::MenuIdAsSender(menuId), value, 1);
  }
  void ClickAt(tCPoint press, tCPoint release) {
    Script({Step::Button(0, true, press.x, press.y), Step::Move(release.x, release.y),
            Step::Button(0, false, release.x, release.y)});
  }

  CTN3MenuManager menus;
};

// 2.6 rounds to 3, the entry "Rough". 99 is ignored rather than held to the last entry, so the
// answer remains 3.
TEST_F(PopupListControlTest, TheOwnersIndexIsRoundedAndOneOutsideTheListChangesNothing) {
  CTN3PopupListControl* list = MakeList();
  Set(list, 2.6f);
  EXPECT_EQ(Shown(list), tCString(u"Rough"));
  EXPECT_EQ(choices->GetCurrentIndex(), 3);
  Set(list, 99.0f);
  EXPECT_EQ(Shown(list), tCString(u"Rough"));
  float answer = -5.0f;
  list->OnMessage(CTN3PopupListControl::kMessageValue, &owner, PayloadOf(&answer), 0);
  EXPECT_EQ(answer, 3.0f);
  EXPECT_TRUE(Reported().empty());
}

TEST_F(PopupListControlTest, AChoiceOfTheCurrentEntryIsReportedAgain) {
  CTN3PopupListControl* list = MakeList();
  Set(list, 1.0f);
  // Menu values are not indexes: 101 stands for index 1, and that index is what the owner is told.
  EXPECT_EQ(Choose(list, kChoicesId, 101), 2);
  EXPECT_EQ(Choose(list, kChoicesId, 101), 2);
  EXPECT_EQ(Reported(), (std::vector<float>{1.0f, 1.0f}));
}

TEST_F(PopupListControlTest, AChoiceForAnotherListOrOfNoEntryIsHandledAndChangesNothing) {
  CTN3PopupListControl* list = MakeList();
  Set(list, 0.0f);
  // First a valid value under another list's id, then the right id with a value no entry has. Both
  // answer 2, the same as a choice that is carried out.
  EXPECT_EQ(Choose(list, 102008, 102), 2);
  EXPECT_EQ(Choose(list, kChoicesId, 999), 2);
  EXPECT_EQ(Shown(list), tCString(u"Soft"));
  EXPECT_TRUE(Reported().empty());
}

TEST_F(PopupListControlTest, SelectByTextIgnoresLetterCase) {
  CTN3PopupListControl* list = MakeList();
  list->SelectByText(tCString(u"hARD"), 1);
  EXPECT_EQ(Shown(list), tCString(u"Hard"));
  // The start of an entry's text is not a match, so the only report is the 2 from "hARD".
  list->SelectByText(tCString(u"Har"), 1);
  EXPECT_EQ(Reported(), (std::vector<float>{2.0f}));
}

TEST_F(PopupListControlTest, AClickOpensTheListWithTheCurrentEntryCheckedAndTheChoiceShows) {
  CTN3PopupListControl* list = MakeList();
  Set(list, 1.0f);
  headless.GetMenus().ScriptChoice({2});
  const tCPoint centre = CentreOf(list->GetWidget());
  ClickAt(centre, centre);
  const auto asked = headless.GetMenus().GetAsked();
  ASSERT_EQ(asked.size(), 1u);
  ASSERT_EQ(asked[0].items.size(), 5u);
  EXPECT_TRUE(asked[0].items[1].checked);
  EXPECT_FALSE(asked[0].items[2].checked);
  // The message loop of the test has no menu manager to hand the choice
  // to: it is carried out as the program's would.
  EXPECT_EQ(menus.CarryOutChoice(kChoicesId, 102, list), 2);
  EXPECT_EQ(Shown(list), tCString(u"Hard"));
  EXPECT_EQ(Reported(), (std::vector<float>{2.0f}));
}

TEST_F(PopupListControlTest, AReleaseOutsideOpensNoMenu) {
  CTN3PopupListControl* list = MakeList();
  // The press lands on the control but the release does not, so the click is not completed.
  ClickAt(CentreOf(list->GetWidget()), tCPoint(20, 190));
  EXPECT_TRUE(headless.GetMenus().GetAsked().empty());
}

TEST_F(PopupListControlTest, TheLabelTakesAColonAndTheDisplayFollowsIt) {
  // The string is set before the control is made, so the binding finds it when it fills the label.
  SetString(kPopupListId, "Mode");
  CTN3PopupListControl* list = MakeList();
  CWidget* label = list->GetWidget()->FindChildById(CTN3PopupListControl::kLabelId);
  EXPECT_EQ(dynamic_cast<CTxWidget*>(label)->GetText(), tCString(u"Mode:"));
  EXPECT_EQ(list->GetWidget()->FindChildById(CTN3PopupListControl::kDisplayId)->GetTopLeft().x,
            label->GetFrame().right + CTN3PopupListControl::kGap);
}

}  // namespace
