/*
 * Writes a picture of a headless window to a file that common image viewers can open, replacing an
 * earlier one of the same name.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/headless/HeadlessBackend.h"

// The window as a binary portable pixmap in the build's test results, to
// be looked at.
inline void SaveWindowPixmap(const platform::headless::HeadlessBackend::WindowImage& image,
                             const std::string& name) {
  const std::string folder = std::string(TINTORA_BUILD_FOLDER) + "test-results/";
  std::error_code ignored;
  // An error is not looked at here, because a folder that could not be made shows up when the file
  // fails to open.
  std::filesystem::create_directories(folder, ignored);
  const std::string path = folder + name + ".ppm";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  std::fprintf(file, "P6\n%d %d\n255\n", image.width, image.height);
  for (const uint32_t pixel : image.pixels) {
    // The format wants red, green, blue; the pixel's top byte is dropped, so 0xFF102030 is written
    // as 10 20 30.
    const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16),
                                  static_cast<unsigned char>(pixel >> 8),
                                  static_cast<unsigned char>(pixel)};
    std::fwrite(rgb, 1, 3, file);
  }
  std::fclose(file);
}
