#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "framework/base/ChunkHeader.h"
#include "framework/base/Stream.h"

// The value with its bytes in the other order (integers only).
template <class T>
constexpr T PsdSwap(T value) {
  static_assert(std::is_integral_v<T> && (sizeof(T) == 2 || sizeof(T) == 4));
  using U = std::make_unsigned_t<T>;
  const U bits = static_cast<U>(value);
  if constexpr (sizeof(T) == 2)
    return static_cast<T>(__builtin_bswap16(bits));
  else
    return static_cast<T>(__builtin_bswap32(bits));
}

// PSD files are big-endian: values are byte-swapped before the plain stream
// writes so that they land in the file's order.
inline int PsdWriteUInt16(tCStream* stream, uint16_t value) {
  return stream->WriteUInt16(PsdSwap(value));
}
inline int PsdWriteInt16(tCStream* stream, int16_t value) {
  return PsdWriteUInt16(stream, static_cast<uint16_t>(value));
}
inline int PsdWriteUInt32(tCStream* stream, uint32_t value) {
  return stream->WriteUInt32(PsdSwap(value));
}
inline int PsdWriteInt32(tCStream* stream, int32_t value) {
  return PsdWriteUInt32(stream, static_cast<uint32_t>(value));
}

// Doubles, as type-tool blocks hold their transform.
inline int PsdWriteDouble(tCStream* stream, double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  bits = __builtin_bswap64(bits);
  return stream->Write(&bits, sizeof bits);
}
inline int PsdReadDouble(tCStream* stream, double* value) {
  uint64_t bits = 0;
  if (const int result = stream->ReadExactValue(&bits)) return result;
  bits = __builtin_bswap64(bits);
  std::memcpy(value, &bits, sizeof bits);
  return 0;
}

// The 32-bit length field at field becomes the count of bytes written after
// it; the stream ends where it was.
inline int PsdPatchLength(tCStream* stream, int64_t field) {
  const int64_t end = stream->GetPosition();
  if (const int result = stream->SetPosition(field)) return result;
  if (const int result = PsdWriteUInt32(stream, static_cast<uint32_t>(end - field - 4)))
    return result;
  return stream->SetPosition(end);
}

// Whole big-endian values: a value cut off by the end of the data is 16,
// never a partial value.
template <class T>
int PsdReadValue(tCStream* stream, T* value) {
  if (const int result = stream->ReadExactValue(value)) return result;
  *value = PsdSwap(*value);
  return 0;
}

// A four-character code as it reads in the file ("8BPS", "8BIM", "norm").
constexpr uint32_t PsdKey(char a, char b, char c, char d) {
  return static_cast<uint32_t>(ChunkTag(a, b, c, d));
}

inline constexpr uint32_t kPsdSignature = PsdKey('8', 'B', 'P', 'S');
inline constexpr uint32_t kPsdBlockSignature = PsdKey('8', 'B', 'I', 'M');

// A file's sides and channels stay within what version 1 of the format holds.
inline constexpr int kPsdMaxSide = 30000;
inline constexpr int kPsdMaxChannels = 24;
