#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/WideString.h"
#include "tests/platform/ScratchFolder.h"

// The behaviours shared by both kinds of stream are tested on each of them.
enum class StreamKind { Memory, Disk };

inline const char* StreamKindName(StreamKind kind) {
  return kind == StreamKind::Memory ? "Memory" : "Disk";
}
inline void PrintTo(StreamKind kind, std::ostream* os) { *os << StreamKindName(kind); }

inline tCString WidePath(const std::string& path) {
  tCString wide;
  wide.AssignNarrow(path.c_str());
  return wide;
}

// Makes empty read-write streams; disk streams are files in a scratch folder
// that goes away with the maker.
class StreamMaker {
 public:
  std::unique_ptr<tCStream> Make(StreamKind kind) {
    if (kind == StreamKind::Memory) return std::make_unique<tCMemFile>();
    auto file = std::make_unique<tCFile>();
    const tCFRef ref(WidePath(NewPath()));
    if (file->Open(&ref, kFileReadWrite) != 0) return nullptr;
    return file;
  }
  // A stream holding bytes, positioned at its start.
  std::unique_ptr<tCStream> MakeWith(StreamKind kind, const std::vector<uint8_t>& bytes) {
    std::unique_ptr<tCStream> stream = Make(kind);
    if (stream && !bytes.empty()) stream->Write(bytes.data(), static_cast<int>(bytes.size()));
    if (stream) stream->SeekToStart();
    return stream;
  }
  std::string NewPath() { return m_folder.Path("stream" + std::to_string(m_count++) + ".bin"); }

 private:
  ScratchFolder m_folder;
  int m_count = 0;
};

// Every byte of the stream; its position is kept.
inline std::vector<uint8_t> ContentOf(tCStream* stream) {
  const int64_t position = stream->GetPosition();
  std::vector<uint8_t> bytes(static_cast<size_t>(stream->GetLength()));
  stream->SeekToStart();
  if (!bytes.empty()) stream->Read(bytes.data(), static_cast<int>(bytes.size()));
  stream->SetPosition(position);
  return bytes;
}

// UTF-16 little-endian bytes of text.
inline std::vector<uint8_t> Utf16Bytes(std::u16string_view text) {
  std::vector<uint8_t> bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

// A test run once on each kind of stream.
class StreamKindTest : public ::testing::TestWithParam<StreamKind> {
 protected:
  std::unique_ptr<tCStream> Make() { return maker.Make(GetParam()); }
  std::unique_ptr<tCStream> MakeWith(const std::vector<uint8_t>& bytes) {
    return maker.MakeWith(GetParam(), bytes);
  }
  StreamMaker maker;
};

#define TINTORA_ON_BOTH_STREAM_KINDS(Suite)                                               \
  INSTANTIATE_TEST_SUITE_P(Both, Suite,                                                  \
                           ::testing::Values(StreamKind::Memory, StreamKind::Disk),      \
                           [](const auto& info) { return StreamKindName(info.param); })
