#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/codecs/PixelBuffer.h"

// The device-independent bitmap that BMP files and icon entries carry: an
// info header, an optional palette or masks, then the pixel rows.

namespace platform {

struct DibSource {
  const uint8_t* data = nullptr;  // starts with the info header
  size_t size = 0;
  // Where the rows start, counted from data; 0 means straight after the
  // header, masks and palette (as in an icon).
  size_t pixelOffset = 0;
  // An icon entry: the header's height covers the colour rows and the
  // 1-bit transparency mask after them; 32-bit entries carry alpha.
  bool icon = false;
};

// The smallest info header we read, and the largest we look into.
inline constexpr size_t kDibCoreHeaderBytes = 12;
inline constexpr size_t kDibInfoHeaderBytes = 40;

// Whether an info header of that size is one we read.
bool IsKnownDibHeaderSize(uint32_t size);

// The largest info header with masks and a full palette: the bytes enough
// for MeasureDib.
inline constexpr size_t kDibMaxPreambleBytes = 124 + 16 + 256 * 4;

// How many bytes from data on the bitmap takes: up to the end of its rows,
// or for run-length data the size its header states (0 when it states none,
// leaving the caller to take what there is). A CodecResult.
int MeasureDib(const DibSource& source, uint64_t* bytes);

// A CodecResult; the image is kArgb32.
int DecodeDib(const DibSource& source, DecodedImage* image);

}  // namespace platform
