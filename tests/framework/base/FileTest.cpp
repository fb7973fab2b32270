/*
 * Drives tCFile against real files in a scratch folder and checks its return codes, its position
 * and the bytes that reach the disk. The fixture builds the references and reads files back by a
 * route that does not involve tCFile, often while the tCFile under test is still open, so a write
 * held back in a buffer would show as a mismatch. Wide text takes two bytes a character, so
 * expected sizes and positions in those tests are twice the character count.
 */
#include "framework/base/File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/framework/base/StreamTestKinds.h"
#include "tests/framework/base/WideStringPrinter.h"
#include "tests/platform/FileContent.h"
#include "tests/platform/ScratchFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// GoogleTest constructs a new fixture, and with it a new folder member, for every test. Two tests
// can therefore both start from a missing lines.txt.
class FileTest : public ::testing::Test {
 protected:
  // Files in the scratch folder, one with content and one that is not there.
  tCFRef FileWith(const std::string& name, const std::string& content) {
    return tCFRef(WidePath(folder.WriteFile(name, content)));
  }
  tCFRef Missing(const std::string& name) { return tCFRef(WidePath(folder.Path(name))); }
  std::string OnDisk(const tCFRef& ref) {
    // Reads through the narrow path and FileContent instead of a tCFile, so it shows what the file
    // holds and not what a tCFile believes it holds.
    return FileContent(ref.GetPath().ToNarrow());
  }

  ScratchFolder folder;
};

TEST_F(FileTest, OpenModesCreateTruncateAndAppendAsTheirAccessSays) {
  tCFile file;
  const tCFRef missing = Missing("new.bin");
  // Two ways to fail on a missing file: OpenExisting refuses it even with a writable access, and
  // Open refuses it when the access is read only. The exists check then proves that neither failed
  // call left an empty file behind.
  EXPECT_EQ(file.OpenExisting(&missing, kFileReadWrite), kResultOpenFailed);
  EXPECT_EQ(file.Open(&missing, kFileRead), kResultOpenFailed);
  EXPECT_FALSE(std::filesystem::exists(missing.GetPath().ToNarrow()));
  EXPECT_EQ(file.Open(&missing, kFileReadWrite), 0);
  EXPECT_TRUE(std::filesystem::exists(missing.GetPath().ToNarrow()));
  EXPECT_EQ(file.GetPath(), missing.GetPath());

  const tCFRef existing = FileWith("old.bin", "abc");
  // The same tCFile is opened again and again without a Close between, so an open on a file
  // already open has to replace the earlier one.
  EXPECT_EQ(file.OpenExisting(&existing, kFileReadWrite), 0);
  EXPECT_EQ(file.GetLength(), 3);
  // Opening leaves the position at 0 and the content in place, so X replaces the a and the length
  // stays 3.
  EXPECT_EQ(file.Write("X", 1), 0);
  EXPECT_EQ(OnDisk(existing), "Xbc");
  EXPECT_EQ(file.Open(&existing, kFileAppend), 0);
  EXPECT_EQ(file.Write("d", 1), 0);
  EXPECT_EQ(OnDisk(existing), "Xbcd");
  EXPECT_EQ(file.Open(&existing, kFileRead), 0);
  EXPECT_EQ(file.Write("e", 1), kResultReadWriteFailed);
  // kFileWrite empties the file at the open itself; no write is needed for the content to go.
  EXPECT_EQ(file.Open(&existing, kFileWrite), 0);
  EXPECT_EQ(OnDisk(existing), "");
}

