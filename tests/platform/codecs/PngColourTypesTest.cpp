/*
 * Encodes small pictures as PNG in memory and checks that the decoder gives back each pixel. For
 * each parameter the test fills a sample buffer, has libpng's simplified API write it as a file,
 * and passes the bytes through a MemoryStream to DecodeImage. Rows are then asked for as kArgb32,
 * so one comparison serves colour and grey, with or without alpha.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codecs/ImageCodecs.h"
#include "platform/codecs/MemoryStream.h"

namespace platform {
namespace {

// Files of the colour types other programs write, made by libpng itself:
// each comes back as the blue, green, red and alpha bytes it stands for.
struct ColourType {
  const char* name;
  png_uint_32 format;
  // Samples per pixel, which must agree with format: it sizes the buffer libpng reads and tells
  // the check which sample is alpha.
  int channels;
};

class PngColourTypesTest : public ::testing::TestWithParam<ColourType> {};

TEST_P(PngColourTypesTest, ComeBackAsTheirOwnPixels) {
  const ColourType& type = GetParam();
  constexpr int kWidth = 7;
  constexpr int kHeight = 5;
  std::vector<uint8_t> samples(size_t{kWidth} * kHeight * type.channels);
  // The factor 37 is odd, so the samples, 140 at most, all differ and a swapped channel or pixel
  // shows.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 37 + 11);

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = type.format;
  png_alloc_size_t size = 0;
  // With no output buffer, libpng only works out the size; the second call takes it as capacity
  // and replaces it with the bytes written.
  ASSERT_TRUE(png_image_write_get_memory_size(image, size, 0, samples.data(), 0, nullptr));
  std::vector<uint8_t> file(size);
  ASSERT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, samples.data(), 0, nullptr));
  file.resize(size);

  MemoryStream stream(file);
  DecodedImage decoded;
  ASSERT_EQ(DecodeImage(&stream, &decoded), kCodecOk);
  ASSERT_EQ(decoded.width, kWidth);
  ASSERT_EQ(decoded.height, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    std::vector<uint8_t> row(size_t{kWidth} * 4);
    decoded.CopyRow(y, PixelFormat::kArgb32, row.data());
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* s = &samples[(static_cast<size_t>(y) * kWidth + x) * type.channels];
      const bool grey = type.channels < 3;
      // Fewer than three channels mean grey, repeated in all three colours. For Rgba, pixel 0
      // holds 11, 48, 85, 122 and must come back as 85, 48, 11, 122.
      const uint8_t red = s[0], green = grey ? s[0] : s[1], blue = grey ? s[0] : s[2];
      const uint8_t alpha = type.channels == 2 ? s[1] : type.channels == 4 ? s[3] : 255;
      const uint8_t expected[4] = {blue, green, red, alpha};
      EXPECT_EQ(std::memcmp(&row[static_cast<size_t>(x) * 4], expected, 4), 0) << "pixel " << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Png, PngColourTypesTest,
                         ::testing::Values(ColourType{"Rgba", PNG_FORMAT_RGBA, 4},
                                           ColourType{"Rgb", PNG_FORMAT_RGB, 3},
                                           ColourType{"Grey", PNG_FORMAT_GRAY, 1},
                                           ColourType{"GreyAlpha", PNG_FORMAT_GA, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
