// A pane's frame menu opened through the menu manager, and its choice
// carried out by the pane.
#include <gtest/gtest.h>

#include "framework/text/TextList.h"
#include "platform/MessageQueue.h"
#include "tests/ui/manager/PaneFrameTesting.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PaneFrameMenuBinding.h"
#include "ui/manager/PaneFrameMenuOpener.h"

namespace {

// The qualified call goes past the override of CountingPane straight to CTN3Pane, so a choice
// really changes the pane.
class FramedPane : public CountingPane {
 public:
  int HandleFrameMenu(int menu, int item) override { return CTN3Pane::HandleFrameMenu(menu, item); }
};

class PaneFrameMenuBindingTest : public PaneFrameTest {
 protected:
  void SetUp() override {
    PaneFrameTest::SetUp();
    auto* list = new CTextList();
    list->SetId(CTN3Pane::kFrameMenuId);
    const char16_t* labels[] = {u"Reset Size and Angle", u"50%", u"75%", u"100%", u"150%",
                                u"200%", u"Random Tilt", u"Float", u"Dock"};
    // The ids run on from kFrameMenuReset in the order of the labels, so "Dock", at index 8, is
    // kFrameMenuReset + 8. Reordering the labels would pair them with other commands.
    for (int i = 0; i < 9; ++i) list->Add(labels[i], CTN3Pane::kFrameMenuReset + i);
    ASSERT_EQ(app.AddResource(kTextListPool, list), 0);
    menus = std::make_unique<CTN3MenuManager>();
    manager.SetMenuManager(menus.get());
    RegisterPaneFrameMenu();
  }
  // The opener and the manager's pointer are cleared before the menu manager is destroyed, so
  // neither can reach it afterwards.
  void TearDown() override {
    SetPaneFrameMenuOpener(nullptr);
    manager.SetMenuManager(nullptr);
    menus.reset();
    PaneFrameTest::TearDown();
  }
  void DeliverChoices() {
    platform::Message message;
    // Takes only the two menu messages off the queue until none is left, and offers each to both
    // handlers.
    while (platform::PeekMessage(
        message, {0, platform::kMessageMenuClosed, platform::kMessageMenuCommand}, true)) {
      menus->OnMenuCommand(&message);
      menus->OnMenuClosed(&message);
    }
  }

  std::unique_ptr<CTN3MenuManager> menus;
};

TEST_F(PaneFrameMenuBindingTest, TheFrameMenuOpensThroughTheMenuManagerAndItsDockItemDocks) {
  FramedPane& pane = Built<FramedPane>(false);
  ASSERT_NE(pane.GetFloatingWindow(), nullptr);
  // The answer must be scripted before the menu opens. The pane docks only once DeliverChoices
  // hands over the queued choice.
  headless.GetMenus().ScriptChoice({8});  // "Dock"
  EXPECT_EQ(pane.ShowFrameMenu(), 0);
  const auto asked = headless.GetMenus().GetAsked();
  ASSERT_EQ(asked.size(), 1u);
  ASSERT_EQ(asked[0].items.size(), 9u);
  EXPECT_TRUE(asked[0].items[0].disabled) << "at the panel scale and angle already";
  EXPECT_FALSE(asked[0].items[8].disabled);
  DeliverChoices();
  EXPECT_EQ(pane.GetFloatingWindow(), nullptr);
  EXPECT_EQ(pane.GetFrame()->GetParent(), &backdrop);
}

// A scale of 1.5 differs from the panel's, so the reset item is enabled. With the opener removed,
// the second request leaves the count of menus at 1.
TEST_F(PaneFrameMenuBindingTest, AScaledFrameOffersItsResetAndNoOpenerOpensNothing) {
  FramedPane& pane = Built<FramedPane>(true);
  pane.GetFrame()->SetScale(1.5f, 1, 0, 0);
  headless.GetMenus().ScriptDismissal();
  pane.ShowFrameMenu();
  auto asked = headless.GetMenus().GetAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(asked[0].items[0].disabled);
  DeliverChoices();
  SetPaneFrameMenuOpener(nullptr);
  pane.ShowFrameMenu();
  EXPECT_EQ(headless.GetMenus().GetAsked().size(), 1u);
}

}  // namespace
