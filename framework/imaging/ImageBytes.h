#pragma once
#include <cstddef>
#include <cstdint>

// Byte counts of pixel buffers, computed in 64 bits. A buffer is kept below
// 2^31 bytes so that every offset callers compute from int rows and pitches
// (y * row bytes + x * element bytes) fits an int.
inline constexpr int64_t kMaxImageBytes = INT32_MAX;

// Rows of a display surface and of every 24-bit image end on 4 bytes.
constexpr int64_t PadRowBytes(int64_t bytes) { return (bytes + 3) & ~int64_t{3}; }

// The unpadded bytes of one row, or -1 when the row alone (padding
// included) could not be held.
constexpr int64_t ElementRowBytes(int width, int bytesPerElement) {
  const int64_t bytes = int64_t{width} * bytesPerElement;
  return bytes < 0 || PadRowBytes(bytes) > kMaxImageBytes ? -1 : bytes;
}

// The bytes of rowBytes x height into *bytes; false when either is
// negative or the product exceeds kMaxImageBytes.
constexpr bool ImageByteCount(int64_t rowBytes, int height, size_t* bytes) {
  if (rowBytes < 0 || rowBytes > kMaxImageBytes || height < 0) return false;
  const int64_t total = rowBytes * height;
  if (total > kMaxImageBytes) return false;
  *bytes = static_cast<size_t>(total);
  return true;
}