TEST_F(FileTest, BadReferencesAndAccessesAreRefused) {
  tCFile file;
  const tCFRef empty;
  const tCFRef existing = FileWith("a.bin", "a");
  EXPECT_EQ(file.Open(nullptr, kFileRead), kResultBadParameter);
  EXPECT_EQ(file.Open(&empty, kFileRead), kResultBadParameter);
  {
    RecordingMessageBox box;
    // 4 is no known access. OpenExisting only returns the code, while Open also shows a message,
    // which is why the box list is still empty after the first call and has one entry after the
    // second.
    EXPECT_EQ(file.OpenExisting(&existing, 4), kResultBadParameter);
    EXPECT_TRUE(box.boxes.empty());
    EXPECT_EQ(file.Open(&existing, 4), kResultBadParameter);
    ASSERT_EQ(box.boxes.size(), 1u);
    EXPECT_EQ(box.boxes[0].text,
              u"Bad parameter has been passed.\nUnknown Access state passed to tCFile.");
  }
  EXPECT_EQ(file.IsEOF(), 1);
}

TEST_F(FileTest, AClosedFileAnswersEveryOperation) {
  tCFile file;
  uint8_t byte = 0;
  tCString text;
  int64_t position = 0;
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(file.Read(&byte, 1), kResultInvalidFile);
  // A null target still gives kResultInvalidFile, so the closed state is tested before the
  // argument.
  EXPECT_EQ(file.ReadInt32(nullptr), kResultInvalidFile);
  EXPECT_EQ(file.Write(&byte, 1), kResultInvalidFile);
  EXPECT_EQ(file.WriteString(u"a", 1), kResultInvalidFile);
  EXPECT_EQ(file.WriteNarrowString(u"a", 1), kResultInvalidFile);
  EXPECT_EQ(file.ReadString(&text), kResultInvalidFile);
  EXPECT_EQ(file.ReadLine(&text), kResultInvalidFile);
  EXPECT_EQ(file.ReadNarrowString(&text), kResultInvalidFile);
  EXPECT_EQ(file.SeekToStart(), kResultInvalidFile);
  EXPECT_EQ(file.SeekToEnd(), kResultInvalidFile);
  EXPECT_EQ(file.SetPosition(0), kResultInvalidFile);
  EXPECT_EQ(file.GetPosition64(&position), kResultInvalidFile);
  // These two return a value instead of a result code, so a closed file is told by -1 for the
  // position and 0 for the length.
  EXPECT_EQ(file.GetPosition(), -1);
  EXPECT_EQ(file.GetLength(), 0);
  EXPECT_EQ(file.SetLength(0), kResultBadParameter);
}

TEST_F(FileTest, EveryWriteIsOnDiskWhenItReturns) {
  tCFile file;
  const tCFRef ref = Missing("lines.txt");
  ASSERT_EQ(file.Open(&ref, kFileReadWrite), 0);
  EXPECT_EQ(file.WriteString(u"ab", 1), 0);
  // The second argument 1 asks for a line end: a, b, CR and LF at two bytes each make 8. The
  // explicit length is needed because the literal holds zeros that would otherwise end the string.
  EXPECT_EQ(OnDisk(ref), std::string("a\0b\0\r\0\n\0", 8));
  EXPECT_EQ(file.WriteString(u"", 0), 0);
  // The narrow form writes one byte a character, so c, CR and LF bring the file from 8 to 11
  // bytes. The empty text with 0 before it added nothing.
  EXPECT_EQ(file.WriteNarrowString(u"c", 1), 0);
  EXPECT_EQ(OnDisk(ref), std::string("a\0b\0\r\0\n\0c\r\n", 11));
}

TEST_F(FileTest, ReadThenWriteWritesAtThePosition) {
  tCFile file;
  const tCFRef ref = FileWith("mixed.bin", "abcdef");
  ASSERT_EQ(file.OpenExisting(&ref, kFileReadWrite), 0);
  char two[2];
  ASSERT_EQ(file.Read(two, 2), 0);
  // The read took ab and left the position at 2, so XY must replace cd. If the write went to
  // wherever a read-ahead had stopped, it would land behind the f instead.
  EXPECT_EQ(file.Write("XY", 2), 0);
  EXPECT_EQ(file.GetPosition(), 4);
  ASSERT_EQ(file.Read(two, 2), 0);
  EXPECT_EQ(std::string(two, 2), "ef");
  EXPECT_EQ(OnDisk(ref), "abXYef");
}

