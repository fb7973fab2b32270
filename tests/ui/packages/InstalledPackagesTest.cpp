// The installed packages pane over packages installed through the
// installer: one row per record, the selected one's details, and removal
// after the question, which deletes only what the install put in the
// group folders below the content roots.
#include "ui/packages/InstalledPackages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "content/packages/InstallRecord.h"
#include "framework/base/File.h"
#include "framework/widgets/TxWidget.h"
#include "tests/ui/packages/PackagePaneTesting.h"
#include "ui/kit/PushButton.h"
#include "ui/packages/PackageInstaller.h"

namespace {

namespace fs = std::filesystem;

// The tests install packages through the installer pane, then drive the installed packages pane
// and compare what its rows show with what is left on disk. Each install leaves a record file, and
// a removal goes by the lines of the selected record, so a test can steer a removal by rewriting
// the record first. Installs and edits come before Open, as the tests do not refresh an open pane.
// ReadAll gives a file's bytes, or an empty string when the file cannot be opened, which is how
// kept files are told from deleted ones.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class InstalledPackagesTest : public PackagePaneTest {
 protected:
  // Installs every file of the package through the installer.
  void Install(const std::string& path) {
    ASSERT_EQ(ui().OpenPackageForInstall(tCFRef(Wide(path))), 0);
    auto* installer = dynamic_cast<CTN3PackageInstaller*>(
        manager.FindPane(CTN3PackageInstaller::kPaneId, nullptr, 0, nullptr));
    ASSERT_NE(installer, nullptr);
    // OK is used twice: here it installs, and once the state is installed it ends the pane.
    installer->Accept(CTN3ControlPane::kOkId);
    ASSERT_EQ(installer->GetState(), CTN3PackageInstaller::kStateInstalled);
    installer->Accept(CTN3ControlPane::kOkId);
    // The closed installer is freed here, so that a following Install finds its own new pane and
    // not this one.
    RunDeferredDeletions();
  }
  // The manager keeps the pane; the reference holds good only as long as the pane is there.
  CTN3InstalledPackages& Open() {
    ui().ShowPane(CTN3InstalledPackages::kPaneId, 0, nullptr, 0, 0, nullptr);
    auto* pane = dynamic_cast<CTN3InstalledPackages*>(
        manager.FindPane(CTN3InstalledPackages::kPaneId, nullptr, 0, nullptr));
    EXPECT_NE(pane, nullptr);
    EXPECT_TRUE(pane->IsShown());
    return *pane;
  }
  // Names come in the order of the list's children. A row without a name text gives "?", so it
  // still counts as a row.
  static std::vector<std::u16string> Listed(CTN3InstalledPackages& pane) {
    std::vector<std::u16string> names;
    CWidget* list = pane.GetListContent();
    for (int i = 0; i < list->GetChildCount(); ++i) {
      auto* text = dynamic_cast<CTxWidget*>(list->GetChildAt(i)->FindChildById(CTN3InstalledPackages::kItemTextId));
      names.push_back(text ? std::u16string(text->GetText().View()) : u"?");
    }
    return names;
  }
  // The rows are sorted by their top edge, because the order of the child widgets need not be the
  // order on the screen.
  static std::vector<std::u16string> Details(CTN3InstalledPackages& pane) {
    std::vector<std::pair<int, std::u16string>> rows;
    CWidget* details = pane.GetDetailsContent();
    for (int i = 0; i < details->GetChildCount(); ++i) {
      CWidget* row = details->GetChildAt(i);
      auto* text = dynamic_cast<CTxWidget*>(row->FindChildById(CTN3InstalledPackages::kRowTextId));
      rows.emplace_back(row->GetFrame().top, text ? std::u16string(text->GetText().View()) : u"?");
    }
    std::sort(rows.begin(), rows.end());
    std::vector<std::u16string> out;
    for (auto& [top, text] : rows) out.push_back(text);
    return out;
  }
  // The first row with exactly this name, or null. Ask for it again after a removal instead of
  // keeping the pointer, since the list changes then.
  CWidget* Item(CTN3InstalledPackages& pane, const char16_t* name) {
    CWidget* list = pane.GetListContent();
    for (int i = 0; i < list->GetChildCount(); ++i) {
      auto* text = dynamic_cast<CTxWidget*>(list->GetChildAt(i)->FindChildById(CTN3InstalledPackages::kItemTextId));
      if (text && text->GetText().View() == name) return list->GetChildAt(i);
    }
    return nullptr;
  }
  // Empty when no row is selected.
  static std::u16string SelectedName(CTN3InstalledPackages& pane) {
    CWidget* selected = pane.GetSelectedItem();
    auto* text = selected ? dynamic_cast<CTxWidget*>(selected->FindChildById(CTN3InstalledPackages::kItemTextId)) : nullptr;
    return text ? std::u16string(text->GetText().View()) : u"";
  }
  // Remove, and the answer to its question.
  void Remove(CTN3InstalledPackages& pane, bool yes) {
    // The click goes straight to the pane, which is expected to open the question and to remove
    // nothing yet.
    pane.OnControlClicked(pane.GetRemoveButton(), 0);
    CTN3YesNoDialog* question = Question();
    ASSERT_NE(question, nullptr) << "removing asks first";
    // The caption's id tells the removal question from another yes or no dialog.
    EXPECT_EQ(question->GetCaptionId(), CTN3InstalledPackages::kRemoveId);
    Answer(*question, yes);
  }
  // The record file of the package named so.
  std::string RecordOf(const std::string& name) {
    // A record is found by the package name inside it, so the tests do not depend on how record
    // files are named. A file that cannot be opened or read as a record is passed over, and no
    // match gives an empty path.
    for (const auto& entry : fs::directory_iterator(Records())) {
      tCFile file;
      const tCFRef path(Wide(entry.path().string()));
      tCString read;
      // Only the name is wanted here, so null is passed for the other parts.
      if (file.OpenExisting(&path, kFileRead) == 0 &&
          ReadInstallRecord(&file, &read, nullptr, nullptr, nullptr, nullptr) == 0 &&
          read.ToNarrow() == name)
        return entry.path().string();
    }
    return {};
  }
  // Rewrites the record with its lines passed through the edit.
  void EditRecord(const std::string& name, const std::function<void(tCArray<tCString>&)>& edit) {
    const std::string path = RecordOf(name);
    ASSERT_FALSE(path.empty());
    CTN3PackageFile package;
    tCArray<tCString> lines;
    {
      // The inner block ends the use of the file before the record is removed and written again
      // under the same path.
      tCFile file;
      const tCFRef ref(Wide(path));
      ASSERT_EQ(file.OpenExisting(&ref, kFileRead), 0);
      tCString packageName, author, description;
      ASSERT_EQ(ReadInstallRecord(&file, &packageName, &author, &description, nullptr, &lines), 0);
      package.SetName(packageName);
      package.SetAuthor(author);
      package.SetDescription(description);
    }
    edit(lines);
    for (int i = 0; i < lines.GetCount(); ++i) package.GetRecordLines().Add(lines[i]);
    // Removed first so that Open makes a new file and no tail of a longer old record can stay
    // behind.
    fs::remove(path);
    tCFile file;
    const tCFRef ref(Wide(path));
    ASSERT_EQ(file.Open(&ref, kFileReadWrite), 0);
    ASSERT_EQ(package.WriteInstallRecord(&file), 0);
  }

