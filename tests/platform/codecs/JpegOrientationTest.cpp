// A photo comes in the way it is meant to be seen: the EXIF orientation of
// a JPEG turns the decoded picture, every value as the EXIF standard
// defines it, and data that cannot be read leaves the picture as stored.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/CodecTable.h"
#include "platform/codecs/ExifOrientation.h"
#include "platform/codecs/ImageCodecs.h"
#include "platform/codecs/MemoryStream.h"
#include "platform/codecs/OrientedPixels.h"

namespace platform {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kWidth = 37;
constexpr int kHeight = 23;

// A JPEG of flat blocks of colour, stored as 300 by 150 dots per inch.
Bytes PlainJpeg() {
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
      p[0] = static_cast<uint8_t>(x * 6);
      p[1] = static_cast<uint8_t>(y * 11);
      p[2] = static_cast<uint8_t>((x + y) % 2 ? 200 : 40);
      p[3] = 255;
    }
  const PixelRows rows{pixels.data(), kWidth, kHeight, kWidth * 4, PixelFormat::kArgb32, 300, 150};
  const CodecClassId* jpeg = nullptr;
  for (const ImageCodecInfo& codec : ImageCodecs())
    if (std::u16string(codec.mimeType) == u"image/jpeg") jpeg = &codec.classId;
  EXPECT_NE(jpeg, nullptr);
  MemoryStream stream;
  EXPECT_EQ(EncodeImage(&stream, *jpeg, rows, EncodeOptions{95, 0}), kCodecOk);
  return stream.Bytes();
}

void Put16(Bytes& out, int value, bool big) {
  const uint8_t high = static_cast<uint8_t>(value >> 8);
  const uint8_t low = static_cast<uint8_t>(value);
  out.push_back(big ? high : low);
  out.push_back(big ? low : high);
}

void Put32(Bytes& out, uint32_t value, bool big) {
  Put16(out, static_cast<int>(big ? value >> 16 : value & 0xFFFF), big);
  Put16(out, static_cast<int>(big ? value & 0xFFFF : value >> 16), big);
}

// The content of an APP1 segment: EXIF data whose first directory holds
// one other tag and then the orientation tag of the type and count given.
Bytes ExifSegment(int orientation, bool big, int type = 3, uint32_t count = 1) {
  Bytes out = {'E', 'x', 'i', 'f', 0, 0};
  out.push_back(big ? 'M' : 'I');
  out.push_back(big ? 'M' : 'I');
  Put16(out, 42, big);
  Put32(out, 8, big);
  Put16(out, 2, big);
  // The camera's make, pointing at no data: passed over.
  Put16(out, 0x010F, big);
  Put16(out, 2, big);
  Put32(out, 0, big);
  Put32(out, 0, big);
  Put16(out, 0x0112, big);
  Put16(out, type, big);
  Put32(out, count, big);
  Put16(out, orientation, big);
  Put16(out, 0, big);
  Put32(out, 0, big);
  return out;
}

// The JPEG with the segments put in after its start marker.
Bytes WithSegments(const Bytes& jpeg, const std::vector<Bytes>& segments) {
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  for (const Bytes& segment : segments) {
    out.push_back(0xFF);
    out.push_back(0xE1);
    Put16(out, static_cast<int>(segment.size() + 2), true);
    out.insert(out.end(), segment.begin(), segment.end());
  }
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

DecodedImage Decode(const Bytes& bytes) {
  MemoryStream stream(bytes);
  DecodedImage image;
  EXPECT_EQ(DecodeImage(&stream, &image), kCodecOk);
  return image;
}

uint32_t PixelAt(const DecodedImage& image, int x, int y) {
  uint32_t value = 0;
  std::memcpy(&value, image.Row(y) + 4 * x, 4);
  return value;
}

// The stored pixel that shows at (x, y) of the picture as meant to be
// seen, as the standard words each value: where the stored picture's row 0
// and column 0 end up.
std::pair<int, int> StoredAt(int orientation, int x, int y, int width = kWidth,
                             int height = kHeight) {
  const int right = width - 1;
  const int bottom = height - 1;
  switch (orientation) {
    case 2:  // row 0 at the top, column 0 on the right
      return {right - x, y};
    case 3:  // row 0 at the bottom, column 0 on the right
      return {right - x, bottom - y};
    case 4:  // row 0 at the bottom, column 0 on the left
      return {x, bottom - y};
    case 5:  // row 0 on the left, column 0 at the top
      return {y, x};
    case 6:  // row 0 on the right, column 0 at the top
      return {y, bottom - x};
    case 7:  // row 0 on the right, column 0 at the bottom
      return {right - y, bottom - x};
    case 8:  // row 0 on the left, column 0 at the bottom
      return {right - y, x};
    default:
      return {x, y};
  }
}

TEST(JpegOrientationTest, EveryOrientationTurnsThePictureAsTheStandardSays) {
  const Bytes plain = PlainJpeg();
  const DecodedImage stored = Decode(plain);
  ASSERT_EQ(stored.width, kWidth);
  ASSERT_EQ(stored.height, kHeight);
  for (const bool big : {false, true}) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
      SCOPED_TRACE(std::to_string(orientation) + (big ? " big-endian" : " little-endian"));
      const DecodedImage turned = Decode(WithSegments(plain, {ExifSegment(orientation, big)}));
      const bool swaps = orientation >= 5;
      ASSERT_EQ(turned.width, swaps ? kHeight : kWidth);
      ASSERT_EQ(turned.height, swaps ? kWidth : kHeight);
      EXPECT_EQ(turned.xDpi, swaps ? 150 : 300);
      EXPECT_EQ(turned.yDpi, swaps ? 300 : 150);
      int mismatches = 0;
      for (int y = 0; y < turned.height; ++y)
        for (int x = 0; x < turned.width; ++x) {
          const auto [storedX, storedY] = StoredAt(orientation, x, y);
          mismatches += PixelAt(turned, x, y) != PixelAt(stored, storedX, storedY);
        }
      EXPECT_EQ(mismatches, 0);
    }
  }
}

