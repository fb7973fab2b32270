/*
 * Makes small pictures and encodes them as PNG bytes in memory, for use as the pictures stored in
 * test paintings.
 */
#pragma once
#include <png.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/framework/imaging/PaintingFiles.h"

// Pictures as the thumbnail tests need them: ARGB words (blue low), rows
// top to bottom.
struct ThumbPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

inline ThumbPicture MakePicture(int width, int height,
                                const std::function<uint32_t(int x, int y)>& pixel) {
  // The width is widened before the multiplication, so the product is not computed in int.
  ThumbPicture picture{width, height, std::vector<uint32_t>(size_t(width) * height)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.pixels[size_t(y) * width + x] = pixel(x, y);
  return picture;
}

inline ThumbPicture SolidPicture(int width, int height, uint32_t argb) {
  return MakePicture(width, height, [argb](int, int) { return argb; });
}

// The picture as a PNG file with straight alpha.
inline std::string EncodePng(const ThumbPicture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  // On a little-endian machine a word 0xAARRGGBB lies in memory as B, G, R, A, which is this
  // format: opaque red, 0xFFFF0000, is the bytes 00 00 FF FF.
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  // With no buffer given this call just reports the size needed; the second one encodes into the
  // buffer.
  png_image_write_to_memory(&image, nullptr, &size, 0, picture.pixels.data(), 0, nullptr);
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.pixels.data(), 0,
                                 nullptr))
    bytes.clear();
  bytes.resize(size);
  return bytes;
}

inline std::string SolidPng(int width, int height, uint32_t argb) {
  return EncodePng(SolidPicture(width, height, argb));
}
