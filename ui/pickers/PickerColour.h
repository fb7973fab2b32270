#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"

// The arithmetic the colour pickers share: HLS values in 0..1 turned into
// bytes and colours, and the corner coordinates of the quarter-circle pod.

// A channel of 0..1 as a byte: rounded to nearest with halves to even, and
// clamped, so that values outside 0..1 (or not finite) stay defined.
uint8_t ChannelByte(float value);

// The opaque colour of the HLS values; saturation 0 gives the exact grey of
// the lightness without the conversion. Alpha is 0xFF.
PixelARGB ColourFromHls(float hue, float lightness, float saturation);

// The HLS values of the colour's red, green and blue.
void HlsFromColour(PixelARGB colour, float* hue, float* lightness, float* saturation);

// The position of a pixel of a width x height image seen from its
// bottom-right pixel: u leftwards and v upwards from it, the distance and
// the angle fraction (0 along the bottom row, 1 along the right column).
struct SCornerPoint {
  float u;
  float v;
  float distance;
  float angle;
};
SCornerPoint CornerPointOf(int x, int y, int width, int height);
