/*
 * Blurs a plane of bytes in place, first along the rows and then down the columns of that result.
 * The radius is turned once into a stride and a weight that serve both directions, and one scratch
 * buffer is reused from line to line. The image entry point checks its image and passes the pixels
 * on to the byte version.
 */
#include "framework/imaging/Blur8.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

struct SLineFilter {
  int stride;
  int weight;  // 16.16 share of the first pass's neighbours, times 4
};

SLineFilter FilterOf(float radius) {
  if (radius < 1.0f) radius = 0.5f + radius / 2.0f;
  // Radius 3 gives c = 2.585, so stride 4 and weight 38336; radius 1 gives stride 2 and weight 0,
  // which makes the first pass an identity.
  const double c = std::log(static_cast<double>(radius)) / std::log(2.0) + 1.0;
  const int d = static_cast<int>(c);
  return {1 << d, static_cast<int>((c - d) * 65536.0)};
}

// One line of n values, step bytes apart, filtered in place; rows round
// their (1, 2, 1) passes to nearest, columns truncate.
void FilterLine(uint8_t* line, int n, ptrdiff_t step, SLineFilter filter, int round,
                std::vector<int>& scratch) {
  if (n < 2) return;
  int stride = filter.stride;
  int weight = filter.weight;
  // With n = 5 a stride of 16 drops to 4, and the full weight makes the first pass a truncating
  // (1, 2, 1).
  while (stride > n) {
    stride /= 2;
    weight = 65536;
  }
  scratch.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) scratch[static_cast<size_t>(i)] = line[i * step];
  // Taken before the first pass, so later passes still use the unfiltered ends.
  const int first = scratch.front();
  const int last = scratch.back();
  auto pass = [&](int s, auto kernel) {
    for (int phase = 0; phase < s; ++phase) {
      int left = first;
      for (int i = phase; i < n; i += s) {
        const int centre = scratch[static_cast<size_t>(i)];
        const int right = i + s < n ? scratch[static_cast<size_t>(i + s)] : last;
        scratch[static_cast<size_t>(i)] = kernel(left, centre, right);
        // Hands on the value from before this pass, not the one just written.
        left = centre;
      }
    }
  };
  const int q = weight >> 2;
  pass(stride, [q](int l, int c, int r) {
    return static_cast<int>((int64_t{q} * (l + r) + int64_t{65536 - 2 * q} * c) >> 16);
  });
  for (int s = stride / 2; s >= 1; s /= 2)
    pass(s, [round](int l, int c, int r) { return (l + 2 * c + r + (round ? 2 : 0)) >> 2; });
  // Each kernel's weights sum to one, so results stay within 0..255 and the cast loses nothing.
  for (int i = 0; i < n; ++i)
    line[i * step] = static_cast<uint8_t>(scratch[static_cast<size_t>(i)]);
}

}  // namespace

int BlurBytes8(uint8_t* values, int width, int height, int stride, float radius) {
  // The negated test also catches NaN.
  if (!(radius >= 0.000001f)) return 1;
  if (!values || width <= 0 || height <= 0) return 1;
  const SLineFilter filter = FilterOf(radius);
  std::vector<int> scratch;
  for (int y = 0; y < height; ++y)
    FilterLine(values + static_cast<ptrdiff_t>(y) * stride, width, 1, filter, 1, scratch);
  for (int x = 0; x < width; ++x) FilterLine(values + x, height, stride, filter, 0, scratch);
  return 1;
}

int BlurImage8(CImageBase* image, float radius) {
  if (!image || image->IsCompressed() || image->GetBitsPerElement() != 8) return 0;
  CImNav8 nav(image);
  if (!nav.IsValid()) return 0;
  return BlurBytes8(nav.GetPixels(), nav.GetWidth(), nav.GetHeight(), nav.GetRowBytes(), radius);
}
