/*
 * Converts between 32-bit images and BMP file bytes held in memory. Writing produces one fixed
 * layout, which the reader takes back through its own 32-bit path, ReadPixels32. The reader checks
 * the headers first and then chooses: embedded JPEG or PNG data and the bitmaps it does not unpack
 * itself go to ReadClipboardPicture, while plain and bit-field 32-bit pixels are copied here.
 * SplitColourMask turns each channel mask into the shift and mask that the copy applies to every
 * pixel.
 */
#include "framework/app/ClipboardBitmap.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "framework/app/ClipboardPicture.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kV5HeaderSize = 124;
// A header and at least one byte of data.
constexpr size_t kMinimumBitmapSize = kV5HeaderSize + 1;

constexpr uint32_t kCompressionPlain = 0;
constexpr uint32_t kCompressionBitFields = 3;
constexpr uint32_t kCompressionJpeg = 4;
constexpr uint32_t kCompressionPng = 5;
constexpr uint32_t kColourSpaceWindows = 0x57696E20;  // 'Win '
constexpr uint32_t kIntentImages = 4;

// Built byte by byte, because the fields are little-endian whatever the host is, and may lie at
// unaligned addresses.
uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

struct SChannel {
  int shift;
  int mask8;
};

// Sets every alpha byte to 255. An image of another depth, or one that cannot be locked, is left
// as it is.
void MakeOpaque(CImageBase* image) {
  uint8_t* pixels = nullptr;
  if (image->GetBitsPerElement() != 32 || image->LockAllPixels(&pixels)) return;
  const int pitch = image->GetPitchElements();
  for (int y = 0; y < image->GetHeight(); ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(pixels) + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < image->GetWidth(); ++x) row[x] |= 0xFF000000u;
  }
  image->UnlockAllPixels();
}

// 32-bit plain or bit-field pixels; sizes already checked. The pixels are
// written as they are, so only a 32-bit image can take them.
int ReadPixels32(const uint8_t* dib, const uint8_t* source, int width, int height,
                 bool bottomUp, uint32_t compression, CImageBase* image) {
  if (image->GetBitsPerElement() != 32) return kResultBadParameter;
  if (image->Resize(width, height)) return kResultHandled;
  // The usual BGRA order in memory, used for plain bitmaps and whenever the file's masks are not
  // taken over.
  SChannel a{24, 0xFF}, r{16, 0xFF}, g{8, 0xFF}, b{0, 0xFF};
  bool alphaFromData = false;
  if (compression == kCompressionBitFields) {
    SChannel fa, fr, fg, fb;
    SplitColourMask(Read32(dib + 40), fr.shift, fr.mask8);
    SplitColourMask(Read32(dib + 44), fg.shift, fg.mask8);
    SplitColourMask(Read32(dib + 48), fb.shift, fb.mask8);
    const uint32_t alphaMask = Read32(dib + 52);
    SplitColourMask(alphaMask, fa.shift, fa.mask8);
    // The file's masks replace the defaults only as a set, and only when red is present and lies
    // at another shift than green. All-zero masks, for example, give shift 0 for both and keep the
    // default layout.
    if (fr.shift != fg.shift && Read32(dib + 40) != 0) {
      r = fr;
      g = fg;
      b = fb;
      a = fa;
    }
    // Without an alpha mask the fourth byte carries no meaning and is often 0, which would make
    // the picture invisible; the loop below writes 255 instead.
    alphaFromData = alphaMask != 0;
  }
  uint8_t* pixels = nullptr;
  if (image->LockAllPixels(&pixels)) return kResultHandled;
  const int pitch = image->GetPitchElements();
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    // With height 3 and bottom-up rows, image row 0 comes from stored row 2. Rows of 32-bit pixels
    // need no padding, so rowBytes is exact.
    const int stored = bottomUp ? height - 1 - y : y;
    const uint8_t* in = source + static_cast<size_t>(stored) * rowBytes;
    uint32_t* out = reinterpret_cast<uint32_t*>(pixels) + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < width; ++x) {
      const uint32_t p = Read32(in + 4 * static_cast<size_t>(x));
      const auto channel = [p](const SChannel& c) {
        return (p >> c.shift) & static_cast<uint32_t>(c.mask8);
      };
      const uint32_t alpha = alphaFromData ? channel(a) : 0xFFu;
      out[x] = alpha << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
    }
  }
  image->UnlockAllPixels();
  return 0;
}

}  // namespace

// Mask 0x0000F800 has 16 leading zeros, which gives shift 8 and mask8 0xF8: pixel 0xF800 then
// reads 0xF8. Low bits that a narrow channel lacks stay 0. Only the top eight bits of a wider mask
// are kept.
void SplitColourMask(uint32_t mask, int& shift, int& mask8) {
  if (!mask) {
    shift = 0;
    mask8 = 0;
    return;
  }
  const int zeros = std::countl_zero(mask);
  // Mask 0x1F has 27 leading zeros, and 24 - 27 would be a negative shift.
  if (zeros > 24) {
    shift = 0;
    mask8 = static_cast<int>(mask);
    return;
  }
  shift = 24 - zeros;
  mask8 = static_cast<int>(((mask << zeros) >> 24) & 0xFF);
}

