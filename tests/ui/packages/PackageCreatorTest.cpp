// The package creator as the program ships it: rows of groups and files,
// files checked against their group, the package it writes read back by
// the package reader, the project file saved and opened again, and OK,
// Cancel and clearing.
#include "ui/packages/PackageCreator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "content/drop/DropManagerEvent.h"
#include "content/library/CanvasPresetManager.h"
#include "content/library/ResourceCollection.h"
#include "content/packages/PackageGroup.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/ImageExport.h"
#include "platform/Menu.h"
#include "platform/MessageQueue.h"
#include "framework/text/TextList.h"
#include "framework/widgets/TxWidget.h"
#include "tests/ui/packages/PackagePaneTesting.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/StringPrompt.h"
#include "ui/packages/PackageCreatorStrings.h"

namespace {

// The tests fill the creator through its own methods and then look at its rows, at the files it
// writes and at the dialogs it raises. The fixture's chooser answers for the file dialog: it hands
// back chooser.file and notes each request in asked, so chooser.file has to be set before a build,
// a save or an opening. Failures are counted in Reports, while questions and the note of a written
// package are found through Question. A second fixture adds the menus and the paper grain library
// for the tests that work through a menu.
constexpr int kStickers = 1;
constexpr int kStencils = 3;
constexpr int kSwatches = 4;
constexpr int kPaperGrains = 7;
// The id is above the range of int32_t, so the cast gives a negative number. User values and
// command names take it in this form.
constexpr int32_t kPencil = static_cast<int32_t>(0xB2DFA06Au);

// Binary mode keeps each byte as it is, which the comparisons of packages and UTF-16 text need. A
// file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A sticker sheet as far as the creator looks: the sheet group's tag.
std::string StickerSheetBytes(const std::string& tail) {
  // The length 4 is given because the tag starts with a zero byte, where a plain C string would
  // end. Eight zero bytes and the tail follow, so the tail "oak" makes 15 bytes.
  return std::string("\x00\x3C\x00\xFF", 4) + std::string(8, '\0') + tail;
}

class PackageCreatorTest : public PackagePaneTest {
 protected:
  void SetUp() override {
    PackagePaneTest::SetUp();
    // The test's own short texts are set so that its checks do not hang on the shipped wording. In
    // "Written to |." the bar marks the place of the path, and in the text for missing files the
    // bars part the sentences.
    for (const auto& [id, text] : std::vector<std::pair<int, std::string>>{
             {kNoGroupsString, "No filled group."}, {kUnsuitableFileString, "Unsuitable."},
             {kNotWrittenString, "Not written."}, {kWrittenString, "Written to |."},
             {kOwnPackageString, "Own package."}, {kMissingFilesString, "Missing:|More.|Save?"},
             {kProjectDamagedString, "Damaged project."}, {kAlreadyInGroupString, "Twice."}})
      SetString(static_cast<uint32_t>(id), text);
  }
  // A second call in one test gives a new pane only when the first has been closed and the
  // deferred deletions have run.
  CTN3PackageCreator& Open() {
    ui().ShowPane(CTN3PackageCreator::kPaneId, 0, nullptr, 0, 0, nullptr);
    auto* pane = dynamic_cast<CTN3PackageCreator*>(
        manager.FindPane(CTN3PackageCreator::kPaneId, nullptr, 0, nullptr));
    EXPECT_TRUE(pane && pane->IsShown()) << "the creator shows";
    return *pane;
  }
  // The file's name goes into its bytes, so each sheet differs from the others and can be found
  // again inside a package. "own.tss" makes a sheet that ends in "sheetown.tss".
  std::string Sticker(const std::string& name, const std::string& tail = "sheet") {
    return scratch.WriteFile("mine/" + name, StickerSheetBytes(tail + name));
  }
  // The rows as "g:name" and "f:file name".
  static std::vector<std::string> Rows(const CTN3PackageCreator& pane) {
    std::vector<std::string> out;
    for (int i = 0; i < pane.GetRowCount(); ++i) {
      // File rows hold the full path and are cut to the last part. Group names take the same way,
      // which leaves them unchanged as long as they hold no slash.
      const std::string name = std::filesystem::path(std::u16string(pane.GetRowName(i).View()))
                                   .filename()
                                   .string();
      out.push_back((pane.IsGroupRow(i) ? "g:" : "f:") + name);
    }
    return out;
  }
  // Two groups of stickers with five files, the second group first filled
  // last.
  void FillTwoGroups(CTN3PackageCreator& pane) {
    // Both groups are made before a file is added, so the files of the first one have to be placed
    // between two rows that are already there.
    CWidget* leaves = pane.AddGroup(kStickers, u"Leaves", 0, -1);
    CWidget* bugs = pane.AddGroup(kStickers, u"Bugs", 0, -1);
    ASSERT_TRUE(leaves && bugs);
    for (const char* name : {"oak.tss", "elm.tss", "ash.tss"})
      ASSERT_EQ(pane.AddFile(leaves, Wide(Sticker(name)), 1), 0);
    for (const char* name : {"ant.tss", "bee.tss"})
      ASSERT_EQ(pane.AddFile(bugs, Wide(Sticker(name)), 1), 0);
  }
  // Empty when no question is open. The text goes through a path only to turn UTF-16 into a narrow
  // string.
  std::string Asked() {
    CTN3YesNoDialog* dialog = Question();
    if (!dialog) return "";
    auto* text = dynamic_cast<CTxWidget*>(
        dialog->GetMainWidget()->FindChildById(CTN3YesNoDialog::kMessageId));
    return text ? std::filesystem::path(std::u16string(text->GetText().View())).string() : "";
  }
  std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Path(folder)))
      names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(PackageCreatorTest, GroupsAndFilesLayOutInOrderCollapseAndGo) {
  CTN3PackageCreator& pane = Open();
  FillTwoGroups(pane);
  EXPECT_EQ(Rows(pane), (std::vector<std::string>{"g:Leaves", "f:oak.tss", "f:elm.tss",
                                                  "f:ash.tss", "g:Bugs", "f:ant.tss",
                                                  "f:bee.tss"}));
  // One pixel between rows, and the list as tall as its rows.
  for (int i = 1; i < pane.GetRowCount(); ++i)
    EXPECT_EQ(pane.GetRow(i)->GetFrame().top, pane.GetRow(i - 1)->GetFrame().bottom + 1);
  // Row 6 is the last of the seven, and the list ends one pixel below it.
  EXPECT_EQ(pane.GetList()->GetHeight(), pane.GetRow(6)->GetFrame().bottom + 1);
  // A group of -1 searches all the groups, and BEE.tss finds bee.tss, so capitals make no
  // difference. The next check names the first group by its id, user value 0 of its row, and that
  // group does not hold the bee.
  EXPECT_EQ(pane.ContainsFile(-1, Wide(scratch.Path("mine/BEE.tss"))), 1);
  EXPECT_EQ(pane.ContainsFile(pane.GetRow(0)->GetUserValue(0), Wide(scratch.Path("mine/bee.tss"))), 0);

  const int leaves = pane.GetRow(0)->GetUserValue(0);
  // A second argument of 0 hides the group's files and 1 shows them again. Hidden rows keep their
  // index: "Bugs" is still row 4, but it moves up to just below row 0.
  pane.SetGroupCollapsed(leaves, 0, 0);
  EXPECT_FALSE(pane.GetRow(1)->IsVisible());
  EXPECT_EQ(pane.GetRow(4)->GetFrame().top, pane.GetRow(0)->GetFrame().bottom + 1);
  pane.SetGroupCollapsed(leaves, 1, 0);
  EXPECT_TRUE(pane.GetRow(3)->IsVisible());
  EXPECT_EQ(pane.GetRow(4)->GetFrame().top, pane.GetRow(3)->GetFrame().bottom + 1);

  // Indexes shift with each removal. Once row 2, the elm, is gone, the ash is row 2 and "Bugs" is
  // row 3, which the next line relies on. Removing that group takes its two files along.
  pane.RemoveFileRow(pane.GetRow(2), 0);
  pane.RemoveGroup(pane.GetRow(3)->GetUserValue(0), 0);
  EXPECT_EQ(Rows(pane), (std::vector<std::string>{"g:Leaves", "f:oak.tss", "f:ash.tss"}));
  EXPECT_EQ(pane.GetList()->GetHeight(), pane.GetRow(2)->GetFrame().bottom + 1);
}

