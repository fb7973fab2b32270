#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/framework/base/AllocationFailure.h"

// Pictures that claim more pixels than their rows hold, and the memory
// limit that tells whether such a claim was decoded at all.

// Blocks over 64 MB fail while a claim is read: a picture that is decoded
// at all then runs out of memory, one refused from its header does not.
inline constexpr size_t kClaimDecodeLimit = size_t{64} << 20;

namespace claiming_picture {

using Bytes = std::vector<uint8_t>;

inline void U32(Bytes& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}

inline uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void Chunk(Bytes& png, const char* type, const Bytes& data) {
  U32(png, static_cast<uint32_t>(data.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  U32(png, Crc32(png.data() + start, png.size() - start));
}

}  // namespace claiming_picture

// An RGBA picture header of the sides, with enough image data behind it for
// the sides to be believed, but whose rows do not decode.
inline std::vector<uint8_t> ClaimingPng(uint32_t width, uint32_t height) {
  using namespace claiming_picture;
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  U32(header, width);
  U32(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});
  Chunk(png, "IHDR", header);
  // The codecs believe at most 4096 bytes of pixels per byte of data.
  const uint64_t believed = uint64_t{width} * height * 4 / 4096 + 1;
  Chunk(png, "IDAT", Bytes(static_cast<size_t>(believed < 80000 ? 80000 : believed), 0));
  Chunk(png, "IEND", {});
  return png;
}
