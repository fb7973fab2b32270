/*
 * Follows a popup menu from its description to the end of a choice. A description is added to the
 * resources, shown for a requester and compared as rendered text; a choice scripted beforehand is
 * delivered only after the showing call has returned. In between the manager holds records, custom
 * data and the visible system pointer, and the tests check when each of them is let go. Other
 * tests cover failures, which are reported, the refused shortcuts and the saved menu flag.
 */
#include <gtest/gtest.h>

#include "framework/app/WinWindow.h"
#include "framework/base/MemFile.h"
#include "framework/widgets/Backdrop.h"
#include "tests/ui/kit/MenuTesting.h"

namespace {

constexpr int32_t Id(uint32_t id) { return static_cast<int32_t>(id); }
constexpr int32_t kUndo = Id(0xB2DFA095u);
constexpr int32_t kPrintPreferences = Id(0xB2DFA049u);
constexpr int32_t kFileHeader = Id(0xB2DFA041u);
constexpr int32_t kMainMenu = 500;

// The expected model is one line of text: items are separated by a bar, a value follows the equals
// sign in hexadecimal, [x] is checked, [-] is disabled, a leading star is a radio item, and braces
// hold a submenu.
struct DescriptionCase {
  const char* what;
  MenuTest::Entries entries;
  std::string model;
};

TEST_F(MenuTest, DescriptionsBuildTheirModel) {
  // Both commands have a shortcut, but only Undo shows it. The other value lies above the plain
  // commands and is expected without one.
  sources.shortcuts = {{kUndo, u"Ctrl+Z"}, {Id(0xB2DFA13Bu), u"Ctrl+Q"}};
  sources.recentFiles = {u"a.tnt", u"b.tnt"};
  SetStrings({{3000000197u, "Plain"}, {3000000198u, "Depth"}, {3000000199u, "Soft"}});
  // Layer 0 has the mode 3000000198, so of the three named modes only "Depth" gets the mark; its
  // id is B2D05EC6 in hexadecimal.
  backbone.layerAnswers[layer_message::kBumpBlendMode] = {{0, Id(3000000198u)}};
  const DescriptionCase cases[] = {
      {"one prefix is read",
       {{u"*Radio", 1}, {u"+Plain", 2}, {u"*+Star", 3}},
       "*Radio=1|Plain=2|*+Star=3"},
      {"the separator text and an empty text",
       {{u"-", 77}, {u"", 4}},
       "---|=4"},
      {"a plain command's shortcut text; none above the plain commands",
       {{u"Undo", kUndo}, {u"Beyond", Id(0xB2DFA13Bu)}},
       "Undo\tCtrl+Z=B2DFA095|Beyond=B2DFA13B"},
      {"an entry never offered goes",
       {{u"Print", kPrintPreferences}, {u"Keep", 5}},
       "Keep=5"},
      {"a submenu of the dynamic recent files",
       {{u"Open>Recent files", 6}},
       "Open=6{a.tnt=10C|b.tnt=10D}"},
      {"a depth blend list filled from its placeholder, the layer's mode checked",
       {{u"Modes>Depth modes", 7}},
       "Modes=7{Plain=B2D05EC5|Depth[x]=B2D05EC6|Soft=B2D05EC7}"},
  };
  for (const DescriptionCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases reuse the same description ids, so the pool is emptied before each of them.
    app.GetResources().GetPool(kTextListPool)->Clear();
    AddDescription(kMainMenu, u"Main", c.entries);
    // The placeholder's value 268 is 10C in hexadecimal. Two recent files replace it and count up
    // from there, as 10C and 10D.
    AddDescription(CTN3MenuManager::kRecentFilesMenu, u"Recent files", {{u"(none)", 268}});
    AddDescription(CTN3MenuManager::kBumpBlendMenu, u"Depth modes", {{u"(modes)", 0}});
    Show(kMainMenu);
    ASSERT_NE(menus->GetPopupMenu(), 0u);
    EXPECT_EQ(Render(menus->GetPopupMenu()), c.model);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(MenuTest, ADescriptionNotFoundIsReportedAndOpensNothing) {
  // No description was added, so the request has nothing to load. The scripted menu must not be
  // asked either, because nothing opened.
  Show(kMainMenu);
  EXPECT_EQ(menus->GetPopupMenu(), 0u);
  EXPECT_TRUE(scripted().GetAsked().empty());
  ASSERT_EQ(Reports().size(), 1u);
}

TEST_F(MenuTest, NoRecentFileDisablesClearingTheList) {
  AddDescription(kMainMenu, u"Main", {{u"Recent>Recent files", 1}});
  AddDescription(CTN3MenuManager::kRecentFilesMenu, u"Recent files", {{u"(none)", 268}});
  tCArray<int> disabled;
  CTextList* list = nullptr;
  // Loading the description directly shows the ids it adds to the disabled list, without opening a
  // menu. With no recent file, the command that clears the list is the only one.
  ASSERT_EQ(menus->LoadMenuDescription(CTN3MenuManager::kRecentFilesMenu, &list, nullptr,
                                       &disabled, tCString()),
            0);
  ASSERT_EQ(disabled.GetCount(), 1);
  EXPECT_EQ(disabled[0], Id(0xB2DFA04Au));
}

// What the requester answers decides the rest: whether a command runs, whether the cursor is
// updated, and whether a failure is reported.
struct ChoiceCase {
  const char* what;
  int requesterAnswer;
  int32_t value;
  std::vector<uint32_t> ran;
  int cursorUpdates;
  size_t reports;
};

// Handled by the requester, nothing else happens; an answer of 0 passes the choice on, and 16
// counts as a failure and gives one report. Passed on, a header row or a value above the commands
// still runs nothing, yet the cursor is updated.
TEST_F(MenuTest, AChoiceGoesToTheRequesterFirstAndRunsAPlainCommandOnlyWhenLeftToTheManager) {
  const ChoiceCase cases[] = {
      {"the requester handles it", 2, kUndo, {}, 0, 0},
      {"left to the manager", 0, kUndo, {0xB2DFA095u}, 1, 0},
      {"the requester fails", 16, kUndo, {}, 0, 1},
      {"a header row never runs", 0, kFileHeader, {}, 1, 0},
      {"a value above the commands only the requester knows", 0, Id(0xB2DFA1A0u), {}, 1, 0},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.what);
    app.GetResources().GetPool(kTextListPool)->Clear();
    AddDescription(kMainMenu, u"Main", {{u"Item", c.value}});
    ui.ran.clear();
    sources.cursorUpdates = 0;
    requester->heard.clear();
    requester->answer = c.requesterAnswer;
    // Reports pile up over the cases, so only the difference is compared.
    const size_t reportsBefore = Reports().size();
    // The script gives the position to pick at each level, counted from 0, and has to be set
    // before the menu is shown.
    scripted().ScriptChoice({0});
    CTN3MenuInfo request;
    request.descriptionId = kMainMenu;
    CTN3MenuCustomData layer;
    layer.key = CTN3MenuManager::kLayerMenuKey;
    layer.value = 3;
    ASSERT_EQ(request.customData.Add(layer), 0);
    menus->ShowPopupMenu(&request, requester.get());
    EXPECT_EQ(DeliverChoices(), 1);

    ASSERT_EQ(requester->heard.size(), 1u);
    EXPECT_EQ(requester->heard[0].descriptionId, kMainMenu);
    EXPECT_EQ(requester->heard[0].value, c.value);
    EXPECT_EQ(requester->heard[0].layerData, 3);  // found again with the choice
    EXPECT_EQ(requester->heard[0].carryingOut, kMainMenu);
    EXPECT_EQ(ui.ran, c.ran);
    EXPECT_EQ(sources.cursorUpdates, c.cursorUpdates);
    EXPECT_EQ(Reports().size() - reportsBefore, c.reports);
    // A delivered choice ends the request: the custom data, the state of carrying out and the menu
    // records are all gone. The requester could still see them while it was being asked.
    EXPECT_EQ(menus->FindCustomData(CTN3MenuManager::kLayerMenuKey), nullptr);
    EXPECT_FALSE(menus->IsCarryingOutChoice());
    EXPECT_EQ(menus->GetMenuDataRecordCount(), 0);
  }
}

TEST_F(MenuTest, AChoiceOfASubmenuItemNamesTheSubmenusDescription) {
  AddDescription(kMainMenu, u"Main", {{u"More>Sub", 1}});
  AddDescription(501, u"Sub", {{u"Undo", kUndo}});
  // The first item of the main menu, then the first of its submenu. The requester has to hear 501,
  // the description that holds the item, and not the menu that was opened.
  scripted().ScriptChoice({0, 0});
  Show(kMainMenu);
  DeliverChoices();
  ASSERT_EQ(requester->heard.size(), 1u);
  EXPECT_EQ(requester->heard[0].descriptionId, 501);
  EXPECT_EQ(ui.ran, std::vector<uint32_t>{0xB2DFA095u});
}

// A blend mode of the layer the menu is about, set by the command that
// takes the layer and the mode; a failing command is reported.
TEST_F(MenuTest, ABlendModeChoiceSetsTheModeOfTheMenusLayer) {
  SetStrings({{3000000197u, "Plain"}, {3000000198u, "Depth"}, {3000000199u, "Soft"}});
  AddDescription(CTN3MenuManager::kBumpBlendMenu, u"Depth modes", {{u"(modes)", 0}});
  const int results[] = {0, 16};
  for (int result : results) {
    ui.ran.clear();
    ui.blendRecords.clear();
    ui.commandResult = result;
    const size_t reportsBefore = Reports().size();
    // Position 1 in the filled list is "Depth", 3000000198. The single placeholder of the
    // description has no such position, so the list must be filled before the choice.
    scripted().ScriptChoice({1});
    CTN3MenuInfo request;
    request.descriptionId = CTN3MenuManager::kBumpBlendMenu;
    CTN3MenuCustomData layer;
    layer.key = CTN3MenuManager::kLayerMenuKey;
    layer.value = 4;
    ASSERT_EQ(request.customData.Add(layer), 0);
    menus->ShowPopupMenu(&request, requester.get());
    DeliverChoices();
    // The command that runs is the one for setting a mode, not the mode's own id. Layer 4 comes
    // from the custom data, and the command runs once even when it fails with 16.
    EXPECT_EQ(ui.ran, std::vector<uint32_t>{0xB2DFA153u});
    ASSERT_EQ(ui.blendRecords.size(), 1u);
    EXPECT_EQ(ui.blendRecords[0].first, 4);
    EXPECT_EQ(ui.blendRecords[0].second, Id(3000000198u));
    EXPECT_EQ(Reports().size() - reportsBefore, result ? 1u : 0u);
  }
}

TEST(MenuManagerShortcuts, TheUnofferedCommandsAreRefused) {
  // Only the two commands paired with 0 are refused; the value 0, which is no command, is allowed
  // like the others.
  const std::pair<int32_t, int> cases[] = {
      {kPrintPreferences, 0}, {Id(0xB2DFA192u), 0}, {kUndo, 1}, {Id(0xB2DFA04Au), 1}, {0, 1}};
  for (const auto& [command, allowed] : cases)
    EXPECT_EQ(CTN3MenuManager::IsShortcutAllowed(command), allowed) << Hex(command);
}

TEST_F(MenuTest, ADismissedMenusRecordsGoWhenTheNextMenuReplacesItOrTheManagerGoes) {
  AddDescription(kMainMenu, u"Main", {{u"More>Sub", 1}});
  AddDescription(501, u"Sub", {{u"Undo", kUndo}});
  // Menus made elsewhere may already exist, so the later counts are taken relative to this one.
  const int menusBefore = platform::GetMenuCount();
  scripted().ScriptDismissal();
  Show(kMainMenu);
  EXPECT_EQ(DeliverChoices(), 0);
  EXPECT_EQ(menus->GetMenuDataRecordCount(), 2);  // the menu and its submenu
  scripted().ScriptDismissal();
  // The second menu has no submenu. Its one record and one menu more than at the start show that
  // both menus of the first request were destroyed, not merely forgotten.
  Show(501);
  EXPECT_EQ(menus->GetMenuDataRecordCount(), 1);
  EXPECT_EQ(platform::GetMenuCount(), menusBefore + 1);
  // Destroying the manager must release the menu that is still held after its dismissal.
  menus.reset();
  EXPECT_EQ(platform::GetMenuCount(), menusBefore);
}

TEST_F(MenuTest, TheSystemPointerIsShownUntilTheMenuCloses) {
  AddDescription(kMainMenu, u"Main", {{u"Undo", kUndo}});
  // The pointer starts hidden, so that showing it and hiding it again can both be seen.
  app.HideSystemCursor();
  ASSERT_FALSE(app.IsSystemCursorVisible());
  Show(kMainMenu);
  EXPECT_TRUE(app.IsSystemCursorVisible());
  // The pointer stays visible after the showing call has returned, and goes back to hidden only
  // when the end of the menu is delivered.
  DeliverChoices();
  EXPECT_FALSE(app.IsSystemCursorVisible());
  Show(kMainMenu + 1);  // not found: no menu, the pointer as it was
  EXPECT_FALSE(app.IsSystemCursorVisible());
}

TEST_F(MenuTest, ADismissalKeepsTheCustomDataUntilTheNextRequest) {
  AddDescription(kMainMenu, u"Main", {{u"Undo", kUndo}});
  CTN3MenuInfo request;
  request.descriptionId = kMainMenu;
  CTN3MenuCustomData layer;
  layer.key = CTN3MenuManager::kLayerMenuKey;
  layer.value = 5;
  ASSERT_EQ(request.customData.Add(layer), 0);
  menus->ShowPopupMenu(&request, requester.get());
  DeliverChoices();
  ASSERT_NE(menus->FindCustomData(CTN3MenuManager::kLayerMenuKey), nullptr);
  EXPECT_EQ(menus->FindCustomData(CTN3MenuManager::kLayerMenuKey)->value, 5);
  // This request carries no layer entry. The custom data is replaced as a whole, so the entry left
  // by the dismissed menu disappears.
  Show(kMainMenu);
  EXPECT_EQ(menus->FindCustomData(CTN3MenuManager::kLayerMenuKey), nullptr);
}

TEST_F(MenuTest, AChoiceAfterItsRequesterWentIsDropped) {
  AddDescription(kMainMenu, u"Main", {{u"Undo", kUndo}});
  scripted().ScriptChoice({0});
  Show(kMainMenu);
  // The requester goes between showing and delivery. The delivery still counts as one, but no
  // command runs, nothing is reported, and the records are cleared all the same.
  requester.reset();  // closed while the menu was open
  EXPECT_EQ(DeliverChoices(), 1);
  EXPECT_TRUE(ui.ran.empty());
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(menus->GetMenuDataRecordCount(), 0);
}

// The interface manager hears the choice with the menu's id where a
// sender would be, and must not take it for an object.
TEST_F(MenuTest, TheInterfaceManagerAsRequesterLetsTheCommandRun) {
  AddDescription(kMainMenu, u"Main", {{u"Undo", kUndo}});
  scripted().ScriptChoice({0});
  CTN3MenuInfo request;
  request.descriptionId = kMainMenu;
  menus->ShowPopupMenu(&request, &ui);
  EXPECT_EQ(DeliverChoices(), 1);
  EXPECT_EQ(ui.ran, std::vector<uint32_t>{0xB2DFA095u});
}

TEST_F(MenuTest, AMenuThatIsNoLongerThereIsReported) {
  // The message is built by hand around a real menu that the manager did not create and has no
  // record of. The test therefore destroys that menu itself.
  platform::Message stale;
  stale.message = platform::kMessageMenuCommand;
  stale.lParam = static_cast<intptr_t>(platform::CreatePopupMenu());
  EXPECT_EQ(menus->OnMenuCommand(&stale), 0);
  EXPECT_EQ(Reports().size(), 1u);
  platform::DestroyMenu(static_cast<platform::MenuHandle>(stale.lParam));
}

// The ids include 0 and a negative one, so the trip through the sender's place must keep the sign
// and must not treat 0 as missing.
TEST_F(MenuTest, ADescriptionIdInTheSenderPlaceIsANumber) {
  const int32_t ids[] = {0, 100014, -1, Id(0x17000003u)};
  for (int32_t id : ids)
    EXPECT_EQ(CTN3MenuManager::MenuIdOfSender(CTN3MenuManager::MenuIdAsSender(id)), id);
}

TEST_F(MenuTest, ThePreferencesHoldTheMenuFlag) {
  tCMemFile stream;
  EXPECT_EQ(menus->OnMessage(CTN3UIManager::kMessageSaveSettings, nullptr, PayloadOf(&stream), 1),
            0);
  // A tagged chunk of one int32, the flag last.
  ASSERT_EQ(stream.SetPosition(stream.GetLength() - 4), 0);
  int32_t flag = 0;
  ASSERT_EQ(stream.ReadInt32(&flag), 0);
  EXPECT_EQ(flag, 1);
  // A zero payload means there is no stream to write to, and the message still returns 0.
  EXPECT_EQ(menus->OnMessage(CTN3UIManager::kMessageSaveSettings, nullptr, 0, 1), 0);
}

}  // namespace

// A recent file's name is its own: its marks open no submenu and make no
// radio item, and a tab in it is no shortcut column.
TEST_F(MenuTest, RecentFileNamesAreShownAsTheyAre) {
  AddDescription(kMainMenu, u"Main", {{u"Open>Recent files", 6}});
  AddDescription(CTN3MenuManager::kRecentFilesMenu, u"Recent files", {{u"(none)", 268}});
  // Each name carries a character that means something in a description: the submenu mark, the
  // radio star, an ampersand, a tab and the plus prefix. For the name with a tab the expected text
  // has a second tab after it, with nothing behind, so "here.tnt" stays part of the name.
  sources.recentFiles = {u"a>b.tnt", u"*star & co.tnt", u"tab\there.tnt", u"+plus.tnt"};
  Show(kMainMenu);
  ASSERT_NE(menus->GetPopupMenu(), 0u);
  EXPECT_EQ(Render(menus->GetPopupMenu()),
            "Open=6{a>b.tnt=10C|*star & co.tnt=10D|tab\there.tnt\t=10E|+plus.tnt=10F}");
  EXPECT_TRUE(Reports().empty());
}
