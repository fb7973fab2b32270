/*
 * Checks the resource compiler at three depths. CompileSource writes into a memory file that the
 * framework's own readers load back, ParseResourceSource is compared byte by byte with the record
 * data it should build, and the host program runs as a separate process on scratch files. The
 * parser gets embedded files through a callback, so its tests need no files on disk. Refusals are
 * checked by result code and by a message that names the line at fault.
 */
#include "resources/compiler/SourceCompiler.h"
#include "resources/compiler/ResourceSource.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/base/ChunkHeader.h"
#include "framework/base/MemFile.h"
#include "framework/base/ResourceDirectory.h"
#include "framework/base/ResourceObject.h"
#include "framework/base/Result.h"
#include "framework/base/StringTable.h"
#include "tests/framework/base/WideStringPrinter.h"
#include "tests/platform/CommandOutput.h"
#include "tests/platform/FileContent.h"
#include "tests/platform/ScratchFolder.h"

namespace {

TEST(SourceCompiler, TellsTheOutputKindByItsExtension) {
  tEResourceOutput kind;
  ASSERT_TRUE(ResourceOutputFromName("Resources/Languages/EN/Strings.tsf", kind));
  EXPECT_EQ(kind, tEResourceOutput::kStringFile);
  ASSERT_TRUE(ResourceOutputFromName("system.trf", kind));
  EXPECT_EQ(kind, tEResourceOutput::kResourceFile);
  EXPECT_FALSE(ResourceOutputFromName("system.txt", kind));
}

TEST(SourceCompiler, AStringFileLoadsBackWithItsIdsKeysAndTexts) {
  tCMemFile file;
  std::string error;
  ASSERT_EQ(CompileSource("100\tVersion\t3|3.0.0\n0xB2D06012\tName\tUntitled\n",
                          tEResourceOutput::kStringFile, file, error),
            kResultSuccess)
      << error;
  tCStringTable table;
  // Set before Load, so that the table still has the keys when GetStringByKey asks for one below.
  table.SetKeepKeys(1);
  ASSERT_EQ(table.Load(&file, 1), kResultSuccess);
  EXPECT_EQ(table.GetCount(), 2);
  tCString text;
  // With 1 as the last argument only the part behind the bar comes back; the lookup by key below
  // returns the stored text whole, "3|3.0.0".
  table.GetString(text, 100, 1);
  EXPECT_EQ(text, u"3.0.0");
  // The id is above the largest int, so it is kept as the negative int with the same 32 bits.
  table.GetString(text, static_cast<int>(0xB2D06012u), 0);
  EXPECT_EQ(text, u"Untitled");
  table.GetStringByKey(text, u"Version");
  EXPECT_EQ(text, u"3|3.0.0");
}

TEST(SourceCompiler, AResourceFileCarriesItsVersion) {
  tCMemFile file;
  std::string error;
  ASSERT_EQ(CompileSource("# system\nversion 7\n", tEResourceOutput::kResourceFile, file, error),
            kResultSuccess)
      << error;
  tCResourceDirectory directory;
  ASSERT_EQ(directory.Read(&file), kResultSuccess);
  EXPECT_EQ(directory.GetVersion(), 7);
  EXPECT_EQ(directory.GetCount(), 0);
}

// A missing version belongs to no line, so only that message has no line number. The messages are
// compared whole here, and any change of wording fails the test.
TEST(SourceCompiler, RefusesAResourceSourceWithoutExactlyOneVersion) {
  const struct {
    const char* source;
    const char* error;
  } cases[] = {
      {"", "the sources give no version"},
      {"version 1\nversion 2\n", "line 2: the version is given twice"},
      {"version one\n", "line 1: the version is no number"},
      {"version\n", "line 1: the version is no number"},
      {"video clip.avi\n", "line 1: unknown directive \"video\""},
  };
  for (const auto& c : cases) {
    tCMemFile file;
    std::string error;
    EXPECT_EQ(CompileSource(c.source, tEResourceOutput::kResourceFile, file, error),
              kResultTextResourceParseFailed)
        << c.source;
    EXPECT_EQ(error, c.error);
  }
}

// Runs the host program; the exit status, or -1.
int RunCompiler(const std::string& source, const std::string& output, std::string& messages) {
  // The quotes keep a path with spaces together as one argument; a path must not contain a single
  // quote itself.
  return RunCommand("'" TINTORA_RC "' '" + source + "' '" + output + "'", messages);
}

// The host program as the build runs it, on sources in a scratch folder.
class ResourceCompilerProgram : public ScratchFolderTest {};

// The first run leaves a good output to compare with. The same source is then rewritten with a
// repeated id, and the failed run must exit with 1 and leave the output's bytes as they were.
TEST_F(ResourceCompilerProgram, ARefusedSourceFailsTheBuildStepAndLeavesTheEarlierOutput) {
  const std::string source = scratch.WriteFile("src/Strings.txt", "1\tA\tx\n");
  const std::string output = scratch.Path("Strings.tsf");
  std::string messages;
  ASSERT_EQ(RunCompiler(source, output, messages), 0) << messages;
  const std::string good = FileContent(output);
  ASSERT_FALSE(good.empty());

  scratch.WriteFile("src/Strings.txt", "1\tA\tx\n1\tB\ty\n");
  EXPECT_EQ(RunCompiler(source, output, messages), 1);
  EXPECT_NE(messages.find("Strings.txt: line 2: the id is already given on line 1"),
            std::string::npos)
      << messages;
  EXPECT_EQ(FileContent(output), good);

  // Emptied so that the next search cannot find text from the refusal above. The source still
  // repeats its id, yet the message expected now is about the output's extension.
  messages.clear();
  EXPECT_EQ(RunCompiler(source, scratch.Path("Strings.txt"), messages), 1);
  EXPECT_NE(messages.find("neither a .tsf nor a .trf"), std::string::npos) << messages;
  EXPECT_EQ(RunCompiler(scratch.Path("missing.txt"), output, messages), 1);
  EXPECT_NE(messages.find("cannot be opened"), std::string::npos) << messages;
}

}  // namespace

