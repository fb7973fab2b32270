#pragma once
// The vector steps of ApplyPaintLightingRow, written once over a set of
// register operations (Ops) and compiled by each instruction-set unit with
// its own: PaintLightRow.cpp for SSE4.2, PaintLightRowAvx2.cpp for AVX2
// (no contraction there: the float steps must round as the scalar forms
// do). Ops gives Ints and Floats of kLanes lanes, loads and stores, Set,
// SetFloats, the integer steps Add, Subtract, Multiply (low 32 bits), And,
// AndNot(mask, b), Or, Min, Max, Greater, Equal (signed masks),
// Select(mask, a, b), ShiftLeft, ShiftRight, ShiftRightSigned and Mask (one
// bit per lane), the float steps AddFloats, SubtractFloats,
// MultiplyFloats, DivideFloats, MaxFloats (a > b ? a : b), PositiveLanes,
// ToFloats and RoundToInt (to the nearest, ties to even), and MapPosition:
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
  const I lifted = Ops::Add(
      c, Ops::ShiftRightSigned(Ops::Multiply(Ops::Subtract(Ops::Set(260), c), lift), 15));
  return Ops::Select(dim, darker, Ops::Multiply(Ops::Multiply(lifted, m), c));
}

// SpillChannels with the limit 0xFFFFFF, lane by lane.
template <class Ops>
void Spill(typename Ops::Ints& r, typename Ops::Ints& g, typename Ops::Ints& b) {
  using I = typename Ops::Ints;
  const I limit = Ops::Set(0xFFFFFF);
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

// Lights columns x0.. of the row a register at a time, as far as whole
// registers reach; returns the first column it left. A lane that may
// sparkle is lit by ApplyPaintLighting itself, in column order.
template <class Ops>
int LightRow(const tCArray<SRenderLight>& lights, const SNormalRow& normals,
             const uint32_t* attributes, PixelARGB* colours, int x0, int x1,
             const CImNav8* reflection, PixelARGB* glowRow) {
  using I = typename Ops::Ints;
  using F = typename Ops::Floats;
  const bool mapUsable = reflection && reflection->IsValid() && reflection->GetWidth() >= 2 &&
                         reflection->GetHeight() >= 2 && reflection->GetWidth() <= 16384 &&
                         reflection->GetHeight() <= 16384;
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

    I reflectRed = zero;
    I reflectGreen = zero;
    I reflectBlue = zero;
    const I reflects = Ops::Greater(metal, Ops::Set(1));
    if (mapUsable && Ops::Mask(reflects) != 0) {
      const I grey = ReflectionValues<Ops>(*reflection, nx, ny);
      reflectRed = Ops::And(reflects, ReflectChannel<Ops>(grey, metal, red));
      reflectGreen = Ops::And(reflects, ReflectChannel<Ops>(grey, metal, green));
      reflectBlue = Ops::And(reflects, ReflectChannel<Ops>(grey, metal, blue));
    }

    const F glossWeight = Ops::ToFloats(Ops::Add(gloss, Ops::Set(1)));
    const F diffuseWeight = Ops::ToFloats(Ops::Subtract(Ops::Set(256), metal));
    const I glossy = Ops::Greater(gloss, zero);
    I shine = zero;
    I diffuse = zero;
    for (int i = 0; i < lights.GetCount(); ++i) {
      const SRenderLight& light = lights[i];
      const F lit = Ops::MaxFloats(
          Ops::MultiplyFloats(Dot<Ops>(light.direction, nx, ny, nz),
                              Ops::SetFloats(static_cast<float>(light.colour >> 24))),
          Ops::SetFloats(0.0f));
      diffuse = Ops::Add(diffuse, Ops::RoundToInt(Ops::MultiplyFloats(diffuseWeight, lit)));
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
      shine = Ops::Add(shine, Ops::And(counts, w));
    }

    const auto channel = [&](I c, I reflect) {
      return Ops::Add(Ops::Add(Ops::Multiply(Ops::Add(c, Ops::Set(768)), shine), reflect),
                      Ops::Multiply(diffuse, c));
    };
    I outRed = channel(red, reflectRed);
    I outGreen = channel(green, reflectGreen);
    I outBlue = channel(blue, reflectBlue);
    Spill<Ops>(outRed, outGreen, outBlue);
    const auto byte = [&](I v) { return Ops::And(Ops::ShiftRight(Ops::Max(v, zero), 16), byteMask); };
    I result = Ops::Or(Ops::ShiftLeft(alpha, 24),
                       Ops::Or(Ops::Or(Ops::ShiftLeft(byte(outRed), 16),
                                       Ops::ShiftLeft(byte(outGreen), 8)),
                               byte(outBlue)));
    result = Ops::AndNot(Ops::Equal(alpha, zero), result);
    const int sparkles =
        glowRow ? Ops::Mask(Ops::And(Ops::Greater(gloss, Ops::Set(253)),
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

}  // namespace light_row_steps
