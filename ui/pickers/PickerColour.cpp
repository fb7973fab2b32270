/*
 * Converts between packed colours and HLS values, and gives pixels polar coordinates around the
 * bottom-right corner. Both directions keep channels as fractions of 255, and ChannelByte does the
 * rounding for colours being packed.
 */
#include "ui/pickers/PickerColour.h"

#include <algorithm>
#include <cmath>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/ColourSpace.h"

namespace {

// The value the corner geometry takes for pi, so that t reaches exactly 1
// along the right column.
constexpr float kPi = 3.1415927f;

}  // namespace

uint8_t ChannelByte(float value) {
  // 0.5 gives 127.5 and rounds to the even 128; 1.2 gives 306 and is clamped to 255.
  return static_cast<uint8_t>(std::clamp(RoundHalfEvenToInt(value * 255.0f), 0, 255));
}

PixelARGB ColourFromHls(float hue, float lightness, float saturation) {
  if (saturation == 0.0f) {
    const uint32_t grey = ChannelByte(lightness);
    return 0xFF000000u | grey << 16 | grey << 8 | grey;
  }
  float red = 0.0f, green = 0.0f, blue = 0.0f;
  HslToRgb(hue, lightness, saturation, &red, &green, &blue);
  return 0xFF000000u | static_cast<uint32_t>(ChannelByte(red)) << 16 |
         static_cast<uint32_t>(ChannelByte(green)) << 8 | ChannelByte(blue);
}

void HlsFromColour(PixelARGB colour, float* hue, float* lightness, float* saturation) {
  RgbToHsl(static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
           static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
           static_cast<float>(colour & 0xFF) / 255.0f, hue, lightness, saturation);
}

SCornerPoint CornerPointOf(int x, int y, int width, int height) {
  SCornerPoint point;
  point.u = static_cast<float>(width - 1 - x);
  point.v = static_cast<float>(height - 1 - y);
  point.distance = std::sqrt(point.u * point.u + point.v * point.v);
  // In a 10 by 10 image, pixel (9, 0) has u = 0 and v = 9, a quarter circle, so the angle is 1;
  // pixel (0, 9) gives 0. The corner pixel itself also gives 0, as atan2(0, 0) does.
  point.angle = std::atan2(point.v, point.u) / kPi * 2.0f;
  return point;
}
