/*
 * Checks the writers that turn a stream's bytes into the indented data lines of a script's binary
 * block. Known bytes are written to the recording file, read back through the manager's own block
 * reader and compared, so writer and reader have to agree. The tests also hold the writers to
 * leaving the source's position as it was, on success and on failure. The last test covers the
 * indented text line, which shares the recording file with the blocks.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/File.h"
#include "framework/base/MemFile.h"
#include "tests/script/recorder/ScriptManagerTesting.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Pattern(size_t count) {
  Bytes bytes(count);
  // The step 37 is odd, so no value repeats within 256 bytes: 11, 48, 85 and so on. Neighbouring
  // lines of 200 bytes therefore differ, and a lost or repeated line shows.
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>((i * 37 + 11) & 0xFF);
  // Both ends of the byte range travel.
  if (count > 1) {
    bytes[0] = 0x00;
    bytes[count - 1] = 0xFF;
  }
  return bytes;
}

class ScriptBinaryWriterTest : public ScriptRecordingTest {
 protected:
  // Empties the recording file.
  int Restart() {
    // Opening the file for writing again drops the lines of the round before, which ReadBack would
    // otherwise take in too.
    const tCFRef reference(Wide(path));
    return manager->GetRecordingFile()->Open(&reference, kFileWrite);
  }
  // The data lines written since the recording file was set up, read back
  // as the loader does: each line trimmed at its front, then handed to
  // ReadBinaryChars.
  Bytes ReadBack(size_t* lineCount) {
    const std::vector<std::u16string> lines = Lines();
    EXPECT_EQ(manager->BeginBinaryBlock(u"Test"), kResultSuccess);
    for (const std::u16string& line : lines) {
      EXPECT_EQ(line.substr(0, 4), u"\t\t\t\t");
      // A full line is four tabs and 200 characters, one for each byte.
      EXPECT_LE(line.size(), 204u);
      // The minimum keeps substr from throwing on a line shorter than its indent, since the checks
      // above do not stop the test.
      manager->GetCurrentLine() = tCString(line.substr(std::min<size_t>(4, line.size())).c_str());
      EXPECT_EQ(manager->ReadBinaryChars(), kResultHandled);
    }
    *lineCount = lines.size();
    const CMemBlock& block = manager->GetBinaryBlock().bytes;
    return Bytes(block.GetBuffer(), block.GetBuffer() + block.GetSize());
  }
};

TEST_F(ScriptBinaryWriterTest, StreamsOfEverySizeComeBackByteForByte) {
  // The sizes lie on both sides of the 200 bytes that fill a line, with the empty stream as the
  // lowest case.
  for (const size_t size : {0, 1, 199, 200, 201, 1000}) {
    SCOPED_TRACE(size);
    ASSERT_EQ(Restart(), kResultSuccess);
    const Bytes bytes = Pattern(size);
    const std::string sourcePath = scratch.Path("source.bin");
    std::ofstream(sourcePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
    tCFile source;
    const tCFRef sourceRef(Wide(sourcePath));
    ASSERT_EQ(source.Open(&sourceRef, kFileRead), kResultSuccess);
    // Positioned in the middle, and at the end: both come back.
    for (const int64_t at : {static_cast<int64_t>(size / 2), static_cast<int64_t>(size)}) {
      ASSERT_EQ(Restart(), kResultSuccess);
      ASSERT_EQ(source.SetPosition(at), kResultSuccess);
      EXPECT_EQ(manager->WriteBinaryFromStream(&source), kResultSuccess);
      // The whole stream is written wherever it stood, and its position is put back. With 201
      // bytes and position 100, all 201 come back and the position is 100 again.
      EXPECT_EQ(source.GetPosition(), at);
      size_t lines = 0;
      EXPECT_EQ(ReadBack(&lines), bytes);
      // The division rounds up: 0 bytes give no line, 200 give one, 201 give two and 1000 give
      // five.
      EXPECT_EQ(lines, (size + 199) / 200);
    }
  }
}

TEST_F(ScriptBinaryWriterTest, AMemoryStreamIsWrittenFromItsDataWithoutMovingIt) {
  for (const size_t size : {0, 200, 201, 1000}) {
    SCOPED_TRACE(size);
    ASSERT_EQ(Restart(), kResultSuccess);
    const Bytes bytes = Pattern(size);
    tCMemFile source;
    if (size) { ASSERT_EQ(source.Write(bytes.data(), static_cast<int>(size)), kResultSuccess); }
    // A third of the way in is neither the start nor the end, so both a skipped beginning and a
    // moved position would show: 201 bytes stand at 67.
    ASSERT_EQ(source.SetPosition(static_cast<int64_t>(size / 3)), kResultSuccess);
    EXPECT_EQ(manager->WriteBinaryFromMemory(&source), kResultSuccess);
    EXPECT_EQ(source.GetPosition(), static_cast<int64_t>(size / 3));
    size_t lines = 0;
    EXPECT_EQ(ReadBack(&lines), bytes);
    EXPECT_EQ(lines, (size + 199) / 200);
  }
}

TEST_F(ScriptBinaryWriterTest, AFailingLineIsReportedAndNoMoreAreWritten) {
  // Without a recording file the first line already fails, and that error must come back from both
  // writers.
  manager->SetRecordingFile(nullptr, nullptr);
  const Bytes bytes = Pattern(500);
  tCMemFile source;
  ASSERT_EQ(source.Write(bytes.data(), 500), kResultSuccess);
  EXPECT_EQ(manager->WriteBinaryFromMemory(&source), kResultInvalidFile);
  EXPECT_EQ(manager->WriteBinaryFromStream(&source), kResultInvalidFile);
  // The position is back at the end even though the stream writer failed.
  EXPECT_EQ(source.GetPosition(), 500);
}

TEST_F(ScriptBinaryWriterTest, AnIndentedLineClosesAnOpenStrokeBlockAndSkipsEmptyText) {
  // Marks a stroke block as open. The two calls leave two lines, the closing tag once and the text
  // behind two tabs; the empty text adds none of its own.
  manager->SetStrokeBlockClosed(0);
  EXPECT_EQ(manager->WriteIndentedLine(tCString()), kResultSuccess);
  EXPECT_EQ(manager->WriteIndentedLine(u"x"), kResultSuccess);
  EXPECT_EQ(Lines(),
            (std::vector<std::u16string>{u"</StrokeEvent>\t\t// Close stroke block", u"\t\tx"}));
}

}  // namespace
