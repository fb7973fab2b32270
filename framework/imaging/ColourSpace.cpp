/*
 * Converts single colours between RGB, HSL, HSV, XYZ and L*a*b* in single-precision arithmetic.
 * Towards L*a*b*, packed channels become 0..1 floats, then linear light, then XYZ by a matrix,
 * then L, a and b relative to the white point, and last the unit cube. The way back undoes these
 * steps in reverse order and limits the channels before they are packed into bytes. The HSL and
 * HSV functions stand apart from that chain and work on the channel values directly.
 */
#include "framework/imaging/ColourSpace.h"

#include <algorithm>
#include <cmath>

#include "framework/base/FloatRounding.h"

namespace {

// Every constant is a single-precision value, and so is every step: the
// results must match on every machine, whatever the compiler keeps in
// registers (the build also turns off fused multiply-add contraction).
constexpr float kOneSixth = 0.16666667f;
// Serves both as a third of a turn of hue and as the cube root's exponent.
constexpr float kOneThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;

constexpr float kWhiteX = 0.95047f;
constexpr float kWhiteZ = 1.08883f;

// f(6/29), the CIE function's value where its cube root meets its line.
constexpr float kLabLinearOffset = 0.13793103f;

// The ranges of a and b over the sRGB cube, which the unit form maps to 0..1.
constexpr float kUnitAOffset = 0.17236932f;
// With the offsets, a spans about -0.172 to 0.197 and b about -0.539 to 0.472. Neutral greys,
// where a and b are near 0, therefore sit near 0.467 and 0.533 in the unit form and not at 0.5.
constexpr float kUnitARange = 0.36887777f;
constexpr float kUnitBOffset = 0.53931844f;
constexpr float kUnitBRange = 1.0117309f;

// Negative input takes the linear branch, so pow is not given a negative base. The limits come
// last because XYZ can describe colours outside the sRGB cube.
float SrgbFromLinear(float v) {
  v = v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 0.41666666f) - 0.055f;
  if (v >= 1.0f) v = 1.0f;
  if (v <= 0.0f) v = 0.0f;
  return v;
}

// The straight line replaces the cube root near black, where the root's slope grows without bound.
// For t = 0 the result is the offset, which XyzToLab turns into a lightness of about 0.
float LabCompand(float t) {
  return t > 0.008856f ? std::pow(t, kOneThird) : 7.787f * t + kLabLinearOffset;
}

// The threshold is the cube root of LabCompand's 0.008856, so a value goes back through the branch
// it came by.
float LabExpand(float t) {
  return t > 0.20689304f ? t * t * t : (t - kLabLinearOffset) / 7.787f;
}

// Expects 0..1. The mask wraps and does not limit: 1.01 would round to 258 and come out as 2, so
// the channels must be limited beforehand, as XyzToSrgb does.
uint32_t ByteFromUnit(float channel) {
  return static_cast<uint32_t>(RoundHalfEvenToInt(channel * 255.0f)) & 0xFFu;
}

}  // namespace

