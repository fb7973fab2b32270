#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"

// Conversions of one colour at a time between RGB, HSL, HSV, CIE XYZ and
// CIE L*a*b* (D65 white). They are called per pixel by blend modes and
// brush engines on any thread, so they keep no state, allocate nothing and
// pass plain floats through pointers.
//
// RGB, HSL and HSV components lie in 0..1; a hue of 0..1 is a full turn
// (0 and 1 are red). L*a*b* is scaled down from the CIE figures:
// L = L*/100, a = a*/500, b = b*/200. Note the HSL order: hue, lightness,
// saturation, in both directions.

// The intermediate between sRGB and L*a*b*; white is (0.95047, 1, 1.08883).
struct ColourXYZ {
  float x;
  float y;
  float z;
};

void RgbToHsl(float red, float green, float blue, float* hue, float* lightness,
              float* saturation);
void HslToRgb(float hue, float lightness, float saturation, float* red, float* green,
              float* blue);
// The inner step of HslToRgb: one channel from the two HSL levels p and q at
// hue position t (t may lie one turn outside 0..1).
float HslHueToChannel(float p, float q, float t);
void HsvToRgb(float hue, float saturation, float value, float* red, float* green,
              float* blue);

// An sRGB channel (0..1) in linear light, the first step of SrgbToXyz.
float LinearFromSrgb(float c);

// Both fill and return xyz.
ColourXYZ* SrgbToXyz(ColourXYZ* xyz, float red, float green, float blue);
ColourXYZ* LabToXyz(ColourXYZ* xyz, float lightness, float a, float b);
void XyzToLab(const ColourXYZ& xyz, float* lightness, float* a, float* b);
// Each channel is limited to 0..1.
void XyzToSrgb(const ColourXYZ& xyz, float* red, float* green, float* blue);

void RgbToLab(float red, float green, float blue, float* lightness, float* a, float* b);
void LabToRgb(float lightness, float a, float b, float* red, float* green, float* blue);

// "Unit" L*a*b*: L as above (never negative), a and b mapped linearly so that
// every sRGB colour lies in 0..1 on all three axes; colour reduction works in
// this cube. The packed alpha is ignored on the way in and 255 on the way out.
void PackedRgbToUnitLab(PixelARGB colour, float* lightness, float* a, float* b);
void UnitLabToPackedRgb(float lightness, float a, float b, PixelARGB* colour);
