#pragma once
#include <cstdint>

class tCStream;

// The unit of the tagged-chunk layout of nearly every binary record: a
// 32-bit tag, a 64-bit payload size, then the payload, little-endian, with
// nothing between chunks. A reader skips a chunk it does not know by its
// size, so records gain chunks without breaking older readers.
struct tCChunkHeader {
  int32_t tag = 0;
  int64_t size = 0;

  // Tag, then size; stops at the first failing write.
  int Write(tCStream* stream) const;
  // Both fields whole, or 16.
  int Read(tCStream* stream);
};

inline constexpr int64_t kChunkHeaderSize = 12;

// A tag of four characters, the first in the most significant byte:
// ChunkTag('d', 'r', 'c', 't') is 0x64726374, stored as the bytes 74 63 72 64.
constexpr int32_t ChunkTag(char a, char b, char c, char d) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
                              static_cast<uint32_t>(static_cast<unsigned char>(d)));
}
