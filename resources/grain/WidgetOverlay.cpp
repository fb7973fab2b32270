#include "resources/grain/WidgetOverlay.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RoundedRectFill.h"

namespace {

constexpr uint32_t kAllCorners = kRoundedCornerTopLeft | kRoundedCornerTopRight |
                                 kRoundedCornerBottomLeft | kRoundedCornerBottomRight;
// The sheen's alpha at the top edge.
constexpr float kTopAlpha = 150.0f;

}  // namespace

// The rounded shape first, then its alpha weighted down the rows: the
// middle third, which the overlay stretches, fades evenly.
CImage* MakeWidgetOverlay(int size) {
  if (size < 4) return nullptr;
  auto* image = new (std::nothrow) CImage(size, size);
  if (!image || !image->HasPixels() ||
      FillRoundedRect(image, static_cast<float>(size / 3), 0xFFFFFFFFu, kAllCorners, 1.0f) != 0) {
    delete image;
    return nullptr;
  }
  CImNav nav(image);
  for (int y = 0; y < size; ++y) {
    const float t = static_cast<float>(y) / static_cast<float>(size - 1);
    const float weight = kTopAlpha / 255.0f * std::clamp(1.0f - t * 1.6f, 0.0f, 1.0f);
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < size; ++x) {
      const float alpha = static_cast<float>(row[x] >> 24) * weight;
      row[x] = static_cast<PixelARGB>(std::nearbyint(alpha)) << 24 | 0x00FFFFFFu;
    }
  }
  return image;
}
