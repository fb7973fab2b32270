// The modes that trade whole-colour properties between base and top:
// hue and saturation in HSL, colour and luminosity in L*a*b*. They convert
// through floats and are the slow ones.

#include <cmath>

#include "framework/imaging/ColourSpace.h"
#include "paint/LayerBlendFrame.h"
#include "paint/LayerBlendModes.h"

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

struct SLab {
  float lightness;
  float a;
  float b;
};

constexpr float kByteToUnit = 0.003921568859368563f;

// Each channel byte's share of X, Y and Z as SrgbToXyz weighs it (the other
// two channels at 0 add nothing), so that sums in its order give its
// results without its three powers a colour.
struct SXyzShares {
  ColourXYZ red[256];
  ColourXYZ green[256];
  ColourXYZ blue[256];
};

const SXyzShares& XyzShares() {
  static const SXyzShares shares = [] {
    SXyzShares made;
    for (int i = 0; i < 256; ++i) {
      const float unit = static_cast<float>(i) * kByteToUnit;
      SrgbToXyz(&made.red[i], unit, 0.0f, 0.0f);
      SrgbToXyz(&made.green[i], 0.0f, unit, 0.0f);
      SrgbToXyz(&made.blue[i], 0.0f, 0.0f, unit);
    }
    return made;
  }();
  return shares;
}

ColourXYZ XyzOf(PixelARGB p) {
  const SXyzShares& shares = XyzShares();
  const ColourXYZ& r = shares.red[RedOf(p)];
  const ColourXYZ& g = shares.green[GreenOf(p)];
  const ColourXYZ& b = shares.blue[BlueOf(p)];
  return {r.x + g.x + b.x, r.y + g.y + b.y, r.z + g.z + b.z};
}

SLab LabOf(PixelARGB p) {
  SLab lab;
  XyzToLab(XyzOf(p), &lab.lightness, &lab.a, &lab.b);
  return lab;
}

// The lightness alone depends on Y alone: X and Z at 0 spare their powers.
float LightnessOf(PixelARGB p) {
  SLab lab;
  XyzToLab({0.0f, XyzOf(p).y, 0.0f}, &lab.lightness, &lab.a, &lab.b);
  return lab.lightness;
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

PixelARGB RgbOfLab(const SLab& lab) {
  float red, green, blue;
  LabToRgb(lab.lightness, lab.a, lab.b, &red, &green, &blue);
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
  return BlendByColour(out, base, top, table, [](PixelARGB b, PixelARGB t) {
    const SLab lt = LabOf(t);
    return RgbOfLab({LightnessOf(b), lt.a, lt.b});
  });
}

PixelARGB* BlendLuminosity(PixelARGB* out, PixelARGB base, PixelARGB top,
                           const SPaintGammaTable* table) {
  return BlendByColour(out, base, top, table, [](PixelARGB b, PixelARGB t) {
    const SLab lb = LabOf(b);
    return RgbOfLab({LightnessOf(t), lb.a, lb.b});
  });
}
