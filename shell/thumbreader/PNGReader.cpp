/*
 * Turns an encoded PNG into a block of 32-bit pixels and resamples such blocks to a thumbnail's
 * size. Both Decode overloads only begin the read through libpng's simplified API and then share
 * FinishRead, which checks the size, allocates the buffer and lets libpng convert. Scale works on
 * its own: it copies, averages or interpolates, depending on the ratio of the sides. Both
 * resampling paths lay each source pixel over the background before mixing, so the background has
 * to be set before Scale runs.
 */
#include "shell/thumbreader/PNGReader.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "shell/thumbreader/ThumbPixels.h"

namespace {

// Finishes a begun read into a fresh buffer of ARGB words, or gives none.
void FinishRead(png_image* image, uint32_t** pixels, int* width, int* height) {
  *pixels = nullptr;
  *width = *height = 0;
  // Set between begin and finish, this makes libpng convert whatever the file holds to 8-bit
  // channels; bytes in the order B, G, R, A read as an ARGB word on a little-endian machine.
  image->format = PNG_FORMAT_BGRA;
  // Widened first, since 65536 x 65536 x 4 would come out as 0 in 32 bits. A picture of 8192 x
  // 8192 takes exactly kMaxBytes and still passes.
  const uint64_t bytes = uint64_t{image->width} * image->height * 4;
  if (bytes == 0 || bytes > CPNGReader::kMaxBytes) {
    png_image_free(image);
    return;
  }
  auto* buffer = static_cast<uint32_t*>(std::malloc(bytes));
  if (!buffer) {
    png_image_free(image);
    return;
  }
  // A stride of 0 means rows without padding. On success libpng has released its own state, so
  // only the failing path cleans up.
  if (!png_image_finish_read(image, nullptr, buffer, 0, nullptr)) {
    std::free(buffer);
    png_image_free(image);
    return;
  }
  *pixels = buffer;
  *width = static_cast<int>(image->width);
  *height = static_cast<int>(image->height);
}

// Needs both steps to be at least 2.0 in 16.16: each box then spans two or more pixels a side and
// n is not 0. Box edges are rounded down to whole pixels, so 5 columns into 2 (step 2.5) gives
// columns 0-1 and 2-4.
void BoxAverage(uint32_t* destination, int64_t W, int64_t H, const uint32_t* source, int64_t w,
                int64_t stepX, int64_t stepY, uint32_t background) {
  for (int64_t y = 0; y < H; ++y) {
    const int64_t y0 = (stepY * y) >> 16;
    const int64_t y1 = (stepY * (y + 1)) >> 16;
    for (int64_t x = 0; x < W; ++x) {
      const int64_t x0 = (stepX * x) >> 16;
      const int64_t x1 = (stepX * (x + 1)) >> 16;
      uint64_t red = 0, green = 0, blue = 0;
      for (int64_t sy = y0; sy < y1; ++sy) {
        const uint32_t* row = source + sy * w;
        for (int64_t sx = x0; sx < x1; ++sx) {
          // Blended before summing, so the colour hidden in a transparent pixel does not leak into
          // the average.
          const uint32_t p = BlendOverBackground(background, row[sx]);
          red += (p >> 16) & 0xFF;
          green += (p >> 8) & 0xFF;
          blue += p & 0xFF;
        }
      }
      const uint64_t n = static_cast<uint64_t>((x1 - x0) * (y1 - y0));
      destination[y * W + x] = 0xFF000000u | static_cast<uint32_t>(red / n) << 16 |
                               static_cast<uint32_t>(green / n) << 8 |
                               static_cast<uint32_t>(blue / n);
    }
  }
}

// A 16.16 position split into its whole part, kept inside the source, and
// its fraction in 256ths.
struct SourcePosition {
  int64_t index;
  uint32_t fraction;
};

SourcePosition Split(int64_t position, int64_t side) {
  const int64_t index = std::clamp<int64_t>(position >> 16, 0, side - 1);
  // Position 0x18000, which is 1.5, gives index 1 and fraction 128. The fraction comes from the
  // position before clamping.
  return {index, static_cast<uint32_t>((position >> 8) & 0xFF)};
}

void Interpolate(uint32_t* destination, int64_t W, int64_t H, const uint32_t* source, int64_t w,
                 int64_t h, int64_t stepX, int64_t stepY, uint32_t background) {
  // Together with the 0x8000 taken off below, sampling starts at step - 1.0 for steps from 0.5 up.
  // Three columns into two (step 1.5) are read at 0.5 and 2.0, and the last position does not pass
  // the last source pixel.
  const int64_t offX = std::max<int64_t>(stepX - 0x8000, 0);
  const int64_t offY = std::max<int64_t>(stepY - 0x8000, 0);
  const auto over = [background](uint32_t p) { return BlendOverBackground(background, p); };
  for (int64_t y = 0; y < H; ++y) {
    const SourcePosition row = Split(stepY * y + offY - 0x8000, h);
    const uint32_t* r0 = source + row.index * w;
    // The last row has none below it and stands in for its own neighbour.
    const uint32_t* r1 = row.index < h - 1 ? r0 + w : r0;
    for (int64_t x = 0; x < W; ++x) {
      const SourcePosition column = Split(stepX * x + offX - 0x8000, w);
      const int64_t i = column.index;
      destination[y * W + x] =
          i < w - 1 ? InterpolateBilinear(over(r0[i]), over(r0[i + 1]), over(r1[i]),
                                          over(r1[i + 1]), column.fraction, row.fraction)
                    : InterpolateLinear(over(r0[i]), over(r1[i]), row.fraction);
    }
  }
}

}  // namespace

void CPNGReader::Decode(const uint8_t* bytes, uint64_t length, uint32_t** pixels, int* width,
                        int* height) const {
  *pixels = nullptr;
  *width = *height = 0;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!bytes || length == 0 || length > kMaxBytes ||
      !png_image_begin_read_from_memory(&image, bytes, length)) {
    // Does nothing when no read was begun, so rejected arguments and a failed begin can share this
    // exit.
    png_image_free(&image);
    return;
  }
  FinishRead(&image, pixels, width, height);
}

void CPNGReader::Decode(FILE* file, uint32_t** pixels, int* width, int* height) const {
  *pixels = nullptr;
  *width = *height = 0;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!file || !png_image_begin_read_from_stdio(&image, file)) {
    png_image_free(&image);
    return;
  }
  FinishRead(&image, pixels, width, height);
}

void CPNGReader::Scale(uint32_t* destination, int64_t W, int64_t H, const uint32_t* source,
                       int64_t w, int64_t h) const {
  if (!destination || !source || W <= 0 || H <= 0 || w <= 0 || h <= 0) return;
  // Equal sizes keep the source's alpha; the background is not applied.
  if (W == w && H == h) {
    std::memcpy(destination, source, static_cast<size_t>(w * h) * 4);
    return;
  }
  // Steps and positions in 64 bits: sides above 32767 stay inside the source.
  const int64_t stepX = w * 65536 / W;
  const int64_t stepY = h * 65536 / H;
  // 400 to 200 gives exactly 0x20000 and is averaged; 300 to 200 gives 0x18000 and is
  // interpolated. One side below 2 is enough to choose interpolation.
  if (stepX >= 0x20000 && stepY >= 0x20000)
    BoxAverage(destination, W, H, source, w, stepX, stepY, background_);
  else
    Interpolate(destination, W, H, source, w, h, stepX, stepY, background_);
}