namespace {

TEST(SourceCompiler, FontImageTextAndListRecordsCarryTheirData) {
  // Stands in for the disk. It knows two names only, so a path that the parser passes on wrongly
  // makes the parse fail.
  const auto readFile = [](const std::string& path, std::string& bytes) {
    if (path != "face.ttf" && path != "grain.png") return false;
    // An image is a PNG file: its signature is checked.
    bytes = path == "face.ttf" ? "FONTBYTES" : std::string("\x89PNG\r\n\x1A\n", 8);
    return true;
  };
  tCResourceSource parsed;
  std::string error;
  ASSERT_EQ(ParseResourceSource("version 2\nfont 1 \"Face Bold\" face.ttf\n"
                                "text 2 \"Hello\" \"Hi \\\"you\\\"\"\n"
                                "txlt 3 \"Sizes\"\nitem \"Small\" 10\nitem \"Large\" 20\n"
                                "image 80 \"Grain\" grain.png\n",
                                parsed, error, readFile),
            kResultSuccess)
      << error;
  ASSERT_EQ(parsed.records.size(), 4u);
  EXPECT_EQ(parsed.records[3].type, kResourceTypeImage);
  // The file's bytes follow their count in four bytes, lowest first: 8 for the signature, 12 in
  // all. The length is given to std::string because the literal would otherwise end at its first
  // zero.
  EXPECT_EQ(parsed.records[3].data, std::string("\x08\0\0\0\x89PNG\r\n\x1A\n", 12));
  EXPECT_EQ(parsed.records[0].name, u"Face Bold");
  EXPECT_EQ(parsed.records[0].data, std::string("\x09\0\0\0FONTBYTES", 13));
  // Strings end at their zero unit.
  const auto units = [](const std::u16string& text) {
    return std::string(reinterpret_cast<const char*>(text.c_str()), 2 * (text.size() + 1));
  };
  EXPECT_EQ(parsed.records[1].data, units(u"Hi \"you\""));
  const std::string value10("\x0A\0\0\0", 4);
  const std::string value20("\x14\0\0\0", 4);
  // Four zero bytes and the item count come first, then each item's name with its zero unit and
  // its value in four bytes. The items keep the order of the source.
  EXPECT_EQ(parsed.records[2].data, std::string("\0\0\0\0\x02\0\0\0", 8) + units(u"Small") +
                                        value10 + units(u"Large") + value20);
}

TEST(SourceCompiler, ALabelRecordCarriesItsChunksInABlock) {
  tCResourceSource parsed;
  std::string error;
  ASSERT_EQ(ParseResourceSource("version 1\ntxwg 5 \"Title\"\nstring text \"Hi\"\n"
                                "float fsiz 12.5\nint fbld 1\n",
                                parsed, error),
            kResultSuccess)
      << error;
  ASSERT_EQ(parsed.records.size(), 1u);
  const float size = 12.5f;
  // The leading count covers all that follows it: 4 + 6 for the text, 4 + 4 for the size and 4 + 4
  // for the last chunk make 26, or 0x1A. A tag is stored as a number, lowest byte first, so "text"
  // reads "txet" in the data.
  const std::string expected = std::string("\x1A\0\0\0", 4) + "txet" +
                               std::string("H\0i\0\0\0", 6) + "zisf" +
                               std::string(reinterpret_cast<const char*>(&size), 4) + "dlbf" +
                               std::string("\x01\0\0\0", 4);
  EXPECT_EQ(parsed.records[0].data, expected);
}

TEST(SourceCompiler, SelfDrawnWidgetsCarryTheirTypeAndChunks) {
  tCResourceSource parsed;
  std::string error;
  // All three records have the id 1, which is allowed because an id has to be unique only within
  // its kind. The chunk lines belong to the record above them, up to the next one.
  ASSERT_EQ(ParseResourceSource("version 1\nfmwg 1 \"Grid\"\nint frcl 7\n"
                                "shwg 1 \"Shadow\"\nint swsl 1\nfloat swrd 2\n"
                                "rrwg 1 \"Panel\"\nint colr 5\nfloat rtbh 10.5\nint rctl 0\n",
                                parsed, error),
            kResultSuccess)
      << error;
  ASSERT_EQ(parsed.records.size(), 3u);
  EXPECT_EQ(parsed.records[0].type, ChunkTag('f', 'm', 'w', 'g'));
  EXPECT_EQ(parsed.records[0].data, std::string("\x08\0\0\0", 4) + "lcrf" + std::string("\x07\0\0\0", 4));
  EXPECT_EQ(parsed.records[1].type, ChunkTag('s', 'h', 'w', 'g'));
  // Each int or float chunk takes 8 bytes, a tag and a value, so two make 16 behind the count and
  // the three of the next record 24.
  EXPECT_EQ(parsed.records[1].data.size(), 4u + 16u);
  EXPECT_EQ(parsed.records[2].type, ChunkTag('r', 'r', 'w', 'g'));
  EXPECT_EQ(parsed.records[2].data.size(), 4u + 24u);
}

TEST(SourceCompiler, BadRecordsAreRefusedWithTheirLine) {
  struct Case {
    const char* source;
    const char* message;
  } cases[] = {
      {"version 1\nfont 1 \"A\" missing.ttf\n", "line 2: the font file missing.ttf cannot be read"},
      {"version 1\nimage 1 \"A\" a.png b.png\n", "line 2: a record of this kind names one file"},
      {"version 1\ntext 1 \"A\" \"x\"\ntext 1 \"B\" \"y\"\n", "line 3: a record of this kind"},
      {"version 1\nitem \"x\"\n", "line 2: an item outside a list"},
      {"version 2\ntxlt 1 \"L\"\nitem \"x\"\n", "line 3: a version 2 item has a value"},
      {"version 1\ntext x \"A\" \"x\"\n", "line 2: the record's id is no number"},
      {"version 1\nint vsbl 1\n", "line 2: a chunk outside a widget"},
      {"version 1\ntxwg 1 \"L\"\nint vs 1\n", "line 3: a chunk's tag has four characters"},
      {"version 1\ntxwg 1 \"L\"\nint zzzz 1\n", "line 3: a txwg widget reads no chunk zzzz"},
      {"version 1\ntxwg 1 \"L\"\nint fsiz 12\n", "line 3: the chunk fsiz is given as float"},
      {"version 1\ntxwg 1 \"L\"\nstring txwr \"1\"\n", "line 3: the chunk txwr is given as int"},
      {"version 1\nfmwg 1 \"F\"\nfloat rrad 4\n", "line 3: a fmwg widget reads no chunk rrad"},
      {"version 1\nshwg 1 \"S\"\nint swrd 4\n", "line 3: the chunk swrd is given as float"},
      {"version 1\nrrwg 1 \"R\"\nstring imag \"x\"\n", "line 3: a rrwg widget reads no chunk imag"},
  };
  for (const Case& c : cases) {
    tCResourceSource parsed;
    std::string error;
    // No file can be read here. Only the font case depends on that; the others are refused for
    // what their lines say.
    EXPECT_EQ(ParseResourceSource(c.source, parsed, error,
                                  [](const std::string&, std::string&) { return false; }),
              kResultTextResourceParseFailed);
    // Only the start is compared, so a message may go on with more detail.
    EXPECT_TRUE(error.starts_with(c.message)) << error;
  }
}

// A sound embeds its WAVE file behind the byte count; any other file is
// refused.
TEST(SourceCompiler, SoundsEmbedWaveFilesOnly) {
  // The smallest header that will do: the RIFF mark, a length of 4 and the form type WAVE, 12
  // bytes in all.
  const std::string wave = std::string("RIFF\x04\0\0\0WAVE", 12);
  // Both files can be read and both start with RIFF, so the refusal has to come from the form
  // type, "AVI " in place of "WAVE".
  const auto read = [&](const std::string& path, std::string& bytes) {
    bytes = path.ends_with("good.wav") ? wave : std::string("RIFF\0\0\0\0AVI ", 12);
    return true;
  };
  tCResourceSource parsed;
  std::string error;
  ASSERT_EQ(ParseResourceSource("version 1\nsound 90000 \"S\" good.wav\n", parsed, error, read),
            kResultSuccess)
      << error;
  ASSERT_EQ(parsed.records.size(), 1u);
  EXPECT_EQ(parsed.records[0].type, ChunkTag('a', 'u', 'd', 'i'));
  // 0x0C is the 12 bytes of the file, which follow unchanged.
  EXPECT_EQ(parsed.records[0].data, std::string("\x0C\0\0\0", 4) + wave);
  tCResourceSource refused;
  EXPECT_EQ(ParseResourceSource("version 1\nsound 90000 \"S\" bad.wav\n", refused, error, read),
            kResultTextResourceParseFailed);
  EXPECT_TRUE(error.starts_with("line 2: the sound file bad.wav is no WAVE file")) << error;
}

}  // namespace
