/*
 * Checks the head that WriteScriptHeader puts at the start of a recording, line by line, and the
 * state it leaves in the manager. The expected text is joined from a fixed start, the painting's
 * lines, an optional block of startup features and the lines that open the events. The host
 * supplies the painting and view figures, so tests change it before they ask for the head. Results
 * are checked in the raw file, and once by loading the head into a second manager.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "framework/base/File.h"
#include "tests/script/recorder/ScriptManagerTesting.h"

namespace {

// It has to stay above kHeadEnd, which copies it during start-up: objects at namespace scope are
// initialised in the order of their definition within a file.
const std::u16string kBanner =
    u"//===========================================================================";

// The head up to the Header block's painting lines, the same for every
// recording made without an application (whose texts give the version).
std::vector<std::u16string> HeadStart() {
  return {kBanner,
          kBanner,
          u"//                            Tintora Script File.",
          kBanner,
          kBanner,
          u"",
          u"",
          kBanner,
          u"// Version Block - Script version and Tintora version:",
          kBanner,
          u"",
          u"<Version>",
          u"    Tintora Version:  ",
          u"    Tintora Build: ",
          u"    Script Version: 1",
          u"</Version>",
          u"",
          u"",
          kBanner,
          u"// Header block - Info about the painting/person who generated this script:",
          kBanner,
          u"",
          u"<Header>"};
}

// The first list is taken by value because it is extended and returned. That lets calls be nested,
// with the pieces appearing in the order they are named.
std::vector<std::u16string> Concat(std::vector<std::u16string> a,
                                   const std::vector<std::u16string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The quotes and the newline in the painting's name are written as escapes, so the name stays on
// one line. The mask edge map takes the view's 1200 by 900, not the painting's 640 by 480.
const std::vector<std::u16string> kPaintingLines = {u"    // === Project data",
                                                    u"    Painting Name: \"Sky \\\"blue\\\"\\n\"",
                                                    u"    Painting Width: 640",
                                                    u"    Painting Height: 480",
                                                    u"    Painting DPI: 150",
                                                    u"    Mask Edge Map Width: 1200",
                                                    u"    Mask Edge Map Height: 900",
                                                    u"</Header>",
                                                    u"",
                                                    u""};

const std::vector<std::u16string> kHeadEnd = {kBanner, u"// Script data follows:", kBanner, u"",
                                              u"<Events>"};

class ScriptHeaderWriterTest : public ScriptManagerTest {
 protected:
  // The view and the painting have different sizes, so a mix-up of the two would show in the
  // expected lines.
  ScriptHeaderWriterTest() {
    host.painting = SScriptPaintingDescription{u"Sky \"blue\"\n", 640, 480, 150.0f, 0, 0};
    host.viewWidth = 1200;
    host.viewHeight = 900;
  }
  // Needs a recording file, since the pointer is used unchecked: call it only after a head has
  // been written.
  std::string RecordingPath() const { return manager->GetRecordingFile()->GetPath().ToNarrow(); }
  // The recording file's bytes begin with the byte order mark.
  bool StartsWithByteOrderMark() const {
    std::ifstream in(RecordingPath(), std::ios::binary);
    // The zeroed buffer makes a file shorter than two bytes fail the comparison.
    char mark[2] = {};
    in.read(mark, 2);
    return mark[0] == '\xFF' && mark[1] == '\xFE';
  }
};

TEST_F(ScriptHeaderWriterTest, WithoutFeaturesTheHeadGoesStraightToTheEvents) {
  // A mask of 0 leaves out the startup features block altogether, and the host is not even asked
  // for the data.
  ASSERT_EQ(manager->WriteScriptHeader(0), kResultSuccess);
  EXPECT_EQ(manager->GetMode(), kScriptRecording);
  EXPECT_EQ(manager->IsUnsaved(), 1);
  EXPECT_TRUE(StartsWithByteOrderMark());
  std::vector<std::u16string> lines = ReadScriptLines(RecordingPath());
  // The mark's two bytes are read as a single 16-bit character in front of the first banner, so
  // one character is removed.
  lines.front().erase(0, 1);  // the byte order mark
  EXPECT_EQ(lines, Concat(Concat(HeadStart(), kPaintingLines), kHeadEnd));
  EXPECT_TRUE(host.startupMasks.empty());
  EXPECT_EQ(Announced(), std::vector<int64_t>{kScriptRecording});
  // The recording lives in the program's private temporary folder.
  const std::filesystem::path file(RecordingPath());
  EXPECT_EQ(file.filename().string().substr(0, 5), "TNmx_");
  EXPECT_EQ(file.extension(), ".tmp");
}

TEST_F(ScriptHeaderWriterTest, TheStartupFeaturesCarryThePaintingOfTheMask) {
  // Each byte becomes one character at 0x2500 plus its value, so 0x41 is expected as 0x2541 and
  // even a zero byte is visible in the text.
  host.startupBytes = {0x00, 0x41, 0xFF};
  ASSERT_EQ(manager->WriteScriptHeader(21), kResultSuccess);
  EXPECT_EQ(host.startupMasks, std::vector<uint32_t>{21});
  std::vector<std::u16string> lines = ReadScriptLines(RecordingPath());
  lines.front().erase(0, 1);
  const std::vector<std::u16string> features = {
      kBanner,
      u"// Tintora project features. Sets the startup state of the script:",
      kBanner,
      u"",
      u"<StartupFeatures>",
      u"    Script Startup Features: {",
      u"\t\t\t\t\x2500\x2541\x25FF",
      u"    }    // End of Script startup feature binary data.",
      u"</StartupFeatures>",
      u"",
      u""};
  EXPECT_EQ(lines, Concat(Concat(Concat(HeadStart(), kPaintingLines), features), kHeadEnd));
  EXPECT_EQ(manager->GetHeader().featureFlags, 21u);
}

TEST_F(ScriptHeaderWriterTest, WithoutAPaintingOnlyTheViewIsNamed) {
  // With no painting, the project data line, the name, the size and the DPI all drop out, while
  // the view's size is still written.
  host.painting.reset();
  ASSERT_EQ(manager->WriteScriptHeader(0), kResultSuccess);
  std::vector<std::u16string> lines = ReadScriptLines(RecordingPath());
  lines.front().erase(0, 1);
  EXPECT_EQ(lines,
            Concat(Concat(HeadStart(), {u"    Mask Edge Map Width: 1200",
                                        u"    Mask Edge Map Height: 900", u"</Header>", u"", u""}),
                   kHeadEnd));
}

TEST_F(ScriptHeaderWriterTest, TheInsertPositionIsWhereTheHeaderBlockCloses) {
  host.painting->name = u"Sky";
  ASSERT_EQ(manager->WriteScriptHeader(0), kResultSuccess);
  std::ifstream in(RecordingPath(), std::ios::binary);
  // The extra parentheses keep this from being parsed as the declaration of a function.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Nine characters of two bytes each. The length must be given, because a string built from the
  // bare literal would stop at the first zero byte.
  const std::string closing("<\0/\0H\0e\0a\0d\0e\0r\0>\0", 18);
  // The file stays positioned at its end, so events are appended after the head although the
  // insert position lies earlier.
  EXPECT_EQ(manager->GetRecordingFile()->GetPosition(), static_cast<int64_t>(bytes.size()));
  // The loader reads the head back.
  CScriptManager reader;
  const tCFRef file(Wide(RecordingPath()));
  ASSERT_EQ(reader.OpenScriptForPlayback(&file), kResultSuccess);
  EXPECT_EQ(reader.GetHeader().paintingName.View(), u"Sky");
  EXPECT_EQ(reader.GetHeader().paintingWidth, 640);
  EXPECT_EQ(reader.GetHeader().paintingHeight, 480);
  EXPECT_EQ(reader.GetHeader().paintingDpi, 150.0f);
  EXPECT_EQ(reader.GetHeader().maskEdgeMapWidth, 1200);
  EXPECT_EQ(reader.GetHeader().maskEdgeMapHeight, 900);
  EXPECT_EQ(reader.GetHeader().scriptVersion, u"1");
  // The insert position is an offset in bytes, not characters, and points at the "<" of the first
  // closing Header tag.
  EXPECT_EQ(bytes.find(closing), static_cast<size_t>(manager->GetHeaderInsertPosition()));
}

TEST_F(ScriptHeaderWriterTest, AFailedPaintingWriterLeavesTheModeAlone) {
  // The mask is not zero, so the host's writer is called. Its error comes back unchanged, and
  // neither the recording mode nor the unsaved mark is set for an incomplete head.
  host.startupWriteAnswer = kResultOutOfMemory;
  EXPECT_EQ(manager->WriteScriptHeader(0xFFFF), kResultOutOfMemory);
  EXPECT_EQ(manager->GetMode(), kScriptIdle);
  EXPECT_EQ(manager->IsUnsaved(), 0);
}

TEST_F(ScriptHeaderWriterTest, APausedRecordingOnlyGoesOn) {
  ASSERT_EQ(manager->WriteScriptHeader(0), kResultSuccess);
  ASSERT_EQ(manager->SetPaused(1), kResultSuccess);
  const auto before = ReadScriptLines(RecordingPath());
  const std::string path = RecordingPath();
  // On a paused recording the same call only resumes. A second head or a fresh temporary file
  // would show up in the lines or the path compared below.
  ASSERT_EQ(manager->WriteScriptHeader(0), kResultSuccess);
  EXPECT_EQ(manager->GetMode(), kScriptRecording);
  EXPECT_EQ(RecordingPath(), path);
  EXPECT_EQ(ReadScriptLines(RecordingPath()), before);
}

}  // namespace
