// The library pane base over a library the test makes in folders of its
// own, laid out by the stencil pane's layout: the category rows and the
// special rows, the grid with its filler and empty message, the tint rule,
// the picker hand-over, and the item menu with its delete and rename flows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "content/library/ResourceCollection.h"
#include "framework/base/File.h"
#include "framework/base/FolderRef.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/TxWidget.h"
#include "platform/VirtualKeys.h"
#include "tests/ui/kit/DialogTesting.h"
#include "ui/kit/Button.h"
#include "ui/kit/MenuManager.h"
#include "ui/panes/ResourcePane.h"

namespace {

namespace fs = std::filesystem;
using Pane = CTN3ResourcePane;

tCString Text(const std::string& text) {
  tCString out;
  out.AssignNarrow(text.c_str());
  return out;
}

// Accepts each file whatever its type, so the extensionless text files that Item writes are listed
// as library items.
int AnyFile(tCFile*, CTN3ResourceCategory*) { return 1; }

// A kind of library pane with the stencil pane's layout and cells, over
// the test's library; a cell may be made wider than the grid.
class LibraryPane : public CTN3ResourcePane {
 public:
  explicit LibraryPane(CTN3ResourceCollection* library) : m_library(library) {
    m_layoutId = 124000;
  }
  // The pane only borrows the library. The fixture owns it and must release the pane before it
  // resets the library.
  CTN3ResourceCollection* GetCollection() override { return m_library; }
  // Adds the one special row of this pane; a click on it selects kRecentCategory.
  int AddSpecialCategories() override { return AddSpecialCategory(3, 3000000337); }
  // Builds a cell from the resource and keeps its own width unless cellWidth is positive. The
  // index goes into user value 3 only when an item stands behind it, so a cell past the end of the
  // list carries none.
  CWidget* CreateItemWidget(int, int index, CWidget*) override {
    CWidget* cell = CCoWidget::CreateFromResource(124010, nullptr, nullptr);
    if (cell && cellWidth > 0) cell->SetWidth(static_cast<float>(cellWidth), 0);
    if (cell && index < GetItemReferenceCount()) cell->SetUserValue(3, index);
    return cell;
  }
  // Records the name without folder or extension, so a test can tell which deletions reached this
  // hook and in what order.
  int OnItemDeleted(int, const tCFRef* file) override {
    deleted.push_back(file->GetName().ToNarrow());
    return 0;
  }
  // The file still carries its old name here and the new one comes separately: renaming Old.png to
  // Fresh is recorded as "Old>Fresh".
  int OnItemRenamed(int, const tCFRef* file, tCString name) override {
    renamed.push_back(file->GetName().ToNarrow() + ">" + name.ToNarrow());
    return 0;
  }
  // Puts the item's path into the selected item without any click and without closing the pane. An
  // index with no item behind it changes nothing.
  void Choose(int index) {
    if (GetItemReference(index)) GetSelectedItem()->SetPath(GetItemReference(index)->GetPath());
  }
  // Called before BuildFrame by the picker test, which needs the pane to be modal from the start.
  void MakeModal() { m_modal = 1; }
  int cellWidth = -1;
  std::vector<std::string> deleted;
  std::vector<std::string> renamed;

 private:
  CTN3ResourceCollection* m_library;
};

// A question or prompt as the pane opened it: its id and custom data.
class Asked : public CTN3Pane {
 public:
  Asked(int question, std::vector<PromptCustomData> data)
      : CTN3Pane(question), m_question(question), m_data(std::move(data)) {}
  int GetQuestionId() const override { return m_question; }
  // Returns the first entry with the key, or null. The pointer leads into m_data, so it is good
  // only while this object lives.
  const PromptCustomData* FindCustomData(int32_t key) const override {
    for (const PromptCustomData& entry : m_data)
      if (entry.key == key) return &entry;
    return nullptr;
  }

