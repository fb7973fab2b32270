#include "platform/codecs/OrientedPixels.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "platform/codecs/CodecResult.h"

namespace platform {

namespace {

// Where the turned picture's first pixel lies in the stored one, and how
// the stored picture is walked along a turned row and down the turned
// rows: 1 steps along a stored row, 2 down a stored column, the sign
// giving the direction.
struct Walk {
  bool fromRight;
  bool fromBottom;
  int alongRow;
  int downRows;
};

// By orientation, from 2.
constexpr Walk kWalks[] = {
    {true, false, -1, +2},   // 2
    {true, true, -1, -2},    // 3
    {false, true, +1, -2},   // 4
    {false, false, +2, +1},  // 5
    {false, true, -2, +1},   // 6
    {true, true, -2, -1},    // 7
    {true, false, +2, -1},   // 8
};

ptrdiff_t Step(int direction, ptrdiff_t pixel, ptrdiff_t stride) {
  const ptrdiff_t size = direction == 1 || direction == -1 ? pixel : stride;
  return direction < 0 ? -size : size;
}

// The pixel's size known to the compiler, so that each copy is one move.
template <size_t kPixelBytes>
void CopyWalked(const uint8_t* origin, ptrdiff_t alongRow, ptrdiff_t downRows, int width,
                int height, uint8_t* out) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = origin + y * downRows;
    for (int x = 0; x < width; ++x, out += kPixelBytes)
      std::memcpy(out, in + x * alongRow, kPixelBytes);
  }
}

}  // namespace

int TurnToOrientation(DecodedImage* image, int orientation) {
  if (orientation < 2 || orientation > 8 || !image->pixels) return kCodecOk;
  const Walk& walk = kWalks[orientation - 2];
  const bool swaps = orientation >= 5;
  const int width = swaps ? image->height : image->width;
  const int height = swaps ? image->width : image->height;
  const ptrdiff_t pixel = BytesPerPixel(image->format);
  const ptrdiff_t stride = image->Stride();
  std::unique_ptr<uint8_t[]> turned(
      new (std::nothrow) uint8_t[static_cast<size_t>(image->height) * static_cast<size_t>(stride)]);
  if (!turned) return kCodecOutOfMemory;
  const uint8_t* origin = image->Row(walk.fromBottom ? image->height - 1 : 0) +
                          (walk.fromRight ? (image->width - 1) * pixel : 0);
  const ptrdiff_t alongRow = Step(walk.alongRow, pixel, stride);
  const ptrdiff_t downRows = Step(walk.downRows, pixel, stride);
  switch (pixel) {
    case 4:
      CopyWalked<4>(origin, alongRow, downRows, width, height, turned.get());
      break;
    case 2:
      CopyWalked<2>(origin, alongRow, downRows, width, height, turned.get());
      break;
    default:
      CopyWalked<1>(origin, alongRow, downRows, width, height, turned.get());
      break;
  }
  image->pixels = std::move(turned);
  image->width = width;
  image->height = height;
  if (swaps) std::swap(image->xDpi, image->yDpi);
  return kCodecOk;
}

}  // namespace platform
