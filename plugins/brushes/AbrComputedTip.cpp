/*
 * Draws a computed brush tip by turning each pixel's offset from the centre into the ellipse's own
 * axes and grading its coverage by distance.
 */
#include "plugins/brushes/AbrComputedTip.h"

#include <cmath>

#include "framework/base/Result.h"
#include "framework/imaging/Image.h"

int RenderAbrComputedTip(CImage8* image, const AbrComputedShape& shape) {
  uint8_t* pixels = nullptr;
  if (image->LockAllPixels(&pixels)) return kResultOutOfMemory;
  const int pitch = image->GetRowBytes();
  const int w = image->GetWidth(), h = image->GetHeight();
  const float a = static_cast<float>(shape.angle) / 360.0f * 6.2831855f;
  const float s = std::sin(a), c = std::cos(a);
  const float radius = static_cast<float>(shape.diameter) / 2.0f;
  const float radius2 = radius * radius;
  const float hard = static_cast<float>(shape.hardness) / 110.0f;
  // Roundness 100 gives 1, a circle; 45 gives 0.5, an ellipse half as wide. The added 10 keeps the
  // divisor below above zero.
  const float k = (static_cast<float>(shape.roundness) + 10.0f) / 110.0f;
  for (int y = 0; y < h; ++y) {
    uint8_t* row = pixels + static_cast<int64_t>(y) * pitch;
    for (int x = 0; x < w; ++x) {
      // The centre lies between pixels when the side is even: 5.5 for a width of 12.
      const float dx = static_cast<float>(x) - static_cast<float>(w - 1) / 2.0f;
      const float dy = static_cast<float>(y) - static_cast<float>(h - 1) / 2.0f;
      const float u = (dx * c - dy * s) / k;
      const float v = dx * s + dy * c;
      const float d2 = v * v + u * u;
      if (d2 > radius2) {
        row[x] = 0;
        continue;
      }
      const float t = std::sqrt(d2) / radius;
      if (t <= hard) {
        row[x] = 255;
      } else if (hard < 1.0f) {
        // Runs from 0 at the hard core to 1 at the rim. With hardness 55 and t 0.75, f is 0.5, g
        // is 1.75 and the coverage is 55; at the rim it is still 1.
        const float f = (t - hard) / (1.0f - hard);
        const float g = 3.5f * f;
        const float value = std::round(255.0f * std::exp(-g * g / 2.0f));
        row[x] = static_cast<uint8_t>(value < 0.0f ? 0.0f : value > 255.0f ? 255.0f : value);
      } else {
        row[x] = 0;
      }
    }
  }
  image->UnlockAllPixels();
  return kResultSuccess;
}