 private:
  int m_question;
  std::vector<PromptCustomData> m_data;
};

// The value is 64 bits wide because the same entry type carries both small item indices and path
// fingerprints.
PromptCustomData Data(int32_t key, int64_t value) {
  PromptCustomData entry;
  entry.key = key;
  entry.value = value;
  return entry;
}

// Holds the menu manager, the library and the open pane for one test. The pane is a raw pointer
// given back through the manager's ReleasePane, while the library is made only when first asked
// for.
class ResourcePaneTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    manager.SetMenuManager(&menus);
    SetString(0xB2DFA190, "-");
  }
  // The order matters: the pane goes first because it points at the library, and the library goes
  // before the base class takes down what it was initialised with. Shift is released here too,
  // since a failed assertion can leave a test while the key is still down.
  void TearDown() override {
    if (pane) manager.ReleasePane(pane);
    pane = nullptr;
    manager.SetMenuManager(nullptr);
    backend().InjectKey(GetMainWindow()->GetHandle(), platform::kKeyShift, false);
    library.reset();
    DialogTest::TearDown();
  }
  fs::path BuiltIn() { return fs::path(scratch.Path("library/builtin")); }
  fs::path User() { return fs::path(scratch.Path("library/user")); }
  // The folder part of the path becomes the category: "Mine/Alpha" gives an item Alpha in Mine.
  // The tests write their items before Open, which is what first builds the library.
  void Item(const fs::path& root, const std::string& path) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path) << "item";
  }
  // Builds the library on the first call and returns the same one until it is reset. Both root
  // folders are created beforehand, so a test with no items still starts from two existing, empty
  // roots.
  CTN3ResourceCollection& Library() {
    if (!library) {
      fs::create_directories(BuiltIn());
      fs::create_directories(User());
      library = std::make_unique<CTN3ResourceCollection>();
      library->SetRootIsCategory(0);
      library->SetFileFilter(AnyFile);
      tCFolderRef builtIn(Text(BuiltIn().string() + "/"));
      tCFolderRef user(Text(User().string() + "/"));
      EXPECT_EQ(library->Init(5, &manager, &builtIn, &user, 0, -1), 0);
    }
    return *library;
  }
  // Builds, registers and opens a new pane, overwriting the pointer to any earlier one. A test
  // that opens twice must therefore call StartAfresh in between.
  LibraryPane& Open(int cellWidth = -1) {
    pane = new LibraryPane(&Library());
    pane->cellWidth = cellWidth;
    EXPECT_EQ(pane->BuildFrame(nullptr, nullptr, 0, 0), 0);
    manager.AddOpenPane(pane);
    EXPECT_EQ(pane->Open(0, 1, 0, 0, nullptr), 0);
    return *pane;
  }
  // Gives the serial that SelectCategory takes, which is not the row's position. A name with no
  // category gives -1, the same value the pane reports when nothing is chosen.
  int Serial(const std::string& name) {
    CTN3ResourceCategory* category = Library().FindCategoryByName(Text(name));
    return category ? category->GetSerial() : -1;
  }
  // Closes the pane and forgets the library and its folders.
  void StartAfresh() {
    // The pane is released before the library it points at. With the folders gone as well, the
    // next Library call starts from empty roots.
    if (pane) manager.ReleasePane(pane);
    pane = nullptr;
    library.reset();
    fs::remove_all(scratch.Path("library"));
  }
  CWidget* Cell(int index) { return pane->GetItemButtons()[index]->GetWidget(); }
  // The filler is the one cell without a button.
  CWidget* Filler() {
    // Compares each child of the grid's content with the widgets of all item buttons and returns
    // the first that matches none, or null when every cell has a button.
    CWidget* content = pane->GetItemContent();
    for (int i = 0; i < content->GetChildCount(); ++i) {
      CWidget* child = content->GetChildAt(i);
      bool bound = false;
      for (const auto& button : pane->GetItemButtons()) bound |= button->GetWidget() == child;
      if (!bound) return child;
    }
    return nullptr;
  }
  // The injected state lasts until the opposite call, so each press needs its release or later
  // deletions would also skip the question.
  void Shift(bool down) { backend().InjectKey(GetMainWindow()->GetHandle(), platform::kKeyShift, down); }
  // The fingerprint a reply about the item carries.
  int64_t Print(int index) { return Pane::PathFingerprint(*pane->GetItemReference(index)); }
  // Lists the names in the pane's order and without extensions, so Old.png and Old.jpg would both
  // read "Old".
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < pane->GetItemReferenceCount(); ++i)
      names.push_back(pane->GetItemReference(i)->GetName().ToNarrow());
    return names;
  }
  platform::headless::HeadlessBackend& backend() { return headless.GetBackend(); }
  // A left click at the widget's centre, through the pane's window.
  void Click(CWidget* widget) {
    // The centre starts in the widget's own coordinates, is taken to root coordinates, and is then
    // converted by the backdrop into those of the window that receives the input.
    tCPoint at(widget->GetWidth() / 2, widget->GetHeight() / 2);
    widget->LocalToRootPoint(at);
    auto* window = dynamic_cast<CWinWindow*>(pane->GetFloatingWindow());
    // A failed assertion leaves only this helper; the calling test runs on and fails at its own
    // checks.
    ASSERT_NE(window, nullptr);
    dynamic_cast<CBackdrop*>(window->GetBackdrop())->ScreenToLocalPoint(at);
    using Step = platform::headless::HeadlessBackend::InputStep;
    backend().ScriptInput(window->GetHandle(), {Step::Move(at.x, at.y), Step::Button(0, true, at.x, at.y),
                                                Step::Button(0, false, at.x, at.y)});
    // Scripted input is only queued, so the message loop has to run before the caller can see the
    // effect of the click.
    platform::headless::RunUntilIdle(1000);
  }

  CTN3MenuManager menus;
  std::unique_ptr<CTN3ResourceCollection> library;
  LibraryPane* pane = nullptr;
};

