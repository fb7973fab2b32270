#include "script/values/ScriptReadFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/FileRef.h"
#include "tests/framework/base/PathTesting.h"
#include "tests/platform/ScratchFolder.h"

namespace {

// A script file read through the read-ahead block against the same file
// read straight from disk: every answer must be the same.
class ScriptReadFileTest : public ::testing::Test {
 protected:
  ScriptReadFileTest() {
    // UTF-16 lines of many lengths, over several blocks, one line longer
    // than a line reader's own block.
    std::u16string text = u"\xFEFF";
    for (int i = 0; i < 2500; ++i) {
      text += u"\tWait: 0.016s\tLoc: (" + std::u16string(static_cast<size_t>(i % 97), u'7') +
              u")\r\n";
      if (i == 1200) text += std::u16string(9000, u'x') + u"\r\n";
    }
    std::string bytes(reinterpret_cast<const char*>(text.data()), 2 * text.size());
    reference = tCFRef(Text(folder.WriteFile("script.txt", bytes)));
    EXPECT_EQ(disk.Open(&reference, kFileRead), 0);
    EXPECT_EQ(buffered.Open(&reference, kFileRead), 0);
  }

  void ExpectSamePlace() {
    EXPECT_EQ(buffered.GetPosition(), disk.GetPosition());
    EXPECT_EQ(buffered.IsEOF(), disk.IsEOF());
    EXPECT_EQ(buffered.GetLength(), disk.GetLength());
  }

  ScratchFolder folder;
  tCFRef reference;
  tCFile disk;
  CScriptReadFile buffered;
};

// Every line through the disk's reader, the block's copy of it and the
// line taken in place, to the end: the same lines, results and positions.
// A line longer than maxLength ends the reading.
void ExpectSameLines(tCFile& disk, CScriptReadFile& buffered, CScriptReadFile& inPlace,
                     int maxLength, int leastLines) {
  for (int lines = 0;; ++lines) {
    tCString fromDisk, fromBlock, taken;
    const int diskResult = disk.ReadLineUpTo(&fromDisk, maxLength);
    ASSERT_EQ(buffered.ReadLineUpTo(&fromBlock, maxLength), diskResult) << "line " << lines;
    ASSERT_EQ(inPlace.ReadLineInPlace(&taken, maxLength), diskResult) << "line " << lines;
    ASSERT_EQ(fromBlock, fromDisk) << "line " << lines;
    ASSERT_EQ(taken, fromDisk) << "line " << lines;
    for (CScriptReadFile* file : {&buffered, &inPlace}) {
      EXPECT_EQ(file->GetPosition(), disk.GetPosition()) << "line " << lines;
      EXPECT_EQ(file->IsEOF(), disk.IsEOF()) << "line " << lines;
    }
    if (diskResult != 0) {
      EXPECT_GE(lines, leastLines);
      break;
    }
  }
}

TEST_F(ScriptReadFileTest, LinesAndPositionsAreThoseOfTheDisk) {
  CScriptReadFile inPlace;
  ASSERT_EQ(inPlace.Open(&reference, kFileRead), 0);
  ExpectSameLines(disk, buffered, inPlace, 20000, 2500);
}

// Lines as hand-written or damaged scripts may hold them.
TEST_F(ScriptReadFileTest, OddLinesReadInPlaceAsTheDiskReadsThem) {
  auto units = [](const std::u16string& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), 2 * text.size());
  };
  const std::u16string longLine(2047, u'y');
  const struct {
    const char* what;
    std::string bytes;
    int maxLength;
  } cases[] = {
      {"a swapped order mark", std::string("\xFE\xFF\0a\0b\0\r\0\n\0c\0d", 14), 100},
      {"no line end, a trailing half unit", units(u"abc\r\ndef") + "x", 100},
      {"an embedded zero", units(std::u16string(u"ab\0cd\r\nef", 9)), 100},
      {"a line feed where the reader's block begins", units(longLine + u"z\nq\r\nend"), 5000},
      {"a line over the limit", units(u"short\r\n" + longLine + u"\r\nafter"), 100},
      {"lone line feeds", units(u"\n\na\n\rb\r\r\n"), 100},
      {"line ends at every place of a group of four",
       units(u"\r\na\r\nab\r\nabc\r\nabcd\r\nabcde\r\nabcdef\r\nabcdefg\r\nabcdefgh\r\n"), 100},
      {"units next to the ends' values",
       units(std::u16string(u"\x0001\x8000\xFFFF\x000E\x0100\x0D00\x000C\x8001\0x\r\nz", 13)),
       100},
      {"the same swapped", std::string("\xFE\xFF\x00\x01\x80\x00\xFF\xFF\x00\x0E\x01\x00\x0D\x00"
                                       "\x00\x0D\x00\x0C\x00\x00\x00y\x00\r\x00\n", 26),
       100},
      {"lines at the limit and one over", units(u"abcdefgh\r\nabcdefghi\r\nafter"), 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const tCFRef file(Text(folder.WriteFile("odd.txt", c.bytes)));
    tCFile odd;
    CScriptReadFile oddBlock, oddInPlace;
    ASSERT_EQ(odd.Open(&file, kFileRead), 0);
    ASSERT_EQ(oddBlock.Open(&file, kFileRead), 0);
    ASSERT_EQ(oddInPlace.Open(&file, kFileRead), 0);
    ExpectSameLines(odd, oddBlock, oddInPlace, c.maxLength, 1);
  }
}

