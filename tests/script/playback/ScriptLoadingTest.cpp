/*
 * Opens small script files and checks what loading leaves behind: the header fields, the mode, the
 * message boxes and, where a recording was under way, what became of it. Both fixtures put a
 * ChooserDouble behind the global UI manager, so wherever the user would be asked for a file, the
 * double logs the request and gives a set answer. Most tests write the lines, call
 * OpenScriptForPlayback and read the header; one goes on into playback, because the scale is only
 * set there. The tests at the end open a script over an unsaved recording and follow the order of
 * choosing, pausing, saving and replacing.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/library/FileLocationManager.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "tests/script/recorder/ScriptManagerTesting.h"
#include "ui/manager/UIManager.h"

namespace {

// The data line of a binary block holding the bytes.
std::u16string DataLine(const std::vector<unsigned char>& bytes) {
  std::u16string line = u"\t\t";
  // Each byte becomes one character from 0x2500 to 0x25FF, so byte 3 is written as 0x2503.
  for (unsigned char b : bytes) line += static_cast<char16_t>(0x2500 + b);
  return line;
}

std::vector<unsigned char> PngOf(int width, int height) {
  CImage image(width, height);
  tCMemFile png;
  // An ASSERT cannot be used here, since it returns without a value and this function has one to
  // return.
  EXPECT_EQ(SaveImageToStream(&png, &image, tCString(u"PNG"), ImageSaveOptions{}), 0);
  // Copies the bytes into the vector before the stream that holds them is destroyed.
  return {png.GetData(), png.GetData() + png.GetDataSize()};
}

// Picks the file it was given, or answers as told.
class ChooserDouble : public CTN3FileLocationManager {
 public:
  // The request is logged whatever the answer. The path is filled in only for answer 0, so a
  // cancelled or failed choice leaves the caller's file as it was.
  int ChooseFile(SChooseFileRequest& request) override {
    requests.push_back(request.kind);
    if (answer == 0) request.file->AssignPath(Wide(path));
    return answer;
  }
  std::string path;
  // 0 picks the path above; any other value goes back to the caller unchanged, as a cancelled or
  // failed choice.
  int answer = 0;
  std::vector<uint32_t> requests;
};

class ScriptLoadingTest : public ScriptManagerTest {
 protected:
  ScriptLoadingTest() {
    ui.SetFileLocationManager(&chooser);
    SetUIManager(&ui);
  }
  // The body runs before the members are destroyed, so the global pointer is cleared while ui
  // still exists.
  ~ScriptLoadingTest() override { SetUIManager(nullptr); }

  int Open(const std::vector<std::u16string>& lines, bool endLastLine = true) {
    const tCFRef file(Wide(Script("opened.tnscript", lines, endLastLine)));
    return manager->OpenScriptForPlayback(&file);
  }
  const ScriptHeaderInfo& Header() const { return manager->GetHeader(); }

  // Declared before ui and therefore destroyed after it, so the pointer ui holds to it stays valid
  // for as long as ui lives.
  ChooserDouble chooser;
  CTN3UIManager ui;
};

struct LoadCase {
  const char* name;
  std::vector<std::u16string> lines;
  int result;
  int width;
  int height;
  std::u16string version;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class ScriptLoadingCases : public ScriptLoadingTest,
                           public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ScriptLoadingCases, ReadsTheBlocksTheFileHolds) {
  // A case states the whole outcome. No box may appear and the mode must be stopped even where the
  // result is 4, for a file that ends inside its header; the width read before that end is kept.
  const LoadCase& c = GetParam();
  EXPECT_EQ(Open(c.lines), c.result);
  EXPECT_EQ(Header().paintingWidth, c.width);
  EXPECT_EQ(Header().paintingHeight, c.height);
  EXPECT_EQ(Header().programVersion.View(), c.version);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped);
}

// A size of 1024 by 768 is what remains when no value was taken, so those numbers in a case mean
// that the key or its block was passed over. A tag counts only as the first text of its line. A
// block comment at top level takes the rest of its line with it, while inside a block the text
// behind it is read. Once one header and one version are read, a further header changes nothing:
// the height stays 480 and does not become 1.
INSTANTIATE_TEST_SUITE_P(
    Files, ScriptLoadingCases,
    ::testing::Values(
        LoadCase{"no lines", {}, 0, 1024, 768, u""},
        LoadCase{"header without version",
                 {u"<Header>", u"Painting Width: 640 // wide", u"</Header>", u"after"},
                 0, 640, 768, u""},
        LoadCase{"header before version, nothing read after both",
                 {u"<Header>", u"Painting Height: 480", u"</Header>", u"<Version>",
                  u"Tintora Version: 3.0", u"</Version>", u"<Header>", u"Painting Height: 1",
                  u"</Header>"},
                 0, 1024, 480, u"3.0"},
        LoadCase{"tag after spaces",
                 {u"  \t<Version>", u"Tintora Version: 1.5", u"</Version>"}, 0, 1024, 768,
                 u"1.5"},
        LoadCase{"tag after other text",
                 {u"x <Version>", u"Tintora Version: 1.5", u"</Version>"}, 0, 1024, 768, u""},
        LoadCase{"text after the opening tag is the first line",
                 {u"<Version> Tintora Version: 2.1", u"</Version>"}, 0, 1024, 768, u"2.1"},
        LoadCase{"version closes and header opens on one line",
                 {u"<Version>", u"Tintora Version: 1", u"</Version> <Header>",
                  u"Painting Width: 300", u"</Header>"},
                 0, 300, 768, u"1"},
        LoadCase{"tag behind a line comment",
                 {u"// <Header>", u"Painting Width: 300", u"// </Header>"}, 0, 1024, 768, u""},
        LoadCase{"comment around a whole block",
                 {u"/*", u"<Header>", u"Painting Width: 300", u"</Header>", u"*/"}, 0, 1024, 768,
                 u""},
        LoadCase{"text after a top-level comment is dropped",
                 {u"/* note */ <Header>", u"Painting Width: 300", u"</Header>"}, 0, 1024, 768,
                 u""},
        LoadCase{"text after a comment inside a block is read",
                 {u"<Header>", u"/* note */ Painting Width: 300", u"</Header>"}, 0, 300, 768,
                 u""},
        LoadCase{"file ends inside the header",
                 {u"<Header>", u"Painting Width: 300"}, 4, 300, 768, u""},
        LoadCase{"bracketed value with spaces, bare one cut at the space",
                 {u"<Header>", u"Painting Width: (400 + 400)", u"Painting Height: 300 + 300",
                  u"</Header>"},
                 0, 800, 300, u""},
        LoadCase{"keys in other capitals or spacing are ignored",
                 {u"<Header>", u"painting width: 10", u"Painting  Height: 11", u"</Header>"}, 0,
                 1024, 768, u""}),
    [](const ::testing::TestParamInfo<LoadCase>& info) {
      // GoogleTest allows only letters, digits and underscores in a test name, so "no lines"
      // becomes "no_lines". Names must still differ after this replacement.
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST_F(ScriptLoadingTest, FilesShorterThanALineReadNothing) {
  // The second file is a byte order mark and half of a two-byte character. Neither file is an
  // error: loading succeeds and the defaults stand.
  for (const std::string& bytes : {std::string(), std::string("\xFF\xFE<", 3)}) {
    const std::string path = scratch.Path("short.tnscript");
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before it is opened.
    std::ofstream(path, std::ios::binary) << bytes;
    const tCFRef file(Wide(path));
    EXPECT_EQ(manager->OpenScriptForPlayback(&file), kResultSuccess);
    EXPECT_EQ(Header().paintingWidth, 1024);
    EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped);
  }
}

