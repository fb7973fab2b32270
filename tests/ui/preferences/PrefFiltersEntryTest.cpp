/*
 * Drives the page that edits the filter plug-in host's list of extra folders, from seeding the
 * host to comparing what OK hands back. A test creates real folders in the scratch directory,
 * fills the host with HostHas where it needs a starting list, opens the pane, then adds through
 * the scripted folder dialog and removes through a row's button. The page edits a list of its own,
 * so the host's list is compared after Close. Several tests rely on names that differ only in case
 * being separate folders.
 */
#include <algorithm>
#include <filesystem>
#include <string>

#include "framework/widgets/TxWidget.h"
#include "tests/ui/preferences/PreferencesPaneTesting.h"
#include "ui/preferences/PrefFiltersEntry.h"

namespace {

namespace fs = std::filesystem;

class PrefFiltersEntryTest : public preferences_testing::PreferencesPaneTest {
 protected:
  // The path keeps its trailing slash, because the tests compare whole strings. Creating a folder
  // that exists already is no error.
  std::string Folder(const std::string& name) {
    const std::string path = scratch.Path("plugins/" + name + "/");
    fs::create_directories(path);
    return path;
  }
  // Replaces the host's list: the removal with payload -1 empties it, then the paths are added in
  // order, repeats included. The recorded messages are cleared last, so SentToHost counts what the
  // page sends and not this seeding.
  void HostHas(const std::vector<std::string>& paths) {
    backbone.filters.OnMessage(CPSFilterPluginManager::kMessageRemoveFolder, nullptr, -1, 1);
    for (const std::string& path : paths) {
      tCFolderRef folder(tCString(fs::path(path).u16string().c_str()));
      backbone.filters.OnMessage(CPSFilterPluginManager::kMessageAddFolder, nullptr,
                                 PayloadOf(&folder), 1);
    }
    backbone.sent.clear();
  }
  std::vector<std::u16string> HostFolders() const {
    std::vector<std::u16string> paths;
    for (const tCFolderRef& folder : backbone.filters.GetExtraFolders())
      paths.emplace_back(folder.GetPath().View());
    return paths;
  }
  // Adds one for each recorded code within the host's inclusive message range. The backbone
  // records sets and not reads, so a page that just loads the list counts 0.
  int SentToHost() const {
    int count = 0;
    for (const uint32_t code : backbone.sent)
      count += code >= CPSFilterPluginManager::kMessageFolderCount &&
               code <= CPSFilterPluginManager::kMessageRemoveFolder;
    return count;
  }
  CTN3PrefFiltersEntry* OpenPage() {
    CTN3PreferencesPane* pane = Open();
    return pane ? PageOf<CTN3PrefFiltersEntry>(pane) : nullptr;
  }
  // The add button as the painter presses it, the folder dialog answering
  // with the path (or cancelled with an empty one).
  void Add(CTN3PrefFiltersEntry* page, const std::string& path) {
    if (path.empty())
      dialogs.ScriptCancel();
    else
      dialogs.ScriptPath(fs::path(path).u16string());
    page->OnMessage(CTN3PreferenceEntry::kMessageClicked,
                    page->FindControl(CTN3PrefFiltersEntry::kAddButton), 0, 1);
  }
  // Sorts the rows by the top of their frames, so the result is the order seen from top to bottom,
  // whatever the order of the child widgets.
  static std::vector<std::u16string> RowTexts(CTN3PrefFiltersEntry* page) {
    std::vector<std::pair<int, std::u16string>> rows;
    CWidget* content = page->GetListContent();
    for (int i = 0; i < content->GetChildCount(); ++i) {
      CWidget* row = content->GetChildAt(i);
      auto* text = dynamic_cast<CTxWidget*>(row->FindChildById(CTN3PrefFiltersEntry::kRowPathId));
      rows.emplace_back(row->GetFrame().top, std::u16string(text->GetText().View()));
    }
    std::sort(rows.begin(), rows.end());
    std::vector<std::u16string> texts;
    for (const auto& [top, text] : rows) texts.push_back(text);
    return texts;
  }
  static std::u16string Wide(const std::string& path) { return fs::path(path).u16string(); }
  // Compares the full path, case included, and takes the button the row keeps as its user object
  // 0. With a repeated path the first matching child wins; without a match the result is null.
  static CTN2Control* RemoveButtonOf(CTN3PrefFiltersEntry* page, const std::u16string& path) {
    CWidget* content = page->GetListContent();
    for (int i = 0; i < content->GetChildCount(); ++i) {
      CWidget* row = content->GetChildAt(i);
      auto* text = dynamic_cast<CTxWidget*>(row->FindChildById(CTN3PrefFiltersEntry::kRowPathId));
      if (text && text->GetText().View() == path)
        return dynamic_cast<CTN2Control*>(row->GetUserObject(0));
    }
    return nullptr;
  }
};

TEST_F(PrefFiltersEntryTest, OnlyExistingFoldersNotListedYetAreAdded) {
  const std::string first = Folder("First");
  // Another folder, whose path differs only in case.
  const std::string upper = Folder("FIRST");
  const std::string file = scratch.WriteFile("plugins/NotAFolder.txt", "x");
  // The steps share one page, so listed is the running total and the order matters: the second
  // step is a repeat because the first came before it.
  const struct {
    const char* name;
    std::string chosen;
    size_t listed;
  } steps[] = {
      {"a folder", first, 1},
      {"the same folder again", first, 1},
      {"the same path in capitals", upper, 2},
      {"a file", file, 2},
      {"a folder that is not there", scratch.Path("plugins/Gone/"), 2},
      {"cancelled", "", 2},
  };
  CTN3PrefFiltersEntry* page = OpenPage();
  ASSERT_NE(page, nullptr);
  for (const auto& step : steps) {
    Add(page, step.chosen);
    EXPECT_EQ(page->GetFolders().size(), step.listed) << step.name;
  }
  // The refusals were told, the cancel was not.
  EXPECT_EQ(headless.GetMessageBoxes().GetAsked().size(), 3u);
}

TEST_F(PrefFiltersEntryTest, TheFolderAddedLastIsTheTopRow) {
  const std::string a = Folder("A"), b = Folder("B"), c = Folder("C");
  CTN3PrefFiltersEntry* page = OpenPage();
  ASSERT_NE(page, nullptr);
  for (const std::string& path : {a, b, c}) Add(page, path);
  const std::vector<std::u16string> expected = {Wide(c), Wide(b), Wide(a)};
  EXPECT_EQ(RowTexts(page), expected);
}

TEST_F(PrefFiltersEntryTest, RemovingARowRemovesEveryEntryOfItsPathAndNoOtherFolder) {
  const std::string a = Folder("A"), b = Folder("B"), lowerA = Folder("a");
  // Add refuses a repeat, so a list holding the same path twice has to come from the host.
  HostHas({a, b, lowerA, a});
  CTN3PrefFiltersEntry* page = OpenPage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetFolders().size(), 4u);
  // Pages open collapsed; the row has to be on show for a pointer click to reach its button.
  page->SetCollapsed(0, 1);
  CTN2Control* remove = RemoveButtonOf(page, Wide(a));
  ASSERT_NE(remove, nullptr);
  // The painter's click, which deletes the button it lands on.
  ClickWidget(Find(), remove->GetWidget());
  std::vector<std::u16string> left;
  for (const tCFolderRef& folder : page->GetFolders()) left.emplace_back(folder.GetPath().View());
  EXPECT_EQ(left, (std::vector<std::u16string>{Wide(b), Wide(lowerA)}));
}

