/*
 * Replaces each pixel by one from the most frequent brightness level in the square window around
 * it. The image form checks the pair and locks both, then the navigator form walks the rows and
 * asks WindowMode for each result.
 */
#include "framework/imaging/ModeFilter.h"

#include <algorithm>
#include <cstring>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/ImagePairChecks.h"

namespace {

constexpr int kSmallestSide = 2;
constexpr int kLargestSide = 50;

bool HasPixels(const CImNav* nav) { return nav && nav->IsValid() && nav->GetPixels(); }

// The most frequent luminance in the window, scanned row by row: a window
// of at most 50 x 50 pixels fits the 16-bit counters.
uint32_t WindowMode(const CImNav& source, int left, int top, int right, int bottom) {
  uint16_t counts[256];
  std::memset(counts, 0, sizeof counts);
  int best = 0;
  uint32_t result = 0;
  for (int y = top; y < bottom; ++y) {
    const uint32_t* row = source.GetRow(y);
    for (int x = left; x < right; ++x) {
      const uint32_t pixel = row[x];
      // Fully transparent pixels do not vote; a window with no others gives 0.
      if ((pixel >> 24) == 0) continue;
      const int count = ++counts[ModeFilterBin(pixel)];
      // The strict comparison lets the level that first reaches a count keep it: levels A, B, B, A
      // give B. The result is a real source pixel, not an average.
      if (count > best) {
        best = count;
        result = pixel;
      }
    }
  }
  return result;
}

}  // namespace

int ModeFilterBin(uint32_t colour) {
  const uint32_t red = (colour >> 16) & 0xFFu;
  const uint32_t green = (colour >> 8) & 0xFFu;
  const uint32_t blue = colour & 0xFFu;
  // The weights add up to 0x01010101, so white gives exactly 0xFFFFFFFF without overflow and lands
  // in bin 255.
  return static_cast<int>((green * 9886846u + red * 5036060u + blue * 1920103u) >> 24);
}

int ModeFilterImages(CImageBase* destination, CImageBase* source, int32_t side) {
  // One image cannot serve as both, since later windows still read source rows after their results
  // are written.
  const int checked = CheckImagePair(destination, source);
  if (checked != kResultSuccess) return checked;
  CImNav to(destination);
  const CImNav from(source);
  if (!to.IsValid() || !from.IsValid()) return kResultOutOfMemory;
  return ModeFilter(&to, &from, side);
}

int ModeFilter(CImNav* destination, const CImNav* source, int32_t side) {
  if (!HasPixels(destination) || !HasPixels(source) ||
      destination->GetWidth() != source->GetWidth() ||
      destination->GetHeight() != source->GetHeight() || side < kSmallestSide ||
      side > kLargestSide) {
    return kResultBadParameter;
  }
  // Every pixel of the window lies within distance side of its centre, so
  // the window alone decides.
  const int width = source->GetWidth();
  const int height = source->GetHeight();
  // An even side reaches one pixel further back: side 4 at x = 10 covers 8 to 11, side 3 covers 9
  // to 11. At the borders the window is cut, not shifted.
  const int before = side / 2;
  for (int y = 0; y < height; ++y) {
    uint32_t* row = destination->GetRow(y);
    const int top = std::max(0, y - before);
    const int bottom = std::min(height, y - before + side);
    for (int x = 0; x < width; ++x) {
      row[x] = WindowMode(*source, std::max(0, x - before), top, std::min(width, x - before + side),
                          bottom);
    }
  }
  return kResultSuccess;
}