  // A second package with one group, no picture and an empty description, so that the pane has to
  // lay out its details without them. Its folder, Water, is one that the default package does not
  // use.
  STestPackage Pond() {
    STestPackage pond;
    pond.name = "Pond";
    pond.withPreview = false;
    pond.description.clear();
    pond.groups = {{"Water", {{"lily.png", "lily"}, {"frog.png", "frog"}}}};
    return pond;
  }
};

TEST_F(InstalledPackagesTest, AnEmptyFolderListsNothingAndOffersNoRemoval) {
  CTN3InstalledPackages& pane = Open();
  EXPECT_TRUE(Listed(pane).empty());
  EXPECT_FALSE(pane.GetBody()->FindChildById(CTN3InstalledPackages::kDetailsAreaId)->IsVisible());
  EXPECT_EQ(pane.GetRemoveButton()->IsActive(), 0);
  EXPECT_TRUE(fs::is_directory(Records())) << "the folder is made";
  // Called directly, as the button is inactive. Without a selected row the call gives 0 and
  // changes nothing.
  EXPECT_EQ(pane.RemovePackage(CTN3InstalledPackages::kAsk), 0);
  EXPECT_EQ(Question(), nullptr) << "nothing selected, nothing asked";
}

// Two installs give two rows; the last is selected, and a click shows the
// other one's picture, texts, groups and files.
TEST_F(InstalledPackagesTest, EachInstallIsARowWhoseDetailsShowWhenSelected) {
  Install(MakePackage("Garden.tpk"));
  Install(MakePackage("Pond.tpk", Pond()));
  CTN3InstalledPackages& pane = Open();
  std::vector<std::u16string> names = Listed(pane);
  // Sorted because the test does not rely on the order in which the pane lists the records.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Garden Stickers", u"Pond"}));
  // The last row's name is read from the list for the same reason: either package may be the last.
  const std::u16string last = std::u16string(
      dynamic_cast<CTxWidget*>(pane.GetListContent()->GetChildAt(pane.GetListContent()->GetChildCount() - 1)
                                   ->FindChildById(CTN3InstalledPackages::kItemTextId))
          ->GetText()
          .View());
  EXPECT_EQ(SelectedName(pane), last);
  EXPECT_EQ(pane.GetRemoveButton()->IsActive(), 1);

  CWidget* garden = Item(pane, u"Garden Stickers");
  ASSERT_NE(garden, nullptr);
  EXPECT_EQ(pane.ShowDetails(garden, 0), 0);
  EXPECT_EQ(SelectedName(pane), u"Garden Stickers");
  // User value 0 of a row is 1 while it is selected and 0 otherwise, so choosing one row has to
  // clear the other.
  EXPECT_EQ(garden->GetUserValue(0), 1);
  EXPECT_EQ(Item(pane, u"Pond")->GetUserValue(0), 0);
  // Each group is followed by its own files. They keep the package's order and are not sorted by
  // name, as oak, maple and fern show.
  EXPECT_EQ(Details(pane), (std::vector<std::u16string>{
                               u"Group: Stickers - Leaves", u"File: oak.png", u"File: maple.png",
                               u"File: fern.png", u"Group: Stickers - Petals", u"File: rose.png",
                               u"File: daisy.png", u"Group: Stickers - Creatures",
                               u"File: snail.png", u"File: bee.png"}));
  CWidget* body = pane.GetBody();
  EXPECT_TRUE(body->FindChildById(CTN3InstalledPackages::kPreviewId)->IsVisible());
  auto* author = dynamic_cast<CTxWidget*>(body->FindChildById(CTN3InstalledPackages::kAuthorId));
  EXPECT_EQ(std::u16string(author->GetText().View()), u"by Ada Brush");
  // The pond has no picture and no description: its texts start at the top.
  ASSERT_EQ(pane.ShowDetails(Item(pane, u"Pond"), 0), 0);
  EXPECT_FALSE(body->FindChildById(CTN3InstalledPackages::kPreviewId)->IsVisible());
  EXPECT_FALSE(body->FindChildById(CTN3InstalledPackages::kDescriptionBoxId)->IsVisible());
  EXPECT_EQ(body->FindChildById(CTN3InstalledPackages::kInformationId)->GetFrame().top, 0);
}

