#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "framework/base/Result.h"
#include "plugins/PSFilterImageBuffer.h"

// How paint cells meet a filter's plane buffer: the buffer checks both
// directions make before touching a sample, and the sample conversions.
// 16-bit samples hold 0..32768.
namespace filter_buffer {

enum : int { kGray8 = 0, kGray16 = 1, kPlanes8 = 2, kPlanes16 = 3 };

inline bool IsGray(int format) { return format == kGray8 || format == kGray16; }
inline bool IsWide(int format) { return format == kGray16 || format == kPlanes16; }
inline bool IsKnownFormat(int format) { return format >= kGray8 && format <= kPlanes16; }

// 6 unless the buffer has data that holds every row at its pitch, the
// sample size fits the format, and the plane range is ordered and no wider
// than the samples of a pixel (at most two in the gray formats); else 0.
// Every address inside the buffer's bounds is then inside its data.
inline int CheckBuffer(const CPSFilterImageBuffer& buffer, int firstPlane, int lastPlane) {
  if (!buffer.GetBuffer() || buffer.width < 0 || buffer.height < 0 || buffer.rowBytes < 0) {
    return kResultBadParameter;
  }
  if (buffer.bytesPerPlane != 1 && buffer.bytesPerPlane != 2) return kResultBadParameter;
  const int format = buffer.pixelFormat;
  if (IsKnownFormat(format) && buffer.bytesPerPlane != (IsWide(format) ? 2 : 1)) {
    return kResultBadParameter;
  }
  if (buffer.planes < 1 || (IsGray(format) && buffer.planes > 2)) return kResultBadParameter;
  if (firstPlane < 0 || lastPlane < firstPlane ||
      int64_t{lastPlane} - firstPlane + 1 > buffer.planes) {
    return kResultBadParameter;
  }
  const int64_t rowUsed = int64_t{buffer.width} * buffer.planes * buffer.bytesPerPlane;
  if (buffer.rowBytes < rowUsed) return kResultBadParameter;
  if (buffer.height > 0 &&
      (int64_t{buffer.height} - 1) * buffer.rowBytes + rowUsed > buffer.GetSize()) {
    return kResultBadParameter;
  }
  return kResultSuccess;
}

// A byte, or a 16-bit word in the machine's order (rows need not be
// aligned to two bytes).
inline uint32_t ReadSample(const uint8_t* at, bool wide) {
  if (!wide) return *at;
  uint16_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}
inline void WriteSample(uint8_t* at, bool wide, uint32_t value) {
  if (!wide) {
    *at = static_cast<uint8_t>(value);
    return;
  }
  const uint16_t word = static_cast<uint16_t>(value);
  std::memcpy(at, &word, sizeof word);
}

// An 8-bit channel as a sample, and back. A sample above 32768 would come
// back above 255: it is limited to 255.
inline uint32_t FromByte(uint32_t v, bool wide) { return wide ? (v * 0x8000u) / 255u : v; }
inline uint32_t ToByte(uint32_t s, bool wide) {
  return wide ? std::min<uint32_t>((s * 255u) >> 15, 255u) : std::min<uint32_t>(s, 255u);
}
// A 16-bit channel (0..65535) as a sample.
inline uint32_t FromWord(uint32_t v) { return (v << 15) / 0xFFFFu; }

// The shift of a colour plane (0 red, 1 green, 2 blue, 3 alpha) in ARGB.
inline int PlaneShift(int plane) {
  static constexpr int kShifts[4] = {16, 8, 0, 24};
  return kShifts[plane];
}

}  // namespace filter_buffer
