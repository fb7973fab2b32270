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

TEST_F(ScriptReadFileTest, LinesAndPositionsAreThoseOfTheDisk) {
  for (int lines = 0;; ++lines) {
    tCString fromDisk;
    tCString fromBlock;
    const int diskResult = disk.ReadLineUpTo(&fromDisk, 20000);
    ASSERT_EQ(buffered.ReadLineUpTo(&fromBlock, 20000), diskResult) << "line " << lines;
    ASSERT_EQ(fromBlock, fromDisk) << "line " << lines;
    ExpectSamePlace();
    if (diskResult != 0) {
      EXPECT_GT(lines, 2500);
      break;
    }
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