TEST_F(ResourcePaneTest, WithoutRecentItemsOrCategoriesTheDefaultChangesNothing) {
  Open();
  EXPECT_EQ(pane->GetCurrentCategory(), -1);
  // Both special requests report success though there is nothing to choose, so the category
  // checked afterwards is the real proof that nothing changed.
  EXPECT_EQ(pane->SelectCategory(Pane::kDefaultCategory, 0), 0);
  EXPECT_EQ(pane->SelectCategory(Pane::kLastCategory, 0), 0);
  EXPECT_EQ(pane->GetCurrentCategory(), -1);
  EXPECT_TRUE(pane->GetCategoryButtons().empty());
  // The special row stands under the category column, which makes room.
  ASSERT_EQ(pane->GetSpecialButtons().size(), 1u);
  CWidget* rows = pane->GetBody()->FindChildById(Pane::kSpecialRowsId);
  EXPECT_EQ(pane->GetCategoryView()->GetAxis(kAxisY).size,
            static_cast<float>(rows->GetHeight() + Pane::kSpecialRowsMargin));
}

TEST_F(ResourcePaneTest, CellsFillRowsOfTwoWithTheFillerCompletingAnOddLastRow) {
  for (const char* name : {"a", "b", "c", "d", "e"}) Item(User(), std::string("Five/") + name);
  for (const char* name : {"a", "b", "c", "d"}) Item(User(), std::string("Four/") + name);
  fs::create_directories(User() / "None");
  Open();
  // Each number is the expected row of the cell at that position: five items give rows 0, 0, 1, 1,
  // 2, which leaves the second column of row 2 to the filler.
  const struct {
    const char* category;
    std::vector<int> rows;
  } cases[] = {{"Five", {0, 0, 1, 1, 2}}, {"Four", {0, 0, 1, 1}}, {"None", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    ASSERT_EQ(pane->SelectCategory(Serial(c.category), 0), 0);
    ASSERT_EQ(pane->GetItemButtons().size(), c.rows.size());
    CWidget* content = pane->GetItemContent();
    for (size_t i = 0; i < c.rows.size(); ++i) {
      // Cells lie one pixel apart in both directions, so a step is the cell's size plus one. Cell
      // 3 thus stands at one width step and one height step.
      const int width = Cell(i)->GetWidth() + 1;
      const int height = Cell(i)->GetHeight() + 1;
      EXPECT_EQ(Cell(i)->GetTopLeft(), tCPoint((i % 2) * width, c.rows[i] * height)) << i;
      EXPECT_EQ(Cell(i)->GetUserValue(0), static_cast<int>(i));
    }
    CWidget* filler = Filler();
    if (c.rows.size() % 2 == 1) {
      ASSERT_NE(filler, nullptr);
      EXPECT_EQ(filler->GetChildCount(), 0);
      // The filler reaches the right edge of the content but ends one pixel above its bottom,
      // because the last row's height step includes the gap.
      EXPECT_EQ(filler->GetFrame().right, content->GetWidth());
      EXPECT_EQ(filler->GetFrame().bottom, content->GetHeight() - 1);
    } else {
      EXPECT_EQ(filler, nullptr);
    }
    EXPECT_EQ(pane->GetItemView()->FindChildById(Pane::kEmptyLabelId)->IsVisible(),
              c.rows.empty());
  }
}

TEST_F(ResourcePaneTest, AClickOnARowShowsItsCategoryChosenAndTheOthersNot) {
  Item(User(), "First/a");
  Item(User(), "Second/b");
  Item(User(), "Second/c");
  Open();
  ASSERT_EQ(pane->GetCategoryButtons().size(), 2u);
  // User value 1 of a row's widget holds its category serial. It is read from the rows themselves,
  // so the test need not assume which folder is listed first.
  const int first = pane->GetCategoryButtons()[0]->GetWidget()->GetUserValue(1);
  const int second = pane->GetCategoryButtons()[1]->GetWidget()->GetUserValue(1);
  // Opening already chose the first row, so the click has to go to the second one to show a
  // change.
  EXPECT_EQ(pane->GetCurrentCategory(), first);
  Click(pane->GetCategoryButtons()[1]->GetWidget());
  EXPECT_EQ(pane->GetCurrentCategory(), second);
  EXPECT_EQ(Names(), second == Serial("Second") ? (std::vector<std::string>{"b", "c"})
                                                : (std::vector<std::string>{"a"}));
  EXPECT_EQ(pane->GetCategoryButtons()[1]->GetHighlightState(), 1);
  EXPECT_EQ(pane->GetCategoryButtons()[0]->GetHighlightState(), 0);
  // The special row of the recent items, empty so far.
  Click(pane->GetSpecialButtons()[0]->GetWidget());
  EXPECT_EQ(pane->GetCurrentCategory(), Pane::kRecentCategory);
  EXPECT_EQ(pane->GetItemReferenceCount(), 0);
}

TEST_F(ResourcePaneTest, ACellWiderThanTheGridWrapsOnePerRow) {
  for (const char* name : {"a", "b", "c"}) Item(User(), std::string("Wide/") + name);
  Open(400);
  ASSERT_EQ(pane->GetItemButtons().size(), 3u);
  // With no room for a second column each cell starts at x 0. The step of 97 is the cell's height
  // plus the one pixel gap, giving tops at 0, 97 and 194.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Cell(i)->GetTopLeft(), tCPoint(0, i * 97)) << i;
}

TEST_F(ResourcePaneTest, TooWideCategoryNamesShrinkAtMostSixPointsAndMoveByTheirSize) {
  const std::vector<std::string> names = {"Pens", "Botanical outlines", "Botanical outline shapes",
                                          "A category name far too long for any row at all"};
  for (const std::string& name : names) Item(User(), name + "/x");
  Open();
  ASSERT_EQ(pane->GetCategoryButtons().size(), names.size());
  for (const auto& button : pane->GetCategoryButtons()) {
    CWidget* row = button->GetWidget()->GetParent();
    auto* label = dynamic_cast<CTxWidget*>(row->FindChildById(Pane::kRowLabelId));
    ASSERT_NE(label, nullptr);
    SCOPED_TRACE(label->GetText().ToNarrow());
    const float size = label->GetPointSize();
    // What is left for the text once the fixed allowance is taken from the button's width; a label
    // wider than this has to shrink.
    const int room = button->GetWidget()->GetWidth() - Pane::kRowLabelRoom;
    EXPECT_GE(size, 9.0f);
    EXPECT_GE(size, 14.0f - 6.0f);
    // Fourteen points is the full size. A label that kept it also keeps the unshifted top of 5, so
    // the checks for shrunk labels do not apply.
    if (size == 14.0f) {
      EXPECT_EQ(label->GetTopLeft().y, 5);
      continue;
    }
    EXPECT_TRUE(label->GetWidth() <= room || size == 9.0f || size == 8.0f);
    // Smaller text moves down to stay level in the row: 13 points puts the top at 6, 11 or 12 at
    // 7, and 10 or less at 8.
    const int expected = size <= 10.0f ? 8 : size <= 12.0f ? 7 : 6;
    EXPECT_EQ(label->GetTopLeft().y, expected);
  }
}

TEST_F(ResourcePaneTest, RowsTakeTheTintOnlyWithinTheirOwnLimits) {
  // A tint within the limits passes through unchanged; one outside gives the grey 0xFFD0D0D0. For
  // 0xFF3366CC the channels run from 0.2 to 0.8, so lightness is 0.5 and saturation 0.6, which
  // both rules accept. The third and fourth cases are each accepted by one rule only, which keeps
  // the two from being merged.
  const struct {
    uint32_t tint;
    uint32_t category;
    uint32_t special;
  } cases[] = {
      {0xFF808080u, 0xFFD0D0D0u, 0xFFD0D0D0u},  // no saturation
      {0xFF3366CCu, 0xFF3366CCu, 0xFF3366CCu},  // clear and middling
      {0xFFC69F9Fu, 0xFFC69F9Fu, 0xFFD0D0D0u},  // saturation 0.25, lightness 0.7
      {0xFFB81414u, 0xFFD0D0D0u, 0xFFB81414u},  // lightness 0.4, saturation 0.8
      {0xFFFDF8F8u, 0xFFD0D0D0u, 0xFFD0D0D0u},  // too light
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tint);
    EXPECT_EQ(Pane::CategoryRowColour(c.tint), c.category);
    EXPECT_EQ(Pane::SpecialRowColour(c.tint), c.special);
  }
}

