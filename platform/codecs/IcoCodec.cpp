// Icon files: a directory of pictures of several sizes, each a PNG file or
// a bitmap with a transparency mask. The largest picture (then the deepest)
// is the one decoded.
#include <memory>
#include <new>

#include "platform/codecs/CodecEntries.h"
#include "platform/codecs/CodecSupport.h"
#include "platform/codecs/Dib.h"

namespace platform {

namespace {

constexpr size_t kDirectoryBytes = 6;
constexpr size_t kEntryBytes = 16;

struct IconEntry {
  int64_t area = -1;
  int bitCount = 0;
  uint32_t bytes = 0;
  uint32_t offset = 0;
};

}  // namespace

bool SniffIco(const uint8_t* head, size_t size) {
  // Reserved 0, type 1 (icon), at least one entry whose reserved byte is 0.
  return size >= kDirectoryBytes + kEntryBytes && Le16(head) == 0 && Le16(head + 2) == 1 &&
         Le16(head + 4) > 0 && head[kDirectoryBytes + 3] == 0;
}

int DecodeIco(IStream* stream, uint64_t dataBytes, DecodedImage* image) {
  const int64_t start = StreamPosition(stream);
  uint8_t directory[kDirectoryBytes];
  if (start < 0 || !ReadFully(stream, directory, sizeof directory)) return kCodecDamaged;
  const int count = Le16(directory + 4);
  if (kDirectoryBytes + uint64_t{kEntryBytes} * count > dataBytes) return kCodecDamaged;
  IconEntry best;
  for (int i = 0; i < count; ++i) {
    uint8_t e[kEntryBytes];
    if (!ReadFully(stream, e, sizeof e)) return kCodecDamaged;
    IconEntry entry;
    entry.area = int64_t{e[0] ? e[0] : 256} * (e[1] ? e[1] : 256);
    entry.bitCount = Le16(e + 6);
    entry.bytes = Le32(e + 8);
    entry.offset = Le32(e + 12);
    if (entry.area > best.area || (entry.area == best.area && entry.bitCount > best.bitCount))
      best = entry;
  }
  if (best.offset < kDirectoryBytes || uint64_t{best.offset} + best.bytes > dataBytes ||
      best.bytes < 8)
    return kCodecDamaged;
  if (!SeekTo(stream, static_cast<uint64_t>(start) + best.offset)) return kCodecDamaged;
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[best.bytes]);
  if (!data) return kCodecOutOfMemory;
  if (!ReadFully(stream, data.get(), best.bytes)) return kCodecDamaged;
  if (SniffPng(data.get(), best.bytes)) {
    if (!SeekTo(stream, static_cast<uint64_t>(start) + best.offset)) return kCodecDamaged;
    return DecodePng(stream, best.bytes, image);
  }
  return DecodeDib({data.get(), best.bytes, 0, true}, image);
}

}  // namespace platform
