#pragma once
// The vector steps of the row lighting, written once over a set of
// register operations (Ops) and compiled by each instruction-set unit with
// its own: PaintLightRow.cpp for SSE4.2, PaintLightRowAvx2.cpp for AVX2
// (no contraction there: the float steps must round as the scalar forms
// do). Ops gives Ints and Floats of kLanes lanes, loads and stores of both,
// Set, SetFloats, the integer steps Add, Subtract, Multiply (low 32 bits),
// And, AndNot(mask, b), Or, Min, Max, Greater, Equal (signed masks),
// Select(mask, a, b), ShiftLeft, ShiftRight, ShiftRightSigned and Mask (one
// bit per lane), the float steps AddFloats, SubtractFloats,
// MultiplyFloats, DivideFloats, MaxFloats (a > b ? a : b), SqrtFloats,
// SelectFloats(mask, a, b), BitsOf, PositiveLanes, ToFloats and RoundToInt
// (to the nearest, ties to even), and MapPosition:
// max(0, nearbyint((n + 1) x 32768 x (size - 1))) of each lane in doubles.
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/PixelARGB.h"
#include "paint/light/PaintLight.h"
#include "paint/light/PaintLightRow.h"

namespace light_row_steps {

// LightDot of one light with a register of normals.
template <class Ops>
typename Ops::Floats Dot(const SVec3& light, typename Ops::Floats nx, typename Ops::Floats ny,
                         typename Ops::Floats nz) {
  return Ops::SubtractFloats(Ops::SubtractFloats(Ops::MultiplyFloats(Ops::SetFloats(light.x), nx),
                                                 Ops::MultiplyFloats(Ops::SetFloats(light.y), ny)),
                             Ops::MultiplyFloats(Ops::SetFloats(light.z), nz));
}

// The map's grey under the normals, 8.8, as ReflectionValue gives it.
template <class Ops>
typename Ops::Ints ReflectionValues(const CImNav8& map, typename Ops::Floats nx,
                                    typename Ops::Floats ny) {
  using I = typename Ops::Ints;
  const int w = map.GetWidth();
  const int h = map.GetHeight();
  const I u = Ops::MapPosition(nx, w);
  const I v = Ops::MapPosition(ny, h);
  const I column = Ops::Min(Ops::ShiftRight(u, 16), Ops::Set(w - 2));
  const I row = Ops::Min(Ops::ShiftRight(v, 16), Ops::Set(h - 2));
  const I fx = Ops::And(u, Ops::Set(0xFFFF));
  const I fy = Ops::And(v, Ops::Set(0xFFFF));
  alignas(32) int32_t columns[Ops::kLanes];
  alignas(32) int32_t rows[Ops::kLanes];
  Ops::Store(columns, column);
  Ops::Store(rows, row);
  alignas(32) int32_t corner[4][Ops::kLanes];
  for (int lane = 0; lane < Ops::kLanes; ++lane) {
    const uint8_t* upper = map.GetRow(rows[lane]) + columns[lane];
    const uint8_t* lower = map.GetRow(rows[lane] + 1) + columns[lane];
    corner[0][lane] = upper[0];
    corner[1][lane] = upper[1];
    corner[2][lane] = lower[0];
    corner[3][lane] = lower[1];
  }
  const auto across = [&](const int32_t* left, const int32_t* right) {
    const I l = Ops::Load(left);
    return Ops::Add(Ops::ShiftLeft(l, 16), Ops::Multiply(Ops::Subtract(Ops::Load(right), l), fx));
  };
  const I top = across(corner[0], corner[1]);
  const I bottom = across(corner[2], corner[3]);
  const I down = Ops::Multiply(fy, Ops::ShiftRightSigned(Ops::Subtract(bottom, top), 12));
  return Ops::And(Ops::ShiftRightSigned(Ops::Add(Ops::ShiftLeft(top, 4), down), 12),
                  Ops::Set(0xFFFF));
}

// ReflectTerm of one channel c under the grey r and metal m.
template <class Ops>
typename Ops::Ints ReflectChannel(typename Ops::Ints r, typename Ops::Ints m,
                                  typename Ops::Ints c) {
  using I = typename Ops::Ints;
  const I dim = Ops::Greater(Ops::Set(0x8001), r);
  const I t = Ops::ShiftRight(Ops::Multiply(r, m), 7);
  // c x c x t reaches 2^32 but not past it: shifted unsigned.
  const I darker = Ops::ShiftRight(Ops::Multiply(Ops::Multiply(c, c), t), 8);
  const I lift = Ops::Subtract(r, Ops::Set(0x8000));
  const I lifted =
      Ops::Add(c, Ops::ShiftRightSigned(Ops::Multiply(Ops::Subtract(Ops::Set(260), c), lift), 15));
  return Ops::Select(dim, darker, Ops::Multiply(Ops::Multiply(lifted, m), c));
}

// SpillChannels, lane by lane.
template <class Ops>
[[gnu::always_inline]] inline void Spill(typename Ops::Ints& r, typename Ops::Ints& g,
                                         typename Ops::Ints& b, int32_t bound) {
  using I = typename Ops::Ints;
  const I limit = Ops::Set(bound);
  const I zero = Ops::Set(0);
  const auto half = [&](I v) {
    return Ops::And(Ops::Greater(v, limit), Ops::ShiftRightSigned(Ops::Subtract(v, limit), 1));
  };
  I e = half(r);
  r = Ops::Min(r, limit);
  g = Ops::Add(g, e);
  b = Ops::Add(b, e);

  e = half(g);
  g = Ops::Min(g, limit);
  r = Ops::Add(r, e);
  e = Ops::Add(e, Ops::Max(Ops::Subtract(r, limit), zero));
  r = Ops::Min(r, limit);
  b = Ops::Add(b, e);

  e = half(b);
  b = Ops::Min(b, limit);
  r = Ops::Add(r, e);
  e = Ops::Add(e, Ops::Max(Ops::Subtract(r, limit), zero));
  r = Ops::Min(r, limit);
  g = Ops::Add(g, e);
  const I greenAgain = Ops::Greater(g, limit);
  r = Ops::Select(greenAgain, Ops::Min(limit, Ops::Subtract(Ops::Add(r, g), limit)), r);
  g = Ops::Min(g, limit);
}

// The reflection of each channel, the specular sum and the diffuse weight
// of a register of normals, as SumLights and ReflectTerm make them
// (without sparkles); no reflection without a map.
template <class Ops>
struct SLaneSums {
  typename Ops::Ints reflect[3];
  typename Ops::Ints shine;
  typename Ops::Ints diffuse;
};

template <class Ops>
[[gnu::always_inline]] inline SLaneSums<Ops> SumLanes(
    const tCArray<SRenderLight>& lights, const CImNav8* reflection, typename Ops::Floats nx,
    typename Ops::Floats ny, typename Ops::Floats nz, typename Ops::Ints gloss,
    typename Ops::Ints metal, const typename Ops::Ints (&channels)[3]) {
  using I = typename Ops::Ints;
  using F = typename Ops::Floats;
  const I zero = Ops::Set(0);
  SLaneSums<Ops> sums{{zero, zero, zero}, zero, zero};
  const I reflects = Ops::Greater(metal, Ops::Set(1));
  if (reflection && Ops::Mask(reflects) != 0) {
    const I grey = ReflectionValues<Ops>(*reflection, nx, ny);
    for (int c = 0; c < 3; ++c)
      sums.reflect[c] = Ops::And(reflects, ReflectChannel<Ops>(grey, metal, channels[c]));
  }

  const F glossWeight = Ops::ToFloats(Ops::Add(gloss, Ops::Set(1)));
  const F diffuseWeight = Ops::ToFloats(Ops::Subtract(Ops::Set(256), metal));
  const I glossy = Ops::Greater(gloss, zero);
  for (int i = 0; i < lights.GetCount(); ++i) {
    const SRenderLight& light = lights[i];
    const F lit =
        Ops::MaxFloats(Ops::MultiplyFloats(Dot<Ops>(light.direction, nx, ny, nz),
                                           Ops::SetFloats(static_cast<float>(light.colour >> 24))),
                       Ops::SetFloats(0.0f));
    sums.diffuse = Ops::Add(sums.diffuse, Ops::RoundToInt(Ops::MultiplyFloats(diffuseWeight, lit)));
    if (light.specular == 0) continue;
    const F d = Dot<Ops>(light.halfVector, nx, ny, nz);
    const F s = Ops::SetFloats(light.shininessF);
    const F schlick = Ops::MultiplyFloats(
        Ops::DivideFloats(d, Ops::AddFloats(Ops::SubtractFloats(s, Ops::MultiplyFloats(s, d)), d)),
        Ops::SetFloats(light.specularF));
    const I w = Ops::RoundToInt(Ops::MultiplyFloats(glossWeight, schlick));
    // Only where the half vector faces the surface; a weight not above 0
    // adds nothing.
    const I counts = Ops::And(Ops::PositiveLanes(d), Ops::And(glossy, Ops::Greater(w, zero)));
    sums.shine = Ops::Add(sums.shine, Ops::And(counts, w));
  }
  return sums;
}

// Lights columns x0.. of the row a register at a time, as far as whole
// registers reach; returns the first column it left. A lane that may
// sparkle is lit by ApplyPaintLighting itself, in column order.
template <class Ops>
int LightRow(const tCArray<SRenderLight>& lights, const SNormalRow& normals,
             const uint32_t* attributes, PixelARGB* colours, int x0, int x1,
             const CImNav8* reflection, PixelARGB* glowRow) {
  using I = typename Ops::Ints;
  using F = typename Ops::Floats;
  const bool mapUsable = MapFitsRowSteps(reflection);
  const I zero = Ops::Set(0);
  const I byteMask = Ops::Set(0xFF);
  int x = x0;
  for (; x + Ops::kLanes - 1 <= x1; x += Ops::kLanes) {
    const I colour = Ops::Load(colours + x);
    const I attribute = Ops::Load(attributes + x);
    const F nx = Ops::LoadFloats(normals.x + x);
    const F ny = Ops::LoadFloats(normals.y + x);
    const F nz = Ops::LoadFloats(normals.z + x);
    const I alpha = Ops::ShiftRight(colour, 24);
    const I gloss = Ops::ShiftRight(attribute, 16);
    const I metal = Ops::Min(Ops::Add(Ops::And(attribute, byteMask), Ops::Set(1)), Ops::Set(256));
    const I red = Ops::And(Ops::ShiftRight(colour, 16), byteMask);
    const I green = Ops::And(Ops::ShiftRight(colour, 8), byteMask);
    const I blue = Ops::And(colour, byteMask);

    const SLaneSums<Ops> sums = SumLanes<Ops>(lights, mapUsable ? reflection : nullptr, nx, ny, nz,
                                              gloss, metal, {red, green, blue});
    const I shine = sums.shine;
    const I diffuse = sums.diffuse;
    const I reflectRed = sums.reflect[0];
    const I reflectGreen = sums.reflect[1];
    const I reflectBlue = sums.reflect[2];

    const auto channel = [&](I c, I reflect) {
      return Ops::Add(Ops::Add(Ops::Multiply(Ops::Add(c, Ops::Set(768)), shine), reflect),
                      Ops::Multiply(diffuse, c));
    };
    I outRed = channel(red, reflectRed);
    I outGreen = channel(green, reflectGreen);
    I outBlue = channel(blue, reflectBlue);
    Spill<Ops>(outRed, outGreen, outBlue, 0xFFFFFF);
    const auto byte = [&](I v) {
      return Ops::And(Ops::ShiftRight(Ops::Max(v, zero), 16), byteMask);
    };
    I result = Ops::Or(
        Ops::ShiftLeft(alpha, 24),
        Ops::Or(Ops::Or(Ops::ShiftLeft(byte(outRed), 16), Ops::ShiftLeft(byte(outGreen), 8)),
                byte(outBlue)));
    result = Ops::AndNot(Ops::Equal(alpha, zero), result);
    const int sparkles = glowRow ? Ops::Mask(Ops::And(Ops::Greater(gloss, Ops::Set(253)),
                                                      Ops::Equal(metal, Ops::Set(256))))
                                 : 0;
    if (sparkles == 0) {
      Ops::Store(colours + x, result);
      continue;
    }
    // Sparkles blend into the glow pixel one after the other.
    alignas(32) PixelARGB laid[Ops::kLanes];
    Ops::Store(laid, result);
    for (int lane = 0; lane < Ops::kLanes; ++lane) {
      const int at = x + lane;
      if (!(sparkles & (1 << lane))) {
        colours[at] = laid[lane];
        continue;
      }
      colours[at] = ApplyPaintLighting(lights, {normals.x[at], normals.y[at], normals.z[at]},
                                       colours[at], reflection, attributes[at] >> 16,
                                       (attributes[at] & 0xFFu) + 1, glowRow + (at >> 1));
    }
  }
  return x;
}

// LerpChannel of every lane, a toward b by w (0..256).
template <class Ops>
[[gnu::always_inline]] inline typename Ops::Ints Lerp(typename Ops::Ints a, typename Ops::Ints b,
                                                      typename Ops::Ints w) {
  using I = typename Ops::Ints;
  const I rounding = Ops::Set(127);
  const I up = Ops::Greater(b, a);
  const I distance = Ops::Select(up, Ops::Subtract(b, a), Ops::Subtract(a, b));
  const I step = Ops::ShiftRight(Ops::Add(Ops::Multiply(distance, w), rounding), 8);
  return Ops::Select(up, Ops::Add(a, step), Ops::Subtract(a, step));
}

// LitColourAlpha of a register of lanes whose highlight is clear, opaque, or
// over an opaque or clear colour; lanes of the general blend are left to
// the scalar form: their bits in *general.
template <class Ops>
[[gnu::always_inline]] inline typename Ops::Ints LitLanes(typename Ops::Ints alpha,
                                                          const typename Ops::Ints (&channels)[3],
                                                          const SLaneSums<Ops>& sums,
                                                          int* general) {
  using I = typename Ops::Ints;
  const I zero = Ops::Set(0);
  const I full = Ops::Set(255);
  I lit[3];
  for (int c = 0; c < 3; ++c)
    lit[c] = Ops::ShiftRightSigned(
        Ops::Add(Ops::Multiply(sums.diffuse, channels[c]), sums.reflect[c]), 8);
  Spill<Ops>(lit[0], lit[1], lit[2], 0xFFFF);
  I base = Ops::ShiftLeft(alpha, 24);
  I highlight = zero;
  const I clearness = Ops::Subtract(Ops::Set(256), alpha);
  for (int c = 0; c < 3; ++c) {
    const I product = Ops::Multiply(alpha, channels[c]);
    const I lifted = Ops::ShiftRightSigned(
        Ops::Multiply(Ops::Subtract(Ops::Set(0xFFFF), product), clearness), 8);
    const I h = Ops::ShiftRightSigned(Ops::Add(Ops::Add(product, Ops::Set(0x30000)), lifted), 2);
    const I l = Ops::Max(lit[c], zero);
    const int shift = 16 - 8 * c;
    highlight = Ops::Or(
        highlight,
        Ops::ShiftLeft(Ops::ShiftRight(Ops::Min(Ops::Set(0xFFFF), Ops::Add(l, h)), 8), shift));
    base = Ops::Or(base, Ops::ShiftLeft(Ops::And(Ops::ShiftRight(l, 8), full), shift));
  }
  const I o = Ops::Min(full, Ops::ShiftRightSigned(sums.shine, 5));
  const I weight = Ops::ShiftRight(Ops::Multiply(o, Ops::Set(0x40807F)), 22);
  I blended = Ops::Set(static_cast<int32_t>(0xFF000000u));
  for (int shift = 0; shift <= 16; shift += 8) {
    const I b = Ops::And(Ops::ShiftRight(base, shift), full);
    const I h = Ops::And(Ops::ShiftRight(highlight, shift), full);
    blended = Ops::Or(blended, Ops::ShiftLeft(Lerp<Ops>(b, h, weight), shift));
  }
  const I none = Ops::Equal(o, zero);
  const I opaqueHighlight = Ops::Equal(o, full);
  const I clear = Ops::Equal(alpha, zero);
  const I opaque = Ops::Equal(alpha, full);
  I result = Ops::Select(opaque, blended, zero);
  result = Ops::Select(clear, Ops::Or(Ops::ShiftLeft(o, 24), highlight), result);
  result = Ops::Select(opaqueHighlight,
                       Ops::Or(Ops::Set(static_cast<int32_t>(0xFF000000u)), highlight), result);
  result = Ops::Select(none, base, result);
  *general = Ops::Mask(
      Ops::AndNot(Ops::Or(Ops::Or(none, opaqueHighlight), Ops::Or(clear, opaque)), Ops::Set(-1)));
  return result;
}

// ApplyPaintLightingAlpha of columns x0.. of the row a register at a time,
// without sparkles, as far as whole registers reach; returns the first
// column it left. The map must fit the row steps or be null.
template <class Ops>
int LightAlphaRow(const tCArray<SRenderLight>& lights, const SNormalRow& normals,
                  const uint32_t* attributes, const PixelARGB* colours, int x0, int x1,
                  const CImNav8* reflection, PixelARGB* out) {
  using I = typename Ops::Ints;
  const I zero = Ops::Set(0);
  const I byteMask = Ops::Set(0xFF);
  int x = x0;
  for (; x + Ops::kLanes - 1 <= x1; x += Ops::kLanes) {
    const I colour = Ops::Load(colours + x);
    const I attribute = Ops::Load(attributes + x);
    const I alpha = Ops::ShiftRight(colour, 24);
    const I clear = Ops::Equal(alpha, zero);
    const I metal = Ops::Min(Ops::Add(Ops::And(attribute, byteMask), Ops::Set(1)), Ops::Set(256));
    const I channels[3] = {Ops::AndNot(clear, Ops::And(Ops::ShiftRight(colour, 16), byteMask)),
                           Ops::AndNot(clear, Ops::And(Ops::ShiftRight(colour, 8), byteMask)),
                           Ops::AndNot(clear, Ops::And(colour, byteMask))};
    const SLaneSums<Ops> sums = SumLanes<Ops>(
        lights, reflection, Ops::LoadFloats(normals.x + x), Ops::LoadFloats(normals.y + x),
        Ops::LoadFloats(normals.z + x), Ops::ShiftRight(attribute, 16), metal, channels);
    int general = 0;
    Ops::Store(out + x, LitLanes<Ops>(alpha, channels, sums, &general));
    if (general == 0) continue;
    alignas(32) int32_t laid[5][Ops::kLanes];
    for (int c = 0; c < 3; ++c) Ops::Store(laid[c], sums.reflect[c]);
    Ops::Store(laid[3], sums.shine);
    Ops::Store(laid[4], sums.diffuse);
    for (int lane = 0; lane < Ops::kLanes; ++lane) {
      if (!(general & (1 << lane))) continue;
      SPaintLightSums one;
      for (int c = 0; c < 3; ++c) one.reflect[c] = laid[c][lane];
      one.shine = laid[3][lane];
      one.diffuse = laid[4][lane];
      out[x + lane] = LitColourAlpha(colours[x + lane], one);
    }
  }
  return x;
}

// GradientNormal of columns x0.. a register at a time, as far as whole
// registers reach; returns the first column it left. The gradients may be
// the normals' own x and y arrays.
template <class Ops>
int GradientNormals(const float* dx, const float* dy, float depth, const SNormalsOut& out, int x0,
                    int x1) {
  using I = typename Ops::Ints;
  using F = typename Ops::Floats;
  const I zero = Ops::Set(0);
  const F squaredDepth = Ops::SetFloats(depth * depth);
  const F minusDepth = Ops::SetFloats(-depth);
  int x = x0;
  for (; x + Ops::kLanes - 1 <= x1; x += Ops::kLanes) {
    const F gx = Ops::LoadFloats(dx + x);
    const F gy = Ops::LoadFloats(dy + x);
    // Either zero, +0 or -0, alike.
    const I flat = Ops::And(Ops::Equal(Ops::ShiftLeft(Ops::BitsOf(gx), 1), zero),
                            Ops::Equal(Ops::ShiftLeft(Ops::BitsOf(gy), 1), zero));
    const F length = Ops::SqrtFloats(Ops::AddFloats(
        Ops::AddFloats(Ops::MultiplyFloats(gx, gx), Ops::MultiplyFloats(gy, gy)), squaredDepth));
    Ops::StoreFloats(out.x + x,
                     Ops::SelectFloats(flat, Ops::SetFloats(0.0f), Ops::DivideFloats(gx, length)));
    Ops::StoreFloats(out.y + x,
                     Ops::SelectFloats(flat, Ops::SetFloats(0.0f), Ops::DivideFloats(gy, length)));
    Ops::StoreFloats(out.z + x, Ops::SelectFloats(flat, Ops::SetFloats(-1.0f),
                                                  Ops::DivideFloats(minusDepth, length)));
  }
  return x;
}

}  // namespace light_row_steps