TEST_F(ResourcePaneTest, APickerHandsItsChoiceToItsOpenerOnlyWhenClosedWithOk) {
  Item(User(), "Mine/Chosen");
  HeardInterfaceObject opener;
  // Built by hand instead of through Open, because the pane must be made modal and given its
  // opener before its frame is built.
  pane = new LibraryPane(&Library());
  pane->MakeModal();
  ASSERT_EQ(pane->BuildFrame(&opener, nullptr, 0, 0), 0);
  manager.AddOpenPane(pane);
  // Values 0 and 1 are included to show that neither counts as OK. The OK case without a choice
  // follows three cases that did choose, so its empty file name also proves that opening again
  // forgets the earlier choice.
  const struct {
    int value;
    bool choose;
    bool handed;
  } cases[] = {{Pane::kCancelId, true, false}, {0, true, false}, {1, true, false},
               {Pane::kOkId, false, true},     {Pane::kOkId, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // One pane and one opener serve all cases, so the messages of the previous round must be
    // dropped before the next.
    opener.heard.clear();
    ASSERT_EQ(pane->Open(0, 0, 0, 0, &opener), 0);
    if (c.choose) pane->Choose(0);
    pane->Close(0, 0, c.value, 0);
    std::vector<uint32_t> expected;
    if (c.handed) expected.push_back(Pane::kMessageItemPicked);
    ASSERT_EQ(opener.Codes(), expected);
    if (!c.handed) continue;
    const auto* file = PointerOf<const tCFRef>(opener.heard[0].payload);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetName().ToNarrow(), c.choose ? "Chosen" : "");
  }
}