// Grey pictures turn as colour ones do, also a single row, column or pixel.
TEST(JpegOrientationTest, EveryPixelFormatAndSizeTurnsAlike) {
  const struct {
    PixelFormat format;
    int width;
    int height;
  } cases[] = {
      {PixelFormat::kArgb32, 5, 3}, {PixelFormat::kGrey16, 4, 7}, {PixelFormat::kGrey8, 3, 5},
      {PixelFormat::kGrey8, 1, 6},  {PixelFormat::kArgb32, 6, 1}, {PixelFormat::kGrey16, 1, 1},
  };
  for (const auto& c : cases) {
    const int pixel = BytesPerPixel(c.format);
    const size_t bytes = static_cast<size_t>(c.width) * c.height * pixel;
    for (int orientation = 0; orientation <= 9; ++orientation) {
      SCOPED_TRACE(std::to_string(pixel) + " bytes, " + std::to_string(c.width) + " x " +
                   std::to_string(c.height) + ", orientation " + std::to_string(orientation));
      DecodedImage image;
      image.width = c.width;
      image.height = c.height;
      image.format = c.format;
      image.pixels.reset(new uint8_t[bytes]);
      for (size_t i = 0; i < bytes; ++i) image.pixels[i] = static_cast<uint8_t>(i * 7 + 1);
      const DecodedImage stored = [&] {
        DecodedImage copy;
        copy.width = c.width;
        copy.height = c.height;
        copy.format = c.format;
        copy.pixels.reset(new uint8_t[bytes]);
        std::memcpy(copy.pixels.get(), image.pixels.get(), bytes);
        return copy;
      }();
      ASSERT_EQ(TurnToOrientation(&image, orientation), kCodecOk);
      const bool swaps = orientation >= 5 && orientation <= 8;
      ASSERT_EQ(image.width, swaps ? c.height : c.width);
      ASSERT_EQ(image.height, swaps ? c.width : c.height);
      int mismatches = 0;
      for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
          const auto [storedX, storedY] = StoredAt(orientation, x, y, c.width, c.height);
          mismatches += std::memcmp(image.Row(y) + x * pixel, stored.Row(storedY) + storedX * pixel,
                                    pixel) != 0;
        }
      EXPECT_EQ(mismatches, 0);
    }
  }
}

// Data that holds no usable orientation leaves the picture as stored; a
// segment of another kind before the EXIF data does not hide it.
TEST(JpegOrientationTest, OnlyAReadableOrientationTurnsThePicture) {
  const Bytes plain = PlainJpeg();
  const Bytes stored = [&] {
    const DecodedImage image = Decode(plain);
    return Bytes(image.pixels.get(), image.pixels.get() + image.Stride() * image.height);
  }();
  const Bytes xmp = {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', '.', 'a', 'd', 'o', 'b', 'e'};
  Bytes cut = ExifSegment(6, false);
  cut.resize(cut.size() - 8);
  Bytes farDirectory = ExifSegment(6, true);
  farDirectory[13] = 0xF0;  // the first directory's offset, past the end
  Bytes badMagic = ExifSegment(6, false);
  badMagic[8] = 43;
  const struct {
    const char* name;
    std::vector<Bytes> segments;
    bool turns;
  } cases[] = {
      {"no EXIF data", {}, false},
      {"value 0", {ExifSegment(0, false)}, false},
      {"value 9", {ExifSegment(9, true)}, false},
      {"a long instead of a short", {ExifSegment(6, false, 4)}, false},
      {"two values", {ExifSegment(6, false, 3, 2)}, false},
      {"cut before the tag's value", {cut}, false},
      {"directory past the end", {farDirectory}, false},
      {"not TIFF data", {badMagic}, false},
      {"only a signature", {Bytes{'E', 'x', 'i', 'f', 0, 0}}, false},
      {"XMP before EXIF", {xmp, ExifSegment(6, false)}, true},
      {"the first EXIF data decides", {ExifSegment(1, false), ExifSegment(6, false)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedImage image = Decode(WithSegments(plain, c.segments));
    EXPECT_EQ(image.width, c.turns ? kHeight : kWidth);
    if (!c.turns && image.pixels) {
      EXPECT_EQ(Bytes(image.pixels.get(), image.pixels.get() + image.Stride() * image.height),
                stored);
    }
  }
}

TEST(JpegOrientationTest, TheTagIsReadOnlyFromTheBytesPresent) {
  const Bytes whole = ExifSegment(8, true);
  EXPECT_EQ(ReadExifOrientation(whole.data(), whole.size()), 8);
  for (size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    // A copy of just that many bytes, so that a read past them shows.
    const Bytes part(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size));
    const int read = ReadExifOrientation(part.data(), part.size());
    EXPECT_EQ(read, size < 6 ? 0 : size >= whole.size() - 6 ? 8 : 1);
  }
  EXPECT_EQ(ReadExifOrientation(nullptr, 0), 0);
}

}  // namespace
}  // namespace platform
