/*
 * Finds the orientation value in the content of an EXIF segment. ReadExifOrientation checks the
 * signature, takes the byte order from the TIFF header behind it and walks the entries of the
 * first directory until it meets the orientation tag. TiffBytes does the reads after the
 * byte-order mark, bounds-checked and in that order. The segment is only borrowed, and nothing is
 * allocated.
 */
#include "platform/codecs/ExifOrientation.h"

#include <cstring>

namespace platform {

namespace {

constexpr uint8_t kExifSignature[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr uint16_t kTiffMagic = 42;
constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;
constexpr uint64_t kEntryBytes = 12;
constexpr int kAsStored = 1;
constexpr int kLastOrientation = 8;

// The TIFF structure inside the segment, in its own byte order.
class TiffBytes {
 public:
  TiffBytes(const uint8_t* data, size_t size, bool bigEndian)
      : m_data(data), m_size(size), m_bigEndian(bigEndian) {}

  // Compares by subtraction, because at + 2 could wrap round for a huge offset.
  bool Read16(uint64_t at, uint16_t* value) const {
    if (at > m_size || m_size - at < 2) return false;
    const uint8_t* p = m_data + at;
    *value = static_cast<uint16_t>(m_bigEndian ? p[0] << 8 | p[1] : p[1] << 8 | p[0]);
    return true;
  }
  // Joins two 16-bit reads. In big-endian data the first one holds the high half.
  bool Read32(uint64_t at, uint32_t* value) const {
    uint16_t first = 0;
    uint16_t second = 0;
    if (!Read16(at, &first) || !Read16(at + 2, &second)) return false;
    *value = m_bigEndian ? uint32_t{first} << 16 | second : uint32_t{second} << 16 | first;
    return true;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  bool m_bigEndian;
};

}  // namespace

int ReadExifOrientation(const uint8_t* segment, size_t size) {
  if (!segment || size < sizeof kExifSignature ||
      std::memcmp(segment, kExifSignature, sizeof kExifSignature) != 0)
    return 0;
  const uint8_t* tiff = segment + sizeof kExifSignature;
  const size_t tiffSize = size - sizeof kExifSignature;
  // The byte order is given by two equal letters, II for little-endian and MM for big-endian.
  if (tiffSize < 2 || tiff[0] != tiff[1] || (tiff[0] != 'I' && tiff[0] != 'M')) return kAsStored;
  const TiffBytes bytes(tiff, tiffSize, tiff[0] == 'M');
  uint16_t magic = 0;
  uint32_t firstIfd = 0;
  uint16_t entries = 0;
  // Offsets count from the byte-order mark, not from the segment's start: the magic is at 2 and
  // the directory's offset at 4.
  if (!bytes.Read16(2, &magic) || magic != kTiffMagic || !bytes.Read32(4, &firstIfd) ||
      !bytes.Read16(firstIfd, &entries))
    return kAsStored;
  for (uint64_t k = 0; k < entries; ++k) {
    // Entries follow the 2-byte count: with the directory at 8, entry 1 starts at 8 + 2 + 12 = 22.
    // The sum is 64-bit, so a large directory offset cannot wrap.
    const uint64_t entry = uint64_t{firstIfd} + 2 + k * kEntryBytes;
    uint16_t tag = 0;
    if (!bytes.Read16(entry, &tag)) return kAsStored;
    if (tag != kOrientationTag) continue;
    uint16_t type = 0;
    uint32_t count = 0;
    uint16_t value = 0;
    // Within an entry the type is at 2, the count at 4 and the value at 8. A single 16-bit value
    // fits in the entry itself, so no further offset is followed.
    if (!bytes.Read16(entry + 2, &type) || !bytes.Read32(entry + 4, &count) ||
        !bytes.Read16(entry + 8, &value) || type != kShortType || count != 1)
      return kAsStored;
    return value >= kAsStored && value <= kLastOrientation ? value : kAsStored;
  }
  return kAsStored;
}

}  // namespace platform