TEST_F(ResourcePaneTest, TheItemMenuOpensOnlyInEditableCategoriesAndDisablesBuiltIns) {
  Item(BuiltIn(), "Shapes/Fixed");
  Item(User(), "Shapes/Mine");
  Open();
  ASSERT_EQ(pane->SelectCategory(Serial("Shapes"), 0), 0);
  // Fixes the order the rest relies on: index 0 is the built-in item and index 1 the user's own.
  ASSERT_EQ(Names(), (std::vector<std::string>{"Fixed", "Mine"}));
  // Finds an entry by the id stored in its data, not by its position. A missing entry is reported
  // as a failure, so it cannot pass for a disabled one.
  const auto enabled = [&](int entry) {
    platform::MenuItem item;
    const platform::MenuHandle menu = menus.GetPopupMenu();
    for (int i = 0; i < platform::GetMenuItemCount(menu); ++i)
      if (platform::GetMenuItem(menu, i, item) && static_cast<int>(item.data) == entry)
        return !item.disabled;
    ADD_FAILURE() << "no entry " << entry;
    return false;
  };
  // The menu does open for a built-in item; only its delete and rename entries are disabled.
  ASSERT_EQ(pane->ShowItemMenu(0), 0);
  ASSERT_TRUE(menus.GetPopupMenu());
  EXPECT_FALSE(enabled(Pane::kDeleteEntry));
  EXPECT_FALSE(enabled(Pane::kRenameEntry));
  ASSERT_EQ(pane->ShowItemMenu(1), 0);
  EXPECT_TRUE(enabled(Pane::kDeleteEntry));
  EXPECT_TRUE(enabled(Pane::kRenameEntry));
  // The menu carries the index of the item it was opened for, so that the later choice can be
  // applied to it.
  EXPECT_EQ(menus.FindCustomData(Pane::kItemKey)->value, 1);
  // The recent items have no menu.
  Library().AddRecentItem(pane->GetItemReference(1), 0);
  // The first manager still holds the menu opened above, so only an unused one can show that no
  // menu was opened this time.
  CTN3MenuManager fresh;
  manager.SetMenuManager(&fresh);
  ASSERT_EQ(pane->SelectCategory(Pane::kRecentCategory, 0), 0);
  ASSERT_EQ(pane->GetItemReferenceCount(), 1);
  EXPECT_EQ(pane->ShowItemMenu(0), 0);
  EXPECT_FALSE(fresh.GetPopupMenu());
  // The manager keeps a pointer to its menu manager, and fresh ends with this test, so the
  // fixture's own is put back.
  manager.SetMenuManager(&menus);
  // Built-in items stay also when asked directly, confirmed.
  ASSERT_EQ(pane->SelectCategory(Serial("Shapes"), 0), 0);
  // A refusal also returns 0, which is why the files on disk are checked and not just the result.
  EXPECT_EQ(pane->DeleteItem(0, 1), 0);
  EXPECT_EQ(pane->RenameItem(0, tCString(u"Other"), 1), 0);
  EXPECT_TRUE(fs::exists(BuiltIn() / "Shapes/Fixed"));
  EXPECT_FALSE(fs::exists(BuiltIn() / "Shapes/Other"));
}

