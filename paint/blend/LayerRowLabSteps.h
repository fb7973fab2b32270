#pragma once
#include "paint/blend/LayerRowSteps.h"

// The colour and luminosity modes over a register of pixels: the L*a*b*
// conversions' single-precision steps in the same order, but with the
// library's powers replaced by a cube root made of multiplications (a
// seed from the float's bits, then Newton steps), so that they vectorise.
// The results differ from the powers' by a few units in the last place,
// which moves a byte by at most one and seldom at all. Ops adds to the
// float steps of LayerRowHslSteps.h LookupFloats(table, indexes),
// Lookup(table, indexes) (of ints), SqrtFloats, BitsOf and FloatsOf (the
// lanes' bits as ints and back).

namespace layer_row_steps {

// LinearFromSrgb of every channel byte, for the lookups.
struct SLinearLightTable {
  float ofByte[256];
};
SLinearLightTable MadeLinearLightTable();
// Inline, as the other table: the row loops reach them without a call,
// which would spill every vector register.
inline const SLinearLightTable& LinearLightTable() {
  static const SLinearLightTable table = MadeLinearLightTable();
  return table;
}

// The byte that ByteOfLight's formula gives every float, by where the
// byte steps up: the float's bits from 2^-13 (below which every value gives
// 0) to 1 (from which on every one gives 255) fall in buckets of 2^15, too
// narrow for two steps. Each entry holds the byte at the bucket's start
// (bits 24 and up), and the low bits of its one step if it has one (else
// kNoStep): the first bits that may give one more (bits 0 to 15) and how
// many from there on may still give either (bits 16 to 23), as the
// formula's roots round, to be computed. The first entry is for the values
// below, the last for those from 1 on.
struct SLightByteTable {
  static constexpr int kFirstBits = 0x39000000;
  static constexpr int kEndBits = 0x3F800000;
  static constexpr int kBucketShift = 15;
  static constexpr int kNoStep = 1 << kBucketShift;
  static constexpr int kBuckets = (kEndBits - kFirstBits) >> kBucketShift;
  uint32_t entry[kBuckets + 2];
};
SLightByteTable MadeLightByteTable();
inline const SLightByteTable& LightByteTable() {
  static const SLightByteTable table = MadeLightByteTable();
  return table;
}

// The divisors of the L*a*b* steps: the white point's X and Z, the slope of
// the line below the CIE threshold, and the lightness scale.
inline constexpr float kLabDivisors[] = {0.95047f, 1.08883f, 7.787f, 1.16f};

// The row kernels take the byte of a linear value from the table (the
// AVX2 colour rows from a polynomial, and the table where it is unsure);
// the per-pixel combiners, and the table itself, from the formula. Every
// step is forced inline: a call would pass its registers through memory.
template <class Ops, bool kLightByTable = true>
struct SLabSteps {
  using R = Reg<Ops>;
  using F = typename Ops::Floats;

  struct SLab {
    F lightness, a, b;
  };

  [[gnu::always_inline]] static F Set(float value) { return Ops::SetFloats(value); }
  [[gnu::always_inline]] static F Add(F a, F b) { return Ops::AddFloats(a, b); }
  [[gnu::always_inline]] static F Sub(F a, F b) { return Ops::SubtractFloats(a, b); }
  [[gnu::always_inline]] static F Mul(F a, F b) { return Ops::MultiplyFloats(a, b); }
  // x / kLabDivisors[k], correctly rounded: where the lanes have it, by
  // the reciprocal and one fused correction (QuotientMatchesDivisionAvx2
  // holds that against the division for every float the steps divide).
  template <int k>
  [[gnu::always_inline]] static F Quotient(F x) {
    constexpr float divisor = kLabDivisors[k];
    if constexpr (requires { Ops::QuotientByReciprocal(x, x, x); }) {
      return Ops::QuotientByReciprocal(x, Set(divisor), Set(1.0f / divisor));
    } else {
      return Ops::DivideFloats(x, Set(divisor));
    }
  }
  [[gnu::always_inline]] static F Linear(R channel) {
    return Ops::LookupFloats(LinearLightTable().ofByte, channel);
  }

