#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <zlib.h>

#include "tests/document/PsdTestFiles.h"

// Hand-made layered PSD files: records with their channel data, and the
// sections around them with lengths that fit.
namespace psd_files {

struct Channel {
  int16_t id = 0;
  std::string data;  // the compression word and the rows
  std::optional<uint32_t> declaredLength;
};

struct Record {
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  std::vector<Channel> channels{};
  std::string name = "L";
  uint32_t sectionType = 0;  // an 'lsct' block when not 0
  uint8_t flags = 8;
  uint8_t opacity = 255;
  std::string key = "norm";
  std::string signature = "8BIM";
  std::string blocks{};  // further additional blocks, whole, after the name
};

struct File {
  int width = 60;
  int height = 50;
  uint16_t mode = 3;
  uint16_t depth = 8;
  uint16_t channels = 3;
  std::string resources{};
  std::vector<Record> records{};
  std::optional<int16_t> count{};  // the records' number unless set
  bool layerSection = true;
  bool mergedImage = true;
  uint8_t mergedValue = 0x40;  // every sample of the raw merged image
};

// Raw rows of the bounds, every sample the value.
inline Channel Raw(int16_t id, int width, int height, uint8_t value, int bytesPerSample = 1) {
  Channel channel{id, std::string(2, '\0'), {}};
  channel.data.append(static_cast<size_t>(width) * height * bytesPerSample, static_cast<char>(value));
  return channel;
}

// PackBits rows of the bounds (width at most 128), each a repeat of the value.
inline Channel Packed(int16_t id, int width, int height, uint8_t value) {
  PsdBytes bytes;
  bytes.U16(1);
  for (int y = 0; y < height; ++y) bytes.U16(2);
  for (int y = 0; y < height; ++y) bytes.U8(static_cast<uint8_t>(1 - width)).U8(value);
  return {id, bytes.bytes, {}};
}

// Deflated rows (compression 2), or with predicted set deflated differences
// from the left neighbour (3): the bytes of each row are given whole, as
// they are meant to be read back.
inline Channel Zipped(int16_t id, const std::string& rows, int rowBytes, bool predicted,
                      int bytesPerSample = 1) {
  std::string stored = rows;
  if (predicted)
    for (size_t start = 0; start < stored.size(); start += rowBytes)
      for (int i = rowBytes - bytesPerSample; i >= bytesPerSample; i -= bytesPerSample) {
        const auto at = [&](int k) { return static_cast<uint8_t>(rows[start + k]); };
        if (bytesPerSample == 1) {
          stored[start + i] = static_cast<char>(at(i) - at(i - 1));
        } else {
          const uint16_t delta = static_cast<uint16_t>(((at(i) << 8) | at(i + 1)) -
                                                       ((at(i - 2) << 8) | at(i - 1)));
          stored[start + i] = static_cast<char>(delta >> 8);
          stored[start + i + 1] = static_cast<char>(delta);
        }
      }
  uLongf size = compressBound(static_cast<uLong>(stored.size()));
  std::string deflated(size, '\0');
  compress(reinterpret_cast<Bytef*>(deflated.data()), &size,
           reinterpret_cast<const Bytef*>(stored.data()), static_cast<uLong>(stored.size()));
  deflated.resize(size);
  PsdBytes bytes;
  bytes.U16(predicted ? 3 : 2);
  return {id, bytes.bytes + deflated, {}};
}

inline std::string RecordBytes(const Record& r) {
  PsdBytes b;
  b.U32(static_cast<uint32_t>(r.top)).U32(static_cast<uint32_t>(r.left));
  b.U32(static_cast<uint32_t>(r.bottom)).U32(static_cast<uint32_t>(r.right));
  b.U16(static_cast<uint16_t>(r.channels.size()));
  for (const Channel& c : r.channels)
    b.U16(static_cast<uint16_t>(c.id)).U32(c.declaredLength.value_or(static_cast<uint32_t>(c.data.size())));
  b.Text(r.signature).Text(r.key).U8(r.opacity).U8(0).U8(r.flags).U8(0);
  PsdBytes extra;
  extra.U32(0).U32(0).U8(static_cast<uint8_t>(r.name.size())).Text(r.name);
  while ((extra.bytes.size() - 8) % 4) extra.U8(0);
  if (r.sectionType) extra.Text("8BIMlsct").U32(12).U32(r.sectionType).Text("8BIM").Text(r.key);
  extra.Text(r.blocks);
  b.U32(static_cast<uint32_t>(extra.bytes.size())).Text(extra.bytes);
  return b.bytes;
}

inline std::string Bytes(const File& f) {
  PsdBytes b;
  b.Text("8BPS").U16(1).U32(0).U16(0).U16(f.channels).U32(static_cast<uint32_t>(f.height));
  b.U32(static_cast<uint32_t>(f.width)).U16(f.depth).U16(f.mode);
  b.U32(0).U32(static_cast<uint32_t>(f.resources.size())).Text(f.resources);
  if (!f.layerSection) {
    b.U32(0);
  } else {
    PsdBytes info;
    info.U16(static_cast<uint16_t>(f.count.value_or(static_cast<int16_t>(f.records.size()))));
    for (const Record& r : f.records) info.Text(RecordBytes(r));
    for (const Record& r : f.records)
      for (const Channel& c : r.channels) info.Text(c.data);
    b.U32(static_cast<uint32_t>(info.bytes.size() + 8)).U32(static_cast<uint32_t>(info.bytes.size()));
    b.Text(info.bytes).U32(0);
  }
  if (!f.mergedImage) return b.bytes;
  b.U16(0);
  const int planes = f.mode == 1 ? 1 : 3;
  b.bytes.append(static_cast<size_t>(f.width) * f.height * planes * (f.depth / 8),
                 static_cast<char>(f.mergedValue));
  return b.bytes;
}

}  // namespace psd_files
