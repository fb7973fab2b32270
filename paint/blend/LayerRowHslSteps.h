#pragma once
#include "paint/blend/LayerRowSteps.h"

// The hue and saturation modes over a register of pixels: the colour-space
// conversions' single-precision steps in the same order, so that every
// lane rounds as the scalar form does. Ops adds to LayerRowSteps.h's set
// SubtractFloats, MinFloats, MaxFloats, Less and LessOrEqual (float
// compares as int masks) and SelectFloats(mask, a, b).

namespace layer_row_steps {

template <class Ops>
struct SHslLanes {
  typename Ops::Floats hue, lightness, saturation;
};

template <class Ops>
struct SHslSteps {
  using R = Reg<Ops>;
  using F = typename Ops::Floats;

  static F Unit(R channel) {
    return Ops::DivideFloats(Ops::ToFloats(channel), Ops::SetFloats(255.0f));
  }
  static R EqualFloats(F a, F b) { return Ops::AndNot(Ops::Less(a, b), Ops::LessOrEqual(a, b)); }

  // RgbToHsl: a grey has hue and saturation 0.
  static SHslLanes<Ops> HslOf(const SChannels<Ops>& c) {
    const F red = Unit(c.red), green = Unit(c.green), blue = Unit(c.blue);
    const F max = Ops::MaxFloats(Ops::MaxFloats(red, green), blue);
    const F min = Ops::MinFloats(Ops::MinFloats(red, green), blue);
    const F sum = Ops::AddFloats(max, min);
    const F lightness = Ops::MultiplyFloats(sum, Ops::SetFloats(0.5f));
    const F d = Ops::SubtractFloats(max, min);
    const R grey = EqualFloats(d, Ops::SetFloats(0.0f));
    const F saturation = Ops::SelectFloats(
        Ops::Less(lightness, Ops::SetFloats(0.5f)), Ops::DivideFloats(d, sum),
        Ops::DivideFloats(
            d, Ops::SubtractFloats(Ops::SubtractFloats(Ops::SetFloats(2.0f), max), min)));
    const F fromRed = Ops::DivideFloats(Ops::SubtractFloats(green, blue), d);
    const F fromGreen =
        Ops::AddFloats(Ops::DivideFloats(Ops::SubtractFloats(blue, red), d), Ops::SetFloats(2.0f));
    const F fromBlue =
        Ops::AddFloats(Ops::DivideFloats(Ops::SubtractFloats(red, green), d), Ops::SetFloats(4.0f));
    F h = Ops::SelectFloats(EqualFloats(max, red), fromRed,
                            Ops::SelectFloats(EqualFloats(max, green), fromGreen, fromBlue));
    h = Ops::MultiplyFloats(h, Ops::SetFloats(0.16666667f));
    h = Ops::SelectFloats(Ops::Less(h, Ops::SetFloats(0.0f)),
                          Ops::AddFloats(h, Ops::SetFloats(1.0f)), h);
    const F zero = Ops::SetFloats(0.0f);
    return {Ops::SelectFloats(grey, zero, h), lightness, Ops::SelectFloats(grey, zero, saturation)};
  }

  // HslHueToChannel.
  static F Channel(F p, F q, F t) {
    const F one = Ops::SetFloats(1.0f);
    t = Ops::SelectFloats(
        Ops::LessOrEqual(one, t), Ops::SubtractFloats(t, one),
        Ops::SelectFloats(Ops::Less(t, Ops::SetFloats(0.0f)), Ops::AddFloats(t, one), t));
    const F span = Ops::SubtractFloats(q, p);
    const F six = Ops::SetFloats(6.0f);
    const F rising = Ops::AddFloats(p, Ops::MultiplyFloats(Ops::MultiplyFloats(span, t), six));
    const F twoThirds = Ops::SetFloats(0.6666667f);
    const F falling = Ops::AddFloats(
        p, Ops::MultiplyFloats(Ops::MultiplyFloats(span, Ops::SubtractFloats(twoThirds, t)), six));
    return Ops::SelectFloats(
        Ops::Less(t, Ops::SetFloats(0.16666667f)), rising,
        Ops::SelectFloats(Ops::Less(t, Ops::SetFloats(0.5f)), q,
                          Ops::SelectFloats(Ops::Less(t, twoThirds), falling, p)));
  }

  // ByteOf: to the nearest, ties to even, the low 8 bits kept.
  static R ByteOf(F unit) {
    return Ops::And(Ops::RoundToInt(Ops::MultiplyFloats(unit, Ops::SetFloats(255.0f))),
                    Ops::Set(0xFF));
  }

  // RgbOfHsl: HslToRgb, a grey for saturation 0.
  static SChannels<Ops> RgbOf(F hue, F lightness, F saturation) {
    const F one = Ops::SetFloats(1.0f);
    const F q = Ops::SelectFloats(Ops::LessOrEqual(lightness, Ops::SetFloats(0.5f)),
                                  Ops::MultiplyFloats(lightness, Ops::AddFloats(one, saturation)),
                                  Ops::SubtractFloats(Ops::AddFloats(lightness, saturation),
                                                      Ops::MultiplyFloats(lightness, saturation)));
    const F p = Ops::SubtractFloats(Ops::MultiplyFloats(Ops::SetFloats(2.0f), lightness), q);
    const F third = Ops::SetFloats(0.33333334f);
    const R grey = EqualFloats(saturation, Ops::SetFloats(0.0f));
    const R level = ByteOf(lightness);
    return {Ops::Select(grey, level, ByteOf(Channel(p, q, Ops::AddFloats(hue, third)))),
            Ops::Select(grey, level, ByteOf(Channel(p, q, hue))),
            Ops::Select(grey, level, ByteOf(Channel(p, q, Ops::SubtractFloats(hue, third))))};
  }
};

// Hue: the top's hue at the base's lightness and saturation; a grey top
// has none to give and leaves the base.
template <class Ops>
struct SHue {
  SChannels<Ops> operator()(const SSides<Ops>& sides, Reg<Ops>* keep) const {
    using Steps = SHslSteps<Ops>;
    const SHslLanes<Ops> t = Steps::HslOf(sides.top);
    const SHslLanes<Ops> b = Steps::HslOf(sides.base);
    *keep = Steps::EqualFloats(t.saturation, Ops::SetFloats(0.0f));
    return ShowTopThroughBase<Ops>(Steps::RgbOf(t.hue, b.lightness, b.saturation), sides);
  }
};

// Saturation: the top's saturation at the base's hue and lightness; a grey
// base has no hue to keep and stays.
template <class Ops>
struct SSaturation {
  SChannels<Ops> operator()(const SSides<Ops>& sides, Reg<Ops>* keep) const {
    using Steps = SHslSteps<Ops>;
    const SHslLanes<Ops> b = Steps::HslOf(sides.base);
    *keep = Steps::EqualFloats(b.saturation, Ops::SetFloats(0.0f));
    return ShowTopThroughBase<Ops>(
        Steps::RgbOf(b.hue, b.lightness, Steps::HslOf(sides.top).saturation), sides);
  }
};

}  // namespace layer_row_steps
