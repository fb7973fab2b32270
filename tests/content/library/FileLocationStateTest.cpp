/*
 * Checks how remembered folders and export types are written as one settings chunk and read back,
 * above all from damaged bytes. Small helpers build nested chunks by hand: a record is a chunk
 * holding a kind chunk and a value chunk, and a payload is a run of such records. Read turns a
 * payload into a state, and Folders reduces that state to plain strings to compare. The tests look
 * at no result code from the reader, so damage shows only in which records are left.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "content/library/FileLocationState.h"
#include "framework/base/ChunkHeader.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"

namespace {

constexpr uint32_t kPaintings = 0xFF004101u;
constexpr uint32_t kImages = 0xFF00410Cu;
constexpr uint32_t kScripts = 0xFF004119u;

// Stands for "declare the real payload length". It has to be a value no test passes on purpose,
// and since -5 is used as a damaged size, a plain -1 would be a poor mark.
constexpr int64_t kPayloadSize = INT64_MIN;

// Bytes of one chunk, built by hand so that a test can damage them.
std::string Chunk(int32_t tag, const std::string& payload, int64_t size = kPayloadSize) {
  // The header is a 4-byte tag followed by an 8-byte size, both in the machine's own byte order.
  // An Int32Chunk therefore takes 4 + 8 + 4 = 16 bytes.
  std::string bytes(reinterpret_cast<const char*>(&tag), sizeof tag);
  const int64_t declared = size == kPayloadSize ? static_cast<int64_t>(payload.size()) : size;
  bytes.append(reinterpret_cast<const char*>(&declared), sizeof declared);
  return bytes + payload;
}
std::string Int32Chunk(int32_t tag, int32_t value) {
  return Chunk(tag, std::string(reinterpret_cast<const char*>(&value), sizeof value));
}
std::string StringChunk(int32_t tag, const tCString& text) {
  // The text goes through the library's own writer, so these tests do not depend on how a string
  // is encoded inside its chunk.
  tCMemFile file;
  EXPECT_EQ(WriteChunkString(&file, tag, text), 0);
  return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetDataSize());
}
std::string Location(uint32_t kind, const tCString& folder) {
  return Chunk(0, Int32Chunk(0, static_cast<int32_t>(kind)) + StringChunk(1, folder));
}
std::string ExportType(uint32_t kind, int32_t type) {
  return Chunk(1, Int32Chunk(0, static_cast<int32_t>(kind)) + Int32Chunk(1, type));
}

SFileLocationState Read(const std::string& payload) {
  tCMemFile file;
  // An empty payload skips the write and leaves an empty stream, which must read as an empty
  // state.
  if (!payload.empty()) file.Write(payload.data(), static_cast<int>(payload.size()));
  file.SeekToStart();
  SFileLocationState state;
  ReadFileLocationState(&file, state);
  return state;
}

std::vector<std::string> Folders(const SFileLocationState& state) {
  std::vector<std::string> folders;
  for (const CTN3FileLocation& location : state.locations)
    folders.push_back(location.folder.GetPath().ToNarrow());
  return folders;
}

TEST(FileLocationState, WhatIsWrittenReadsBackAsOneChunk) {
  SFileLocationState state;
  state.SetFolder(kPaintings, tCFolderRef(tCString(u"/home/ann/Harbour/")));
  state.SetFolder(kScripts, tCFolderRef(tCString(u"/home/ann/Scripts  with blanks/")));
  state.SetExportType(kImages, 0x30004);
  // Setting a kind again replaces its folder in place: Boats takes the first position, ahead of
  // Scripts, and no third location appears.
  state.SetFolder(kPaintings, tCFolderRef(tCString(u"/home/ann/Boats/")));
  tCMemFile settings;
  ASSERT_EQ(WriteFileLocationState(&settings, state), 0);

  settings.SeekToStart();
  tCChunkHeader header;
  // Reading the header leaves the stream at the payload, which is where ReadFileLocationState
  // starts. That is also why the Read helper passes bare records without an outer chunk.
  ASSERT_EQ(header.Read(&settings), 0);
  EXPECT_EQ(header.tag, SFileLocationState::kChunkTag);
  EXPECT_EQ(header.size, settings.GetDataSize() - kChunkHeaderSize);
  SFileLocationState read;
  ReadFileLocationState(&settings, read);
  EXPECT_EQ(Folders(read),
            (std::vector<std::string>{"/home/ann/Boats/", "/home/ann/Scripts  with blanks/"}));
  EXPECT_EQ(read.locations[0].kind, kPaintings);
  ASSERT_EQ(read.exportTypes.size(), 1u);
  EXPECT_EQ(read.exportTypes[0].kind, kImages);
  EXPECT_EQ(read.exportTypes[0].type, 0x30004);
  EXPECT_EQ(WriteFileLocationState(nullptr, state), kResultBadParameter);
}

TEST(FileLocationState, DamagedRecordsAreDroppedAndTheOthersKept) {
  // Each bad record is damaged only on the inside while its own outer size is right, so the reader
  // can step over it and go on. The chunk that claims 1000 bytes but holds one spoils just its
  // record. The good records stand at both ends to show that the walk gets through, and the last
  // folder also loses its surrounding blanks.
  const std::string payload =
      Location(kPaintings, u"/good/") +
      // A kind of two bytes, a record without a folder, a blank folder.
      Chunk(0, Chunk(0, "ab") + StringChunk(1, u"/short-kind/")) +
      Chunk(0, Int32Chunk(0, static_cast<int32_t>(kImages))) + Location(kImages, u" \t\r\n") +
      // A record whose inner chunk claims more than it holds.
      Chunk(0, Int32Chunk(0, 7) + Chunk(1, "x", 1000)) +
      // An unset type, a type without kind, a tag nobody knows.
      ExportType(kImages, -1) + Chunk(1, Int32Chunk(1, 3)) + Chunk(9, "future") +
      Location(kScripts, u"  /padded/\r\n") + ExportType(kPaintings, 27);
  const SFileLocationState state = Read(payload);
  EXPECT_EQ(Folders(state), (std::vector<std::string>{"/good/", "/padded/"}));
  ASSERT_EQ(state.exportTypes.size(), 1u);
  EXPECT_EQ(state.exportTypes[0].kind, kPaintings);
  EXPECT_EQ(state.exportTypes[0].type, 27);
}

TEST(FileLocationState, DamageInTheRunOfRecordsKeepsWhatCameBefore) {
  const std::string good = Location(kPaintings, u"/good/");
  // Here the damage is in a record's own header, so the start of the next record can no longer be
  // found. Reading stops there, and the valid /lost/ record that follows two of the tails must not
  // appear. The third tail has 3 of the 12 header bytes.
  const struct {
    const char* what;
    std::string tail;
  } cases[] = {
      {"a size beyond the end", Chunk(0, "abc", 1 << 20) + Location(kScripts, u"/lost/")},
      {"a negative size", Chunk(0, "", -5) + Location(kScripts, u"/lost/")},
      {"a header cut short", std::string("\x01\x00\x00", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Folders(Read(good + c.tail)), std::vector<std::string>{"/good/"});
  }
  EXPECT_TRUE(Read("").IsEmpty());
}

TEST(FileLocationState, AKindReadTwiceKeepsOneRecordTheLaterOne) {
  // Unlike SetFolder in the first test, the repeats here come from the bytes themselves, so the
  // reader has to merge them: of types 5 and 6 for one kind, 6 stays.
  const SFileLocationState state =
      Read(Location(kPaintings, u"/first/") + Location(kPaintings, u"/second/") +
           ExportType(kImages, 5) + ExportType(kImages, 6));
  EXPECT_EQ(Folders(state), std::vector<std::string>{"/second/"});
  ASSERT_EQ(state.exportTypes.size(), 1u);
  EXPECT_EQ(state.exportTypes[0].type, 6);
}

}  // namespace
