#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Streamer.h"
#include "platform/codecs/PixelBuffer.h"

// Bounds and stream steps shared by the codecs.

namespace platform {

// A decoded image never exceeds what a framework image can hold.
inline constexpr int64_t kMaxDecodedSide = 65535;
inline constexpr int64_t kMaxDecodedBytes = INT32_MAX;
// No lossless or lossy scheme we read packs more pixel bytes into one data
// byte than this (deflate stops near 1032, LZW and JPEG well below 4096), so
// a header promising more than this times the data present is a bomb.
inline constexpr int64_t kMaxCompressionRatio = 4096;

// kCodecOk when width x height pixels of that many bytes lie within the
// bounds and could come from dataBytes of input at most maxRatio times
// smaller; kCodecTooLarge otherwise (kCodecDamaged for a side below 1).
int CheckDecodedSize(int64_t width, int64_t height, int bytesPerPixel, uint64_t dataBytes,
                     int64_t maxRatio);

// kCodecOk when the sides, and the bytes of the picture as 32-bit pixels,
// lie within the caller's bounds of the image; kCodecTooLarge otherwise.
int CheckCallerSides(const DecodedImage& image, int64_t width, int64_t height);

// Checks as above and allocates the pixels (cleared); kCodecOutOfMemory
// when they cannot be had.
int AllocateDecoded(DecodedImage* image, int64_t width, int64_t height, PixelFormat format,
                    uint64_t dataBytes, int64_t maxRatio);

// The rows to encode: 16-bit grey stays 16-bit only where the format has it
// and options ask for it (keep16); otherwise it becomes 8-bit grey from the
// high bytes, held in storage. kCodecOutOfMemory when storage cannot be had.
int RowsForEncoder(const PixelRows& rows, bool keep16, std::unique_ptr<uint8_t[]>& storage,
                   PixelRows* out);

bool ReadFully(IStream* stream, void* buffer, size_t count);
bool WriteFully(IStream* stream, const void* buffer, size_t count);
// -1 when the stream cannot tell.
int64_t StreamPosition(IStream* stream);
bool SeekTo(IStream* stream, uint64_t position);
// From the position to the end; the position is kept. 0 when unknown.
uint64_t BytesLeft(IStream* stream);

inline constexpr int64_t PadToFour(int64_t bytes) { return (bytes + 3) & ~int64_t{3}; }

inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Le32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void PutLe16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLe32(uint8_t* p, uint32_t v) {
  PutLe16(p, v);
  PutLe16(p + 2, v >> 16);
}

inline uint32_t PackArgb(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

// 2.54 cm to the inch.
inline double DotsPerMetreToDpi(double dotsPerMetre) { return dotsPerMetre * 0.0254; }
inline uint32_t DpiToDotsPerMetre(int dpi) {
  return dpi > 0 ? static_cast<uint32_t>(dpi / 0.0254 + 0.5) : 0;
}

}  // namespace platform