// Fails before it touches out when the image is unsuitable, too large or cannot be locked. From
// the lock on there is no early return, so the unlock at the end is reached.
int WriteClipboardBitmap(CImageBase* image, std::vector<uint8_t>& out) {
  if (!image || !image->HasPixels() || image->IsCompressed() ||
      image->GetBitsPerElement() != 32)
    return kResultHandled;
  const int width = image->GetWidth();
  const int height = image->GetHeight();
  const uint64_t pixelBytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
  // The file's size fields are 32 bits wide, so the pixels and both headers together must fit in
  // them.
  if (pixelBytes > UINT32_MAX - kV5HeaderSize - kFileHeaderSize) return kResultOutOfMemory;
  uint8_t* pixels = nullptr;
  if (image->LockAllPixels(&pixels)) return kResultOutOfMemory;
  const size_t total = kFileHeaderSize + kV5HeaderSize + static_cast<size_t>(pixelBytes);
  // Zero filling matters: the header fields not set below are meant to be 0.
  out.assign(total, 0);
  uint8_t* file = out.data();
  file[0] = 'B';
  file[1] = 'M';
  Put32(file + 2, static_cast<uint32_t>(total));
  // The pixels start at byte 138, which is 14 + 124.
  Put32(file + 10, static_cast<uint32_t>(kFileHeaderSize + kV5HeaderSize));
  uint8_t* h = file + kFileHeaderSize;
  Put32(h + 0, kV5HeaderSize);
  Put32(h + 4, static_cast<uint32_t>(width));
  // A positive height declares the rows bottom-up, and the copy loop below must match it.
  Put32(h + 8, static_cast<uint32_t>(height));
  Put16(h + 12, 1);
  Put16(h + 14, 32);
  Put32(h + 16, kCompressionBitFields);
  Put32(h + 20, static_cast<uint32_t>(pixelBytes));
  Put32(h + 40, 0x00FF0000u);
  Put32(h + 44, 0x0000FF00u);
  Put32(h + 48, 0x000000FFu);
  Put32(h + 52, 0xFF000000u);
  Put32(h + 56, kColourSpaceWindows);
  Put32(h + 108, kIntentImages);
  const int pitch = image->GetPitchElements();
  uint8_t* stored = h + kV5HeaderSize;
  // File row 0 takes the image's last row.
  for (int y = 0; y < height; ++y) {
    const uint32_t* row =
        reinterpret_cast<const uint32_t*>(pixels) + static_cast<size_t>(height - 1 - y) * pitch;
    for (int x = 0; x < width; ++x) Put32(stored + 4 * (static_cast<size_t>(y) * width + x), row[x]);
  }
  image->UnlockAllPixels();
  return 0;
}

int ReadClipboardBitmap(const uint8_t* data, size_t size, CImageBase* image) {
  if (!image) return kResultHandled;
  // At least 139 bytes are needed (14 + 124 + 1), so every fixed header read below stays inside
  // the data.
  if (!data || size < kFileHeaderSize + kMinimumBitmapSize || data[0] != 'B' || data[1] != 'M')
    return kResultHandled;
  const uint8_t* dib = data + kFileHeaderSize;
  const size_t dibSize = size - kFileHeaderSize;
  const uint32_t headerSize = Read32(dib);
  const uint32_t pixelOffset = Read32(data + 10);
  // The masks are read at bytes 40 to 55 (inside a version-4 or -5 header,
  // or just behind an ordinary 40-byte one): the minimum size holds them.
  if (headerSize < 40 || headerSize > dibSize || pixelOffset < kFileHeaderSize + headerSize ||
      pixelOffset > size)
    return kResultHandled;
  // Both sizes are signed: a negative height means that the rows are stored top-down.
  const int32_t w = static_cast<int32_t>(Read32(dib + 4));
  const int32_t h = static_cast<int32_t>(Read32(dib + 8));
  const uint16_t bits = Read16(dib + 14);
  const uint32_t compression = Read32(dib + 16);
  const uint32_t imageSize = Read32(dib + 20);
  const uint8_t* pixels = data + pixelOffset;
  const size_t available = size - pixelOffset;
  if (compression == kCompressionJpeg || compression == kCompressionPng) {
    // For embedded pictures the header's image size is the length of the encoded data, so it must
    // not reach past the end.
    if (imageSize > available) return kResultHandled;
    return ReadClipboardPicture(pixels, imageSize, compression == kCompressionJpeg ? u"JPEG" : u"PNG",
                                image);
  }
  // INT32_MIN has no positive counterpart in an int, so std::abs could not answer it.
  if (w == INT32_MIN || h == INT32_MIN || w == 0 || h == 0) return kResultHandled;
  const int width = std::abs(w);
  const int height = std::abs(h);
  if ((compression == kCompressionPlain || compression == kCompressionBitFields) && bits == 32) {
    // Two sizes below 2^31 multiplied by 4 still fit in 64 bits, so the comparison cannot be
    // fooled by a wrapped product.
    const uint64_t needed = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
    if (needed > available) return kResultHandled;
    return ReadPixels32(dib, pixels, width, height, h > 0, compression, image);
  }
  // Palette, 16- and 24-bit and run-length bitmaps: the BMP decoder reads
  // them whole.
  const int result = ReadClipboardPicture(data, size, u"BMP", image);
  if (result) return result;
  // Such bitmaps carry no alpha of their own, so whatever the decoder left there is overwritten.
  if (Read32(dib + 52) == 0 || bits < 32) MakeOpaque(image);
  return 0;
}