TEST_F(PackageCreatorTest, AFileEntersAGroupOnlyWhenItSuitsIt) {
  CTN3PackageCreator& pane = Open();
  CWidget* stencils = pane.AddGroup(kStencils, u"Shapes", 0, -1);
  CWidget* stickers = pane.AddGroup(kStickers, u"Sheets", 0, -1);
  ASSERT_TRUE(stencils && stickers);
  const tCString sheet = Wide(Sticker("a.tss"));
  std::filesystem::create_directories(scratch.Path("mine/folder"));
  // AddFile gives 0 for a file it takes and kResultHandled for one it refuses.
  struct SCase {
    const char* what;
    CWidget* group;
    tCString path;
    int result;
  };
  // The cases share one pane and their order counts: the third is refused only because the second
  // has put the sheet into the group.
  const SCase cases[] = {
      {"a sticker sheet in a stencil group", stencils, sheet, kResultHandled},
      {"a sticker sheet in a sticker group", stickers, sheet, 0},
      {"the same sheet again, in other letters", stickers, Wide(scratch.Path("mine/A.TSS")),
       kResultHandled},
      {"a folder", stickers, Wide(scratch.Path("mine/folder")), kResultHandled},
      {"a file that is not there", stickers, Wide(scratch.Path("mine/gone.tss")), kResultHandled},
  };
  for (const SCase& c : cases) EXPECT_EQ(pane.AddFile(c.group, c.path, 0), c.result) << c.what;
  // The refused files have left no rows behind.
  EXPECT_EQ(Rows(pane), (std::vector<std::string>{"g:Shapes", "g:Sheets", "f:a.tss"}));
}