  // SrgbToXyz of the channels; each needs all three channels' light.
  struct SLight {
    F red, green, blue;
  };
  [[gnu::always_inline]] static SLight LightOf(const SChannels<Ops>& c) {
    return {Linear(c.red), Linear(c.green), Linear(c.blue)};
  }
  [[gnu::always_inline]] static F Weigh(const SLight& l, float red, float green, float blue) {
    return Add(Add(Mul(Set(red), l.red), Mul(Set(green), l.green)), Mul(Set(blue), l.blue));
  }
  [[gnu::always_inline]] static F YOf(const SLight& l) {
    return Weigh(l, 0.2126f, 0.7152f, 0.0722f);
  }

  // t^(-1/3) for t of at least 2^-10: seeded from the bits (within 4%),
  // then three Newton steps, each of which squares the error.
  [[gnu::always_inline]] static F InverseCubeRoot(F t) {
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

  [[gnu::always_inline]] static F CubeRoot(F t) {
    const F r = InverseCubeRoot(t);
    return Mul(Mul(t, r), r);
  }

  // LabCompand: the cube root above the CIE threshold, a line below.
  static constexpr float kCompandThreshold = 0.008856f;
  [[gnu::always_inline]] static F Compand(F t) {
    const F threshold = Set(kCompandThreshold);
    return Ops::SelectFloats(Ops::Less(threshold, t), CubeRoot(Ops::MaxFloats(t, threshold)),
                             Add(Mul(Set(7.787f), t), Set(0.13793103f)));
  }

  [[gnu::always_inline]] static F LightnessOfCompanded(F fy) {
    return Sub(Mul(fy, Set(1.16f)), Set(0.16f));
  }
  [[gnu::always_inline]] static F LightnessOf(F y) { return LightnessOfCompanded(Compand(y)); }

  // XyzToLab of the channels' light: X and Z over the white point's, and
  // Y, which Compand takes, then L*a*b* of what it gives.
  struct SXyz {
    F x, y, z;
  };
  [[gnu::always_inline]] static SXyz ScaledXyzOf(const SLight& l) {
    return {Quotient<0>(Weigh(l, 0.4124f, 0.3576f, 0.1805f)), YOf(l),
            Quotient<1>(Weigh(l, 0.0193f, 0.1192f, 0.9505f))};
  }
  [[gnu::always_inline]] static SLab LabOfCompanded(F fx, F fy, F fz) {
    return {LightnessOfCompanded(fy), Sub(fx, fy), Sub(fy, fz)};
  }
  [[gnu::always_inline]] static SLab LabOf(const SLight& l) {
    const SXyz scaled = ScaledXyzOf(l);
    return LabOfCompanded(Compand(scaled.x), Compand(scaled.y), Compand(scaled.z));
  }

  // LabExpand.
  [[gnu::always_inline]] static F Expand(F t) {
    return Ops::SelectFloats(Ops::Less(Set(0.20689304f), t), Mul(Mul(t, t), t),
                             Quotient<2>(Sub(t, Set(0.13793103f))));
  }

  // SrgbFromLinear, limited to 0..1, then ByteOf: v^(5/12) is
  // v^(1/4) v^(1/2) v^(-1/3), whose roots do not wait for each other.
  [[gnu::always_inline]] static R ByteOfLightByFormula(F v) {
    const F threshold = Set(0.0031308f);
    const F above = Ops::MaxFloats(v, threshold);
    const F half = Ops::SqrtFloats(above);
    const F power = Mul(Mul(Ops::SqrtFloats(half), half), InverseCubeRoot(above));
    F unit = Ops::SelectFloats(Ops::LessOrEqual(v, threshold), Mul(Set(12.92f), v),
                               Sub(Mul(Set(1.055f), power), Set(0.055f)));
    unit = Ops::MaxFloats(Ops::MinFloats(unit, Set(1.0f)), Set(0.0f));
    return Ops::RoundToInt(Mul(unit, Set(255.0f)));
  }

  // The same byte from the table. The bits order the floats as their
  // values do (a negative float's bits count as below every bucket).
  [[gnu::always_inline]] static R ByteOfLightByTable(F v) {
    using T = SLightByteTable;
    const R bits = Ops::BitsOf(v);
    const R bucket = Ops::Min(Ops::Max(Ops::Add(Ops::ShiftRightSigned(bits, T::kBucketShift),
                                                Ops::Set(1 - (T::kFirstBits >> T::kBucketShift))),
                                       Ops::Set(0)),
                              Ops::Set(T::kBuckets + 1));
    const R entry = Ops::Lookup(reinterpret_cast<const int32_t*>(LightByteTable().entry), bucket);
    const R low = Ops::And(bits, Ops::Set(T::kNoStep - 1));
    const R step = Ops::And(entry, Ops::Set(0xFFFF));
    const R sure = Ops::Add(step, Ops::And(Ops::ShiftRight(entry, 16), Ops::Set(0xFF)));
    const R below = Ops::Greater(step, low);
    const R byte = Ops::Add(Ops::ShiftRight(entry, 24), Ops::Add(below, Ops::Set(1)));
    const R unsure = Ops::AndNot(below, Ops::Greater(sure, low));
    if (Ops::Mask(unsure) == 0) return byte;
    return Ops::Select(unsure, ByteOfLightByFormula(v), byte);
  }

  [[gnu::always_inline]] static R ByteOfLight(F v) {
    if constexpr (kLightByTable) {
      return ByteOfLightByTable(v);
    } else {
      return ByteOfLightByFormula(v);
    }
  }

  // LabToXyz then XyzToSrgb up to the channels' light.
  [[gnu::always_inline]] static SLight RgbLightOf(const SLab& lab) {
    const F fy = Quotient<3>(Add(lab.lightness, Set(0.16f)));
    const F x = Mul(Expand(Add(fy, lab.a)), Set(0.95047f));
    const F y = Expand(fy);
    const F z = Mul(Expand(Sub(fy, lab.b)), Set(1.08883f));
    const auto light = [&](float wx, float wy, float wz) __attribute__((always_inline)) {
      return Add(Add(Mul(Set(wx), x), Mul(Set(wy), y)), Mul(Set(wz), z));
    };
    return {light(3.2406f, -1.5372f, -0.4986f), light(-0.9689f, 1.8758f, 0.0415f),
            light(0.0557f, -0.204f, 1.057f)};
  }

  [[gnu::always_inline]] static SChannels<Ops> RgbOf(const SLab& lab) {
    const SLight light = RgbLightOf(lab);
    return {ByteOfLight(light.red), ByteOfLight(light.green), ByteOfLight(light.blue)};
  }

  // Colour: the top's a and b at the base's lightness.
  [[gnu::always_inline]] static SChannels<Ops> ColourOfLight(const SLight& base,
                                                             const SLight& top) {
    const SLab t = LabOf(top);
    return RgbOf({LightnessOf(YOf(base)), t.a, t.b});
  }
  [[gnu::always_inline]] static SChannels<Ops> Colour(const SChannels<Ops>& base,
                                                      const SChannels<Ops>& top) {
    return ColourOfLight(LightOf(base), LightOf(top));
  }

  // Luminosity: the top's lightness with the base's a and b.
  [[gnu::always_inline]] static SChannels<Ops> LuminosityOfLight(const SLight& base,
                                                                 const SLight& top) {
    const SLab b = LabOf(base);
    return RgbOf({LightnessOf(YOf(top)), b.a, b.b});
  }
  [[gnu::always_inline]] static SChannels<Ops> Luminosity(const SChannels<Ops>& base,
                                                          const SChannels<Ops>& top) {
    return LuminosityOfLight(LightOf(base), LightOf(top));
  }
};

template <class Ops>
struct SColour {
  [[gnu::always_inline]] SChannels<Ops> operator()(const SSides<Ops>& sides, Reg<Ops>*) const {
    return ShowTopThroughBase<Ops>(SLabSteps<Ops>::Colour(sides.base, sides.top), sides);
  }
};

template <class Ops>
struct SLuminosity {
  [[gnu::always_inline]] SChannels<Ops> operator()(const SSides<Ops>& sides, Reg<Ops>*) const {
    return ShowTopThroughBase<Ops>(SLabSteps<Ops>::Luminosity(sides.base, sides.top), sides);
  }
};

}  // namespace layer_row_steps