TEST_F(ResourcePaneTest, DeletingAsksFirstUnlessShiftIsHeldAndFollowsTheRecentItems) {
  for (const char* name : {"Alpha", "Beta", "Gamma"}) Item(User(), std::string("Mine/") + name);
  Open();
  ASSERT_EQ(pane->SelectCategory(Serial("Mine"), 0), 0);
  // Beta is made the only recent item, so the list must be empty once Beta is deleted and must not
  // be touched by Alpha's deletion.
  Library().AddRecentItem(pane->GetItemReference(1), 0);
  // Without Shift the question comes first and its second button keeps it.
  pane->DeleteItem(1, 0);
  EXPECT_TRUE(fs::exists(User() / "Mine/Beta"));
  // A reply names its item twice: by index under kRequestKey and by path fingerprint under
  // kPathKey. The payload is the button, 0 for the second and 1 for the first.
  Asked question(Pane::kDeleteEntry, {Data(Pane::kRequestKey, 1), Data(Pane::kPathKey, Print(1))});
  pane->OnMessage(Pane::kMessageQuestionAnswered, &question, 0, 1);
  EXPECT_TRUE(fs::exists(User() / "Mine/Beta"));
  // Shift deletes at once; the recent item goes too, whatever its case.
  Shift(true);
  pane->DeleteItem(0, 0);
  Shift(false);
  EXPECT_FALSE(fs::exists(User() / "Mine/Alpha"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Beta", "Gamma"}));
  // The first button of the question deletes the item it was asked about.
  Asked yes(Pane::kDeleteEntry, {Data(Pane::kRequestKey, 0), Data(Pane::kPathKey, Print(0))});
  pane->OnMessage(Pane::kMessageQuestionAnswered, &yes, 1, 1);
  EXPECT_FALSE(fs::exists(User() / "Mine/Beta"));
  EXPECT_EQ(Library().recentItems.GetItemCount(), 0);
  // Both ways of deleting, with Shift and through the question, must reach the hook.
  EXPECT_EQ(pane->deleted, (std::vector<std::string>{"Alpha", "Beta"}));
}

// Recent items of the same name, built in or in another category, are
// other files: deleting or renaming one item leaves their entries alone.
TEST_F(ResourcePaneTest, DeletingOrRenamingFollowsOnlyTheItemsOwnRecentEntry) {
  for (const bool renamed : {true, false}) {
    SCOPED_TRACE(renamed ? "renamed" : "deleted");
    StartAfresh();
    Item(BuiltIn(), "Shapes/Blot");
    Item(User(), "Shapes/Blot");
    Item(User(), "Other/Blot");
    Open();
    ASSERT_EQ(pane->SelectCategory(Serial("Other"), 0), 0);
    Library().AddRecentItem(pane->GetItemReference(0), 0);
    ASSERT_EQ(pane->SelectCategory(Serial("Shapes"), 0), 0);
    ASSERT_EQ(Names(), (std::vector<std::string>{"Blot", "Blot"}));
    // Both items are called Blot, so the name cannot tell them apart; the library is asked which
    // one is built in, and the other index is the user's.
    const int mine = Library().IsBuiltInFile(pane->GetItemReference(0)) ? 1 : 0;
    Library().AddRecentItem(pane->GetItemReference(mine), 0);
    Library().AddRecentItem(pane->GetItemReference(1 - mine), 0);
    if (renamed) {
      ASSERT_EQ(pane->RenameItem(mine, tCString(u"Splash"), 1), 0);
    } else {
      Shift(true);
      ASSERT_EQ(pane->DeleteItem(mine, 0), 0);
      Shift(false);
    }
    std::vector<std::string> recent;
    // Paths relative to the library folder are compared because all three entries share one name.
    for (int i = 0; i < Library().recentItems.GetItemCount(); ++i)
      recent.push_back(fs::relative(Library().recentItems.GetItem(i)->GetPath().ToNarrow(),
                                    scratch.Path("library"))
                           .string());
    // The newest entry comes first, so the list runs against the order of adding. A renamed item
    // keeps its middle place under its new path, while a deleted one simply drops out.
    std::vector<std::string> expected{"builtin/Shapes/Blot"};
    if (renamed) expected.push_back("user/Shapes/Splash");
    expected.push_back("user/Other/Blot");
    EXPECT_EQ(recent, expected);
  }
}

// Names compare ignoring case and extension, yet each is a file of its own:
// only the one chosen is deleted or renamed.
TEST_F(ResourcePaneTest, OnlyTheChosenOfTwoFilesAnsweringToOneNameChanges) {
  // Each pair is tried both ways round, so picking simply the first match by name would fail in
  // one of the two. The pairs that differ only in case need a file system that keeps such names
  // apart.
  const struct {
    const char* chosen;
    const char* other;
  } pairs[] = {{"Blot.png", "blot.png"},
               {"blot.png", "Blot.png"},
               {"Wash.jpg", "Wash.png"},
               {"Wash.png", "Wash.jpg"}};
  for (const auto& pair : pairs)
    for (const bool renamed : {true, false}) {
      SCOPED_TRACE(std::string(pair.chosen) + (renamed ? " renamed" : " deleted"));
      StartAfresh();
      Item(User(), std::string("Mine/") + pair.chosen);
      Item(User(), std::string("Mine/") + pair.other);
      Open();
      ASSERT_EQ(pane->SelectCategory(Serial("Mine"), 0), 0);
      const fs::path chosen = User() / "Mine" / pair.chosen;
      // The index is found by full path, since the names compare equal and the listing order is
      // not assumed.
      const int index = pane->GetItemReference(0)->GetPath().ToNarrow() == chosen.string() ? 0 : 1;
      if (renamed) {
        EXPECT_EQ(pane->RenameItem(index, tCString(u"Splash"), 1), 0);
      } else {
        Shift(true);
        EXPECT_EQ(pane->DeleteItem(index, 0), 0);
        Shift(false);
      }
      EXPECT_FALSE(fs::exists(chosen));
      EXPECT_TRUE(fs::exists(User() / "Mine" / pair.other));
      // The new name is typed without an extension and the file keeps its own: Wash.jpg becomes
      // Splash.jpg, beside an untouched Wash.png.
      const fs::path splash = chosen.parent_path() / ("Splash" + chosen.extension().string());
      EXPECT_EQ(fs::exists(splash), renamed);
    }
}

TEST_F(ResourcePaneTest, AReplyAboutAnItemThatMovedOrWentActsOnNothing) {
  for (const char* name : {"Alpha", "Beta", "Gamma"}) Item(User(), std::string("Mine/") + name);
  Open();
  ASSERT_EQ(pane->SelectCategory(Serial("Mine"), 0), 0);
  // Both fingerprints are taken while all three items are listed, because after the deletion the
  // same indices stand for other files or none.
  const int64_t gamma = Print(2);
  const int64_t beta = Print(1);
  // Alpha goes: the index 1 now names Gamma, and index 2 nothing.
  Shift(true);
  pane->DeleteItem(0, 0);
  Shift(false);
  // Index 1 is valid but now means Gamma, while the fingerprint is Beta's. The mismatch must stop
  // the deletion for both files.
  Asked stale(Pane::kDeleteEntry, {Data(Pane::kRequestKey, 1), Data(Pane::kPathKey, beta)});
  pane->OnMessage(Pane::kMessageQuestionAnswered, &stale, 1, 1);
  EXPECT_TRUE(fs::exists(User() / "Mine/Beta"));
  EXPECT_TRUE(fs::exists(User() / "Mine/Gamma"));
  // A rename reply carries the entry's id under kRequestKey and the item's index under kItemKey,
  // unlike the delete reply, which has the index under kRequestKey.
  Asked rename(Pane::kRenameEntry, {Data(Pane::kRequestKey, static_cast<int32_t>(Pane::kRenameEntry)),
                                    Data(Pane::kItemKey, 1), Data(Pane::kPathKey, beta)});
  tCString typed(u"Renamed");
  pane->OnMessage(Pane::kMessagePromptReply, &rename, PayloadOf(&typed), 1);
  EXPECT_TRUE(fs::exists(User() / "Mine/Gamma"));
  EXPECT_FALSE(fs::exists(User() / "Mine/Renamed"));
  // The failure question's folder button for an item no longer listed is
  // told apart (6), and opens nothing.
  Asked failure(Pane::kFailureQuestion, {Data(Pane::kRequestKey, 2), Data(Pane::kPathKey, gamma)});
  pane->OnMessage(Pane::kMessageQuestionAnswered, &failure, 1, 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Beta", "Gamma"}));
}

TEST_F(ResourcePaneTest, RenamingTrimsAndRefusesNamesThatAreNoPlainFileName) {
  Item(User(), "Mine/Old.png");
  Item(User(), "Mine/Taken.png");
  Item(User(), "Other/Kept.png");
  Open();
  ASSERT_EQ(pane->SelectCategory(Serial("Mine"), 0), 0);
  Library().AddRecentItem(pane->GetItemReference(0), 0);
  // The cases build on each other. The refused names leave Old.png in place, then "  Fresh \t"
  // turns it into Fresh.png, and the quoted name turns that into Quoted.png with the quotes
  // dropped.
  const struct {
    const char* typed;
    const char* file;
  } cases[] = {
      {"", "Old.png"},      {" \t\r\n", "Old.png"},      {"/:*?<>|", "Old.png"},
      {".", "Old.png"},     {"..", "Old.png"},           {"../Escaped", "Old.png"},
      {"a/b", "Old.png"},   {"a\\b", "Old.png"},         {"Taken", "Old.png"},
      {"tAKEN", "Old.png"}, {"  Fresh \t", "Fresh.png"}, {"\"Quoted\"", "Quoted.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // A successful rename may change the listing order, so the index is looked up again; the item
    // sought is the one not called Taken.
    const int index = Names()[0] == "Taken" ? 1 : 0;
    EXPECT_EQ(pane->RenameItem(index, Text(c.typed), 1), 0);
    EXPECT_TRUE(fs::exists(User() / "Mine" / c.file));
    // Exactly two files must remain after each case: a refused or repeated rename may neither lose
    // a file, overwrite Taken.png nor leave a copy.
    EXPECT_EQ(std::distance(fs::directory_iterator(User() / "Mine"), fs::directory_iterator()), 2);
  }
  EXPECT_FALSE(fs::exists(User() / "Escaped.png"));
  // Still only Mine and Other, so a name holding a path has created nothing outside its category
  // folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(User()), fs::directory_iterator()), 2);
  // The recent item follows the file under its new name.
  ASSERT_EQ(Library().recentItems.GetItemCount(), 1);
  EXPECT_EQ(Library().recentItems.GetItem(0)->GetName().ToNarrow(), "Quoted");
  // Only the two renames that went through reach the hook; refused and blank names leave no trace.
  EXPECT_EQ(pane->renamed, (std::vector<std::string>{"Old>Fresh", "Fresh>Quoted"}));
}

TEST_F(ResourcePaneTest, ARenameToANameThatIsNoFileNameSaysSoAndATakenOneSaysTaken) {
  // The @ in the string is shown as a line break, which is why the text looked for below has a
  // newline in its place.
  SetString(static_cast<uint32_t>(Pane::kNameNotPlainString), "No file name.@Another?");
  SetString(static_cast<uint32_t>(Pane::kNameTakenString), "Taken.");
  Item(User(), "Mine/Old.png");
  Item(User(), "Mine/Taken.png");
  Open();
  ASSERT_EQ(pane->SelectCategory(Serial("Mine"), 0), 0);
  // The index can be kept for the whole loop because every name tried is refused and the listing
  // stays as it is.
  const int old = Names()[0] == "Old" ? 0 : 1;
  for (const char* typed : {"a/b", "..", "a:b", "Taken"}) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(pane->RenameItem(old, Text(typed), 1), 0);
    EXPECT_TRUE(fs::exists(User() / "Mine" / "Old.png"));
  }
  const auto asked = headless.GetMessageBoxes().GetAsked();
  // One message box for each refused name, in the order tried, so the last one belongs to "Taken".
  ASSERT_EQ(asked.size(), 4u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NE(asked[i].text.find(u"No file name.\nAnother?"), std::u16string::npos) << i;
  EXPECT_NE(asked[3].text.find(u"Taken."), std::u16string::npos);
  EXPECT_EQ(asked[3].text.find(u"No file name."), std::u16string::npos);
}

TEST_F(ResourcePaneTest, TheRenamePromptKeepsANameTakenAndLetsOthersGo) {
  Item(User(), "Mine/Old.png");
  Item(User(), "Mine/Taken.png");
  Open();
  ASSERT_EQ(pane->SelectCategory(Serial("Mine"), 0), 0);
  Asked prompt(Pane::kRenameEntry, {Data(Pane::kItemKey, 0), Data(Pane::kPathKey, Print(0))});
  // ValidateNewName is called without a pane, so the prompt has to lead it to the one whose items
  // are compared.
  prompt.SetRequester(pane);
  constexpr int kTaken = Pane::kNameTakenString;
  constexpr int kNotPlain = Pane::kNameNotPlainString;
  // A refused name is told why: taken, or no file name at all (-1: the
  // prompt keeps its own caption).
  const struct {
    const char* text;
    int accepted;
    int message;
    int title;
  } cases[] = {{" Taken ", 0, kTaken, Pane::kNameTakenTitle},
               {"TAKEN", 0, kTaken, Pane::kNameTakenTitle},
               {"Old", 1, -1, -1},
               {"OLD", 1, -1, -1},
               {"   ", 1, -1, -1},
               {"New", 1, -1, -1},
               {"a/b", 0, kNotPlain, -1},
               {"..", 0, kNotPlain, -1},
               {" .", 0, kNotPlain, -1},
               {"a|b", 0, kNotPlain, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Both start at -1, so a case that expects -1 also holds when the check leaves the value
    // untouched.
    int32_t message = -1;
    int32_t title = -1;
    EXPECT_EQ(Pane::ValidateNewName(&prompt, Text(c.text), &message, &title), c.accepted);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(title, c.title);
  }
}

}  // namespace