TEST_F(PackageCreatorTest, DroppedFilesJoinTheGroupTheyFallOnAndTheRestAreTold) {
  CTN3PackageCreator& pane = Open();
  CWidget* stickers = pane.AddGroup(kStickers, u"Sheets", 0, -1);
  ASSERT_NE(stickers, nullptr);
  tCArray<tCFRef> files{-1};
  files.Add(tCFRef(Wide(Sticker("one.tss"))));
  // A plain text between two good sheets, so that the test also shows that a refusal does not stop
  // the files after it.
  files.Add(tCFRef(Wide(scratch.WriteFile("mine/note.txt", "words"))));
  files.Add(tCFRef(Wide(Sticker("two.tss"))));
  CTN3DropManagerEvent drop;
  drop.files = &files;
  // The drop falls on the label inside the group's row, so the pane has to find its way from that
  // child to the group.
  drop.widget = stickers->FindChildById(CTN3PackageCreator::kGroupLabelId);
  pane.OnFilesDropped(&drop);
  // The pane enters itself as the taker of the drop, although one of the files was refused.
  EXPECT_EQ(drop.taker, &pane);
  EXPECT_EQ(Rows(pane), (std::vector<std::string>{"g:Sheets", "f:one.tss", "f:two.tss"}));
  EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(PackageCreatorTest, TheWrittenPackageReadsBackWithItsTextsPreviewGroupsAndBytes) {
  CTN3PackageCreator& pane = Open();
  FillTwoGroups(pane);
  // A third group without files, to show that it does not reach the written package.
  pane.AddGroup(kStencils, u"Empty", 0, -1);
  pane.SetPackageName(u"Garden", 1, 0);
  pane.SetAuthor(u"Ada", 1, 0);
  pane.SetDescription(u"Leaves and bugs.", 1, 0);
  CImage picture(40, 30);
  CImNav(&picture).Fill(0xFF3366CCu);
  pane.SetPreviewImage(0, &picture);
  chooser.file = tCFRef(Wide(scratch.Path("out/garden.tpk")));
  // The folder is made before the build, so the package can be written straight into it.
  std::filesystem::create_directories(scratch.Path("out"));
  EXPECT_EQ(pane.Accept(CTN3PackageCreator::kOkId), 0);
  EXPECT_EQ(chooser.asked, (std::vector<uint32_t>{CTN3PackageCreator::kPackageKind}));
  ASSERT_NE(Question(), nullptr) << "the painter is told where the package went";
  EXPECT_NE(Asked().find(scratch.Path("out/garden.tpk")), std::string::npos);

  CTN3PackageFile read;
  ASSERT_EQ(read.Read(chooser.file), 0);
  EXPECT_EQ(read.GetName(), u"Garden");
  EXPECT_EQ(read.GetAuthor(), u"Ada");
  EXPECT_EQ(read.GetDescription(), u"Leaves and bugs.");
  ASSERT_NE(read.GetPreview(), nullptr);
  // Compared with the pane's own preview and not with 40, so the check holds for whatever size the
  // pane keeps.
  EXPECT_EQ(read.GetPreview()->GetWidth(), pane.GetPreviewImage()->GetWidth());
  // The empty group is left out.
  ASSERT_EQ(read.GetGroupCount(), 2);
  EXPECT_EQ(read.GetGroup(0)->GetName(), u"Leaves");
  EXPECT_EQ(read.GetGroup(0)->GetKind(), kStickers);
  EXPECT_EQ(read.GetGroup(0)->GetEntryCount(), 3);
  EXPECT_EQ(read.GetGroup(1)->GetEntry(1)->GetFileName(), u"bee.tss");
  // The sheets are looked for in the raw bytes of the package. Finding them there shows that they
  // are stored whole and unpacked, which a look through the reader alone would not.
  const std::string package = ReadAll(scratch.Path("out/garden.tpk"));
  for (const char* name : {"oak.tss", "elm.tss", "ash.tss", "ant.tss", "bee.tss"})
    EXPECT_NE(package.find(StickerSheetBytes(std::string("sheet") + name)), std::string::npos)
        << name;
  EXPECT_EQ(pane.IsModified(), 1) << "building keeps the work unsaved";
}

TEST_F(PackageCreatorTest, AFailedBuildLeavesNothingAndAnOlderPackageWhole) {
  CTN3PackageCreator& pane = Open();
  CWidget* group = pane.AddGroup(kStickers, u"Sheets", 0, -1);
  const std::string gone = Sticker("gone.tss");
  pane.AddFile(group, Wide(Sticker("kept.tss")), 1);
  pane.AddFile(group, Wide(gone), 1);
  // Deleted only after AddFile has taken it, so the build meets the missing file itself, with a
  // good file before it in the group.
  std::filesystem::remove(gone);
  const std::string old = scratch.WriteFile("out/old.tpk", "an older package");
  // The first build goes to a new name and the second to a file that exists. Both have to fail
  // without a trace.
  chooser.file = tCFRef(Wide(scratch.Path("out/new.tpk")));
  pane.BuildPackage();
  chooser.file = tCFRef(Wide(old));
  pane.BuildPackage();
  // The whole folder is listed, so a half written package or a leftover working file would show up
  // here under whatever name.
  EXPECT_EQ(FolderEntries("out"), (std::vector<std::string>{"old.tpk"}));
  EXPECT_EQ(ReadAll(old), "an older package");
  EXPECT_EQ(Reports().size(), 2u);
  EXPECT_EQ(Question(), nullptr);
}

TEST_F(PackageCreatorTest, APackageIsNotWrittenOverAFileItHolds) {
  CTN3PackageCreator& pane = Open();
  CWidget* group = pane.AddGroup(kStickers, u"Sheets", 0, -1);
  const std::string own = Sticker("own.tss");
  pane.AddFile(group, Wide(own), 1);
  // The target is one of the files to be packed. Writing there would destroy the source before it
  // could be copied, so the build has to stop first.
  chooser.file = tCFRef(Wide(own));
  pane.BuildPackage();
  EXPECT_EQ(ReadAll(own), StickerSheetBytes("sheetown.tss"));
  EXPECT_EQ(Reports().size(), 1u);
}

// First there is no group at all, then one without files, and both count as nothing to write. The
// empty list of requests shows that this is checked before a file name is asked for.
TEST_F(PackageCreatorTest, OkWithoutFilledGroupsTellsAndAsksForNoFile) {
  CTN3PackageCreator& pane = Open();
  pane.Accept(CTN3PackageCreator::kOkId);
  pane.AddGroup(kStickers, u"Sheets", 0, -1);
  pane.Accept(CTN3PackageCreator::kOkId);
  EXPECT_EQ(Reports().size(), 2u);
  EXPECT_TRUE(chooser.asked.empty());
}

TEST_F(PackageCreatorTest, ASavedProjectOpensWithTheSameRowsTextsAndPreview) {
  CTN3PackageCreator& pane = Open();
  FillTwoGroups(pane);
  pane.SetPackageName(u"Garden", 1, 0);
  pane.SetAuthor(u"Ada", 1, 0);
  pane.SetDescription(u"Leaves and bugs.", 1, 0);
  CImage picture(40, 30);
  CImNav(&picture).Fill(0xFF3366CCu);
  pane.SetPreviewImage(0, &picture);
  const std::vector<std::string> rows = Rows(pane);
  chooser.file = tCFRef(Wide(scratch.Path("garden.tpp")));
  ASSERT_EQ(pane.SaveProject(0), 0);
  EXPECT_EQ(pane.IsModified(), 0);
  // Saving again writes to the same file without asking.
  pane.SetAuthor(u"Ada Brush", 1, 0);
  ASSERT_EQ(pane.SaveProject(0), 0);
  EXPECT_EQ(chooser.asked.size(), 1u);

  // Clearing empties the rows but counts as a change, so the flag that the save had set to 0 goes
  // back to 1.
  pane.ClearPackage(0);
  EXPECT_EQ(pane.GetRowCount(), 0);
  EXPECT_EQ(pane.IsModified(), 1);
  // The chooser still names garden.tpp, so this reads what the second save wrote, and the author
  // has to be the changed one.
  EXPECT_EQ(pane.OpenProject(), 0);
  EXPECT_EQ(Rows(pane), rows);
  EXPECT_EQ(pane.GetPackageName(), u"Garden");
  EXPECT_EQ(pane.GetAuthor(), u"Ada Brush");
  EXPECT_EQ(pane.GetDescription(), u"Leaves and bugs.");
  ASSERT_EQ(pane.HasPreview(), 1);
  // The mask drops the top eight bits, so only the colour is compared, at one point inside the
  // picture.
  EXPECT_EQ(CImNav(pane.GetPreviewImage()).GetRow(5)[5] & 0xFFFFFFu, 0x3366CCu);
  EXPECT_EQ(pane.IsModified(), 0);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(PackageCreatorTest, MovedFilesOfAProjectAreToldAndListed) {
  CTN3PackageCreator& pane = Open();
  FillTwoGroups(pane);
  chooser.file = tCFRef(Wide(scratch.Path("garden.tpp")));
  ASSERT_EQ(pane.SaveProject(1), 0);
  // Moved after the save, so the project still names the old places. One file is taken from each
  // group to show that the rest of both groups still opens.
  std::filesystem::rename(scratch.Path("mine/elm.tss"), scratch.Path("elm.tss"));
  std::filesystem::rename(scratch.Path("mine/bee.tss"), scratch.Path("bee.tss"));
  pane.OpenProject();
  EXPECT_EQ(Rows(pane), (std::vector<std::string>{"g:Leaves", "f:oak.tss", "f:ash.tss",
                                                  "g:Bugs", "f:ant.tss"}));
  ASSERT_EQ(pane.GetMissingFiles().size(), 2u);
  // The question names the missing files and offers to save their list.
  ASSERT_NE(Question(), nullptr);
  EXPECT_NE(Asked().find(scratch.Path("mine/bee.tss")), std::string::npos);
  // Set between the question and its answer, because the list is written to this file once the
  // answer is given. Here false is the answer that leads to the writing.
  chooser.file = tCFRef(Wide(scratch.Path("missing.txt")));
  Answer(*Question(), false);
  // The first part of the message comes as a heading, then one path to a line, each line ended by
  // CR and LF.
  const std::u16string expected = u"Missing:\r\n" +
                                  std::filesystem::path(scratch.Path("mine/elm.tss")).u16string() +
                                  u"\r\n" +
                                  std::filesystem::path(scratch.Path("mine/bee.tss")).u16string() +
                                  u"\r\n";
  const std::string bytes = ReadAll(scratch.Path("missing.txt"));
  // The file holds the UTF-16 units just as they lie in memory, two bytes each, with no byte order
  // mark in front.
  EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(expected.data()),
                               expected.size() * sizeof(char16_t)));
}