TEST_F(ScriptLoadingTest, ARecordedHeaderFillsEveryField) {
  ASSERT_EQ(Open({u"<Version>", u"    Tintora Version: 2.0 beta  ", u"    Tintora Build: 417",
                  u"    Script Version: 3", u"</Version>", u"<Header>",
                  u"    // === Project data", u"    Painting Name: \"Harbour\"",
                  u"    Painting Width: 800", u"    Painting Height: 600",
                  u"    Painting DPI: 150.5", u"    Mask Edge Map Width: 400",
                  u"    Mask Edge Map Height: 300", u"    // === Author data",
                  u"    Author Name: \"Ann\"", u"    Script Name: \"Boats\"",
                  u"    Comment: \"\"", u"    Script Type: \"Lesson\"",
                  u"    Script Feature Flags: 0xFFFF", u"</Header>", u"<Events>",
                  u"Wait: 1"}),
            kResultSuccess);
  const ScriptHeaderInfo& h = Header();
  // Version values are taken as text, unquoted and without the blanks around them, whereas the
  // names in the header are quoted strings that get evaluated.
  EXPECT_EQ(h.programVersion.View(), u"2.0 beta");
  EXPECT_EQ(h.programBuild.View(), u"417");
  EXPECT_EQ(h.scriptVersion.View(), u"3");
  EXPECT_EQ(h.paintingName.View(), u"Harbour");
  EXPECT_EQ(h.paintingWidth, 800);
  EXPECT_EQ(h.paintingHeight, 600);
  EXPECT_FLOAT_EQ(h.paintingDpi, 150.5f);
  EXPECT_EQ(h.maskEdgeMapWidth, 400);
  EXPECT_EQ(h.maskEdgeMapHeight, 300);
  EXPECT_EQ(h.authorName.View(), u"Ann");
  EXPECT_EQ(h.scriptName.View(), u"Boats");
  EXPECT_TRUE(h.comment.IsEmpty());
  EXPECT_EQ(h.scriptType.View(), u"Lesson");
  EXPECT_EQ(h.featureFlags, 0xFFFFu);
  EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped);
  // Loading closes the file again although events follow the header, and it leaves the block and
  // the scale neutral.
  EXPECT_FALSE(manager->GetContext().file->IsOpen());
  EXPECT_EQ(manager->GetCurrentBlockId(), CScriptManager::kBlockNeutral);
  EXPECT_EQ(manager->GetPlaybackScale().x, 1.0f);
}