// Undoes the sRGB transfer curve; a mid value of 0.5 becomes about 0.214 in linear light.
float LinearFromSrgb(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

void RgbToHsl(float red, float green, float blue, float* hue, float* lightness,
              float* saturation) {
  const float max = std::max({red, green, blue});
  const float min = std::min({red, green, blue});
  const float l = (max + min) * 0.5f;
  *lightness = l;
  const float d = max - min;
  // A grey has no hue, and the divisions by d below need it to be non-zero.
  if (d == 0.0f) {
    *hue = 0.0f;
    *saturation = 0.0f;
    return;
  }
  *saturation = l < 0.5f ? d / (max + min) : d / (2.0f - max - min);
  float h;
  // The exact comparison works because max is a copy of one of the inputs. The largest channel
  // picks the part of the circle, in sixths: red gives -1..1, green 1..3 and blue 3..5.
  if (max == red) {
    h = (green - blue) / d;
  } else if (max == green) {
    h = (blue - red) / d + 2.0f;
  } else {
    h = (red - green) / d + 4.0f;
  }
  h *= kOneSixth;
  // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5, then -0.083, and wraps to
  // about 0.917.
  if (h < 0.0f) h += 1.0f;
  *hue = h;
}

void HslToRgb(float hue, float lightness, float saturation, float* red, float* green,
              float* blue) {
  if (saturation == 0.0f) {
    *red = *green = *blue = lightness;
    return;
  }
  // q is the highest and p the lowest channel level, and their mean is the lightness. The three
  // channels read the same curve a third of a turn apart.
  const float q = lightness <= 0.5f ? lightness * (1.0f + saturation)
                                    : lightness + saturation - lightness * saturation;
  const float p = 2.0f * lightness - q;
  *red = HslHueToChannel(p, q, hue + kOneThird);
  *green = HslHueToChannel(p, q, hue);
  *blue = HslHueToChannel(p, q, hue - kOneThird);
}

float HslHueToChannel(float p, float q, float t) {
  // One correction only: callers stay within a third of a turn of 0..1.
  if (t >= 1.0f) {
    t -= 1.0f;
  } else if (t < 0.0f) {
    t += 1.0f;
  }
  // The curve climbs from p to q in the first sixth of a turn, holds q up to one half, falls back
  // to p by two thirds and stays there. With p = 0 and q = 1, t = 1/12 gives 0.5.
  if (t < kOneSixth) return p + (q - p) * t * 6.0f;
  if (t < 0.5f) return q;
  if (t < kTwoThirds) return p + (q - p) * (kTwoThirds - t) * 6.0f;
  return p;
}

void HsvToRgb(float hue, float saturation, float value, float* red, float* green,
              float* blue) {
  if (saturation == 0.0f) {
    *red = *green = *blue = value;
    return;
  }
  // Without the fold, hue 1 would reach the last sector with f = 0 and give red and blue both at
  // full value instead of red.
  const float h6 = hue == 1.0f ? 0.0f : hue * 6.0f;
  // The sector is h6 truncated toward zero; a hue outside 0..1 (never cast
  // out of the int range) takes the last sector's rule, as any sector past 4.
  const float whole = std::trunc(h6);
  const int sector = whole >= 0.0f && whole <= 5.0f ? static_cast<int>(whole) : 5;
  // Position within the sector. Hue 0.25 at full saturation and value has h6 = 1.5, so sector 1
  // and f = 0.5, which gives (0.5, 1, 0).
  const float f = h6 - whole;
  const float p = value * (1.0f - saturation);
  const float q = value * (1.0f - saturation * f);
  const float t = value * (1.0f - saturation * (1.0f - f));
  float r, g, b;
  switch (sector) {
    case 0: r = value, g = t, b = p; break;
    case 1: r = q, g = value, b = p; break;
    case 2: r = p, g = value, b = t; break;
    case 3: r = p, g = q, b = value; break;
    case 4: r = t, g = p, b = value; break;
    default: r = value, g = p, b = q; break;
  }
  *red = r;
  *green = g;
  *blue = b;
}

// The rows add up to 0.9505, 1 and 1.089, a little off the white constants, so white gets a and b
// very close to 0 but not exactly 0.
ColourXYZ* SrgbToXyz(ColourXYZ* xyz, float red, float green, float blue) {
  const float r = LinearFromSrgb(red);
  const float g = LinearFromSrgb(green);
  const float b = LinearFromSrgb(blue);
  xyz->x = 0.4124f * r + 0.3576f * g + 0.1805f * b;
  xyz->y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
  xyz->z = 0.0193f * r + 0.1192f * g + 0.9505f * b;
  return xyz;
}

// Dividing by the white point makes the three companded values nearly equal for a neutral colour,
// which brings a and b to about 0.
void XyzToLab(const ColourXYZ& xyz, float* lightness, float* a, float* b) {
  const float fx = LabCompand(xyz.x / kWhiteX);
  const float fy = LabCompand(xyz.y);  // the white's Y is 1
  const float fz = LabCompand(xyz.z / kWhiteZ);
  *lightness = fy * 1.16f - 0.16f;
  *a = fx - fy;
  *b = fy - fz;
}

// Solves XyzToLab's equations backwards; fy has to come first, since fx and fz are offsets from
// it.
ColourXYZ* LabToXyz(ColourXYZ* xyz, float lightness, float a, float b) {
  const float fy = (lightness + 0.16f) / 1.16f;
  const float fx = fy + a;
  const float fz = fy - b;
  xyz->x = LabExpand(fx) * kWhiteX;
  xyz->y = LabExpand(fy);
  xyz->z = LabExpand(fz) * kWhiteZ;
  return xyz;
}

void XyzToSrgb(const ColourXYZ& xyz, float* red, float* green, float* blue) {
  const float x = xyz.x, y = xyz.y, z = xyz.z;
  *red = SrgbFromLinear(3.2406f * x - 1.5372f * y - 0.4986f * z);
  *green = SrgbFromLinear(-0.9689f * x + 1.8758f * y + 0.0415f * z);
  *blue = SrgbFromLinear(0.0557f * x - 0.204f * y + 1.057f * z);
}

void RgbToLab(float red, float green, float blue, float* lightness, float* a, float* b) {
  ColourXYZ xyz;
  XyzToLab(*SrgbToXyz(&xyz, red, green, blue), lightness, a, b);
}

void LabToRgb(float lightness, float a, float b, float* red, float* green, float* blue) {
  ColourXYZ xyz;
  XyzToSrgb(*LabToXyz(&xyz, lightness, a, b), red, green, blue);
}

void PackedRgbToUnitLab(PixelARGB colour, float* lightness, float* a, float* b) {
  const uint32_t c = colour;
  const float red = static_cast<float>((c >> 16) & 0xFFu) / 255.0f;
  // Green is scaled where it stands, without a shift: 65280 is 255 * 256, so 0x8000 gives 128 /
  // 255.
  const float green = static_cast<float>(c & 0xFF00u) / 65280.0f;
  const float blue = static_cast<float>(c & 0xFFu) / 255.0f;
  float l, labA, labB;
  RgbToLab(red, green, blue, &l, &labA, &labB);
  // Black lands a hair below zero; the unit cube starts at 0.
  *lightness = l < 0.0f ? 0.0f : l;
  *a = (labA + kUnitAOffset) / kUnitARange;
  *b = (labB + kUnitBOffset) / kUnitBRange;
}

// Many points of the unit cube lie outside sRGB; XyzToSrgb limits their channels one by one, which
// can shift the hue.
void UnitLabToPackedRgb(float lightness, float a, float b, PixelARGB* colour) {
  float red, green, blue;
  LabToRgb(lightness, a * kUnitARange - kUnitAOffset, b * kUnitBRange - kUnitBOffset, &red,
           &green, &blue);
  *colour = 0xFF000000u | ByteFromUnit(red) << 16 | ByteFromUnit(green) << 8 |
            ByteFromUnit(blue);
}
