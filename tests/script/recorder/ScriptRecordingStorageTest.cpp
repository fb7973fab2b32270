/*
 * Checks that a recording in progress can be written into a painting's stream and read back by
 * another manager. EmbedRecording writes one container chunk whose payload is a row of smaller
 * chunks: the recorded bytes, the paused flag, the header insert position and the feature flags.
 * ExtractRecording takes the stream at the container's payload, together with the payload's size.
 * The tests build expected and damaged containers from Chunk, Value and Join, and compare them
 * byte by byte with the stream or with the new recording file.
 */
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/base/Chunks.h"
#include "framework/base/File.h"
#include "framework/base/MemFile.h"
#include "platform/PrivateTemp.h"
#include "tests/script/recorder/ScriptManagerTesting.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Opens the file a second time, beside the manager's own handle, so it sees just what has already
// been written out. A file that cannot be opened gives an empty result.
Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes StreamBytes(tCMemFile& stream) {
  return Bytes(stream.GetData(), stream.GetData() + stream.GetDataSize());
}

// One chunk: tag, 64-bit size, payload.
Bytes Chunk(uint32_t tag, const Bytes& payload) {
  Bytes out(12);
  // Tag and size are written lowest byte first. A payload of 300 bytes (0x012C) puts 0x2C at
  // offset 4 and 0x01 at offset 5, and the chunk is 312 bytes long.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(tag >> (8 * i));
  const uint64_t size = payload.size();
  for (int i = 0; i < 8; ++i) out[4 + i] = static_cast<unsigned char>(size >> (8 * i));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// Copies the value in the machine's own byte order, so it matches the order used by Chunk on a
// little-endian machine.
template <class T>
Bytes Value(T value) {
  Bytes out(sizeof(T));
  std::memcpy(out.data(), &value, sizeof(T));
  return out;
}

Bytes Join(const std::vector<Bytes>& parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Counts the names that begin with the prefix; rfind from position 0 can match nowhere else. Files
// from elsewhere count too, so compare the result with a count taken earlier.
int RecordingFilesOnDisk() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(platform::PrivateTempFolder()))
    count += entry.path().filename().string().rfind("TNmx_", 0) == 0 ? 1 : 0;
  return count;
}

class ScriptRecordingStorageTest : public ScriptManagerTest {
 protected:
  // A recording of exactly `size` bytes, the header insert position at 40.
  void Record(size_t size) {
    // The header must be written first: it sets the insert position, and the recording file is
    // used right after it. The header's text is then overwritten with the pattern.
    ASSERT_EQ(manager->WriteScriptHeader(0), kResultSuccess);
    tCFile* file = manager->GetRecordingFile();
    ASSERT_EQ(file->SeekToStart(), kResultSuccess);
    recorded.resize(size);
    // i * 7 alone would repeat every 256 bytes. Adding i / 251 breaks that: byte 0 is 0 but byte
    // 256 is 1, so a piece that is swapped or copied twice shows up.
    for (size_t i = 0; i < size; ++i) recorded[i] = static_cast<unsigned char>(i * 7 + i / 251);
    ASSERT_EQ(file->Write(recorded.data(), static_cast<int>(size)), kResultSuccess);
    // Cuts off whatever is left of the header when it was longer than the requested size.
    ASSERT_EQ(file->SetLength(static_cast<int64_t>(size)), kResultSuccess);
  }
  std::string RecordingPath(CScriptManager& m) const {
    return m.GetRecordingFile()->GetPath().ToNarrow();
  }
  // The stream's container read into a fresh manager from its payload on.
  int Extract(CScriptManager& into, tCMemFile& stream, int64_t at = 0) {
    // Steps over the 12 bytes of tag and size, because ExtractRecording expects to stand at the
    // payload. The size is taken from the container's own header.
    EXPECT_EQ(stream.SetPosition(at + 12), kResultSuccess);
    uint64_t size = 0;
    std::memcpy(&size, stream.GetData() + at + 4, 8);
    return into.ExtractRecording(&stream, size);
  }
  static void Fill(tCMemFile& stream, const Bytes& bytes) {
    ASSERT_EQ(stream.Write(bytes.data(), static_cast<int>(bytes.size())), kResultSuccess);
  }
  Bytes recorded;
};

