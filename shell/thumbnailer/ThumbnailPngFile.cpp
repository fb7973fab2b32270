#include "shell/thumbnailer/ThumbnailPngFile.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "shell/tn3thumb/DurablePlacement.h"
#include "shell/tn3thumb/ThumbBitmap.h"

bool WriteThumbnailPng(const SThumbBitmap& bitmap, const std::string& output) {
  // The alpha byte means nothing to the receiver: the picture is written
  // as colour alone.
  std::vector<uint8_t> bgr(static_cast<size_t>(bitmap.width) * bitmap.height * 3);
  for (size_t i = 0; i < bgr.size() / 3; ++i) {
    const uint32_t p = bitmap.pixels[i];
    bgr[i * 3] = static_cast<uint8_t>(p);
    bgr[i * 3 + 1] = static_cast<uint8_t>(p >> 8);
    bgr[i * 3 + 2] = static_cast<uint8_t>(p >> 16);
  }
  // A short name of its own: the output's name may already take all the
  // 255 bytes a name can have.
  const std::filesystem::path folder = std::filesystem::path(output).parent_path();
  std::string temporary = ((folder.empty() ? "." : folder) / ".thumbnail-XXXXXX").string();
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  FILE* file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    unlink(temporary.c_str());
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(bitmap.width);
  image.height = static_cast<png_uint_32>(bitmap.height);
  image.format = PNG_FORMAT_BGR;
  bool written = png_image_write_to_stdio(&image, file, 0, bgr.data(), 0, nullptr) != 0;
  png_image_free(&image);
  written = fclose(file) == 0 && written;
  if (written && PlaceDurably(temporary, output) == 0) return true;
  unlink(temporary.c_str());
  return false;
}