TEST_F(PrefFiltersEntryTest, OkHandsTheListBackOnlyWhenItChanged) {
  const std::string a = Folder("A"), b = Folder("B"), lowerA = Folder("a");
  // A step removes the row of its path, or adds it when marked "+".
  const struct {
    const char* name;
    std::vector<std::string> host;
    std::vector<std::pair<char, std::string>> steps;
    std::vector<std::string> stored;  // empty with sent 0: left alone
    // A changed list costs one message that clears the host's and one for each folder stored: {b,
    // a} gives 1 + 2 = 3, an emptied list gives 1.
    int sent;                         // messages to the host
    int notices;
  } cases[] = {
      {"unchanged", {a, b}, {}, {}, 0, 0},
      {"swapped for the folder in small letters", {a}, {{'-', a}, {'+', lowerA}}, {lowerA}, 2, 1},
      {"another order", {a, b}, {{'-', a}, {'+', a}}, {b, a}, 3, 1},
      {"one added", {a}, {{'+', b}}, {a, b}, 3, 1},
      {"emptied", {a, b}, {{'-', a}, {'-', b}}, {}, 1, 1},
      {"empty and empty", {}, {}, {}, 0, 0},
  };
  for (const auto& one : cases) {
    HostHas(one.host);
    manager.captions.clear();
    CTN3PrefFiltersEntry* page = OpenPage();
    ASSERT_NE(page, nullptr);
    for (const auto& [kind, path] : one.steps) {
      if (kind == '+') {
        Add(page, path);
        continue;
      }
      CTN2Control* remove = RemoveButtonOf(page, Wide(path));
      ASSERT_NE(remove, nullptr) << one.name;
      page->OnMessage(CTN3PreferenceEntry::kMessageClicked, remove, 0, 1);
    }
    Close(CTN3ControlPane::kOkId);
    EXPECT_EQ(SentToHost(), one.sent) << one.name;
    EXPECT_EQ(manager.Count(CTN3PreferencesPane::kRestartNotice), one.notices) << one.name;
    std::vector<std::u16string> expected;
    // With nothing sent, the host must still hold what it was seeded with.
    for (const std::string& path : one.sent ? one.stored : one.host) expected.push_back(Wide(path));
    EXPECT_EQ(HostFolders(), expected) << one.name;
  }
}

TEST_F(PrefFiltersEntryTest, CancelKeepsTheHostsList) {
  const std::string a = Folder("A"), b = Folder("B");
  HostHas({a});
  CTN3PrefFiltersEntry* page = OpenPage();
  ASSERT_NE(page, nullptr);
  Add(page, b);
  ASSERT_EQ(page->GetFolders().size(), 2u);
  Close(CTN3ControlPane::kCancelId);
  EXPECT_EQ(SentToHost(), 0);
  // Close released the first pane, so the page has to be fetched again; the new one loads the
  // host's single folder.
  page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetFolders().size(), 1u);
}

}  // namespace
