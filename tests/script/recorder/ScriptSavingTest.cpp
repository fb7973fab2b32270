/*
 * Exercises saving a script recording to a target file. The fixture writes a recording with one
 * command, keeps a copy of its lines and then gives the manager author data, so that a test can
 * tell what the save itself adds. Each test calls SaveScriptAs and then compares the target, the
 * recording on disk and the manager's state. The save dialog is played by a chooser that is
 * installed through the global UI manager, which is why set-up and tear-down have to bracket every
 * test.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/library/FileLocationManager.h"
#include "framework/base/File.h"
#include "framework/imaging/Image.h"
#include "tests/script/recorder/ScriptManagerTesting.h"
#include "ui/manager/UIManager.h"

namespace {

// Answers the save dialog with its path, or as told.
class SaveChooser : public CTN3FileLocationManager {
 public:
  int ChooseFile(SChooseFileRequest& request) override {
    kinds.push_back(request.kind);
    opens.push_back(request.open);
    suggested = request.suggestedName;
    // Only answer 0 fills in the file. With any other answer the request's file stays as it came,
    // as when the user picks nothing.
    if (answer == 0) request.file->AssignPath(Wide(path));
    return answer;
  }
  std::string path;
  int answer = 0;
  std::vector<uint32_t> kinds;
  std::vector<int> opens;
  tCString suggested;
};

// Directory iteration has no defined order, so the names are sorted to compare with a fixed list.
// The tests use it to see that a save leaves no extra file beside the target.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ScriptSavingTest : public ScriptManagerTest {
 protected:
  void SetUp() override {
    ScriptManagerTest::SetUp();
    ui.SetFileLocationManager(&chooser);
    SetUIManager(&ui);
    // This must be set before Record() below writes the script header. The width of 640 is read
    // back from a saved script in a later test.
    host.painting = SScriptPaintingDescription{u"Sky", 640, 480, 150.0f, 0, 0};
    std::filesystem::create_directories(scratch.Path("out"));
    target = scratch.Path("out/harbour.tnscript");
    Record();
  }
  // A new recording with an event and author data.
  void Record() {
    ASSERT_EQ(manager->WriteScriptHeader(0), kResultSuccess);
    manager->RecordCommandId(u"Flatten");
    // Path and lines are taken before the author data is set, so `recorded` is the recording
    // without it. Saved() adds the author lines to this copy.
    recording = manager->GetRecordingFile()->GetPath().ToNarrow();
    recorded = ReadScriptLines(recording);
    // The quotes inside the name make the save escape them: Ann "A" is expected in the file as
    // "Ann \"A\"".
    manager->SetAuthorName(u"Ann \"A\"");
    manager->SetScriptName(u"Harbour");
  }
  void TearDown() override {
    // The global pointer refers to a member of this fixture, so it is dropped before the fixture
    // is destroyed.
    SetUIManager(nullptr);
    ScriptManagerTest::TearDown();
  }

  // The recording's lines with the author data where the Header closes.
  std::vector<std::u16string> Saved(const std::vector<std::u16string>& preview = {}) const {
    std::vector<std::u16string> lines = recorded;
    const auto closing = std::find(lines.begin(), lines.end(), u"</Header>");
    std::vector<std::u16string> author = {
        u"    // === Author data",       u"    Author Name: \"Ann \\\"A\\\"\"",
        u"    Script Name: \"Harbour\"", u"    Comment: \"\"",
        u"    Script Type: \"\"",        u"    Script Feature Flags: 0x000000000"};
    author.insert(author.end(), preview.begin(), preview.end());
    // Inserting before the closing tag keeps all recorded lines in their order: header lines,
    // author data, `</Header>`, then the events.
    lines.insert(closing, author.begin(), author.end());
    return lines;
  }

  SaveChooser chooser;
  CTN3UIManager ui;
  std::string recording;
  // Lines expected in the recording file. A test that writes on into the recording must append
  // here too.
  std::vector<std::u16string> recorded;
  std::string target;
};

TEST_F(ScriptSavingTest, ASavedScriptCarriesTheAuthorDataAndBecomesTheScriptToPlay) {
  const struct {
    const char* what;
    bool given;
    bool existing;
  } cases[] = {{"target given", true, false},
               {"target chosen", false, false},
               {"existing target replaced", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A successful save ends the recording, so the second and third case need a new one. The first
    // case uses the one from SetUp.
    if (!manager->GetRecordingFile()) Record();
    if (c.existing) scratch.WriteFile("out/harbour.tnscript", "old");
    // Set in every case, but only a save with a null target asks the chooser.
    chooser.path = target;
    const tCFRef file(Wide(target));
    ASSERT_EQ(manager->SaveScriptAs(c.given ? &file : nullptr), kResultSuccess);
    if (!c.given) {
      EXPECT_EQ(chooser.kinds.back(), CTN3FileLocationManager::kKindScript);
      EXPECT_EQ(chooser.opens.back(), 0);
      EXPECT_EQ(chooser.suggested, u"Harbour");
    }
    EXPECT_EQ(ReadScriptLines(target), Saved());
    EXPECT_EQ(manager->IsUnsaved(), 0);
    // The manager has let go of the recording, and the next check shows that its file is gone from
    // the disk as well.
    EXPECT_EQ(manager->GetRecordingFile(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(recording));
    EXPECT_EQ(FolderEntries(scratch.Path("out")), std::vector<std::string>{"harbour.tnscript"});
    // The context now refers to the saved file and no longer to the recording, which was deleted.
    EXPECT_EQ(manager->GetContext().reference->GetPathCopy(), Wide(target));
    // Reset and removal give the next case a folder without a target; the third case writes its
    // own "old" file first.
    manager->Reset();
    std::filesystem::remove(target);
  }
}

TEST_F(ScriptSavingTest, AFailedOrCancelledSaveKeepsTheRecordingAndTheTarget) {
  // The content "old" marks the target: if it is still there after a failed save, nothing was
  // written over it.
  scratch.WriteFile("out/harbour.tnscript", "old");
  const struct {
    const char* what;
    int answer;
    bool brokenPreview;
    int expected;
  } cases[] = {{"cancelled", kResultHandled, false, kResultHandled},
               {"no dialog", kResultBadParameter, false, kResultBadParameter},
               {"failing midway", 0, true, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    chooser.answer = c.answer;
    chooser.path = target;
    // An image without pixels cannot be encoded: the save fails after the
    // head of the recording was written.
    if (c.brokenPreview) manager->SetPreviewImage(std::make_unique<CImage>());
    const int saved = manager->SaveScriptAs(nullptr);
    // An expected value of -1 stands for a failure whose code is left open. Such a case is only
    // checked to be no success.
    if (c.expected >= 0) { EXPECT_EQ(saved, c.expected); }
    EXPECT_NE(saved, kResultSuccess);
    EXPECT_EQ(manager->IsUnsaved(), 1);
    ASSERT_NE(manager->GetRecordingFile(), nullptr);
    // None of the author data may be left behind in the recording by the failed attempt.
    EXPECT_EQ(ReadScriptLines(recording), recorded);
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    EXPECT_EQ(FolderEntries(scratch.Path("out")), std::vector<std::string>{"harbour.tnscript"});
    // The recording goes on at its end.
    ASSERT_EQ(manager->WriteLine(u"next"), kResultSuccess);
    // All three cases share one recording, so the list grows with them: after the last case it
    // ends in three "next" lines.
    recorded.push_back(u"next");
    EXPECT_EQ(ReadScriptLines(recording), recorded);
  }
  // A reset after a failed save is the caller's choice; Close keeps it.
  EXPECT_NE(manager->Close(), kResultSuccess);
  EXPECT_TRUE(std::filesystem::exists(recording));
}

TEST_F(ScriptSavingTest, TheSavedScriptOpensWithItsAuthorDataAndPreview) {
  auto preview = std::make_unique<CImage>(6, 4);
  manager->SetPreviewImage(std::move(preview));
  const tCFRef file(Wide(target));
  ASSERT_EQ(manager->SaveScriptAs(&file), kResultSuccess);
  const std::vector<std::u16string> lines = ReadScriptLines(target);
  const auto open = std::find(lines.begin(), lines.end(), u"    Preview Image: {");
  // This has to be an ASSERT, because the lines before and after `open` are read next.
  ASSERT_NE(open, lines.end());
  EXPECT_EQ(*(open - 1), u"    Script Feature Flags: 0x000000000");
  // The five characters are four tabs and the first character of the image data, which carries
  // 0x89 in its low byte.
  EXPECT_EQ((*(open + 1)).substr(0, 5), u"\t\t\t\t\x2589");  // PNG's first byte

  // A second manager knows nothing but the file, so what it reports must have been saved and
  // parsed again.
  CScriptManager reader;
  ASSERT_EQ(reader.OpenScriptForPlayback(&file), kResultSuccess);
  EXPECT_EQ(reader.GetHeader().scriptName.View(), u"Harbour");
  EXPECT_EQ(reader.GetHeader().paintingWidth, 640);
  ASSERT_NE(reader.GetHeader().previewImage, nullptr);
  EXPECT_EQ(reader.GetHeader().previewImage->GetWidth(), 6);
  EXPECT_EQ(reader.GetHeader().previewImage->GetHeight(), 4);
}

TEST_F(ScriptSavingTest, WithoutARecordingOnlyTheFlagIsCleared) {
  // Reset drops the recording made in SetUp, and the flag is then raised by hand. The save
  // succeeds, lowers the flag and creates no file.
  manager->Reset();
  manager->SetUnsaved(1);
  const tCFRef file(Wide(target));
  EXPECT_EQ(manager->SaveScriptAs(&file), kResultSuccess);
  EXPECT_EQ(manager->IsUnsaved(), 0);
  EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