TEST_F(ScriptLoadingTest, AValueThatDoesNotEvaluateIsReportedOnceNamingItsLine) {
  EXPECT_EQ(Open({u"<Header>", u"Painting Width: 640", u"Painting Height: \"tall\"",
                  u"Painting DPI: 300", u"</Header>"}),
            kResultCancelled);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].caption, u"ScriptError");
  EXPECT_NE(boxes.boxes[0].text.find(u"Line: 3  String: Painting Height: \"tall\""),
            std::u16string::npos);
  // Reading stops at the bad line. The width before it is kept, and the DPI behind it is never
  // reached, so 72 stands and not 300.
  EXPECT_EQ(Header().paintingWidth, 640);
  EXPECT_EQ(Header().paintingDpi, 72.0f);
}

TEST_F(ScriptLoadingTest, AValueNestedTooDeeplyIsReportedWithItsReason) {
  // 300 brackets go beyond the limit of 256 levels; the number inside is valid, so depth alone can
  // be the reason for the failure.
  const std::u16string value = std::u16string(300, u'(') + u"640" + std::u16string(300, u')');
  EXPECT_EQ(Open({u"<Header>", u"Painting Width: " + value, u"</Header>"}), kResultCancelled);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  const std::u16string& text = boxes.boxes[0].text;
  // The reason is the last line of the message, so the text is cut behind the final line break.
  EXPECT_EQ(text.substr(text.rfind(u"\r\n") + 2),
            u"Nested too deeply: more than 256 levels of statements, expressions or comments.");
}

