/*
 * Checks the chooser that gives each content kind its dialog filters, starting folder and proposed
 * name, and that remembers the folder and image type chosen last. Choose scripts one dialog
 * answer, runs the chooser, and LastRequest then shows what the dialog was asked to offer. The
 * chooser works through globally installed objects, namely the resources, the dialog backend and
 * the interface manager, so they must be installed before it is created and outlive it. A program
 * restart is played by saving the preferences and calling StartInterface again; without the save,
 * nothing chosen earlier reaches the new chooser.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/library/FileLocationManager.h"
#include "framework/base/AppResources.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/StringFileWriter.h"
#include "framework/base/StringTable.h"
#include "platform/DiskPath.h"
#include "platform/FileDialog.h"
#include "platform/headless/HeadlessFileDialog.h"
#include "settings/PersistencyManager.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/manager/UIManager.h"

namespace {

using Names = std::vector<std::pair<int, std::u16string>>;
using platform::headless::HeadlessFileDialog;

constexpr uint32_t kPaintings = 0xFF004101u;
constexpr uint32_t kReferenceImages = 0xFF004102u;
constexpr uint32_t kStencils = 0xFF004108u;
constexpr uint32_t kImages = 0xFF00410Cu;
constexpr uint32_t kShortcuts = 0xFF00410Du;
constexpr uint32_t kThumbnailImages = 0xFF00410Eu;
constexpr uint32_t kToolPresets = 0xFF00410Fu;
constexpr uint32_t kScripts = 0xFF004119u;

// The texts that never change with the language: folder names and
// extensions.
const Names kImmutableTexts = {
    {200, u"Tintora 3"}, {225, u"Paintings"},  {224, u"References"}, {228, u"Keys"},
    {231, u"Stencils"},  {293, u"Scripts"},    {210, u".ptg"},       {218, u".sck"},
    {283, u".tpr"},      {292, u"*.tnscript"},
};
// These ids do not fit a signed 32-bit int, so the cast wraps them: 3000000522 becomes
// -1294966774. Braces would refuse the narrowing without the cast.
const Names kInterfaceTexts = {
    {static_cast<int>(3000000522u), u"Painting"},    {static_cast<int>(3000000527u), u"Shortcuts"},
    {static_cast<int>(3000000529u), u"Tool Preset"}, {static_cast<int>(3000000604u), u"Script"},
    {static_cast<int>(3000000530u), u"Untitled"},    {static_cast<int>(3000000538u), u"My Keys"},
};

// The file is rewound before the load because writing leaves the position at its end. A failed
// ASSERT leaves only this helper, and the calling test goes on.
void LoadTexts(tCStringTable& table, const Names& names) {
  tCMemFile file;
  tCStringFileWriter writer(&file);
  for (const auto& [id, text] : names) ASSERT_EQ(writer.WriteEntry(id, u"", text.c_str()), 0);
  ASSERT_EQ(file.SetPosition(0), 0);
  ASSERT_EQ(table.Load(&file, 1), 0);
}

// The conversion expects narrow text in a valid encoding. The test with a Latin-1 folder name
// therefore uses platform::FromDiskPath instead.
std::u16string Wide(const std::string& text) { return std::filesystem::path(text).u16string(); }
std::string Narrow(const std::u16string& text) { return std::filesystem::path(text).string(); }

std::vector<std::u16string> FilterNames(const platform::FileDialogRequest& request) {
  std::vector<std::u16string> names;
  for (const platform::FileDialogFilter& filter : request.filters)
    names.push_back(filter.description);
  return names;
}

// Counts from 1 like the request's filterIndex, so the result can be compared with it or scripted
// as an answer: a match at vector position 2 gives 3. 0 means that no description starts with the
// prefix; with several matches the first wins.
int FilterIndexNamed(const platform::FileDialogRequest& request, std::u16string_view prefix) {
  for (size_t i = 0; i < request.filters.size(); ++i)
    if (request.filters[i].description.starts_with(prefix)) return static_cast<int>(i) + 1;
  return 0;
}

class FileLocationManagerTest : public ScratchFolderTest {
 protected:
  // The folders, folder names and dialog backend come first, because StartInterface ends by
  // creating and initialising the chooser, which relies on them.
  void SetUp() override {
    ScratchFolderTest::SetUp();
    scratch.WriteFile("home/.config/user-dirs.dirs",
                      "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_PICTURES_DIR=\"$HOME/Pics\"\n");
    std::filesystem::create_directories(Docs());
    std::filesystem::create_directories(Pics());
    LoadTexts(resources.GetStringTable(), kImmutableTexts);
    SetAppResources(&resources);
    platform::SetFileDialogBackend(&dialogs);
    StartInterface();
  }
  // Takes things down in the reverse order of use: the chooser goes first, then each global
  // pointer is cleared while the object behind it still exists.
  void TearDown() override {
    chooser.reset();
    SetUIManager(nullptr);
    platform::SetFileDialogBackend(nullptr);
    SetAppResources(nullptr);
  }

  // A fresh interface over the settings file as it is now, as at a start.
  void StartInterface() {
    // The old chooser and the global pointer go before the old manager does. The assignment to ui
    // destroys that manager, and a pointer left installed would dangle until the next
    // SetUIManager.
    chooser.reset();
    SetUIManager(nullptr);
    ui = std::make_unique<CTN3UIManager>();
    SetUIManager(ui.get());
    // Without a language folder the interface texts do not load: the test
    // gives its own.
    ui->StartInterface();
    auto texts = std::make_unique<tCStringTable>();
    LoadTexts(*texts, kInterfaceTexts);
    ui->SetStringTable(std::move(texts));
    // Created last, so that Init runs with the new manager installed and its texts set.
    chooser = std::make_unique<CTN3FileLocationManager>();
    ASSERT_EQ(chooser->Init(), 0);
  }

  // Runs the chooser with the answer scripted; the dialog's request.
  int Choose(uint32_t kind, int open, tCFRef& file, const std::string& answer = "",
             int filterIndex = 0, int noRemember = 0, const tCString& name = tCString()) {
    // An empty answer stands for a cancel, which the chooser reports as kResultHandled; tests that
    // only want to see the request use this. A scripted path makes it return 0.
    if (answer.empty())
      dialogs.ScriptCancel();
    else
      dialogs.ScriptPath(Wide(answer), filterIndex);
    CTN3FileLocationManager::SChooseFileRequest request;
    request.kind = kind;
    request.open = open;
    request.file = &file;
    request.suggestedName = name;
    request.noRemember = noRemember;
    return chooser->ChooseFile(request);
  }
  platform::FileDialogRequest LastRequest() {
    const std::vector<HeadlessFileDialog::Asked> asked = dialogs.GetAsked();
    // With no dialog asked yet there is no last element to take, so an empty request comes back
    // and the caller's checks fail in the ordinary way.
    return asked.empty() ? platform::FileDialogRequest() : asked.back().request;
  }
  std::string Docs(const std::string& below = "") { return scratch.Path("home/Docs/" + below); }
  std::string Pics(const std::string& below = "") { return scratch.Path("home/Pics/" + below); }

  // Members are destroyed from the last to the first, so the chooser goes before the manager, and
  // both go before the dialog backend and the resources.
  tCAppResources resources;
  HeadlessFileDialog dialogs;
  std::unique_ptr<CTN3UIManager> ui;
  std::unique_ptr<CTN3FileLocationManager> chooser;
};

TEST_F(FileLocationManagerTest, EachKindOffersItsTypesWithItsOwnPreselected) {
  const std::u16string allFiles = u"All Files";
  const struct {
    uint32_t kind;
    int open;
    // The first filters, and whether the list ends with all files.
    std::vector<std::u16string> first;
    bool endsWithAllFiles;
    std::u16string preselected;
  } cases[] = {
      {kPaintings, 1, {u"Painting"}, true, u"Painting"},
      {kPaintings, 0, {u"Painting"}, false, u"Painting"},
      {kScripts, 1, {u"Script"}, false, u"Script"},
      {kShortcuts, 1, {u"Shortcuts"}, true, u"Shortcuts"},
      {kToolPresets, 0, {u"Tool Preset"}, false, u"Tool Preset"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.kind << " open " << c.open);
    tCFRef file;
    ASSERT_EQ(Choose(c.kind, c.open, file), kResultHandled);
    const platform::FileDialogRequest request = LastRequest();
    const std::vector<std::u16string> names = FilterNames(request);
    // Guards the iterator range below, which would run past the end if fewer filters were offered
    // than expected.
    ASSERT_GE(names.size(), c.first.size());
    EXPECT_EQ(std::vector<std::u16string>(names.begin(), names.begin() + c.first.size()), c.first);
    // An exact count, so an extra filter fails too: paintings offer two filters when opening,
    // their own and all files, but one when saving.
    EXPECT_EQ(names.size(), c.first.size() + (c.endsWithAllFiles ? 1 : 0));
    if (c.endsWithAllFiles) {
      EXPECT_TRUE(names.back().starts_with(allFiles)) << Narrow(names.back());
    }
    // filterIndex counts from 1 and 0 selects nothing, so this has to hold before 1 is taken off
    // to index the names.
    ASSERT_GE(request.filterIndex, 1);
    EXPECT_EQ(names[request.filterIndex - 1], c.preselected);
  }
}

TEST_F(FileLocationManagerTest, OwnTypesCarryTheirExtensionAndTheirOwnTypeCodes) {
  tCFTypeList scripts, shortcuts, presets;
  ASSERT_EQ(chooser->GetFileTypeList(kScripts, &scripts, 1), 0);
  ASSERT_EQ(chooser->GetFileTypeList(kShortcuts, &shortcuts, 0), 0);
  ASSERT_EQ(chooser->GetFileTypeList(kToolPresets, &presets, 0), 0);
  // The counts are asserted before entries[0] is read. The script text is loaded as a pattern,
  // *.tnscript, while the other two are bare extensions; all three must come out in the bare form.
  ASSERT_EQ(scripts.entries.GetCount(), 1);
  EXPECT_EQ(scripts.entries[0].extensions, u".tnscript") << "the pattern's star is dropped";
  EXPECT_EQ(scripts.includeAllFiles, 0);
  ASSERT_EQ(shortcuts.entries.GetCount(), 1);
  ASSERT_EQ(presets.entries.GetCount(), 1);
  EXPECT_EQ(shortcuts.entries[0].extensions, u".sck");
  EXPECT_EQ(presets.entries[0].extensions, u".tpr");
  EXPECT_NE(presets.entries[0].typeCode, shortcuts.entries[0].typeCode)
      << "a tool preset must not be taken for a shortcut file";
  EXPECT_EQ(chooser->GetFileTypeList(kScripts, nullptr, 1), kResultBadParameter);
}

TEST_F(FileLocationManagerTest, StencilsOpenAsImagesPaintingsOrAllImagesPreselected) {
  tCFRef file;
  ASSERT_EQ(Choose(kStencils, 1, file), kResultHandled);
  const std::vector<std::u16string> names = FilterNames(LastRequest());
  ASSERT_GE(names.size(), 4u);
  EXPECT_NE(FilterIndexNamed(LastRequest(), u"PNG"), 0);
  // The painting type goes by a longer name here than in the paintings' own dialog, where the
  // filter is the interface text Painting.
  EXPECT_NE(FilterIndexNamed(LastRequest(), u"Tintora Painting"), 0);
  EXPECT_TRUE(names.back().starts_with(u"All Files")) << Narrow(names.back());
  const int preselected = LastRequest().filterIndex;
  ASSERT_GE(preselected, 1);
  EXPECT_TRUE(names[preselected - 1].starts_with(u"All Image Files"))
      << Narrow(names[preselected - 1]);
}

TEST_F(FileLocationManagerTest, AnImageSaveProposesPngThenTheTypeSavedLastAlsoInTheNextRun) {
  tCFRef file;
  ASSERT_EQ(Choose(kImages, 0, file), kResultHandled);
  const platform::FileDialogRequest first = LastRequest();
  ASSERT_GE(first.filterIndex, 1);
  EXPECT_TRUE(first.filters[first.filterIndex - 1].description.starts_with(u"PNG"));
  EXPECT_EQ(first.defaultExtension, u"png");
  EXPECT_EQ(first.proposedPath, Wide(Pics("Untitled")))
      << "an image's proposed name has no extension of its own";

  // The position is taken from the first request and compared with later ones, so the filters must
  // keep their order between dialogs and across the restart.
  const int jpeg = FilterIndexNamed(first, u"JPEG");
  ASSERT_NE(jpeg, 0);
  // This one save sets both things checked later: the type, through the filter index, and the
  // folder, which moves the proposed path from Pics to Docs.
  ASSERT_EQ(Choose(kImages, 0, file, Docs("picture.jpg"), jpeg), 0);
  ASSERT_EQ(Choose(kImages, 0, file), kResultHandled);
  EXPECT_EQ(LastRequest().filterIndex, jpeg);

  // The settings file carries it to the next start.
  ASSERT_EQ(ui->SavePreferences(CTN3PersistencyManager::kSettingsFileName, 1), 0);
  StartInterface();
  ASSERT_EQ(Choose(kImages, 0, file), kResultHandled);
  EXPECT_EQ(LastRequest().filterIndex, jpeg);
  EXPECT_EQ(LastRequest().proposedPath, Wide(Docs("Untitled")));
}

TEST_F(FileLocationManagerTest, ASaveWithoutANameProposesTheKindsDefaultName) {
  // A default name is an interface text plus the kind's extension: Untitled and .ptg give
  // Untitled.ptg, My Keys and .sck give My Keys.sck. Images get no extension, and thumbnail images
  // get no name at all, only a folder.
  const struct {
    uint32_t kind;
    std::string name;  // empty: the dialog starts in the folder
  } cases[] = {
      {kPaintings, "Untitled.ptg"},
      {kImages, "Untitled"},
      {kShortcuts, "My Keys.sck"},
      {kThumbnailImages, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.kind);
    tCFRef file;
    ASSERT_EQ(Choose(c.kind, 0, file), kResultHandled);
    const platform::FileDialogRequest request = LastRequest();
    if (c.name.empty()) {
      EXPECT_TRUE(request.proposedPath.empty());
      EXPECT_FALSE(request.initialFolder.empty());
    } else {
      // The slash makes this a match on the whole file name; without it a longer name with the
      // same ending would pass.
      EXPECT_TRUE(request.proposedPath.ends_with(u"/" + Wide(c.name)))
          << Narrow(request.proposedPath);
    }
  }
  tCFRef file;
  // A suggested name takes the place of the default one and is joined to the kind's folder. It
  // already has its extension, which must not be added twice.
  ASSERT_EQ(Choose(kPaintings, 0, file, "", 0, 0, tCString(u"Harbour.ptg")), kResultHandled);
  EXPECT_EQ(LastRequest().proposedPath, Wide(Docs("Paintings/Harbour.ptg")));
}

TEST_F(FileLocationManagerTest, TheChosenFolderIsWhereTheKindsNextDialogStarts) {
  std::filesystem::create_directories(Docs("Harbour"));
  tCFRef file;
  // This dialog runs before any choice, so it shows the default folder that the later ones are
  // measured against.
  ASSERT_EQ(Choose(kPaintings, 1, file), kResultHandled);
  EXPECT_EQ(LastRequest().initialFolder, Wide(Docs("Paintings/")));
  ASSERT_EQ(Choose(kPaintings, 1, file, Docs("Harbour/boats.ptg")), 0);
  EXPECT_EQ(file.GetPathCopy().ToNarrow(), Docs("Harbour/boats.ptg"));
  ASSERT_EQ(Choose(kPaintings, 1, file), kResultHandled);
  EXPECT_EQ(LastRequest().initialFolder, Wide(Docs("Harbour/")));
  // The scripts still start in their default folder although the paintings now remember Harbour,
  // so the memory is kept per kind.
  ASSERT_EQ(Choose(kScripts, 1, file), kResultHandled);
  EXPECT_EQ(LastRequest().initialFolder, Wide(Docs("Paintings/Scripts/"))) << "kinds apart";
}

// A folder named in Latin-1 by an old archive has no UTF-8 name: it is
// remembered in the form that leads back to its bytes, and found again.
TEST_F(FileLocationManagerTest, AFolderWhoseNameIsNotUtf8IsRememberedAndStartedIn) {
  // The byte E9 is an accented e in Latin-1 but cannot stand alone in UTF-8. The folder is made
  // from the raw bytes, and the request is filled in by hand because Choose would pass the path
  // through Wide.
  const std::string bytes = Docs("caf\xE9");
  ASSERT_TRUE(std::filesystem::create_directory(bytes));
  const std::u16string folder = platform::FromDiskPath(bytes + "/");
  tCFRef file;
  dialogs.ScriptPath(folder + u"boats.ptg");
  CTN3FileLocationManager::SChooseFileRequest request;
  request.kind = kPaintings;
  request.file = &file;
  ASSERT_EQ(chooser->ChooseFile(request), 0);
  // Saving and restarting sends the converted name through the settings file, so it has to survive
  // being written and read as well as being held in memory.
  ASSERT_EQ(ui->SavePreferences(CTN3PersistencyManager::kSettingsFileName, 1), 0);
  StartInterface();
  ASSERT_EQ(Choose(kPaintings, 1, file), kResultHandled);
  EXPECT_EQ(LastRequest().initialFolder, folder);
}

TEST_F(FileLocationManagerTest, ADeletedRememberedFolderGivesWayToTheDefaultAndIsNotMadeAgain) {
  std::filesystem::create_directories(Docs("Harbour"));
  tCFRef file;
  ASSERT_EQ(Choose(kPaintings, 1, file, Docs("Harbour/boats.ptg")), 0);
  // The remembered path now points nowhere. The next dialog must fall back to Paintings and, as
  // the last check shows, must not bring the folder back by creating it.
  std::filesystem::remove_all(Docs("Harbour"));
  ASSERT_EQ(Choose(kPaintings, 1, file), kResultHandled);
  EXPECT_EQ(LastRequest().initialFolder, Wide(Docs("Paintings/")));
  EXPECT_FALSE(std::filesystem::exists(Docs("Harbour")));
}

TEST_F(FileLocationManagerTest, WithoutRememberingNeitherTheFolderIsUsedNorAnythingKept) {
  std::filesystem::create_directories(Docs("Harbour"));
  std::filesystem::create_directories(Docs("Elsewhere"));
  tCFRef file;
  // This ordinary save gives the chooser a remembered folder, Harbour, which the next call must
  // neither use nor replace.
  ASSERT_EQ(Choose(kImages, 0, file, Docs("Harbour/a.png")), 0);
  const int jpeg = FilterIndexNamed(LastRequest(), u"JPEG");
  ASSERT_NE(jpeg, 0);
  ASSERT_EQ(Choose(kImages, 0, file, Docs("Elsewhere/b.jpg"), jpeg, 1), 0);
  // The call with noRemember started from the Pics default and not from Harbour. The dialog after
  // it proposes Harbour again and not the JPEG type, so neither Elsewhere nor the type was kept.
  EXPECT_EQ(LastRequest().proposedPath, Wide(Pics("Untitled")));
  ASSERT_EQ(Choose(kImages, 0, file), kResultHandled);
  EXPECT_EQ(LastRequest().proposedPath, Wide(Docs("Harbour/Untitled")));
  EXPECT_NE(LastRequest().filterIndex, jpeg);
}

TEST_F(FileLocationManagerTest, ACancelOrAFailureLeavesTheFileAndTheRememberedState) {
  // The file starts with a path of its own, so any write by a cancelled or failed dialog would
  // show.
  tCFRef file(tCString(u"/kept/as/it/was.ptg"));
  EXPECT_EQ(Choose(kPaintings, 1, file), kResultHandled);
  EXPECT_EQ(file.GetPathCopy(), u"/kept/as/it/was.ptg");
  dialogs.ScriptFailure(platform::FileDialogError::kGeneralFailure);
  CTN3FileLocationManager::SChooseFileRequest request;
  request.kind = kPaintings;
  request.file = &file;
  EXPECT_EQ(chooser->ChooseFile(request), kResultCreateFailed);
  EXPECT_EQ(file.GetPathCopy(), u"/kept/as/it/was.ptg");
  // Neither a cancel nor a failure may leave a record, so the state is as empty as it was at the
  // start.
  EXPECT_TRUE(chooser->GetState().IsEmpty());
  request.file = nullptr;
  EXPECT_EQ(chooser->ChooseFile(request), kResultBadParameter);
}

TEST_F(FileLocationManagerTest, AKindWhoseDefaultFolderIsMissingStartsTheDialogWhereItStarts) {
  // The reference images start beside the program, which is never made: the
  // dialog still opens, with no folder of ours to start in.
  std::filesystem::remove_all(scratch.ProgramFolder());
  tCFRef file;
  // The result is left unchecked, as the point is that the dialog was asked at all, once and with
  // no folder or path.
  Choose(kReferenceImages, 1, file);
  ASSERT_EQ(dialogs.GetAsked().size(), 1u);
  EXPECT_TRUE(LastRequest().proposedPath.empty());
  EXPECT_TRUE(LastRequest().initialFolder.empty());
  EXPECT_FALSE(std::filesystem::exists(scratch.ProgramFolder())) << "nothing is made";
}

// A home whose Documents or data folder is a file: the paintings' folder
// cannot be made, yet the save dialog opens, so the painting can still be
// saved somewhere else.
TEST_F(FileLocationManagerTest, ADefaultFolderThatCannotBeMadeStillOpensTheDialog) {
  for (const std::string blocked : {"home/Docs", "home/.local/share"}) {
    SCOPED_TRACE(blocked);
    std::filesystem::remove_all(scratch.Path(blocked));
    // A plain file now has the folder's name, so nothing can be created beneath it. Each round
    // puts the folder back at its end, so the next one meets only its own obstacle.
    scratch.WriteFile(blocked, "not a folder");
    // The list of asked dialogs grows over both rounds, so each round compares it with the length
    // it had before.
    const size_t askedBefore = dialogs.GetAsked().size();
    tCFRef file;
    EXPECT_EQ(Choose(kPaintings, 0, file, scratch.Path("elsewhere/boats.ptg")), 0);
    ASSERT_EQ(dialogs.GetAsked().size(), askedBefore + 1);
    EXPECT_TRUE(LastRequest().initialFolder.empty());
    EXPECT_EQ(file.GetPathCopy().ToNarrow(), scratch.Path("elsewhere/boats.ptg"));
    std::filesystem::remove(scratch.Path(blocked));
    std::filesystem::create_directories(scratch.Path(blocked));
  }
}

TEST_F(FileLocationManagerTest, ADamagedStateInTheSettingsFileKeepsWhatCanBeReadAndStarts) {
  std::filesystem::create_directories(Docs("Harbour"));
  tCFRef file;
  ASSERT_EQ(Choose(kPaintings, 1, file, Docs("Harbour/boats.ptg")), 0);
  tCMemFile chunk;
  ASSERT_EQ(chooser->SaveState(&chunk), 0);
  // A second record cut off in its header, inside a chunk that says so.
  std::string bytes(reinterpret_cast<const char*>(chunk.GetData()), chunk.GetDataSize());
  // The chunk starts with a 12-byte header whose 64-bit payload size lies at offset 4. Five bytes
  // are to be added: a chunk of 100 bytes has a payload of 88, so the header must say 93. The size
  // then agrees with the file, and only the record inside is cut short.
  const int64_t grown = static_cast<int64_t>(bytes.size()) - 12 + 5;
  std::memcpy(bytes.data() + 4, &grown, sizeof grown);
  // The length is given because the text begins with zero bytes; without it the string would end
  // up empty.
  bytes += std::string("\x00\x00\x00\x00\x7F", 5);
  // Written after the last choice and before the restart, so the new interface finds this chunk as
  // its whole settings file. The first record is intact and must still lead to Harbour.
  scratch.WriteFile("home/.local/share/Brackwel Works/Tintora 3/Tintora.prs", bytes);

  StartInterface();
  ASSERT_EQ(Choose(kPaintings, 1, file), kResultHandled);
  EXPECT_EQ(LastRequest().initialFolder, Wide(Docs("Harbour/")));
}

// Nothing has been chosen yet, so saving succeeds and writes no bytes at all, not even a header. A
// null file is refused even though there is nothing to write.
TEST_F(FileLocationManagerTest, AnEmptyStateWritesNoChunk) {
  tCMemFile settings;
  ASSERT_EQ(chooser->SaveState(&settings), 0);
  EXPECT_EQ(settings.GetDataSize(), 0);
  EXPECT_EQ(chooser->SaveState(nullptr), kResultBadParameter);
}

}  // namespace
