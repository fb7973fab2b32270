/*
 * Runs the pane that lists a tool's preset files by category, over real files in a user folder and
 * a built-in one. The fixture's backbone says which tool is current, and the preset manager hands
 * out the collection whose categories and files the pane shows. Files are written and rescanned
 * before the pane opens. The tests then call the pane's methods or send it messages, and check
 * both its widgets and the folders on disk. Since renaming and deleting rebuild the list, an index
 * is good only until the next change.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "content/library/ResourceCollection.h"
#include "content/presets/AddPresetDialog.h"
#include "content/presets/PresetManager.h"
#include "content/presets/ToolPreset.h"
#include "framework/base/FolderRef.h"
#include "framework/text/TextList.h"
#include "framework/widgets/TxWidget.h"
#include "tests/content/presets/PresetTesting.h"
#include "tests/ui/kit/DialogTesting.h"
#include "ui/kit/Button.h"
#include "ui/kit/PromptCustomData.h"
#include "ui/kit/ScrollBar.h"
#include "ui/kit/YesNoDialog.h"
#include "ui/manager/PaneFactory.h"
#include "ui/panes/ToolPresetsPane.h"

namespace {

namespace fs = std::filesystem;

tCString Text(const char* text) {
  tCString out;
  out.AssignNarrow(text);
  return out;
}

using preset_test::kOilBrushCommand;
using preset_test::PresetBytes;
using preset_test::WriteBytes;

// Tests prepare presets of the oil brush through the helpers, open the pane once they are on disk,
// and address presets by their index in the category shown.
class ToolPresetsPaneTest : public DialogTest {
 protected:
  // The strings for the folder and the extension are set before Init, and the files the tests
  // write carry that same extension. The tools backbone is in place before any pane asks for the
  // current tool.
  void SetUp() override {
    DialogTest::SetUp();
    tCCmdTarget::SetBackboneTarget(&tools);
    SetString(CTN3PresetManager::kFolderString, "Tool Presets");
    SetString(CTN3PresetManager::kExtensionString, ".prs");
    SetString(static_cast<uint32_t>(CTN3ToolPresetsPane::kNoCategoryString), "No categories");
    presets.Init();
    manager.SetPresetManager(&presets);
  }
  // The pane is released while the preset manager and the backbone are still set, since both are
  // members here and the pointers to them are withdrawn next.
  void TearDown() override {
    if (pane) manager.ReleasePane(pane);
    manager.SetPresetManager(nullptr);
    tCCmdTarget::SetBackboneTarget(nullptr);
    DialogTest::TearDown();
  }
  CTN3ResourceCollection* Oil() { return presets.GetToolPresetCollection(kOilBrushCommand, 1); }
  fs::path UserRoot() { return fs::path(Oil()->GetUserRoot()->GetPath().ToNarrow()); }
  // A preset of the oil brush in a category of its user folder.
  fs::path UserPreset(const std::string& path) {
    const fs::path file = UserRoot() / path;
    WriteBytes(file, PresetBytes(tools.oil));
    Oil()->Rescan();
    return file;
  }
  // A preset of the oil brush among those the program ships.
  fs::path BuiltInPreset(const std::string& path) {
    const fs::path file = fs::path(Oil()->GetBuiltInRoot()->GetPath().ToNarrow()) / path;
    WriteBytes(file, PresetBytes(tools.oil));
    return file;
  }
  // A failed ASSERT leaves only this function, so the test goes on with whatever pane there is.
  void Open() {
    pane = new CTN3ToolPresetsPane();
    ASSERT_EQ(pane->BuildFrame(nullptr, nullptr, 0, 0), 0);
    manager.AddOpenPane(pane);
    ASSERT_EQ(pane->Open(0, 1, 0, 0, nullptr), 0);
  }
  // The index must be below the pane's preset count, as the button is used without a check.
  CWidget* Cell(int index) { return pane->GetPresetButton(index)->GetWidget(); }
  CWidget* Body(int id) { return pane->GetBody()->FindChildById(id); }
  CTN2Control* Control(int id) { return pane->FindControl(id); }
  // The pane is given the category by its serial, so the name is first looked up in the
  // collection. The category must have been found by a rescan.
  void ShowCategory(const char* name) {
    CTN3ResourceCategory* category = Oil()->FindCategoryByName(Text(name));
    ASSERT_NE(category, nullptr);
    ASSERT_EQ(pane->ShowCategory(-1, category->GetSerial(), 0, nullptr), 0);
  }
  std::string Name(int index) { return pane->GetPreset(index)->GetName().ToNarrow(); }
  // The index of the one preset of the user's folder.
  int UserIndex() {
    const std::string root = UserRoot().string();
    for (int i = 0; i < pane->GetPresetCount(); ++i)
      if (pane->GetPreset(i)->GetPath().ToNarrow().starts_with(root)) return i;
    return -1;
  }

  preset_test::ToolsBackbone tools;
  CTN3PresetManager presets;
  CTN3ToolPresetsPane* pane = nullptr;
  // Lets the manager construct the question pane by its id when a rename asks first; without it
  // there would be no question to find.
  CTN3PaneClassRegistration questions{CTN3YesNoDialog::kPaneId, ConstructPane<CTN3YesNoDialog>};
};

TEST_F(ToolPresetsPaneTest, TheRememberedCategorysPresetsStackInCellsWithoutGaps) {
  UserPreset("Thick/Alpha.prs");
  UserPreset("Thick/Beta.prs");
  UserPreset("Thin/Gamma.prs");
  // Remembered in lower case while the folder is called Thick: the name is matched ignoring case.
  Oil()->SetCurrentCategoryName(tCString(u"thick"));
  Open();
  EXPECT_EQ(pane->GetCurrentCategory(), Oil()->FindCategoryByName(tCString(u"Thick"))->GetSerial());
  // Gamma lies in the other category and must not be counted.
  ASSERT_EQ(pane->GetPresetCount(), 2);
  EXPECT_EQ(Name(0), "Alpha");
  EXPECT_EQ(Cell(0)->GetTopLeft().y, 0);
  EXPECT_EQ(Cell(1)->GetTopLeft().y, Cell(0)->GetFrame().bottom);
  EXPECT_EQ(pane->GetContent()->GetHeight(), Cell(1)->GetFrame().bottom);
  // The second cell carries 1, its index in the list, as its first user value.
  EXPECT_EQ(Cell(1)->GetUserValue(0), 1);
  // User presets carry no built-in mark.
  EXPECT_FALSE(Cell(0)->FindChildById(CTN3ToolPresetsPane::kBuiltInMarkId)->IsVisible());
  auto* count = dynamic_cast<CTxWidget*>(
      pane->GetHeader()->FindChildById(CTN3ToolPresetsPane::kCountLabelId));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->GetText().ToNarrow(), "2");
}

TEST_F(ToolPresetsPaneTest, AToolWithoutPresetsDisablesTheControlsAndCentresTheNotice) {
  UserPreset("Thick/Alpha.prs");
  // Chosen before opening. The oil brush does have a preset on disk, so the empty list comes from
  // the tool and not from a lack of files.
  tools.current = &tools.move;
  Open();
  for (int id : {CTN3ToolPresetsPane::kCategoryPopupId, CTN3ToolPresetsPane::kImportButtonId,
                 CTN3ToolPresetsPane::kCreateButtonId}) {
    ASSERT_NE(Control(id), nullptr) << id;
    EXPECT_EQ(Control(id)->IsActive(), 0) << id;
  }
  CWidget* notice = Body(CTN3ToolPresetsPane::kNoticeId);
  CWidget* viewport = pane->GetViewport();
  EXPECT_TRUE(notice->IsVisible());
  EXPECT_FALSE(viewport->IsVisible());
  EXPECT_FALSE(Body(CTN3ToolPresetsPane::kScrollBarId)->IsVisible());
  const tCRect view = viewport->GetFrame();
  // The notice is centred on the viewport's frame in whole pixels: a view from 10 to 210 and a
  // notice 30 high give 110 - 15 = 95. The frame keeps its place although the viewport itself is
  // hidden.
  EXPECT_EQ(notice->GetTopLeft().y, (view.top + view.bottom) / 2 - notice->GetHeight() / 2);
  EXPECT_EQ(pane->GetPresetCount(), 0);
  auto* count = dynamic_cast<CTxWidget*>(
      pane->GetHeader()->FindChildById(CTN3ToolPresetsPane::kCountLabelId));
  EXPECT_TRUE(count->GetText().IsEmpty());
  // The oil brush again: the list is back.
  tools.current = &tools.oil;
  // Changing the backbone's pointer tells the pane nothing, so it is asked to update by hand.
  ASSERT_EQ(pane->Update(0, -1), 0);
  EXPECT_EQ(Control(CTN3ToolPresetsPane::kCreateButtonId)->IsActive(), 1);
  EXPECT_FALSE(notice->IsVisible());
  EXPECT_EQ(pane->GetPresetCount(), 1);
}

TEST_F(ToolPresetsPaneTest, ACollectionWithoutCategoriesShowsTheDisabledEntry) {
  tools.current = &tools.pencil;
  Open();
  CTextList* list = pane->GetCategoryList();
  ASSERT_NE(list, nullptr);
  // The popup is not left empty: it holds a single entry with the notice text, and the control is
  // disabled so that it cannot be chosen.
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetString(0).ToNarrow(), "No categories");
  EXPECT_EQ(list->GetValue(0), 0);
  EXPECT_EQ(Control(CTN3ToolPresetsPane::kCategoryPopupId)->IsActive(), 0);
  // No category is shown, so there is no serial to report.
  EXPECT_EQ(pane->GetCurrentCategory(), -1);
}

TEST_F(ToolPresetsPaneTest, ANameTooWideShrinksByWholePointsWithinItsLimits) {
  // The sizes run from 12 points down to 9. The smaller text is set lower in its cell, at 9
  // instead of 7, so that it stays level with the rest.
  const struct {
    const char* name;
    float size;
    int y;
  } cases[] = {
      {"Soft", 12.0f, 7},
      {"A name far too long to fit into the cell of its preset", 9.0f, 9},
  };
  // The file's name without its extension is what the cell shows, so the length of the name is set
  // by the path.
  for (const auto& c : cases) UserPreset(std::string("Fit/") + c.name + ".prs");
  Open();
  ShowCategory("Fit");
  ASSERT_EQ(pane->GetPresetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    // Listed by name: the long one first.
    const auto& c = cases[1 - i];
    SCOPED_TRACE(c.name);
    auto* label =
        dynamic_cast<CTxWidget*>(Cell(i)->FindChildById(CTN3ToolPresetsPane::kNameLabelId));
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->GetPointSize(), c.size);
    EXPECT_EQ(label->GetTopLeft().y, c.y);
  }
}

TEST_F(ToolPresetsPaneTest, TheCurrentItemIsHighlightedIgnoringCaseAndScrolledIntoView) {
  for (int i = 0; i < 8; ++i) UserPreset("Many/P" + std::to_string(i) + ".prs");
  Open();
  ShowCategory("Many");
  ASSERT_EQ(pane->GetPresetCount(), 8);
  // The remembered path names the last preset.
  CTN3ResourceCategory* many = Oil()->FindCategoryByName(tCString(u"Many"));
  // The presets are listed by name from P0 to P7, so index 7 is the last, which lies furthest from
  // the top.
  Oil()->SetCurrentItem(many->GetSerial(), 7);
  // The highlight is worked out while the grid is built, so a change in the collection shows only
  // after a rebuild.
  ASSERT_EQ(pane->RebuildPresetGrid(0, nullptr), 0);
  EXPECT_EQ(pane->GetHighlightedIndex(), 7);
  // A cell's frame is relative to the content, which moves when scrolled. Converting it to the
  // viewport's coordinates takes that shift into account, so that 0 and the viewport's height are
  // the edges to compare with.
  tCRect frame = Cell(7)->GetFrame();
  pane->GetContent()->RectToParent(frame);
  EXPECT_LE(frame.bottom, pane->GetViewport()->GetHeight());
  EXPECT_GE(frame.top, 0);
}

TEST_F(ToolPresetsPaneTest, ACellScrollsOnlyWhenItReachesOutOfTheViewport) {
  for (int i = 0; i < 8; ++i) UserPreset("Many/P" + std::to_string(i) + ".prs");
  Open();
  ShowCategory("Many");
  CWidget* content = pane->GetContent();
  const int cellHeight = Cell(0)->GetHeight();
  const int viewHeight = pane->GetViewport()->GetHeight();
  // The cells must overflow the viewport, or the case below the view would have nothing to scroll.
  ASSERT_GT(cellHeight * 8, viewHeight);
  // A viewport lower than a cell, for a cell that cannot fit.
  const int low = cellHeight - 20;
  // With cells 60 high and so a low viewport of 40: inside, cell 1 has its top at 60 - 55 = 5 and
  // stays. In the second case cell 2 runs from 0 to 60, and the content goes from -120 to -140 to
  // bring its bottom to 40. Above, cell 1 is at 60 - 180 = -120, and the content goes to -60.
  // Below, the bottom of cell 7 is at 480, so the content goes to the view's height less 480.
  const struct {
    const char* what;
    int viewport;
    int contentY;
    int index;
    int expectedY;
  } cases[] = {
      // Inside: top below the viewport's top, bottom within: nothing moves.
      {"inside", viewHeight, -cellHeight + 5, 1, -cellHeight + 5},
      // Its top exactly at the viewport's top and its bottom beyond: up.
      {"top at 0", low, -cellHeight * 2, 2, -cellHeight * 2 - (cellHeight - low)},
      // Above the viewport: down to its top.
      {"above", viewHeight, -cellHeight * 3, 1, -cellHeight},
      // Below it: up until its bottom is the viewport's.
      {"below", viewHeight, 0, 7, viewHeight - cellHeight * 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both the viewport's height and the content's place are set anew, so no case depends on where
    // the one before it ended.
    pane->GetViewport()->SetHeight(static_cast<float>(c.viewport), 0);
    content->SetY(static_cast<float>(c.contentY), 0);
    EXPECT_EQ(pane->ScrollPresetIntoView(c.index, nullptr, 0), 0);
    EXPECT_EQ(content->GetTopLeft().y, c.expectedY);
  }
  // Index 8 is one past the last preset and is refused with an error code, unlike a cell that
  // merely needs no scrolling.
  EXPECT_EQ(pane->ScrollPresetIntoView(8, nullptr, 0), kResultBadParameter);
}

TEST_F(ToolPresetsPaneTest, RenamingTrimsTheNameAndLeavesTheSameOrABlankNameAlone) {
  UserPreset("Mine/Thick.prs");
  Oil()->SetCurrentCategoryName(tCString(u"Mine"));
  Open();
  // Each row starts from the file the row before it left. White space, slashes and colons are
  // taken off the ends only. The same name and a blank one change nothing, but a name that differs
  // in case alone is a real rename, as the last row shows.
  const struct {
    const char* typed;
    const char* file;
  } cases[] = {
      {"  Heavy \t", "Heavy.prs"}, {"/Dense:", "Dense.prs"}, {"Dense", "Dense.prs"},
      {" \t\r\n", "Dense.prs"},    {"DENSE", "DENSE.prs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The list must have followed the previous rename, as index 0 is used again.
    ASSERT_EQ(pane->GetPresetCount(), 1);
    EXPECT_EQ(pane->RenamePreset(0, Text(c.typed), 1), 0);
    EXPECT_TRUE(fs::exists(UserRoot() / "Mine" / c.file));
    // Counts the entries in the folder: a single one means that the file was moved and no copy
    // remained under its former name.
    EXPECT_EQ(std::distance(fs::directory_iterator(UserRoot() / "Mine"), fs::directory_iterator()),
              1);
  }
}

TEST_F(ToolPresetsPaneTest, ARenameToANameThatIsNoFileNameSaysSoAndKeepsThePreset) {
  // The @ in a string stands for a line break, as the text of the box below shows.
  SetString(static_cast<uint32_t>(CTN3ToolPresetsPane::kNameNotPlainText),
            "No file name.@Another?");
  UserPreset("Mine/Thick.prs");
  Oil()->SetCurrentCategoryName(tCString(u"Mine"));
  Open();
  // The slash inside a/b is not at an end, so trimming leaves it, and it would lead into another
  // folder. The two dots name the parent folder. Both are refused with the result 0, as the
  // refusal is told by the message box.
  for (const char* typed : {"a/b", ".."}) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(pane->RenamePreset(0, Text(typed), 1), 0);
    EXPECT_TRUE(fs::exists(UserRoot() / "Mine" / "Thick.prs"));
  }
  const auto asked = headless.GetMessageBoxes().GetAsked();
  ASSERT_EQ(asked.size(), 2u);
  for (const auto& box : asked)
    EXPECT_NE(box.text.find(u"No file name.\nAnother?"), std::u16string::npos);
}

TEST_F(ToolPresetsPaneTest, ThePromptRefusesTheNameOfAnotherPresetFile) {
  UserPreset("Mine/Thick.prs");
  UserPreset("Mine/Thin.prs");
  Oil()->SetCurrentCategoryName(tCString(u"Mine"));
  Open();
  // A prompt as the pane opens it for its first preset, Thick.
  CTN3Pane prompt(101000);
  prompt.SetRequester(pane);
  // Answers for one key only, as the prompt does for the pane: the entry's value is the index of
  // the preset being renamed. The requester leads the validation back to the pane whose list it
  // compares with.
  struct SPrompt : CTN3Pane {
    const PromptCustomData* FindCustomData(int32_t key) const override {
      return key == CTN3ToolPresetsPane::kItemKey ? &item : nullptr;
    }
    PromptCustomData item;
  } asking;
  asking.SetRequester(pane);
  asking.item.key = CTN3ToolPresetsPane::kItemKey;
  asking.item.value = 0;
  constexpr int kTaken = CTN3ToolPresetsPane::kNameTakenText;
  constexpr int kNotPlain = CTN3ToolPresetsPane::kNameNotPlainText;
  // A refused name is told why: taken, or no file name at all (-1: the
  // prompt keeps its own caption).
  const struct {
    const char* text;
    int accepted;
    int message;
    int title;
  } cases[] = {{" Thin ", 0, kTaken, CTN3ToolPresetsPane::kNameTakenTitle},
               {"tHIN", 0, kTaken, CTN3ToolPresetsPane::kNameTakenTitle},
               {"Thick", 1, -1, -1},
               {"THICK", 1, -1, -1},
               {"   ", 1, -1, -1},
               {"Other", 1, -1, -1},
               {"a/b", 0, kNotPlain, -1},
               {" ..", 0, kNotPlain, -1},
               {".", 0, kNotPlain, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Both start at -1, so a value that is still -1 afterwards shows that the validation did not
    // write a text of its own.
    int32_t message = -1;
    int32_t title = -1;
    EXPECT_EQ(CTN3ToolPresetsPane::ValidatePresetName(&asking, Text(c.text), &message, &title),
              c.accepted);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(title, c.title);
  }
  // Without the item's entry, anything goes.
  int32_t message = -1;
  int32_t title = -1;
  // Thin is taken, as the first case shows, but without the entry the validation cannot tell which
  // preset is meant and lets it through.
  EXPECT_EQ(CTN3ToolPresetsPane::ValidatePresetName(&prompt, tCString(u"Thin"), &message, &title),
            1);
}

TEST_F(ToolPresetsPaneTest, BuiltInPresetsAreMarkedAndNeverDeletedOrRenamed) {
  // The order matters: this file is found by the rescan that writing the user preset brings.
  const fs::path builtIn = BuiltInPreset("Basic/Fine.prs");
  const fs::path user = UserPreset("Basic/Mine.prs");
  Open();
  ShowCategory("Basic");
  ASSERT_EQ(pane->GetPresetCount(), 2);
  ASSERT_EQ(Name(0), "Fine");
  EXPECT_TRUE(Cell(0)->FindChildById(CTN3ToolPresetsPane::kBuiltInMarkId)->IsVisible());
  EXPECT_FALSE(Cell(1)->FindChildById(CTN3ToolPresetsPane::kBuiltInMarkId)->IsVisible());
  // Called directly, even confirmed.
  EXPECT_EQ(pane->DeletePreset(0, 1), 0);
  EXPECT_EQ(pane->RenamePreset(0, tCString(u"Other"), 1), 0);
  EXPECT_TRUE(fs::exists(builtIn));
  EXPECT_FALSE(fs::exists(builtIn.parent_path() / "Other.prs"));
  // A user preset goes once confirmed.
  EXPECT_EQ(pane->DeletePreset(1, 1), 0);
  EXPECT_FALSE(fs::exists(user));
  EXPECT_EQ(pane->GetPresetCount(), 1);
}

// As adding under that name asks: the user's preset would stand beside the
// built-in one under the same name.
TEST_F(ToolPresetsPaneTest, ARenameToABuiltInPresetsNameAsksFirst) {
  const fs::path builtIn = BuiltInPreset("Basic/Fine.prs");
  UserPreset("Basic/Mine.prs");
  Open();
  ShowCategory("Basic");
  // Reads the user's folder afresh each time and gives the bare file names, which shows at once
  // whether a file was renamed, doubled or lost.
  const auto userFiles = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(UserRoot() / "Basic"))
      names.push_back(entry.path().filename().string());
    return names;
  };
  // The first two rows decline and leave the file as it was, so the third can start from the same
  // name. The second shows that the built-in name is recognised despite blanks and capitals.
  const struct {
    const char* typed;
    int64_t answer;
    const char* left;
  } steps[] = {{"Fine", 0, "Mine.prs"}, {" fine ", 0, "Mine.prs"}, {"Fine", 1, "Fine.prs"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.typed);
    ASSERT_EQ(Name(UserIndex()), "Mine");
    EXPECT_EQ(pane->RenamePreset(UserIndex(), Text(step.typed), 1), 0);
    CTN3Pane* question = manager.FindPane(CTN3YesNoDialog::kPaneId, nullptr, 0, nullptr);
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(question->IsOpen());
    EXPECT_EQ(question->GetQuestionId(), CTN3AddPresetDialog::kHideBuiltInTitle);
    // Nothing may have moved on disk while the question is still open.
    EXPECT_EQ(userFiles(), std::vector<std::string>{"Mine.prs"}) << "asked first";
    // The question is closed before its answer is delivered by hand, with the question as sender
    // and the answer as payload. In the next round the check for an open question then means that
    // it was asked again.
    question->Close(0, 0, 0, 0);
    pane->OnMessage(CTN3ToolPresetsPane::kMessageAnswered, question, step.answer, 1);
    EXPECT_EQ(userFiles(), std::vector<std::string>{step.left});
    EXPECT_TRUE(fs::exists(builtIn));
  }
}

TEST_F(ToolPresetsPaneTest, AUserPresetBesideABuiltInOneOfItsNameIsTheOneChanged) {
  const fs::path builtIn = BuiltInPreset("Basic/Fine.prs");
  const fs::path mine = UserPreset("Basic/Fine.prs");
  Open();
  ShowCategory("Basic");
  ASSERT_EQ(pane->GetPresetCount(), 2);
  // No built-in preset is called Mine, so this rename goes through without a question. The index
  // is looked up by path, as both presets have the same name.
  EXPECT_EQ(pane->RenamePreset(UserIndex(), Text("Mine"), 1), 0);
  EXPECT_TRUE(fs::exists(mine.parent_path() / "Mine.prs"));
  EXPECT_TRUE(fs::exists(builtIn));
  // Given the name again, and then deleted.
  EXPECT_EQ(pane->RenamePreset(UserIndex(), Text("Fine"), 1), 0);
  // The rename back to Fine only asks; the file gets its name when the answer 1 arrives.
  pane->OnMessage(CTN3ToolPresetsPane::kMessageAnswered,
                  manager.FindPane(CTN3YesNoDialog::kPaneId, nullptr, 0, nullptr), 1, 1);
  ASSERT_TRUE(fs::exists(mine));
  EXPECT_EQ(pane->DeletePreset(UserIndex(), 1), 0);
  EXPECT_FALSE(fs::exists(mine));
  EXPECT_TRUE(fs::exists(builtIn));
  EXPECT_EQ(pane->GetPresetCount(), 1);
}

// Preset names compare ignoring case, yet each file is a preset of its
// own: only the one chosen is deleted or renamed.
TEST_F(ToolPresetsPaneTest, OnlyTheChosenOfTwoPresetsDifferingInCaseChanges) {
  // Both orders are tried, so a method that simply takes the first match by name would fail in one
  // of them.
  const std::pair<const char*, const char*> pairs[] = {{"Thick.prs", "thick.prs"},
                                                       {"thick.prs", "Thick.prs"}};
  for (const auto& [chosen, beside] : pairs)
    for (const bool renamed : {true, false}) {
      SCOPED_TRACE(std::string(chosen) + (renamed ? " renamed" : " deleted"));
      // Every round opens a pane of its own, so the one before is released first. The folder is
      // emptied as well, and the rescan in UserPreset makes the collection forget the files of the
      // round before.
      if (pane) manager.ReleasePane(pane);
      pane = nullptr;
      fs::remove_all(UserRoot() / "Mine");
      const fs::path mine = UserPreset(std::string("Mine/") + chosen);
      const fs::path other = UserPreset(std::string("Mine/") + beside);
      Oil()->SetCurrentCategoryName(tCString(u"Mine"));
      Open();
      // Holds only on a file system that tells capitals apart; elsewhere both paths would name one
      // file.
      ASSERT_EQ(pane->GetPresetCount(), 2);
      // The whole path is compared with its case kept, since the two names count as equal.
      const int index = pane->GetPreset(0)->GetPath().ToNarrow() == mine.string() ? 0 : 1;
      if (renamed) {
        EXPECT_EQ(pane->RenamePreset(index, Text("Heavy"), 1), 0);
      } else {
        EXPECT_EQ(pane->DeletePreset(index, 1), 0);
      }
      EXPECT_FALSE(fs::exists(mine));
      EXPECT_TRUE(fs::exists(other));
      // The new name must exist after a rename and must not after a deletion, so one check serves
      // both.
      EXPECT_EQ(fs::exists(UserRoot() / "Mine/Heavy.prs"), renamed);
    }
}

TEST_F(ToolPresetsPaneTest, TheImportMenuEndsWithItsImportEntryOnceHoweverOftenItOpens) {
  Open();
  // Marks that no opening has been counted yet; the second opening is compared with the first.
  int count = -1;
  for (int opening = 0; opening < 2; ++opening) {
    CTextList* menu = pane->BuildImportMenu();
    ASSERT_NE(menu, nullptr);
    // At least two entries are needed for the places counted from the end below.
    ASSERT_GE(menu->GetCount(), 2);
    EXPECT_EQ(menu->GetValue(menu->GetCount() - 1), CTN3ToolPresetsPane::kImportEntry);
    EXPECT_EQ(menu->GetValue(menu->GetCount() - 2), CTN3ToolPresetsPane::kSeparatorEntry);
    // The entries of the menu's resource come first; no brush import for
    // the oil brush.
    EXPECT_EQ(menu->GetValue(0), static_cast<int>(0xB2DFA0FDu));
    // A second opening that added its entries to the first one's would make the menu longer here.
    if (count != -1) { EXPECT_EQ(menu->GetCount(), count); }
    count = menu->GetCount();
  }
}

}  // namespace