TEST_F(ScriptRecordingStorageTest, OnlyARunningOrPausedRecordingIsEmbedded) {
  tCMemFile idle;
  EXPECT_EQ(manager->EmbedRecording(&idle), kResultSuccess);
  EXPECT_EQ(idle.GetLength(), 0);

  for (const int paused : {0, 1}) {
    SCOPED_TRACE(paused);
    // Drops the recording of the first pass so that Record starts afresh.
    manager->Reset();
    Record(3000);
    if (paused) { ASSERT_EQ(manager->SetPaused(1), kResultSuccess); }
    tCMemFile painting;
    ASSERT_EQ(manager->EmbedRecording(&painting), kResultSuccess);
    EXPECT_EQ(StreamBytes(painting),
              Chunk(0xFF004280u,
                    Join({Chunk(0xFF004281u, recorded), Chunk(0xFF004282u, Value<int32_t>(paused)),
                          Chunk(0xFF004283u, Value<int64_t>(manager->GetHeaderInsertPosition())),
                          Chunk(0xFF004284u, Value<uint32_t>(0))})));
    // Read back, the recording goes on whatever it was.
    CScriptManager reopened;
    ASSERT_EQ(Extract(reopened, painting), kResultSuccess);
    // The stream must end up just past the container, where a reader would go on with whatever
    // follows.
    EXPECT_EQ(painting.GetPosition(), painting.GetLength());
    EXPECT_EQ(FileBytes(RecordingPath(reopened)), recorded);
    EXPECT_EQ(reopened.GetHeaderInsertPosition(), manager->GetHeaderInsertPosition());
    ASSERT_EQ(reopened.ResumeRecording(), kResultSuccess);
    EXPECT_EQ(reopened.GetMode(), kScriptRecording);
    EXPECT_EQ(reopened.IsUnsaved(), 0);
    reopened.Reset();
  }
}

TEST_F(ScriptRecordingStorageTest, RecordingsOfWholeAndPartPiecesComeBackWhole) {
  for (const size_t size : {10000, 20000, 25000}) {
    SCOPED_TRACE(size);
    manager->Reset();
    Record(size);
    tCMemFile painting;
    ASSERT_EQ(manager->EmbedRecording(&painting), kResultSuccess);
    CScriptManager reopened;
    ASSERT_EQ(Extract(reopened, painting), kResultSuccess);
    EXPECT_EQ(FileBytes(RecordingPath(reopened)), recorded);
    // The new file is left at its end, so a resumed recording appends and does not overwrite its
    // start.
    EXPECT_EQ(reopened.GetRecordingFile()->GetPosition(), static_cast<int64_t>(size));
    reopened.Reset();
  }
}

TEST_F(ScriptRecordingStorageTest, EmbeddingTwiceWritesTheWholeRecordingEachTime) {
  Record(500);
  tCMemFile painting;
  ASSERT_EQ(manager->EmbedRecording(&painting), kResultSuccess);
  // By the layout above this is 576 bytes: 12 for the container, then 512, 16, 20 and 16 for its
  // four parts. The second container starts there.
  const int64_t first = painting.GetLength();
  ASSERT_EQ(manager->EmbedRecording(&painting), kResultSuccess);
  EXPECT_EQ(painting.GetLength(), 2 * first);
  // Embedding reads the file from its start, so it has to return to the end afterwards, or the
  // next line would overwrite recorded bytes.
  EXPECT_EQ(manager->GetRecordingFile()->GetPosition(), 500);
  // The recording goes on at its end.
  ASSERT_EQ(manager->WriteLine(u"more"), kResultSuccess);
  // Four letters with CR and LF make 6 units of 2 bytes each, so the file grows from 500 to 512
  // bytes.
  EXPECT_EQ(std::filesystem::file_size(RecordingPath(*manager)), 500u + 2 * 6);
  CScriptManager reopened;
  ASSERT_EQ(Extract(reopened, painting, first), kResultSuccess);
  EXPECT_EQ(FileBytes(RecordingPath(reopened)), recorded);
  reopened.Reset();
}