TEST_F(FileTest, SetLengthOnlyShortens) {
  tCFile file;
  const tCFRef ref = FileWith("cut.bin", "abcdef");
  ASSERT_EQ(file.OpenExisting(&ref, kFileReadWrite), 0);
  EXPECT_EQ(file.SetLength(7), kResultBadParameter);
  EXPECT_EQ(file.SetLength(-1), kResultBadParameter);
  EXPECT_EQ(OnDisk(ref), "abcdef");
  EXPECT_EQ(file.SetLength(2), 0);
  // The file was at position 0 before the call, so cutting it also moves the position to the new
  // end.
  EXPECT_EQ(file.GetPosition(), 2);
  EXPECT_EQ(file.GetLength(), 2);
  EXPECT_EQ(OnDisk(ref), "ab");
}

TEST_F(FileTest, LengthsAndPositionsPassFourGigabytes) {
  tCFile file;
  const tCFRef ref = Missing("sparse.bin");
  ASSERT_EQ(file.Open(&ref, kFileReadWrite), 0);
  // 5 * 2^30 + 3 is 5368709123, more than 32 bits can hold, so a length or position narrowed on
  // the way would come back wrong.
  const int64_t far = (int64_t{5} << 30) + 3;
  // Writing there makes a sparse file: nothing between is stored.
  ASSERT_EQ(file.SetPosition(far), 0);
  ASSERT_EQ(file.WriteInt32(0x01020304), 0);
  EXPECT_EQ(file.GetLength(), far + 4);
  EXPECT_EQ(file.GetPosition(), far + 4);
  EXPECT_EQ(file.IsEOF(), 1);
  ASSERT_EQ(file.SetPosition(far), 0);
  EXPECT_EQ(file.IsEOF(), 0);
  int32_t value = 0;
  EXPECT_EQ(file.ReadInt32(&value), 0);
  EXPECT_EQ(value, 0x01020304);
  int position32 = 0;
  EXPECT_EQ(file.GetPosition32(&position32), 0);
  // Only the low 32 bits survive here: 5368709127 - 4294967296 = 1073741831. The call still
  // returns 0, so a caller gets no sign that the position was cut.
  EXPECT_EQ(position32, static_cast<int>(static_cast<uint32_t>(far + 4)));
  EXPECT_EQ(file.SeekToEnd(), 0);
  EXPECT_EQ(file.GetPosition(), far + 4);
  EXPECT_EQ(file.SetLength(far), 0);
  EXPECT_EQ(file.GetLength(), far);
}

TEST_F(FileTest, ReadLineStopsAtCarriageReturnOrZero) {
  // The LF of a CR LF, like a byte-order mark, is skipped at the start of
  // the next read; FE FF makes the rest big-endian.
  const Bytes littleEndian = Utf16Bytes(std::u16string_view(u"\xFEFF" u"ab\r\ncd\0ef", 10));
  const struct {
    std::string content;
    std::vector<std::u16string> lines;
  } cases[] = {
      {std::string(littleEndian.begin(), littleEndian.end()), {u"ab", u"cd", u"ef"}},
      {std::string("\xFE\xFF\0x\0y\0\r\0\n\0z", 12), {u"xy", u"z"}},
  };
  for (const auto& c : cases) {
    tCFile file;
    const tCFRef ref = FileWith("cr.txt", c.content);
    ASSERT_EQ(file.OpenExisting(&ref, kFileRead), 0);
    for (const std::u16string& expected : c.lines) {
      tCString line;
      EXPECT_EQ(file.ReadLine(&line), 0);
      EXPECT_EQ(line, expected.c_str());
    }
    // The last line has no terminator. The end of the file closes it and the read still returns 0.
    EXPECT_EQ(file.IsEOF(), 1);
  }
  tCFile file;
  const tCFRef ref = FileWith("cr.txt", std::string(littleEndian.begin(), littleEndian.end()));
  ASSERT_EQ(file.OpenExisting(&ref, kFileRead), 0);
  tCString line;
  file.ReadLine(&line);
  // Two bytes of byte-order mark, four for ab and two for the CR make 8. The LF is still unread.
  EXPECT_EQ(file.GetPosition(), 8);  // just behind the CR
}

