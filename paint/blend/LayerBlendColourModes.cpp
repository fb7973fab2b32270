// The modes that trade whole-colour properties between base and top:
// hue and saturation in HSL, colour and luminosity in L*a*b* (by the row
// kernels' steps, whose cube roots are made of multiplications). They
// convert through floats and are the slow ones.

#include <cmath>

#include "framework/imaging/ColourSpace.h"
#include "paint/blend/LayerBlendFrame.h"
#include "paint/blend/LayerBlendModes.h"
#include "paint/blend/LayerRowKernels.h"

using namespace layer_blend_detail;

namespace {

struct SHsl {
  float hue;
  float lightness;
  float saturation;
};

SHsl HslOf(PixelARGB p) {
  SHsl hsl;
  RgbToHsl(static_cast<float>(RedOf(p)) / 255.0f, static_cast<float>(GreenOf(p)) / 255.0f,
           static_cast<float>(BlueOf(p)) / 255.0f, &hsl.hue, &hsl.lightness, &hsl.saturation);
  return hsl;
}

// A unit channel to a byte, rounded to the nearest (ties to even); only the
// low 8 bits are kept.
uint32_t ByteOf(float unit) {
  return static_cast<uint32_t>(static_cast<int>(std::nearbyint(unit * 255.0f))) & 0xFFu;
}

PixelARGB PackRgb(float red, float green, float blue) {
  return ByteOf(red) << 16 | ByteOf(green) << 8 | ByteOf(blue);
}

PixelARGB RgbOfHsl(float hue, float lightness, float saturation) {
  if (saturation == 0.0f) {
    const uint32_t grey = ByteOf(lightness);
    return grey << 16 | grey << 8 | grey;
  }
  float red, green, blue;
  HslToRgb(hue, lightness, saturation, &red, &green, &blue);
  return PackRgb(red, green, blue);
}

}  // namespace

PixelARGB* BlendHue(PixelARGB* out, PixelARGB base, PixelARGB top, const SPaintGammaTable* table) {
  if (TakesEitherSide(out, base, top)) return out;
  const SHsl t = HslOf(top);
  // A grey top has no hue to give.
  if (t.saturation == 0.0f) {
    *out = base;
    return out;
  }
  return BlendByColour(out, base, top, table, [&t](PixelARGB b, PixelARGB) {
    const SHsl hb = HslOf(b);
    return RgbOfHsl(t.hue, hb.lightness, hb.saturation);
  });
}

PixelARGB* BlendSaturation(PixelARGB* out, PixelARGB base, PixelARGB top,
                           const SPaintGammaTable* table) {
  if (TakesEitherSide(out, base, top)) return out;
  const SHsl b = HslOf(base);
  // A grey base has no hue to keep.
  if (b.saturation == 0.0f) {
    *out = base;
    return out;
  }
  return BlendByColour(out, base, top, table, [&b](PixelARGB, PixelARGB t) {
    return RgbOfHsl(b.hue, b.lightness, HslOf(t).saturation);
  });
}

PixelARGB* BlendColour(PixelARGB* out, PixelARGB base, PixelARGB top,
                       const SPaintGammaTable* table) {
  return BlendByColour(out, base, top, table, LabColourOf);
}

PixelARGB* BlendLuminosity(PixelARGB* out, PixelARGB base, PixelARGB top,
                           const SPaintGammaTable* table) {
  return BlendByColour(out, base, top, table, LabLuminosityOf);
}