TEST_F(ScriptReadFileTest, MovesAndReadsAreThoseOfTheDisk) {
  const int64_t length = disk.GetLength();
  const std::pair<int64_t, int> moves[] = {
      {0, 2},          {70000, 100},      {65530, 20},  {10, 200000},
      {length - 3, 8}, {length, 4},       {length + 5, 4}, {131072, 65536},
  };
  for (const auto& [position, count] : moves) {
    ASSERT_EQ(buffered.SetPosition(position), disk.SetPosition(position)) << position;
    std::vector<unsigned char> fromDisk(static_cast<size_t>(count), 0);
    std::vector<unsigned char> fromBlock(static_cast<size_t>(count), 0);
    EXPECT_EQ(buffered.Read(fromBlock.data(), count), disk.Read(fromDisk.data(), count))
        << position;
    EXPECT_EQ(fromBlock, fromDisk) << position;
    ExpectSamePlace();
  }
  EXPECT_NE(buffered.SetPosition(-1), 0);
  EXPECT_EQ(buffered.SeekToEnd(), 0);
  EXPECT_EQ(buffered.GetPosition(), length);
  EXPECT_EQ(buffered.SeekToStart(), 0);
  EXPECT_EQ(buffered.GetPosition(), 0);
}

TEST_F(ScriptReadFileTest, AnOpeningStartsAfreshAndAClosedFileAnswersAsClosed) {
  tCString first;
  ASSERT_EQ(buffered.ReadLineUpTo(&first, 20000), 0);
  EXPECT_EQ(buffered.SeekToEnd(), 0);
  EXPECT_EQ(buffered.Close(), 0);
  EXPECT_EQ(buffered.GetPosition(), -1);
  EXPECT_EQ(buffered.GetLength(), 0);
  EXPECT_EQ(buffered.IsEOF(), 1);
  char byte = 0;
  EXPECT_NE(buffered.Read(&byte, 1), 0);
  EXPECT_NE(buffered.SetPosition(0), 0);

  ASSERT_EQ(buffered.Open(&reference, kFileRead), 0);
  EXPECT_EQ(buffered.GetPosition(), 0);
  tCString again;
  ASSERT_EQ(buffered.ReadLineUpTo(&again, 20000), 0);
  EXPECT_EQ(again, first);
}

}  // namespace
