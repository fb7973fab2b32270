#pragma once
#include "paint/blend/LayerRowSteps.h"

// The colour and luminosity modes over a register of pixels: the L*a*b*
// conversions' single-precision steps in the same order, but with the
// library's powers replaced by a cube root made of multiplications (a
// seed from the float's bits, then Newton steps), so that they vectorise.
// The results differ from the powers' by a few units in the last place,
// which moves a byte by at most one and seldom at all. Ops adds to the
// float steps of LayerRowHslSteps.h LookupFloats(table, indexes),
// SqrtFloats, BitsOf and FloatsOf (the lanes' bits as ints and back).

namespace layer_row_steps {

// LinearFromSrgb of every channel byte, for the lookups.
struct SLinearLightTable {
  float ofByte[256];
};
const SLinearLightTable& LinearLightTable();

template <class Ops>
struct SLabSteps {
  using R = Reg<Ops>;
  using F = typename Ops::Floats;

  struct SLab {
    F lightness, a, b;
  };

  static F Set(float value) { return Ops::SetFloats(value); }
  static F Add(F a, F b) { return Ops::AddFloats(a, b); }
  static F Sub(F a, F b) { return Ops::SubtractFloats(a, b); }
  static F Mul(F a, F b) { return Ops::MultiplyFloats(a, b); }
  static F Linear(R channel) { return Ops::LookupFloats(LinearLightTable().ofByte, channel); }

  // SrgbToXyz of the channels; each needs all three channels' light.
  struct SLight {
    F red, green, blue;
  };
  static SLight LightOf(const SChannels<Ops>& c) {
    return {Linear(c.red), Linear(c.green), Linear(c.blue)};
  }
  static F Weigh(const SLight& l, float red, float green, float blue) {
    return Add(Add(Mul(Set(red), l.red), Mul(Set(green), l.green)), Mul(Set(blue), l.blue));
  }
  static F YOf(const SLight& l) { return Weigh(l, 0.2126f, 0.7152f, 0.0722f); }

  // t^(-1/3) for t of at least 2^-10: seeded from the bits (within 4%),
  // then three Newton steps, each of which squares the error.
  static F InverseCubeRoot(F t) {
    const R bits = Ops::BitsOf(t);
    const R third = Ops::TruncateToInt(Mul(Ops::ToFloats(bits), Set(0.33333334f)));
    F r = Ops::FloatsOf(Ops::Subtract(Ops::Set(0x54A21D2A), third));
#pragma GCC unroll 3
    for (int step = 0; step < 3; ++step) {
      const F cube = Mul(Mul(r, r), Mul(r, t));
      r = Mul(Mul(r, Sub(Set(4.0f), cube)), Set(0.33333334f));
    }
    return r;
  }

  static F CubeRoot(F t) {
    const F r = InverseCubeRoot(t);
    return Mul(Mul(t, r), r);
  }

  // LabCompand: the cube root above the CIE threshold, a line below.
  static F Compand(F t) {
    const F threshold = Set(0.008856f);
    return Ops::SelectFloats(Ops::Less(threshold, t), CubeRoot(Ops::MaxFloats(t, threshold)),
                             Add(Mul(Set(7.787f), t), Set(0.13793103f)));
  }

  static F LightnessOf(F y) { return Sub(Mul(Compand(y), Set(1.16f)), Set(0.16f)); }

  // XyzToLab.
  static SLab LabOf(const SChannels<Ops>& c) {
    const SLight l = LightOf(c);
    const F fx = Compand(Ops::DivideFloats(Weigh(l, 0.4124f, 0.3576f, 0.1805f), Set(0.95047f)));
    const F fy = Compand(YOf(l));
    const F fz = Compand(Ops::DivideFloats(Weigh(l, 0.0193f, 0.1192f, 0.9505f), Set(1.08883f)));
    return {Sub(Mul(fy, Set(1.16f)), Set(0.16f)), Sub(fx, fy), Sub(fy, fz)};
  }

  // LabExpand.
  static F Expand(F t) {
    return Ops::SelectFloats(Ops::Less(Set(0.20689304f), t), Mul(Mul(t, t), t),
                             Ops::DivideFloats(Sub(t, Set(0.13793103f)), Set(7.787f)));
  }

  // SrgbFromLinear, limited to 0..1, then ByteOf: v^(5/12) is
  // v^(1/4) v^(1/2) v^(-1/3), whose roots do not wait for each other.
  static R ByteOfLight(F v) {
    const F threshold = Set(0.0031308f);
    const F above = Ops::MaxFloats(v, threshold);
    const F half = Ops::SqrtFloats(above);
    const F power = Mul(Mul(Ops::SqrtFloats(half), half), InverseCubeRoot(above));
    F unit = Ops::SelectFloats(Ops::LessOrEqual(v, threshold), Mul(Set(12.92f), v),
                               Sub(Mul(Set(1.055f), power), Set(0.055f)));
    unit = Ops::MaxFloats(Ops::MinFloats(unit, Set(1.0f)), Set(0.0f));
    return Ops::RoundToInt(Mul(unit, Set(255.0f)));
  }

  // LabToXyz then XyzToSrgb.
  static SChannels<Ops> RgbOf(const SLab& lab) {
    const F fy = Ops::DivideFloats(Add(lab.lightness, Set(0.16f)), Set(1.16f));
    const F x = Mul(Expand(Add(fy, lab.a)), Set(0.95047f));
    const F y = Expand(fy);
    const F z = Mul(Expand(Sub(fy, lab.b)), Set(1.08883f));
    const auto light = [&](float wx, float wy, float wz) {
      return ByteOfLight(Add(Add(Mul(Set(wx), x), Mul(Set(wy), y)), Mul(Set(wz), z)));
    };
    return {light(3.2406f, -1.5372f, -0.4986f), light(-0.9689f, 1.8758f, 0.0415f),
            light(0.0557f, -0.204f, 1.057f)};
  }

  // Colour: the top's a and b at the base's lightness.
  static SChannels<Ops> Colour(const SChannels<Ops>& base, const SChannels<Ops>& top) {
    const SLab t = LabOf(top);
    return RgbOf({LightnessOf(YOf(LightOf(base))), t.a, t.b});
  }

  // Luminosity: the top's lightness with the base's a and b.
  static SChannels<Ops> Luminosity(const SChannels<Ops>& base, const SChannels<Ops>& top) {
    const SLab b = LabOf(base);
    return RgbOf({LightnessOf(YOf(LightOf(top))), b.a, b.b});
  }
};

template <class Ops>
struct SColour {
  SChannels<Ops> operator()(const SSides<Ops>& sides, Reg<Ops>*) const {
    return ShowTopThroughBase<Ops>(SLabSteps<Ops>::Colour(sides.base, sides.top), sides);
  }
};

template <class Ops>
struct SLuminosity {
  SChannels<Ops> operator()(const SSides<Ops>& sides, Reg<Ops>*) const {
    return ShowTopThroughBase<Ops>(SLabSteps<Ops>::Luminosity(sides.base, sides.top), sides);
  }
};

}  // namespace layer_row_steps