// "No" keeps everything; "yes" removes the files and the emptied folders,
// keeps a folder that holds a file of someone else's, deletes the record,
// and selects the last row left.
TEST_F(InstalledPackagesTest, RemovingAsksAndRemovesOnlyWhatThePackageInstalled) {
  Install(MakePackage("Garden.tpk"));
  Install(MakePackage("Pond.tpk", Pond()));
  // Written after the install, so no record names this file. WriteFile takes names inside the
  // scratch folder, so the folder's own path is cut off the front.
  scratch.WriteFile(Stickers("Petals/mine.png").substr(scratch.Path().size()), "mine");
  CTN3InstalledPackages& pane = Open();
  // Chosen by name, since the row selected on opening may be either package.
  ASSERT_EQ(pane.ShowDetails(Item(pane, u"Garden Stickers"), 0), 0);
  Remove(pane, false);
  EXPECT_EQ(Listed(pane).size(), 2u);
  EXPECT_EQ(ReadAll(Stickers("Leaves/oak.png")), "oak");
  EXPECT_FALSE(RecordOf("Garden Stickers").empty());

  Remove(pane, true);
  EXPECT_EQ(Listed(pane), std::vector<std::u16string>{u"Pond"});
  EXPECT_EQ(SelectedName(pane), u"Pond");
  EXPECT_TRUE(RecordOf("Garden Stickers").empty());
  EXPECT_FALSE(fs::exists(Stickers("Leaves")));
  EXPECT_FALSE(fs::exists(Stickers("Creatures")));
  EXPECT_EQ(ReadAll(Stickers("Petals/mine.png")), "mine");
  EXPECT_FALSE(fs::exists(Stickers("Petals/rose.png")));
  EXPECT_EQ(ReadAll(Stickers("Water/lily.png")), "lily") << "the other package stays";
  EXPECT_TRUE(fs::is_directory(Stickers())) << "the content root stays";
  EXPECT_TRUE(Reports().empty());
}

