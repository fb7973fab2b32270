/*
 * Checks the style page: the tool tip delay, the interface toggles and colours, and the user
 * styles kept in a file. Edits go to the page as messages or control values, and Close then ends
 * the pane with OK or Cancel; the manager's settings and the file on disk show which edits were
 * kept. A reopened page is a new object that reads the stored values, which is how the round trips
 * are tested. SetUp has to load the string table before the user file's path can be formed.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/base/BasePath.h"
#include "framework/base/StringTable.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/TxWidget.h"
#include "tests/ui/preferences/PreferencesPaneTesting.h"
#include "ui/kit/Button.h"
#include "ui/kit/MenuManager.h"
#include "ui/preferences/PrefStyleEntry.h"

namespace {

namespace fs = std::filesystem;

class PrefStyleEntryTest : public preferences_testing::PreferencesPaneTest {
 protected:
  // The style files are named and signed by the immutable strings.
  void SetUp() override {
    PreferencesPaneTest::SetUp();
    ASSERT_EQ(app.GetResources().GetStringTable().LoadFromFile(
                  u"Resources:Languages:ImmutableStrings.tsf", 0),
              0);
    ASSERT_FALSE(UserStyleFile().empty());
  }
  CTN3PrefStyleEntry* OpenPage() {
    CTN3PreferencesPane* pane = Open();
    return pane ? PageOf<CTN3PrefStyleEntry>(pane) : nullptr;
  }
  // Yields an empty string when GetStyleFile reports an error, which SetUp checks, so the tests
  // can use the path as it is.
  static std::string UserStyleFile() {
    tCFRef file;
    tCFolderRef folder;
    if (CTN3PrefStyleEntry::GetStyleFile(0, &file, &folder)) return {};
    return fs::path(file.GetPath().View()).string();
  }
  // Sends the choice as a message, with the menu's id in the sender's place, so no menu has to be
  // opened.
  static void Choose(CTN3PrefStyleEntry* page, int menu, int item) {
    page->OnMessage(CTN3PrefStyleEntry::kMessageMenuChoice, CTN3MenuManager::MenuIdAsSender(menu),
                    item, 1);
  }
  // A name typed into the style prompt, as its reply brings it.
  static void AddNamed(CTN3PrefStyleEntry* page, const char16_t* name) {
    tCString text(name);
    page->OnMessage(CTN3PrefStyleEntry::kMessagePromptReply, nullptr, PayloadOf(&text), 1);
  }
  // A row without a label gives "?", which keeps it apart from a style whose name is really empty.
  static std::u16string LabelOf(CTN2Button* row) {
    auto* name = dynamic_cast<CTxWidget*>(row->GetWidget()->FindChildById(CTN3PrefStyleEntry::kRowName));
    return name ? std::u16string(name->GetText().View()) : u"?";
  }
  static CWidget* Separator(CTN3PrefStyleEntry* page) {
    return page->GetContent()->FindChildById(CTN3PrefStyleEntry::kSeparator);
  }
};

// The slider maps linearly onto 250 + 3750 * value milliseconds: 0.5 gives 250 + 1875 = 2125. The
// last part goes the other way, where a stored 500 is shown as 250 / 3750, about 0.067.
TEST_F(PrefStyleEntryTest, TheToolTipDelaySliderSpansAQuarterSecondToFourSeconds) {
  const struct {
    float slider;
    int stored;
  } cases[] = {{0.0f, 250}, {1.0f, 4000}, {0.5f, 2125}};
  for (const auto& one : cases) {
    CTN3PrefStyleEntry* page = OpenPage();
    ASSERT_NE(page, nullptr);
    SetValue(page, CTN3PrefStyleEntry::kToolTipSlider, one.slider);
    Close(CTN3ControlPane::kOkId);
    EXPECT_EQ(manager.GetToolTipDelay(), one.stored) << one.slider;
  }
  manager.GetPreferences().toolTipDelay = 500;
  CTN3PrefStyleEntry* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_NEAR(ValueOf(page, CTN3PrefStyleEntry::kToolTipSlider), 250.0f / 3750.0f, 1e-4f);
}

// The cases share one manager and each confirms with OK, so their changes add up and the checks
// after the loop see them together. The captions are cleared per case, which makes each count its
// own.
TEST_F(PrefStyleEntryTest, OnlyTexturesNeedARestart) {
  const struct {
    const char* name;
    int toggle;  // -1: only the interface colour changes
    float value;
    int notices;
  } cases[] = {
      {"interface colour", -1, 0.0f, 0},
      {"sounds off", CTN3PrefStyleEntry::kSoundsToggle, 0.0f, 0},
      {"transitions on", CTN3PrefStyleEntry::kTransitionsToggle, 1.0f, 0},
      {"textures off", CTN3PrefStyleEntry::kTexturesToggle, 0.0f, 1},
  };
  for (const auto& one : cases) {
    manager.captions.clear();
    CTN3PrefStyleEntry* page = OpenPage();
    ASSERT_NE(page, nullptr);
    // The colour goes in with alpha 0x80 and is expected back as 0xFF3050F0.
    if (one.toggle < 0)
      page->SetButtonColour(CTN3PrefStyleEntry::kInterfaceColourButton, 0x803050F0u, 0);
    else
      SetValue(page, one.toggle, one.value);
    Close(CTN3ControlPane::kOkId);
    EXPECT_EQ(manager.Count(CTN3PreferencesPane::kRestartNotice), one.notices) << one.name;
  }
  // The tint is kept opaque; the rest as set.
  EXPECT_EQ(manager.GetInterfaceTint(), 0xFF3050F0u);
  EXPECT_EQ(manager.GetPreferences().interfaceSounds, 0);
  EXPECT_EQ(manager.GetTransitionsOn(), 1);
  EXPECT_EQ(manager.GetSetting3F8B(), 0);
}

TEST_F(PrefStyleEntryTest, AStyleRowCopiesItsColourIntoTheInterfaceColourOnOkOnly) {
  CTN3PrefStyleEntry* page = OpenPage();
  ASSERT_NE(page, nullptr);
  ASSERT_GT(page->GetBuiltInStyleCount(), 1);
  CTN2Button* row = page->GetBuiltInRow(1);
  const uint32_t colour =
      dynamic_cast<CCoWidget*>(row->GetWidget()->FindChildById(CTN3PrefStyleEntry::kRowChip))
          ->GetColour();
  const uint32_t before = manager.GetInterfaceTint();
  // Were the row's colour the current tint already, the checks below could not tell a copy from no
  // change.
  ASSERT_NE(colour, before);
  page->OnMessage(CTN3PreferenceEntry::kMessageClicked, row, 0, 1);
  EXPECT_EQ(page->GetButtonColour(CTN3PrefStyleEntry::kInterfaceColourButton), colour);
  EXPECT_EQ(manager.GetInterfaceTint(), before);
  Close(CTN3ControlPane::kOkId);
  EXPECT_EQ(manager.GetInterfaceTint(), colour | 0xFF000000u);
}

TEST_F(PrefStyleEntryTest, TheWhiteButtonSetsOnlyTheBackdropButton) {
  CTN3PrefStyleEntry* page = OpenPage();
  ASSERT_NE(page, nullptr);
  page->OnMessage(CTN3PreferenceEntry::kMessageClicked,
                  page->FindControl(CTN3PrefStyleEntry::kWhiteBackdropButton), 0, 1);
  EXPECT_EQ(page->GetButtonColour(CTN3PrefStyleEntry::kBackdropColourButton), 0xFFFFFFFFu);
  EXPECT_EQ(backbone.Sent(CTN3PrefStyleEntry::kMessageBackdropColour), 0);
}

// A typed name of "%%" or nothing still makes a style, but its label is empty. The three are added
// twice, since the first round ends in Cancel.
TEST_F(PrefStyleEntryTest, UserStylesAreWrittenOnOkAndKeptTheirNames) {
  const struct {
    const char16_t* typed;
    std::u16string shown;
  } names[] = {{u"Evening", u"Evening"}, {u"%%", u""}, {u"", u""}};
  CTN3PrefStyleEntry* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(Separator(page)->IsVisible());
  EXPECT_EQ(page->DisabledStyleMenuItems(), std::vector<int>{CTN3PrefStyleEntry::kDeleteStylesItem});
  for (const auto& name : names) AddNamed(page, name.typed);
  ASSERT_EQ(page->GetUserStyleCount(), 3);
  EXPECT_TRUE(Separator(page)->IsVisible());
  EXPECT_TRUE(page->DisabledStyleMenuItems().empty());
  // Cancel keeps no style.
  Close(CTN3ControlPane::kCancelId);
  EXPECT_FALSE(fs::exists(UserStyleFile()));

  page = OpenPage();
  for (const auto& name : names) AddNamed(page, name.typed);
  Close(CTN3ControlPane::kOkId);
  ASSERT_TRUE(fs::exists(UserStyleFile()));
  // This page is built anew, so its rows come from the file just written, in the order they were
  // added.
  page = OpenPage();
  ASSERT_EQ(page->GetUserStyleCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(LabelOf(page->GetUserRow(i)), names[i].shown) << i;
}

TEST_F(PrefStyleEntryTest, DeletingTheLastUserStyleDeletesTheFileOnlyOnOk) {
  CTN3PrefStyleEntry* page = OpenPage();
  ASSERT_NE(page, nullptr);
  AddNamed(page, u"Only");
  Close(CTN3ControlPane::kOkId);
  ASSERT_TRUE(fs::exists(UserStyleFile()));
  // Cancel has to come first: it leaves the file in place, so the second pass finds the style
  // again and can delete it with OK.
  for (const int button : {CTN3ControlPane::kCancelId, CTN3ControlPane::kOkId}) {
    page = OpenPage();
    ASSERT_EQ(page->GetUserStyleCount(), 1);
    Choose(page, CTN3PrefStyleEntry::kStyleMenu, CTN3PrefStyleEntry::kDeleteStylesItem);
    EXPECT_EQ(page->GetUserStyleCount(), 0);
    EXPECT_TRUE(fs::exists(UserStyleFile()));
    Close(button);
  }
  EXPECT_FALSE(fs::exists(UserStyleFile()));
}

TEST_F(PrefStyleEntryTest, ADamagedUserFileKeepsTheBuiltInStylesAndShowsNoUserRow) {
  const std::string path = UserStyleFile();
  fs::create_directories(fs::path(path).parent_path());
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"empty", ""},
      {"another signature", std::string("N\0o\0t\0\r\0\n\0", 10)},
      {"cut after the signature", [] {
         // Follows each character with a zero byte, which makes the text UTF-16 little-endian. The
         // explicit lengths here and above keep the zero bytes, at which a plain C string would
         // end.
         std::string bytes;
         for (char c : std::string("Tintora Swatch File\r\n")) bytes += {c, '\0'};
         return bytes + std::string("\x8F\x30\x00\xFF\x40\x00\x00\x00\x00\x00\x00\x00\x02", 13);
       }()},
  };
  for (const auto& file : files) {
    // The temporary stream truncates the file and closes at the end of the statement, so the bytes
    // are on disk before the page opens.
    std::ofstream(path, std::ios::binary) << file.bytes;
    CTN3PrefStyleEntry* page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_GT(page->GetBuiltInStyleCount(), 0) << file.name;
    EXPECT_EQ(page->GetUserStyleCount(), 0) << file.name;
    Close(CTN3ControlPane::kCancelId);
  }
}

TEST_F(PrefStyleEntryTest, TheSpareRowIsDroppedAndThePageIsShorterByItsRoom) {
  // The height of the style page's layout.
  constexpr int kLayoutHeight = 374;
  CTN3PrefStyleEntry* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetContent()->FindChildById(CTN3PrefStyleEntry::kDroppedId), nullptr);
  // A second copy straight from the resource, without the page's changes, gives the positions of
  // the bare layout to compare with.
  CWidget* layout = CWidget::CreateFromResource(CTN3PrefStyleEntry::kPageId, nullptr, nullptr);
  ASSERT_NE(layout, nullptr);
  const auto top = [](CWidget* tree, int id) { return tree->FindChildById(id)->GetFrame().top; };
  for (const int id : {CTN3PrefStyleEntry::kSoundsToggle, CTN3PrefStyleEntry::kListView,
                       CTN3PrefStyleEntry::kInterfaceColourButton})
    EXPECT_EQ(top(page->GetContent(), id), top(layout, id) - CTN3PrefStyleEntry::kDroppedHeight)
        << id;
  // The room under the list stays as the layout has it.
  const int listBottom = page->GetContent()->FindChildById(CTN3PrefStyleEntry::kListView)->GetFrame().bottom;
  // Both the content's height and the list's bottom shrink by the dropped height, so their
  // difference has to match the layout's.
  EXPECT_EQ(page->GetContent()->GetHeight() - listBottom,
            kLayoutHeight - layout->FindChildById(CTN3PrefStyleEntry::kListView)->GetFrame().bottom);
  // This copy was created without a parent, so the test deletes it.
  delete layout;
}

}  // namespace
