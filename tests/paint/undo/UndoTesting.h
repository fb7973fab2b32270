#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "canvas/Canvas.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "paint/Layer.h"
#include "paint/LayerBase.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/undo/PaintSource.h"
#include "paint/undo/UndoManager.h"
#include "platform/DiskPath.h"
#include "tests/paint/MessageLog.h"

// One record as it lies in a level file.
struct SStoredRecord {
  SUndoRecordHeader header;
  std::vector<uint8_t> body;
  SUndoRecordHeader trailer;
  size_t Size() const { return body.size() + 32; }
};

inline std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string NarrowPath(const tCString& path) { return path.ToNarrow(); }

// The valid records of an undo level, oldest first.
inline std::vector<SStoredRecord> StoredRecords(const CDWKUndoManager& undo, int level) {
  std::vector<SStoredRecord> records;
  if (level >= undo.GetLevelCount()) return records;
  const std::vector<uint8_t> bytes = FileBytes(NarrowPath(undo.GetLevelName(level)));
  const size_t end = static_cast<size_t>(undo.GetLevelEnd(level));
  for (size_t at = 0; at + 32 <= end && at + 32 <= bytes.size();) {
    SStoredRecord record;
    std::memcpy(&record.header, bytes.data() + at, 16);
    const size_t body = static_cast<size_t>(record.header.n) * UndoEntrySize(record.header.kind);
    if (at + 32 + body > bytes.size()) break;
    record.body.assign(bytes.begin() + at + 16, bytes.begin() + at + 16 + body);
    std::memcpy(&record.trailer, bytes.data() + at + 16 + body, 16);
    records.push_back(record);
    at += record.Size();
  }
  return records;
}

// Expected record bodies, built field by field.
struct SBody {
  std::vector<uint8_t> bytes;
  SBody& Raw(const void* data, size_t size) {
    const auto* from = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), from, from + size);
    return *this;
  }
  SBody& Append(const SBody& other) { return Raw(other.bytes.data(), other.bytes.size()); }
  SBody& Int(int32_t value) { return Raw(&value, 4); }
  SBody& UInt(uint32_t value) { return Raw(&value, 4); }
  SBody& Int64(int64_t value) { return Raw(&value, 8); }
  // A layer chunk: tag 31, the length, the layer's own record in the form
  // it takes on disk.
  SBody& Chunk(CLayerBase* layer) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("tintora-chunk-" + std::to_string(getpid()) + ".bin"))
                                 .string();
    {
      tCFile file;
      const tCFRef ref{tCString(platform::FromDiskPath(path).c_str())};
      EXPECT_EQ(file.Open(&ref, kFileWrite), 0);
      EXPECT_EQ(layer->Write(&file, 1, 0, nullptr, nullptr), 0);
    }
    const std::vector<uint8_t> record = FileBytes(path);
    std::filesystem::remove(path);
    UInt(31).Int64(static_cast<int64_t>(record.size()));
    return Raw(record.data(), record.size());
  }
  SBody& Properties(CLayerBase* layer) {
    tCMemFile record;
    EXPECT_EQ(layer->WriteRecord(&record), 0);
    return Raw(record.GetData(), static_cast<size_t>(record.GetDataSize()));
  }
};

// A paint layer of a size and the source that reads its cells for undo.
struct SLayerSource {
  SLayerSource(int width, int height) {
    layer.Resize(width, height);
    nav.emplace(layer.GetPaintCellMap());
    source.layer = &*nav;
  }
  CLayer layer;
  std::optional<CPaintCellNav> nav;
  PaintSource source;
};

// A canvas with its undo manager as the backbone joins them, and the
// backdrop that hears the announcements.
class UndoTest : public ::testing::Test {
 protected:
  explicit UndoTest(int width = 64, int height = 64) : canvas(width, height) {
    canvas.Init();
    canvas.SetUndoManager(&undo);
    undo.Reset(width, height, &canvas);
    backdrop.messages.clear();
  }

  CLayerManager& Stack() { return *canvas.GetLayerManager(); }
  int Notifications() const { return backdrop.Count(CDWKUndoManager::kMessageHistoryChanged); }

  // The valid records of a level, oldest first.
  std::vector<SStoredRecord> Records(int level = 0) { return StoredRecords(undo, level); }

  MessageLog backdrop{MessageLog::Role::kBackdrop};
  CCanvas canvas;
  CDWKUndoManager undo;
};

inline bool SameHeader(const SUndoRecordHeader& a, const SUndoRecordHeader& b) {
  return a.kind == b.kind && a.value1 == b.value1 && a.value2 == b.value2 && a.n == b.n;
}
