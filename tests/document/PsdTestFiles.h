#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/MemFile.h"

// Hand-made PSD files for the reader: big-endian fields appended to a byte
// string, then handed over as a memory stream positioned at its start.
class PsdBytes {
 public:
  PsdBytes& U8(uint8_t v) {
    bytes.push_back(static_cast<char>(v));
    return *this;
  }
  PsdBytes& U16(uint16_t v) { return U8(v >> 8).U8(v & 0xFF); }
  PsdBytes& U32(uint32_t v) { return U16(v >> 16).U16(v & 0xFFFF); }
  PsdBytes& Text(const std::string& text) {
    bytes += text;
    return *this;
  }
  PsdBytes& Raw(const std::vector<uint8_t>& data) {
    bytes.append(data.begin(), data.end());
    return *this;
  }

  std::string bytes;
};

struct PsdFileFields {
  uint32_t signature = 0x38425053;  // "8BPS"
  uint16_t version = 1;
  uint16_t channels = 3;
  uint32_t rows = 2;
  uint32_t columns = 3;
  uint16_t depth = 8;
  uint16_t mode = 3;
  int layerCount = 0;     // written as a layer section when not 0
  std::string resources{};  // the blocks of the image-resource section
};

// One image-resource block: the name as a length byte and its text padded
// to an even length, the data padded the same way.
inline std::string PsdResourceBlock(uint16_t id, const std::string& name, const std::string& data,
                                    uint32_t declaredLength) {
  PsdBytes block;
  block.Text("8BIM").U16(id).U8(static_cast<uint8_t>(name.size())).Text(name);
  if (name.size() % 2 == 0) block.U8(0);
  block.U32(declaredLength).Text(data);
  if (data.size() % 2) block.U8(0);
  return block.bytes;
}
inline std::string PsdResourceBlock(uint16_t id, const std::string& name, const std::string& data) {
  return PsdResourceBlock(id, name, data, static_cast<uint32_t>(data.size()));
}

// Header, empty colour mode data, the resources given, the layer section and the
// compression field; the caller appends the channel data.
inline PsdBytes PsdFileStart(const PsdFileFields& fields, uint16_t compression) {
  PsdBytes file;
  file.U32(fields.signature).U16(fields.version).U32(0).U16(0);
  file.U16(fields.channels).U32(fields.rows).U32(fields.columns).U16(fields.depth).U16(fields.mode);
  file.U32(0).U32(static_cast<uint32_t>(fields.resources.size())).Text(fields.resources);
  if (fields.layerCount == 0) {
    file.U32(0);
  } else {
    // A layer info that holds only the count, and no global mask data.
    file.U32(10).U32(2).U16(static_cast<uint16_t>(fields.layerCount)).U32(0);
  }
  file.U16(compression);
  return file;
}

inline void FillStream(tCMemFile& stream, const std::string& bytes) {
  stream.Write(bytes.data(), static_cast<int>(bytes.size()));
  stream.SeekToStart();
}
