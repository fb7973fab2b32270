/*
 * Gives the size of a pixel and converts rows between formats. Matching formats are copied whole.
 * Otherwise each pixel is first brought to grey in both 8 and 16 bits, and the target then picks
 * the one it needs; alpha is not carried over.
 */
#include "platform/codecs/PixelBuffer.h"

#include <cstring>

namespace platform {

int BytesPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::kArgb32: return 4;
    case PixelFormat::kGrey16: return 2;
    case PixelFormat::kGrey8: return 1;
  }
  return 4;
}

void DecodedImage::CopyRow(int y, PixelFormat target, uint8_t* dest) const {
  const uint8_t* row = Row(y);
  if (target == format) {
    std::memcpy(dest, row, static_cast<size_t>(Stride()));
    return;
  }
  for (int x = 0; x < width; ++x) {
    int grey8 = 0;
    int grey16 = 0;
    if (format == PixelFormat::kGrey16) {
      std::memcpy(&grey16, row + 2 * x, 2);
      grey8 = grey16 >> 8;
    } else {
      const uint8_t* p = row + 4 * x;  // blue, green, red, alpha
      grey8 = (p[0] + p[1] + p[2]) / 3;
      // 257 is 0x0101, so 0x80 becomes 0x8080 and 255 becomes 65535.
      grey16 = grey8 * 257;
    }
    switch (target) {
      case PixelFormat::kArgb32: {
        // A grey of 0x40 gives 0xFF404040, which is opaque.
        const uint32_t pixel = 0xFF000000u | static_cast<uint32_t>(grey8) * 0x010101u;
        std::memcpy(dest + 4 * x, &pixel, 4);
        break;
      }
      case PixelFormat::kGrey16: {
        const uint16_t value = static_cast<uint16_t>(grey16);
        std::memcpy(dest + 2 * x, &value, 2);
        break;
      }
      case PixelFormat::kGrey8:
        dest[x] = static_cast<uint8_t>(grey8);
        break;
    }
  }
}

}  // namespace platform