// A file that is already gone does not count as a failure. The empty folder and the record still
// go, and nothing is reported.
TEST_F(InstalledPackagesTest, ARecordWhoseFilesWereDeletedByHandStillRemovesCleanly) {
  Install(MakePackage("Pond.tpk", Pond()));
  fs::remove(Stickers("Water/lily.png"));
  fs::remove(Stickers("Water/frog.png"));
  CTN3InstalledPackages& pane = Open();
  Remove(pane, true);
  EXPECT_TRUE(Listed(pane).empty());
  EXPECT_TRUE(fs::is_empty(Records()));
  EXPECT_FALSE(fs::exists(Stickers("Water")));
  EXPECT_TRUE(Reports().empty());
  EXPECT_FALSE(pane.GetBody()->FindChildById(CTN3InstalledPackages::kDetailsAreaId)->IsVisible());
}

// A record edited to name files outside the group folders (by "..", by a
// link, or a content root itself) removes nothing there, reports the
// failure and keeps the record; what it rightly names is removed.
TEST_F(InstalledPackagesTest, ARecordNamingFilesOutsideTheRootsRemovesNothingThere) {
  Install(MakePackage("Pond.tpk", Pond()));
  const std::string outside = scratch.WriteFile("precious/letter.txt", "keep me");
  // This file's name starts with the name of the Stickers root. Comparing only the beginnings of
  // paths would take it for a file inside that root.
  const std::string beside = scratch.WriteFile("home/.local/share/Brackwel Works/Tintora 3/Stickers.txt", "keep");
  fs::create_directories(Stickers("Links"));
  // Two kinds of link are tried: a file in a group folder that is a link, and here below a group
  // folder that is itself a link to another folder.
  fs::create_symlink(outside, Stickers("Links/letter.txt"));
  fs::create_directory_symlink(scratch.Path("precious"), Stickers("Linked"));
  EditRecord("Pond", [&](tCArray<tCString>& lines) {
    // In turn: a climb out with "..", a full path elsewhere, the file beside the root, the linked
    // file, a file reached through the linked folder, and a file directly in the root instead of
    // in a group folder. The proper lines of the pond stay in front of them.
    for (const std::string& path :
         {Stickers("Water/../../../../../../precious/letter.txt"), outside, beside,
          Stickers("Links/letter.txt"), Stickers("Linked/letter.txt"), Stickers("x.png")})
      lines.Add(Wide("x|" + path));
  });
  CTN3InstalledPackages& pane = Open();
  Remove(pane, true);
  EXPECT_EQ(ReadAll(outside), "keep me");
  EXPECT_EQ(ReadAll(beside), "keep");
  EXPECT_TRUE(fs::is_symlink(Stickers("Links/letter.txt"))) << "a link is not followed, nor removed";
  EXPECT_TRUE(fs::is_symlink(Stickers("Linked")));
  EXPECT_FALSE(fs::exists(Stickers("Water/lily.png"))) << "what the record rightly names goes";
  // However many lines fail, the painter gets a single report.
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find(u"Not removed."), std::u16string::npos);
  EXPECT_FALSE(RecordOf("Pond").empty()) << "a failure keeps the record";
  EXPECT_EQ(Listed(pane), std::vector<std::u16string>{u"Pond"});
}

TEST_F(InstalledPackagesTest, TheHighlightIsTheTintUnlessItIsTooGreyDarkOrPale) {
  // 0xFF60C0F0 has a lightness of (0xF0 + 0x60) / 2 = 168 of 255, about 0.66, and is kept.
  // 0xFF2040A0 comes to 96, about 0.38, and gives way to the grey 0xFFD0D0D0 as too dark.
  // 0xFFFAFAFA and 0xFF808080 have three equal parts and so no colour at all.
  const struct {
    uint32_t tint;
    uint32_t highlight;
  } cases[] = {{0xFF808080u, 0xFFD0D0D0u}, {0xFF000000u, 0xFFD0D0D0u}, {0xFFFAFAFAu, 0xFFD0D0D0u},
               {0xFF60C0F0u, 0xFF60C0F0u}, {0xFF2040A0u, 0xFFD0D0D0u}};
  for (const auto& c : cases)
    EXPECT_EQ(CTN3InstalledPackages::HighlightColour(c.tint), c.highlight) << std::hex << c.tint;
}

}  // namespace