TEST_F(FileTest, ALineLongerThanItsLimitEndsTheReadWithSixteen) {
  tCFile file;
  const tCFRef ref = Missing("long.txt");
  ASSERT_EQ(file.Open(&ref, kFileReadWrite), 0);
  for (const char16_t* text : {u"abc", u"abcd", u"ef"}) ASSERT_EQ(file.WriteString(text, 1), 0);
  ASSERT_EQ(file.SeekToStart(), 0);
  tCString line;
  EXPECT_EQ(file.ReadLineUpTo(&line, 3), 0);
  EXPECT_EQ(line, u"abc");
  // The limit counts characters before the line end, so abc just fits and abcd does not. The
  // failing call has already taken abc, which leaves d for the next read.
  EXPECT_EQ(file.ReadLineUpTo(&line, 3), kResultReadWriteFailed);
  EXPECT_EQ(file.ReadLineUpTo(&line, 3), 0);
  EXPECT_EQ(line, u"d") << "the read goes on behind the characters taken";
}

TEST_F(FileTest, LinesWrittenAsStringsComeBackBareThroughReadLine) {
  tCFile file;
  const tCFRef ref = Missing("lines.txt");
  ASSERT_EQ(file.Open(&ref, kFileReadWrite), 0);
  // The empty text checks that skipping a leftover LF does not swallow the CR of an empty line,
  // and the 5000 characters check that ReadLine has no small limit of its own.
  const std::u16string texts[] = {u"ab", u"", std::u16string(5000, u'x'), u"cd"};
  for (const std::u16string& text : texts) ASSERT_EQ(file.WriteString(text.c_str(), 1), 0);
  ASSERT_EQ(file.SeekToStart(), 0);
  for (const std::u16string& text : texts) {
    tCString line;
    EXPECT_EQ(file.ReadLine(&line), 0);
    EXPECT_EQ(line, text.c_str());
  }
}

TEST_F(FileTest, AFolderDoesNotOpenAsAFile) {
  // Called for its side effect: writing the inner file brings the folder sub into being.
  folder.WriteFile("sub/inside.bin");
  const tCFRef folderRef(WidePath(folder.Path("sub")));
  // Every access is tried because they can fail for different reasons: on POSIX systems a plain
  // read-only open of a directory succeeds, so kFileRead needs a check of its own.
  for (int access : {kFileRead, kFileReadWrite, kFileWrite, kFileAppend}) {
    tCFile file;
    EXPECT_EQ(file.Open(&folderRef, access), kResultOpenFailed) << access;
    EXPECT_EQ(file.OpenExisting(&folderRef, access), kResultOpenFailed) << access;
  }
}

TEST_F(FileTest, ReadNarrowStringKeepsTheFirstLineEndCharacter) {
  tCFile file;
  // CR LF and LF CR each count as one line end. The first character of the pair stays in the text
  // and the second is dropped, so two lines of 3 + 2 bytes put the position at 10.
  const tCFRef ref = FileWith("narrow.txt", std::string("one\r\ntwo\n\rthree", 15));
  ASSERT_EQ(file.OpenExisting(&ref, kFileRead), 0);
  tCString line;
  EXPECT_EQ(file.ReadNarrowString(&line), 0);
  EXPECT_EQ(line, u"one\r");
  EXPECT_EQ(file.ReadNarrowString(&line), 0);
  EXPECT_EQ(line, u"two\n");
  EXPECT_EQ(file.GetPosition(), 10);
  EXPECT_EQ(file.ReadNarrowString(&line), 0);
  EXPECT_EQ(line, u"three");
  // A last line without a line end is returned normally; the failure comes only once nothing is
  // left to read.
  EXPECT_EQ(file.ReadNarrowString(&line), kResultReadWriteFailed);
}

}  // namespace