TEST_F(PackageCreatorTest, ADamagedProjectOpensWhatCameBeforeTheDamage) {
  CTN3PackageCreator& pane = Open();
  FillTwoGroups(pane);
  chooser.file = tCFRef(Wide(scratch.Path("garden.tpp")));
  ASSERT_EQ(pane.SaveProject(1), 0);
  // Cut in the middle of the second group's line.
  const std::string whole = ReadAll(scratch.Path("garden.tpp"));
  const std::u16string bugs = u"Bugs";
  // The project is stored in UTF-16, so the four letters of the name take 8 bytes.
  const size_t at = whole.find(std::string(reinterpret_cast<const char*>(bugs.data()), 8));
  ASSERT_NE(at, std::string::npos);
  // Keeping 2 bytes past the start leaves only the "B" of the name.
  scratch.WriteFile("garden.tpp", whole.substr(0, at + 2));
  // The pane still shows both groups at this point. That the second one is gone afterwards shows
  // that opening replaces the rows and drops a broken group instead of keeping part of it.
  pane.OpenProject();
  EXPECT_EQ(Rows(pane), (std::vector<std::string>{"g:Leaves", "f:oak.tss", "f:elm.tss",
                                                  "f:ash.tss"}));
  EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(PackageCreatorTest, CancelAsksOnlyAfterChangesAndClearingCountsAsOne) {
  CTN3PackageCreator& pane = Open();
  pane.Accept(CTN3PackageCreator::kCancelId);
  // The closed pane is deleted here, so the reference must not be used any more and the check goes
  // through the manager.
  RunDeferredDeletions();
  EXPECT_EQ(manager.FindPane(CTN3PackageCreator::kPaneId, nullptr, 0, nullptr), nullptr)
      << "an unchanged creator closes at once";
  CTN3PackageCreator& again = Open();
  FillTwoGroups(again);
  again.SetPackageName(u"Garden", 1, 0);
  chooser.file = tCFRef(Wide(scratch.Path("garden.tpp")));
  again.SaveProject(0);
  // The project was saved just before, so only the clearing can have set the modified flag. It
  // also forgets the project file, so a later save has to ask for a name again.
  again.ClearPackage(0);
  EXPECT_EQ(again.GetRowCount(), 0);
  EXPECT_TRUE(again.GetPackageName().IsEmpty());
  EXPECT_EQ(again.GetProjectFile(), nullptr);
  EXPECT_EQ(again.IsModified(), 1);
  again.Accept(CTN3PackageCreator::kCancelId);
  ASSERT_NE(Question(), nullptr);
  EXPECT_EQ(Question()->GetQuestionId(), CTN3PackageCreator::kDiscardQuestion);
  // The pane stays until the question is answered.
  EXPECT_TRUE(again.IsShown());
}

// The creator with the program's menus and string prompt, and the paper
// grain library over the scratch home.
class PackageCreatorMenuTest : public PackageCreatorTest {
 protected:
  void SetUp() override {
    PackageCreatorTest::SetUp();
    SetString(0xB2D05E19u, "-");
    SetString(static_cast<uint32_t>(CTN3MenuManager::kSeparatorString), "-");
    SetString(221, "Canvas Presets");
    SetString(223, "Paper Grains");
    SetString(static_cast<uint32_t>(kAddFileString), "Add File...");
    // Made now that the interface manager is theirs.
    menus = std::make_unique<CTN3MenuManager>();
    // The manager gets plain pointers to the menus and the presets; the fixture owns both.
    manager.SetMenuManager(menus.get());
    grains = std::make_unique<CTN3CanvasPresetManager>();
    ASSERT_EQ(grains->Init(), 0);
    manager.SetCanvasPresetManager(grains.get());
  }
  // Both pointers are taken back first. The menus and presets belong to this class and are
  // destroyed before the manager in the base class, which would otherwise be left pointing at
  // them.
  void TearDown() override {
    manager.SetCanvasPresetManager(nullptr);
    manager.SetMenuManager(nullptr);
    PackageCreatorTest::TearDown();
  }
  // A grain picture in a category of the grain library's user folder.
  std::string Grain(const std::string& category, const std::string& name) {
    CTN3ResourceCollection* library = grains->GetGrainCollection();
    const std::filesystem::path folder =
        std::filesystem::path(library->GetUserRoot()->GetPath().ToNarrow()) / category;
    std::filesystem::create_directories(folder);
    CImage8 grain(8, 8);
    tCFile file;
    const tCFRef ref(Wide((folder / name).string()));
    EXPECT_EQ(file.Open(&ref, kFileWrite), 0);
    EXPECT_EQ(SaveImageToStream(&file, &grain, tCString(u"PNG"), ImageSaveOptions()), 0);
    // Closed before the rescan, so that the whole picture is on disk when the library looks at it.
    file.Close();
    // The library learns of the new file only by going through its folders again.
    library->Rescan();
    return (folder / name).string();
  }
  // A choice arrives as a message in the queue and not as a result of opening the menu. Only the
  // two kinds of menu message are taken out, and each is handed to both handlers.
  void DeliverChoices() {
    platform::Message message;
    while (platform::PeekMessage(
        message, {0, platform::kMessageMenuClosed, platform::kMessageMenuCommand}, true)) {
      menus->OnMenuCommand(&message);
      menus->OnMenuClosed(&message);
    }
  }
  // Presses the button and takes the menu item at the path.
  void Choose(CTN3PackageCreator& pane, CTN2Control* button, std::vector<int> path) {
    ASSERT_NE(button, nullptr);
    // The choice is scripted before the click, since the menu opens and is answered during it. The
    // path {2, 1} takes item 2 and then item 1 of its submenu, and an empty path opens the menu
    // without choosing.
    headless.GetMenus().ScriptChoice(std::move(path));
    pane.OnControlClicked(button, 0);
    DeliverChoices();
  }
  // An item that cannot be fetched is passed over and adds no label.
  static std::vector<std::u16string> Labels(platform::MenuHandle menu) {
    std::vector<std::u16string> labels;
    for (int i = 0; i < platform::GetMenuItemCount(menu); ++i) {
      platform::MenuItem item;
      if (platform::GetMenuItem(menu, i, item)) labels.push_back(item.label);
    }
    return labels;
  }

  std::unique_ptr<CTN3MenuManager> menus;
  std::unique_ptr<CTN3CanvasPresetManager> grains;
  // Lets the manager make the prompt that asks for the name of a new group.
  CTN3PaneClassRegistration prompt{CStringPrompt::kPaneId, ConstructPane<CStringPrompt>};
};

TEST_F(PackageCreatorMenuTest, AGroupMenuOffersItsLibrarysCategoriesAndAChosenItemJoinsTheGroup) {
  Grain("Rough", "burlap.png");
  const std::string linen = Grain("Rough", "linen.png");
  CTN3PackageCreator& pane = Open();
  CWidget* group = pane.AddGroup(kPaperGrains, u"Papers", 0, -1);
  CWidget* swatches = pane.AddGroup(kSwatches, u"Colours", 0, -1);
  ASSERT_TRUE(group && swatches);
  // Add file, the line, the category "Rough" and in it the second grain.
  Choose(pane, pane.FindRowButton(group, CTN3PackageCreator::kGroupMenuButtonId), {2, 1});
  ASSERT_EQ(headless.GetMenus().GetAsked().size(), 1u);
  const auto groupMenu = headless.GetMenus().GetAsked()[0].items;
  ASSERT_EQ(groupMenu.size(), 3u);
  EXPECT_TRUE(groupMenu[1].separator);
  EXPECT_EQ(groupMenu[2].label, u"Rough");
  EXPECT_EQ(Labels(groupMenu[2].submenu), (std::vector<std::u16string>{u"burlap", u"linen"}));
  // The chosen grain lands below its own group and before the next one, although "Colours" was
  // already there.
  EXPECT_EQ(Rows(pane), (std::vector<std::string>{"g:Papers", "f:linen.png", "g:Colours"}));
  EXPECT_EQ(pane.ContainsFile(group->GetUserValue(0), Wide(linen)), 1);
  Choose(pane, pane.FindRowButton(swatches, CTN3PackageCreator::kGroupMenuButtonId), {});
  const auto asked = headless.GetMenus().GetAsked();
  ASSERT_EQ(asked.size(), 2u);
  ASSERT_EQ(asked[1].items.size(), 1u) << "swatch sets have no library to offer";
  EXPECT_EQ(asked[1].items[0].label, u"Add File...");
  EXPECT_TRUE(Reports().empty());

  // A category is named by its serial and not by its place in the menu.
  const int32_t rough = grains->GetGrainCollection()->FindCategoryByName(u"Rough")->GetSerial();
  struct SCase {
    const char* what;
    int group;
    int32_t category;
    int32_t item;
    size_t reports;
  };
  // The report counts are running totals. The first four cases add one each, while a kind without
  // a library is passed over in silence and leaves the total at 4. Index 2 is the first past the
  // two grains, burlap at 0 and linen at 1.
  const SCase cases[] = {
      {"the same item again", group->GetUserValue(0), rough, 1, 1},
      {"a category that is not there", group->GetUserValue(0), rough + 50, 0, 2},
      {"an index past the items", group->GetUserValue(0), rough, 2, 3},
      {"a group that has gone", 999, rough, 0, 4},
      {"a kind without a library", swatches->GetUserValue(0), rough, 0, 4},
  };
  for (const SCase& c : cases) {
    // The result is 0 in all of these cases, so a failure can be told only from the reports.
    EXPECT_EQ(pane.AddCollectionItem(c.group, c.category, c.item, 1), 0) << c.what;
    EXPECT_EQ(Reports().size(), c.reports) << c.what;
  }
  EXPECT_EQ(Rows(pane), (std::vector<std::string>{"g:Papers", "f:linen.png", "g:Colours"}));
}

TEST_F(PackageCreatorMenuTest, TheToolSubmenuListsThePaintingToolsOnceAndMakesThatToolsGroup) {
  CTN3PackageCreator& pane = Open();
  CTN2Control* add = pane.FindControl(CTN3PackageCreator::kAddGroupButtonId);
  // Opened twice; the second time tool presets, then the pencil, the
  // second painting tool.
  for (const std::vector<int>& path : {std::vector<int>{}, std::vector<int>{1, 1}}) {
    Choose(pane, add, path);
    const auto asked = headless.GetMenus().GetAsked();
    ASSERT_GE(asked.back().items.size(), 2u);
    const std::vector<std::u16string> tools = Labels(asked.back().items[1].submenu);
    // Seventeen on both openings, which shows that building the menu again does not add the tools
    // a second time.
    ASSERT_EQ(tools.size(), 17u) << "oil brush to ink pen, each once";
    EXPECT_EQ(tools[1], std::u16string(manager.GetCommandName(kPencil).View()));
    EXPECT_EQ(tools[16],
              std::u16string(manager.GetCommandName(static_cast<int32_t>(0xB2DFA079u)).View()));
  }
  auto* asking = dynamic_cast<CStringPrompt*>(
      manager.FindPane(CStringPrompt::kPaneId, nullptr, 0, nullptr));
  ASSERT_NE(asking, nullptr) << "the group's name is asked";
  // The prompt carries the command of the chosen tool as custom data while the name is being asked
  // for.
  const auto* tool = asking->FindCustomData(static_cast<int32_t>(CTN3PackageCreator::kToolKey));
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->value, kPencil);
  const tCString name(u"Sketching");
  // The reply is sent by hand instead of typed. Its payload is the address of the string, so the
  // name has to stay alive through the call.
  pane.OnControlEvent(CTN3PromptPane::kMessageReply, asking, PayloadOf(&name), 1);
  ASSERT_EQ(pane.GetRowCount(), 1);
  // Kind 2 is the tool preset group, and the row also keeps the pencil's command, since such a
  // group belongs to one tool.
  EXPECT_EQ(pane.GetRow(0)->GetUserValue(CTN3PackageCreator::kValueKind), 2);
  EXPECT_EQ(pane.GetRow(0)->GetUserValue(CTN3PackageCreator::kValueToolCommand), kPencil);
  EXPECT_EQ(pane.GetRowName(0), u"Sketching");
}

}  // namespace
