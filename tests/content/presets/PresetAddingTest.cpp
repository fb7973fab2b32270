/*
 * Tests adding, importing and listing tool presets by calling the preset manager directly, with no
 * dialog in between. SetUp loads the texts, sets the tools, initialises the manager and puts in a
 * file chooser that answers from a variable. Adding and importing return 0 even when they refuse,
 * so a test reads the outcome from the message boxes the headless platform records and from the
 * files below the user root. Disk trouble is brought about for real, by a plain file where a
 * folder should go or by a limit on writing that holds for one scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "content/library/ResourceCollection.h"
#include "content/presets/PresetManager.h"
#include "content/presets/ToolPreset.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/base/StringFileWriter.h"
#include "framework/imaging/Image.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/content/library/CollectionFixture.h"
#include "tests/content/presets/PresetTesting.h"
#include "tests/platform/FileContent.h"
#include "ui/manager/FileChooser.h"
#include "tests/platform/FullDisk.h"

namespace {

namespace fs = std::filesystem;
using collection_test::CollectionTest;
using collection_test::Text;
using preset_test::kOilBrushCommand;
using preset_test::PresetBytes;
using preset_test::ToolsBackbone;
using preset_test::WriteBytes;

// Answers the file dialog with the file set, or cancels without one.
class FakeChooser : public CTN3FileChooser {
 public:
  int ChooseFile(SChooseFileRequest& request) override {
    kinds.push_back(request.kind);
    // An empty path stands for a cancelled dialog; the request's file is then left as it was.
    if (chosen.empty()) return kResultHandled;
    request.file->SetFullPath(Text(chosen));
    return 0;
  }
  std::string chosen;
  std::vector<uint32_t> kinds;
};

class PresetAddingTest : public CollectionTest {
 protected:
  void SetUp() override {
    CollectionTest::SetUp();
    tCMemFile file;
    tCStringFileWriter writer(&file);
    writer.WriteEntry(CTN3PresetManager::kFolderString, u"", u"Tool Presets");
    writer.WriteEntry(CTN3PresetManager::kExtensionString, u"", u".prs");
    // The refused name takes the place of the bar, so Thick gives "Not a name: <Thick>".
    writer.WriteEntry(CTN3PresetManager::kNameRefusedString, u"", u"Not a name: <|>");
    // Ends in a blank because the name of the other tool follows, as in "Belongs to Pencil."
    writer.WriteEntry(CTN3PresetManager::kOtherToolImportString, u"", u"Belongs to ");
    writer.WriteEntry(CTN3PresetManager::kNameTakenString, u"", u"Name taken");
    writer.WriteEntry(CTN3PresetManager::kUnreadableImportString, u"", u"No preset");
    writer.WriteEntry(CTN3PresetManager::kNotStoredString, u"", u"Not stored");
    // The table has to load from the first entry, and writing left the position at the end.
    file.SetPosition(0);
    resources.GetStringTable().Load(&file, 1);
    tCCmdTarget::SetBackboneTarget(&tools);
    ASSERT_EQ(presets.Init(), 0);
    ui->SetFileChooser(&chooser);
  }
  CTN3ResourceCollection* Oil() { return presets.GetToolPresetCollection(kOilBrushCommand, 0); }
  fs::path UserRoot() { return fs::path(Oil()->GetUserRoot()->GetPath().ToNarrow()); }
  fs::path BuiltInRoot() { return fs::path(Oil()->GetBuiltInRoot()->GetPath().ToNarrow()); }
  // The texts of the error boxes shown so far, in UTF-8.
  std::vector<std::string> Told() {
    std::vector<std::string> texts;
    // The platform keeps its boxes for the whole test and nothing here clears them, so the tests
    // compare the count before and after a call.
    for (const auto& asked : headless.GetMessageBoxes().GetAsked())
      texts.push_back(tCString(asked.text.c_str()).ToNarrow());
    return texts;
  }
  std::string LastTold() {
    const std::vector<std::string> texts = Told();
    return texts.empty() ? std::string() : texts.back();
  }
  int FilesBelow(const fs::path& folder) {
    int count = 0;
    // The iterator would throw on a missing folder, and a user root may not exist before the first
    // preset is stored. Folders are not counted, so an empty category gives 0.
    if (!fs::exists(folder)) return 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      count += entry.is_regular_file() ? 1 : 0;
    return count;
  }
  int32_t CategorySerial(const char* name) {
    CTN3ResourceCategory* category = Oil()->FindCategoryByName(Text(name));
    // No category gives -1, which the tests also take as the sign that it does not exist.
    return category ? category->GetSerial() : -1;
  }

  platform::headless::HeadlessPlatform headless;
  // Declared before the preset manager and therefore destroyed after it, so the tools outlive the
  // manager that works with them.
  ToolsBackbone tools;
  CTN3PresetManager presets;
  FakeChooser chooser;
};

TEST_F(PresetAddingTest, TypedNamesAreTrimmedAndNamesThatAreNoFileNameAreRefused) {
  const struct {
    const char* typed;
    const char* stored;  // null: refused, nothing written
  } cases[] = {
      {"  Thick \t\r\n", "Thick"},
      {"/Soft:", "Soft"},
      {"Wet / Dry", nullptr},
      {"..", nullptr},
      {".", nullptr},
      {" \t ", nullptr},
      {"", nullptr},
      {"*?|", nullptr},
      {"a:b", "a:b"},
  };
  // Blanks, slashes and colons go from both ends, so "/Soft:" is stored as Soft, but a colon
  // inside stays, as in "a:b". A slash inside, a name of dots alone, or nothing left after
  // trimming is refused.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // An accepted name must add no box and a refused one exactly one.
    const size_t told = Told().size();
    EXPECT_EQ(presets.AddPreset(Text(c.typed), Text("Mine"), nullptr, 0), 0);
    if (c.stored) {
      EXPECT_TRUE(fs::exists(UserRoot() / "Mine" / (std::string(c.stored) + ".prs")));
      EXPECT_EQ(Told().size(), told);
    } else {
      ASSERT_EQ(Told().size(), told + 1);
      // Searching backwards from position 0 can match only at the start, so this asks whether the
      // text begins with the result's own wording.
      EXPECT_EQ(LastTold().rfind(GetResultText(kResultBadParameter), 0), 0u) << LastTold();
      EXPECT_NE(LastTold().find("Not a name: <"), std::string::npos);
    }
  }
  // Nothing named by the extension alone, nothing outside the category.
  EXPECT_FALSE(fs::exists(UserRoot() / "Mine" / ".prs"));
  // The three accepted rows, Thick, Soft and a:b, account for every file.
  EXPECT_EQ(FilesBelow(UserRoot()), 3);
}

TEST_F(PresetAddingTest, ACategoryOnlyBuiltInGainsAUserFolderAndTheBuiltInOneStaysUntouched) {
  WriteBytes(BuiltInRoot() / "Basic" / "Fine.prs", PresetBytes(tools.oil));
  Oil()->Rescan();
  ASSERT_NE(CategorySerial("Basic"), -1);
  // The category is found although its case differs, and the new user folder takes the built-in
  // spelling, Basic, not the one passed in.
  EXPECT_EQ(presets.AddPreset(Text("Mine"), Text("basic"), nullptr, 1), 0);
  EXPECT_TRUE(fs::exists(UserRoot() / "Basic" / "Mine.prs"));
  EXPECT_EQ(FilesBelow(BuiltInRoot()), 1);
  // Both folders feed one category, so the user's preset is found beside the built-in one.
  EXPECT_NE(Oil()->FindCategoryByName(Text("Basic"))->FindItemByName(Text("Mine")), nullptr);
}

TEST_F(PresetAddingTest, AnExistingNameIsReplacedOnlyWithOverwrite) {
  ASSERT_EQ(presets.AddPreset(Text("Thick"), Text("Mine"), nullptr, 0), 0);
  const std::string file = (UserRoot() / "Mine" / "Thick.prs").string();
  const std::string first = FileContent(file);
  // The tool is changed so that a second write would give other bytes; otherwise a replaced file
  // would look just like an untouched one.
  tools.oil.SetProperty(COilPaintNew::kLoadingId, 0.9f);
  EXPECT_EQ(presets.AddPreset(Text("Thick"), Text("Mine"), nullptr, 0), 0);
  EXPECT_EQ(FileContent(file), first);
  EXPECT_NE(LastTold().find("Not a name: <Thick>"), std::string::npos) << LastTold();
  EXPECT_EQ(presets.AddPreset(Text("Thick"), Text("Mine"), nullptr, 1), 0);
  EXPECT_NE(FileContent(file), first);
  // The whole file must equal what the tool gives now, with nothing left over from the first
  // preset.
  EXPECT_EQ(FileContent(file), PresetBytes(tools.oil));
}

TEST_F(PresetAddingTest, AWriteThatFailsMidwayLeavesTheOldPresetByteForByte) {
  ASSERT_EQ(presets.AddPreset(Text("Thick"), Text("Mine"), nullptr, 0), 0);
  const fs::path folder = UserRoot() / "Mine";
  const std::string before = FileContent((folder / "Thick.prs").string());
  // A disk that fills up a few bytes into the file.
  {
    // The limit lasts only as long as this object. The inner block ends it before the checks
    // below.
    const CFullDisk full(64);
    // Changed so that the old and the new content differ, and even the few bytes that were written
    // would show in the old file.
    tools.oil.SetProperty(COilPaintNew::kLoadingId, 0.9f);
    EXPECT_EQ(presets.AddPreset(Text("Thick"), Text("Mine"), nullptr, 1), 0);
  }
  EXPECT_EQ(FileContent((folder / "Thick.prs").string()), before);
  EXPECT_NE(LastTold().find("Not stored"), std::string::npos) << LastTold();
  // The system's wording stands on a line of its own below the manager's text.
  EXPECT_NE(LastTold().find("\nFile too large"), std::string::npos) << "the system's reason";
  // Only the old preset is in the folder, so no half-written file was left beside it.
  EXPECT_EQ(FilesBelow(folder), 1);
}

// A category folder that cannot be made (a plain file in its place) is
// refused with the system's reason for the folder, not for the file that
// would have gone into it; the plain file stays as it was.
TEST_F(PresetAddingTest, ACategoryFolderThatCannotBeMadeNamesTheSystemsReason) {
  WriteBytes(BuiltInRoot() / "Basic" / "Fine.prs", PresetBytes(tools.oil));
  Oil()->Rescan();
  const fs::path source = fs::path(scratch.Path("outside")) / "Wet.prs";
  WriteBytes(source, PresetBytes(tools.oil));
  const struct {
    const char* category;  // built in, or new
    bool import;
  } cases[] = {{"Basic", false}, {"Basic", true}, {"New", false}};
  // Adding and importing both have to make the user folder of a category that is only built in;
  // the third row makes a new category from nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.category) + (c.import ? " import" : " add"));
    // The plain file takes the path the folder needs. The second row writes it again at the same
    // place as the first.
    WriteBytes(UserRoot() / c.category, "a plain file");
    const size_t told = Told().size();
    if (c.import)
      EXPECT_EQ(presets.ImportPresetFile(tCFRef(Text(source.string())), CategorySerial("Basic")), 0);
    else
      EXPECT_EQ(presets.AddPreset(Text("Thick"), Text(c.category), nullptr, 0), 0);
    ASSERT_EQ(Told().size(), told + 1);
    EXPECT_EQ(LastTold().rfind(GetResultText(kResultCreateFailed), 0), 0u) << LastTold();
    // "File exists" is the system's answer to making the folder. Going on to the preset file would
    // have brought a different reason.
    EXPECT_NE(LastTold().find("Not stored\nFile exists"), std::string::npos) << LastTold();
    EXPECT_EQ(FileContent((UserRoot() / c.category).string()), "a plain file");
  }
  // Three rows but two files, since the first two share the path Basic.
  EXPECT_EQ(FilesBelow(UserRoot()), 2);
}

// An import whose copy the disk refuses says why, and leaves no part of the
// copy in the category.
TEST_F(PresetAddingTest, AnImportTheDiskRefusesNamesTheSystemsReason) {
  // This makes the category, so that its folder exists and the copy is the only step left to fail.
  ASSERT_EQ(presets.AddPreset(Text("Thick"), Text("Mine"), nullptr, 0), 0);
  const fs::path folder = UserRoot() / "Mine";
  const fs::path source = fs::path(scratch.Path("outside")) / "Wet.prs";
  WriteBytes(source, PresetBytes(tools.oil));
  {
    const CFullDisk full(64);
    EXPECT_EQ(presets.ImportPresetFile(tCFRef(Text(source.string())), CategorySerial("Mine")), 0);
  }
  EXPECT_NE(LastTold().find("Not stored\nFile too large"), std::string::npos) << LastTold();
  // Only Thick remains; the part of Wet that was written before the limit is gone.
  EXPECT_EQ(FilesBelow(folder), 1);
}

TEST_F(PresetAddingTest, ANewPresetKeepsThePictureMadeOfTheToolUnlessOneIsGiven) {
  int made = 0;
  presets.SetThumbnailMaker([&made] {
    ++made;
    return std::make_unique<CImage>(16, 8);
  });
  ASSERT_EQ(presets.AddPreset(Text("Made"), Text("Mine"), nullptr, 0), 0);
  CImage given(4, 2);
  ASSERT_EQ(presets.AddPreset(Text("Given"), Text("Mine"), &given, 0), 0);
  // Two presets were stored but one picture made, as a given picture replaces the maker's.
  EXPECT_EQ(made, 1);
  // Each picture comes back at its own width, 16 for the made one and 4 for the given one; the
  // manager does not scale it.
  for (const auto& [name, width] : {std::pair{"Made", 16}, std::pair{"Given", 4}}) {
    CTN3ToolPreset read;
    const tCFRef file(Text((UserRoot() / "Mine" / (std::string(name) + ".prs")).string()));
    ASSERT_EQ(read.Read(&file, 1), 0);
    ASSERT_NE(read.GetThumbnail(), nullptr);
    EXPECT_EQ(read.GetThumbnail()->GetWidth(), width);
  }
}

TEST_F(PresetAddingTest, ImportedFilesAreReadWholeAndOnlyAPresetOfTheToolIsCopied) {
  ASSERT_EQ(presets.AddPreset(Text("Thick"), Text("Mine"), nullptr, 0), 0);
  const int32_t mine = CategorySerial("Mine");
  std::string wrongChunk = PresetBytes(tools.oil);
  wrongChunk[0] = 7;  // the first chunk's tag
  std::string truncated = PresetBytes(tools.oil);
  // With three bytes cut off, the file ends before its content does, although its beginning is
  // sound.
  truncated.resize(truncated.size() - 3);
  std::string huge = PresetBytes(tools.oil);
  // One byte more than the limit, so that the file's size is the only thing wrong with it up to
  // the padding.
  huge.resize(static_cast<size_t>(CTN3ToolPreset::kMostFileBytes) + 1, '\0');
  const struct {
    const char* file;
    std::string bytes;
    tCResult code;  // 0: copied
    const char* told;
  } cases[] = {
      {"Pencil Soft.prs", PresetBytes(tools.pencil), kResultBadParameter, "Belongs to "},
      {"THICK.prs", PresetBytes(tools.oil), kResultReadWriteFailed, "Name taken"},
      {"Wrong.prs", wrongChunk, kResultBadParameter, "No preset"},
      {"Short.prs", truncated, kResultReadWriteFailed, "No preset"},
      {"Huge.prs", huge, kResultReadWriteFailed, "No preset"},
      {" Wet .prs", PresetBytes(tools.oil), 0, nullptr},
  };
  // Only the last row is accepted. THICK is refused because Thick is there already: the case of
  // letters is ignored, and importing has no way to overwrite.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path source = fs::path(scratch.Path("outside")) / c.file;
    WriteBytes(source, c.bytes);
    const size_t told = Told().size();
    const int before = FilesBelow(UserRoot());
    EXPECT_EQ(presets.ImportPresetFile(tCFRef(Text(source.string())), mine), 0);
    if (c.code == 0) {
      EXPECT_EQ(Told().size(), told);
      // The blanks around the name are trimmed as for a typed one, so " Wet .prs" arrives as
      // Wet.prs.
      EXPECT_TRUE(fs::exists(UserRoot() / "Mine" / "Wet.prs"));
      EXPECT_NE(Oil()->FindCategoryById(mine)->FindItemByName(Text("Wet")), nullptr);
    } else {
      ASSERT_EQ(Told().size(), told + 1);
      EXPECT_EQ(LastTold().rfind(GetResultText(c.code), 0), 0u) << LastTold();
      EXPECT_NE(LastTold().find(c.told), std::string::npos) << LastTold();
      // A refused file leaves the count as it was, so no partial copy stays behind.
      EXPECT_EQ(FilesBelow(UserRoot()), before);
    }
  }
  // The other tool is named, followed by a full stop.
  const std::vector<std::string> told = Told();
  // The boxes of all rows are searched, as the pencil's was the first of several.
  EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](const std::string& text) {
    return text.find("Belongs to Pencil.") != std::string::npos;
  }));
}

TEST_F(PresetAddingTest, ImportAsksForAPresetFileAndACancelChangesNothing) {
  // The comma makes the category first and then reads its serial, which keeps the variable const.
  const int32_t mine = (presets.CreateCategory(Text("Mine")), CategorySerial("Mine"));
  ASSERT_NE(mine, -1);
  EXPECT_TRUE(fs::is_directory(UserRoot() / "Mine"));
  // No file is chosen yet, so the chooser cancels: no file is copied and no box is shown.
  EXPECT_EQ(presets.ImportPreset(mine), 0);
  EXPECT_EQ(FilesBelow(UserRoot()), 0);
  EXPECT_TRUE(Told().empty());
  chooser.chosen = (fs::path(scratch.Path("outside")) / "Soft.prs").string();
  WriteBytes(chooser.chosen, PresetBytes(tools.oil));
  EXPECT_EQ(presets.ImportPreset(mine), 0);
  EXPECT_TRUE(fs::exists(UserRoot() / "Mine" / "Soft.prs"));
  EXPECT_EQ(chooser.kinds, (std::vector<uint32_t>{CTN3PresetManager::kPresetFileKind,
                                                  CTN3PresetManager::kPresetFileKind}));
  // A category of no such id asks nothing.
  EXPECT_EQ(presets.ImportPreset(-5), 0);
  // Still the two earlier requests; the unknown id was turned away before the file dialog.
  EXPECT_EQ(chooser.kinds.size(), 2u);
}

TEST_F(PresetAddingTest, ACategoryIsMadeOnceAndListingPassesOverFilesThatAreNoPresets) {
  EXPECT_EQ(presets.CreateCategory(Text("Mine")), 0);
  const int32_t mine = CategorySerial("Mine");
  // The name matches without regard to case, so the call succeeds, makes no second category and
  // leaves the serial as it was.
  EXPECT_EQ(presets.CreateCategory(Text("MINE")), 0);
  EXPECT_EQ(CategorySerial("Mine"), mine);
  EXPECT_EQ(Oil()->GetCategoryCount(), 1);
  ASSERT_EQ(presets.AddPreset(Text("One"), Text("Mine"), nullptr, 0), 0);
  WriteBytes(UserRoot() / "Mine" / "Notes.prs", "not a preset");
  // The file was written past the manager, so the category has to scan its folder before it can
  // list it.
  Oil()->FindCategoryById(mine)->ScanFiles(0);
  std::vector<std::unique_ptr<CTN3ToolPreset>> listed;
  // The folder holds two files with the right extension, but Notes.prs cannot be read as a preset.
  // It is passed over without making the call fail.
  EXPECT_EQ(presets.LoadCategoryPresets(-1, mine, listed), 0);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]->GetName().ToNarrow(), "One");
  // An unknown category returns 0 and leaves the list as the caller passed it, still with one
  // preset.
  EXPECT_EQ(presets.LoadCategoryPresets(-1, -7, listed), 0);
  EXPECT_EQ(listed.size(), 1u);
}

}  // namespace
