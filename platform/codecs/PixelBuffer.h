#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

// Pixels as the codecs hand them over: neutral rows that the framework
// copies into and out of its own images.

namespace platform {

enum class PixelFormat {
  kArgb32,  // straight alpha; bytes in memory blue, green, red, alpha
  kGrey16,
  kGrey8,
};

int BytesPerPixel(PixelFormat format);

// Rows the caller owns, for the encoders. Row y starts at pixels + y * stride.
struct PixelRows {
  const uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  ptrdiff_t stride = 0;
  PixelFormat format = PixelFormat::kArgb32;
  // Dots per inch; 0 writes none where the format makes it optional.
  int xDpi = 0;
  int yDpi = 0;
};

// Pixels that a caller already holds, which a decoder may write its rows
// into in place of pixels of its own, saving a copy of the whole picture.
class RowDestination {
 public:
  virtual ~RowDestination() = default;
  // The first row of a picture of that size and format, rows stride bytes
  // apart, or null when the caller cannot hold it so. Asked at most once,
  // after the size passed the decoder's bounds and before any row is
  // written. A decoder that asks writes every pixel of every row: the rows
  // are not cleared for it.
  virtual uint8_t* Rows(int width, int height, PixelFormat format, ptrdiff_t* stride) = 0;
};

// What a decoder gives: rows packed top row first, always kArgb32 except a
// 16-bit grey source, which keeps its precision as kGrey16. A resolution the
// file does not state is 0.
struct DecodedImage {
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::kArgb32;
  double xDpi = 0;
  double yDpi = 0;
  std::unique_ptr<uint8_t[]> pixels;
  // Set by the caller before decoding. A decoder that wrote its rows there
  // sets written and leaves pixels empty; the others ignore it.
  RowDestination* destination = nullptr;
  bool written = false;
  // Sides the caller takes, set before decoding: a picture outside them is
  // refused as too large from its header, before a pixel is decoded. 0
  // leaves the codec's own bounds.
  int smallestSide = 0;
  int largestSide = 0;
  // Likewise the most bytes the picture may take as 32-bit pixels, counted
  // in 64 bits; 0 leaves the codec's own bound.
  int64_t largestBytes = 0;

  ptrdiff_t Stride() const { return static_cast<ptrdiff_t>(width) * BytesPerPixel(format); }
  uint8_t* Row(int y) const { return pixels.get() + y * Stride(); }
  // Row y converted to the format into dest (width pixels). Grey from
  // colour is (red + green + blue) / 3; 8 bits widen to 16 by repeating
  // the byte, 16 narrow to 8 by their high byte.
  void CopyRow(int y, PixelFormat target, uint8_t* dest) const;
};

}  // namespace platform