TEST_F(ScriptRecordingStorageTest, ADamagedValueIsPassedOverAndABadInsertPositionIsNone) {
  const Bytes recording(300, 0x41);
  const struct {
    const char* what;
    Bytes insert;
    int64_t expected;
  } cases[] = {
      {"zero", Chunk(0xFF004283u, Value<int64_t>(0)), 0},
      {"beyond the recording", Chunk(0xFF004283u, Value<int64_t>(301)), 0},
      {"negative", Chunk(0xFF004283u, Value<int64_t>(-4)), 0},
      {"cut short", Chunk(0xFF004283u, Bytes(3, 0)), 0},
      {"inside", Chunk(0xFF004283u, Value<int64_t>(120)), 120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tCMemFile painting;
    // The flags come after the insert position, so reading 21 shows that a damaged chunk was
    // stepped over by its size. The last chunk has an unknown tag and is skipped the same way. The
    // paused flag is left out, and the recording is still accepted.
    Fill(painting, Chunk(0xFF004280u, Join({Chunk(0xFF004281u, recording), c.insert,
                                            Chunk(0xFF004284u, Value<uint32_t>(21)),
                                            Chunk(0x12345678u, {1, 2})})));
    CScriptManager reopened;
    ASSERT_EQ(Extract(reopened, painting), kResultSuccess);
    EXPECT_EQ(FileBytes(RecordingPath(reopened)), recording);
    EXPECT_EQ(reopened.GetHeaderInsertPosition(), c.expected);
    EXPECT_EQ(reopened.GetHeader().featureFlags, 21u);
    EXPECT_EQ(painting.GetPosition(), painting.GetLength());
    reopened.Reset();
  }
}

// A container that cannot be read whole leaves no recording behind, and
// the stream after it.
TEST_F(ScriptRecordingStorageTest, ARecordingThatCannotBeReadWholeLeavesNoFile) {
  const Bytes recording(300, 0x41);
  const Bytes whole = Chunk(0xFF004281u, recording);
  // The container's size stays true; just the inner chunk claims one byte more than the 300 it
  // has.
  Bytes oversized = whole;
  oversized[4] = 0x2D;  // 301 bytes claimed
  oversized[5] = 0x01;
  const int before = RecordingFilesOnDisk();
  const struct {
    const char* what;
    Bytes payload;
  } cases[] = {
      {"recording larger than its container", oversized},
      {"empty recording", Chunk(0xFF004281u, {})},
      {"no recording", Chunk(0xFF004282u, Value<int32_t>(1))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tCMemFile painting;
    // The two extra bytes lie outside the container. They make the 301st byte available in the
    // stream, so the oversized chunk has to be refused by the container's limit and not by the end
    // of the stream.
    Fill(painting, Join({Chunk(0xFF004280u, c.payload), Bytes{9, 9}}));
    CScriptManager reopened;
    EXPECT_EQ(Extract(reopened, painting), kResultReadWriteFailed);
    EXPECT_EQ(reopened.GetRecordingFile(), nullptr);
    // Even after a failure the stream stands right behind the container, before the two extra
    // bytes.
    EXPECT_EQ(painting.GetPosition(), painting.GetLength() - 2);
    EXPECT_EQ(reopened.ResumeRecording(), kResultSuccess);
    EXPECT_EQ(reopened.GetMode(), kScriptIdle);
  }
  // A container claiming more than the stream holds is refused before a
  // file is made.
  tCMemFile cut;
  Fill(cut, Chunk(0xFF004280u, whole));
  ASSERT_EQ(cut.SetPosition(12), kResultSuccess);
  CScriptManager reopened;
  // From position 12 the stream holds 312 bytes, and 313 are claimed.
  EXPECT_EQ(reopened.ExtractRecording(&cut, whole.size() + 1), kResultReadWriteFailed);
  EXPECT_EQ(reopened.GetRecordingFile(), nullptr);
  // One count taken before all the cases is enough, since none of them may leave a file behind.
  EXPECT_EQ(RecordingFilesOnDisk(), before);
}

}  // namespace
