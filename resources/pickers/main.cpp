// Draws the built-in custom colour pickers into their category folder: a
// hue and lightness field, a grey ramp and a palette strip of twelve hues.
//   tintora-pickers <built-in pickers category folder>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/imaging/ColourSpace.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "platform/DiskPath.h"

namespace {

// Packs an opaque pixel from channels meant as 0..1. Clamping first keeps a value slightly outside
// the range from spilling into the neighbouring channel; 0.5 becomes 128.
uint32_t Pixel(float red, float green, float blue) {
  const auto channel = [](float value) {
    return static_cast<uint32_t>(std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f));
  };
  return 0xFF000000u | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

// Takes lightness before saturation, the order HslToRgb is given them in.
uint32_t Hls(float hue, float lightness, float saturation) {
  float red = 0, green = 0, blue = 0;
  HslToRgb(hue, lightness, saturation, &red, &green, &blue);
  return Pixel(red, green, blue);
}

// A picture of the size whose pixels the function gives, written as PNG.
bool Draw(const std::string& path, int width, int height,
          const std::function<uint32_t(int, int)>& colour) {
  CImage image(width, height);
  uint8_t* pixels = nullptr;
  // A non-zero lock result means failure; this exit prints no message, unlike the one for writing.
  if (!image.HasPixels() || image.LockAllPixels(&pixels)) return false;
  for (int y = 0; y < height; ++y) {
    // Rows are found by the pitch, not by the width, and the offset is widened before multiplying.
    auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * image.GetPitchBytes());
    for (int x = 0; x < width; ++x) row[x] = colour(x, y);
  }
  // The pixels are unlocked before the image is handed to the exporter.
  image.UnlockAllPixels();
  tCFile file;
  const tCFRef output(tCString(platform::FromDiskPath(path).c_str()));
  // Any non-zero result ends the chain, and a failing close counts as a failed write too.
  if (file.Open(&output, kFileWrite) ||
      SaveImageToStream(&file, &image, tCString(u"PNG"), ImageSaveOptions()) || file.Close()) {
    std::fprintf(stderr, "tintora-pickers: %s cannot be written\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tintora-pickers <pickers folder>\n");
    return 2;
  }
  BuildCodecTables();
  const std::string folder = argv[1];
  std::error_code error;
  // With an error code passed, a folder that cannot be made does not throw; opening the first
  // picture then fails and is reported.
  std::filesystem::create_directories(folder, error);
  constexpr int kFieldWidth = 360, kFieldHeight = 200;
  // The first failure stops the rest from being drawn. In the palette x / 24 is a whole division,
  // so columns 48 to 71 all get hue 2 / 12, the upper half lighter than the lower.
  const bool drawn =
      Draw(folder + "/Hues.png", kFieldWidth, kFieldHeight,
           [](int x, int y) {
             // Hue stops at 359 / 360, so the first column's red is not repeated at the right
             // edge; lightness does reach both ends, 1 in row 0 and 0 in row 199.
             return Hls(static_cast<float>(x) / kFieldWidth,
                        1.0f - static_cast<float>(y) / (kFieldHeight - 1), 1.0f);
           }) &&
      Draw(folder + "/Greys.png", 256, 64,
           [](int x, int) { return Pixel(x / 255.0f, x / 255.0f, x / 255.0f); }) &&
      Draw(folder + "/Palette.png", 12 * 24, 48,
           [](int x, int y) { return Hls((x / 24) / 12.0f, y < 24 ? 0.5f : 0.3f, 0.8f); });
  return drawn ? 0 : 1;
}