TEST_F(ScriptLoadingTest, ThePreviewBlockEndsAtItsBraceAndItsCommentIsSkipped) {
  // The data line before the preview key belongs to no block and is ignored. The width after the
  // closing brace shows that the header is read on from there.
  ASSERT_EQ(Open({u"<Header>", DataLine({1, 2, 3}), u"Preview Image: {", DataLine(PngOf(3, 2)),
                  u"}    // End of preview image binary data.", u"Painting Width: 500",
                  u"</Header>"}),
            kResultSuccess);
  ASSERT_NE(Header().previewImage, nullptr);
  EXPECT_EQ(Header().previewImage->GetWidth(), 3);
  EXPECT_EQ(Header().paintingWidth, 500);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ScriptLoadingTest, APreviewWithoutBraceOrWithBadDataFailsTheLoad) {
  // Three different failures: no opening brace, a character that stands for no byte, and bytes
  // that decode but form no image. Each raises one box, and the boxes add up over the three loads.
  EXPECT_EQ(Open({u"<Header>", u"Preview Image: none", u"</Header>"}), kResultCancelled);
  EXPECT_EQ(Open({u"<Header>", u"Preview Image: {", u"\t\t\u2500x", u"}", u"</Header>"}),
            kResultCancelled);
  EXPECT_EQ(Open({u"<Header>", u"Preview Image: {", DataLine({1, 2, 3}), u"}", u"</Header>"}),
            kResultCancelled);
  EXPECT_EQ(boxes.boxes.size(), 3u);
  EXPECT_EQ(Header().previewImage, nullptr);
}

// The scale follows the painting played on unless the recording keeps its
// size; the loop sets it when playback passes the header.
TEST_F(ScriptLoadingTest, PlaybackScalesARecordedPaintingToTheCurrentOne) {
  manager->SetStatementLoop(nullptr);
  manager->SetFitToPainting(1);
  // Twice the recorded 800 by 600 in both directions, which is where the scale of 2 comes from.
  host.width = 1600;
  host.height = 1200;
  // Only the flags differ between the rounds. The second runs on the same manager, so it also
  // shows that the 2 from the first does not linger.
  for (const auto& [flags, scale] : {std::pair{u"0x15", 2.0f}, std::pair{u"0xFFFF", 1.0f}}) {
    ASSERT_EQ(Open({u"<Version>", u"</Version>", u"<Header>", u"Painting Width: 800",
                    u"Painting Height: 600", std::u16string(u"Script Feature Flags: ") + flags,
                    u"</Header>", u"<Events>", u"Wait: 1", u"Wait: 1"}),
              kResultSuccess);
    ASSERT_EQ(manager->StartPlayback(0), kResultSuccess);
    // Loading alone leaves the scale at 1; by the end of this first Tick playback has passed the
    // header.
    ASSERT_EQ(manager->Tick(), kResultSuccess);
    EXPECT_EQ(manager->GetPlaybackScale().x, scale);
    EXPECT_EQ(manager->GetPlaybackScale().y, scale);
  }
}

TEST_F(ScriptLoadingTest, WithoutAFileTheUserChoosesOneAndCancellingChangesNothing) {
  chooser.path = Script("chosen.tnscript", {u"<Header>", u"Painting Width: 320", u"</Header>"});
  EXPECT_EQ(manager->OpenScriptForPlayback(nullptr), kResultSuccess);
  EXPECT_EQ(chooser.requests, (std::vector<uint32_t>{CTN3FileLocationManager::kKindScript}));
  EXPECT_EQ(Header().paintingWidth, 320);

  // Stands for the user cancelling, and comes back as the result of the opening. The header and
  // the reference of the script loaded before must survive it.
  chooser.answer = kResultHandled;
  // Cleared so that Announced lists only what the cancelled opening sends.
  backdrop.messages.clear();
  EXPECT_EQ(manager->OpenScriptForPlayback(nullptr), kResultHandled);
  EXPECT_EQ(Header().paintingWidth, 320);
  EXPECT_NE(manager->GetContext().reference, nullptr);
  EXPECT_EQ(Announced(), (std::vector<int64_t>{kScriptIdle}));

  // With no UI manager there is nobody to ask for a file, so the call fails instead of waiting for
  // a choice.
  SetUIManager(nullptr);
  EXPECT_EQ(manager->OpenScriptForPlayback(nullptr), kResultBadParameter);
}

TEST_F(ScriptLoadingTest, AMissingFileIsTheOpeningsError) {
  // Only the path is made up here and no file is written, so the result must be the error of the
  // opening itself.
  const tCFRef missing(Wide(scratch.Path("missing.tnscript")));
  EXPECT_EQ(manager->OpenScriptForPlayback(&missing), kResultOpenFailed);
  EXPECT_EQ(manager->GetMode(), kScriptPlaybackStopped);
}

