/*
 * Converts rows of window pixels, one word at a time, to the premultiplied form cairo draws, and
 * dims premultiplied rows by an opacity.
 */
#include "platform/gtk/GtkPixelConversion.h"

namespace platform::gtk {

namespace {

// Rounded, so that 255 stays 255 and a half-covered pixel keeps half.
uint32_t Scaled(uint32_t channel, uint32_t alpha) {
  // Divides by 255 with rounding but without a division. For 255 * 128, the product is 32768 with
  // the 128 added; adding its 128 from the shift gives 32896, and the last shift gives 128.
  const uint32_t product = channel * alpha + 128;
  return (product + (product >> 8)) >> 8;
}

}  // namespace

void ConvertRowForCairo(const uint32_t* source, uint32_t* target, int width, bool perPixelAlpha) {
  for (int x = 0; x < width; ++x) {
    const uint32_t pixel = source[x];
    if (!perPixelAlpha) {
      target[x] = pixel | 0xFF000000u;
      continue;
    }
    const uint32_t alpha = pixel >> 24;
    const uint32_t red = Scaled((pixel >> 16) & 0xFF, alpha);
    const uint32_t green = Scaled((pixel >> 8) & 0xFF, alpha);
    const uint32_t blue = Scaled(pixel & 0xFF, alpha);
    target[x] = (alpha << 24) | (red << 16) | (green << 8) | blue;
  }
}

// Alpha is scaled with the colours, so no colour can exceed it afterwards: 0x80808080 at opacity
// 128 becomes 0x40404040. From 255 up the pixel is copied unchanged.
void ApplyOpacityToRow(const uint32_t* source, uint32_t* target, int width, uint32_t opacity) {
  for (int x = 0; x < width; ++x) {
    const uint32_t pixel = source[x];
    target[x] = opacity >= 255 ? pixel
                               : (Scaled(pixel >> 24, opacity) << 24) |
                                     (Scaled((pixel >> 16) & 0xFF, opacity) << 16) |
                                     (Scaled((pixel >> 8) & 0xFF, opacity) << 8) |
                                     Scaled(pixel & 0xFF, opacity);
  }
}

}  // namespace platform::gtk