class ScriptOpenWhileRecordingTest : public ScriptRecordingTest {
 protected:
  void SetUp() override {
    // The base goes first, because the unsaved mark set below is meant for the recording it
    // prepares.
    ScriptRecordingTest::SetUp();
    ui.SetFileLocationManager(&chooser);
    SetUIManager(&ui);
    manager->SetUnsaved(1);
  }
  // As in the loading fixture, the global pointer has to be cleared before ui is destroyed.
  ~ScriptOpenWhileRecordingTest() override { SetUIManager(nullptr); }
  ChooserDouble chooser;
  CTN3UIManager ui;
};

// An unsaved recording is not deleted unasked: it is saved where the user
// chooses (the recording pauses for the save first) before the script
// replaces it.
TEST_F(ScriptOpenWhileRecordingTest, TheRecordingIsSavedBeforeItIsReplaced) {
  ASSERT_EQ(manager->WriteLine(u"<Events>"), kResultSuccess);
  const tCFRef file(Wide(Script("played.tnscript", {u"<Header>", u"</Header>"})));
  // The script to play is already given, so the one request logged below is for the place to save
  // the recording.
  chooser.path = scratch.Path("saved.tnscript");
  backdrop.messages.clear();
  EXPECT_EQ(manager->OpenScriptForPlayback(&file), kResultSuccess);
  EXPECT_EQ(chooser.requests, std::vector<uint32_t>{CTN3FileLocationManager::kKindScript});
  EXPECT_EQ(backbone.Count(CScriptManager::kMessageRecordingPausing), 1);
  // The order matters: the recording pauses for the save, is then let go, and only after that is
  // the script loaded.
  EXPECT_EQ(Announced(), (std::vector<int64_t>{kScriptRecordingPaused, kScriptIdle,
                                               kScriptPlaybackStopped}));
  EXPECT_EQ(manager->GetRecordingFile(), nullptr);
  EXPECT_EQ(ReadScriptLines(chooser.path), std::vector<std::u16string>{u"<Events>"});
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A save that is cancelled or fails keeps the recording, unsaved, and the
// script is not opened.
TEST_F(ScriptOpenWhileRecordingTest, AFailedSaveKeepsTheRecording) {
  ASSERT_EQ(manager->WriteLine(u"<Events>"), kResultSuccess);
  const tCFRef file(Wide(Script("played.tnscript", {u"<Header>", u"</Header>"})));
  // The second round starts from the state the first one left, paused and unsaved, so a refused
  // save must be repeatable. The answer given is returned as it is, whether it means cancelled or
  // failed.
  for (const int answer : {kResultHandled, kResultBadParameter}) {
    chooser.answer = answer;
    EXPECT_EQ(manager->OpenScriptForPlayback(&file), answer);
    // The pause made for the save is not undone when the save does not take place.
    EXPECT_EQ(manager->GetMode(), kScriptRecordingPaused);
    EXPECT_EQ(manager->IsUnsaved(), 1);
    ASSERT_NE(manager->GetRecordingFile(), nullptr);
    EXPECT_EQ(Lines(), std::vector<std::u16string>{u"<Events>"});
    // Close asks for the same save and obeys the same answer, so it does not drop the recording
    // either.
    EXPECT_EQ(manager->Close(), answer);
    EXPECT_EQ(Lines(), std::vector<std::u16string>{u"<Events>"});
  }
}

TEST_F(ScriptOpenWhileRecordingTest, CancellingTheChoiceKeepsTheRecordingGoing) {
  chooser.answer = kResultHandled;
  // Without a given file the choice of the script comes before anything is done to the recording.
  // Cancelling there leaves it running, with no pause announced, unlike a cancelled save.
  EXPECT_EQ(manager->OpenScriptForPlayback(nullptr), kResultHandled);
  EXPECT_EQ(manager->GetMode(), kScriptRecording);
  EXPECT_NE(manager->GetRecordingFile(), nullptr);
  EXPECT_EQ(backbone.Count(CScriptManager::kMessageRecordingPausing), 0);
}

}  // namespace
