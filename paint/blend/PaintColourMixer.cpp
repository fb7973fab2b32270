/*
 * Works out the colour when one paint meets another, and the shine and metallic levels that go
 * with a deposit. Mix settles the cases that need no blending, then takes either a weighted mean
 * in Y, Cb, Cr or MixByHue, as the real-blending flag says. The moves by an amount reuse it in
 * real blending by turning the amount into the alpha of the upper colour. The cell moves leave the
 * stepping to the paint_cell_lerp helpers and pass in only the colour rule.
 */
#include "paint/blend/PaintColourMixer.h"

#include <algorithm>
#include <cmath>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/ColourSpace.h"
#include "framework/imaging/FixedPoint.h"
#include "paint/blend/ArgbOver.h"
#include "paint/blend/PaintCellLerp.h"
#include "paint/blend/PaintLerp.h"
#include "paint/blend/PaintLinearMix.h"
#include "paint/blend/YCbCr.h"

constinit CPaintColourMixer g_paintColourMixer;

namespace {

using paint_colour_mixer_detail::UnitRgb;

// Hue is a fraction of a full turn, so hue times 6 counts in sectors. Lightness stands before
// saturation, here and in the arguments of RgbFromHsl.
struct SHsl {
  float hue;
  float lightness;
  float saturation;
};

SHsl HslOf(const SVec3& rgb) {
  SHsl hsl;
  RgbToHsl(rgb.x, rgb.y, rgb.z, &hsl.hue, &hsl.lightness, &hsl.saturation);
  return hsl;
}

SHsl HslOf(PixelARGB colour) { return HslOf(UnitRgb(colour)); }

using paint_cell_lerp::ChannelFromLevel;
using paint_cell_lerp::ClampAmount;
using paint_cell_lerp::StepChannels;
using paint_cell_lerp::StepSecondWord;
using paint_cell_lerp::Weight256;
using paint_cell_lerp::WithAlpha;

// The alpha byte is left 0, so callers must put one in.
PixelARGB RgbFromLevels(const SVec3& levels) {
  return ChannelFromLevel(levels.x) << 16 | ChannelFromLevel(levels.y) << 8 |
         ChannelFromLevel(levels.z);
}

PixelARGB RgbFromHsl(float hue, float lightness, float saturation) {
  SVec3 rgb;
  HslToRgb(hue, lightness, saturation, &rgb.x, &rgb.y, &rgb.z);
  return RgbFromLevels(rgb * 255.0f);
}

SVec3 Levels(PixelARGB colour) {
  return {static_cast<float>(ChannelAt(colour, 16)), static_cast<float>(ChannelAt(colour, 8)),
          static_cast<float>(ChannelAt(colour, 0))};
}

// Doubles an amount that covers only half a range: 0 to 0.5 becomes a step weight of 0 to 256, so
// 0.25 gives 128, half the way.
uint32_t Weight512(float amount) {
  return static_cast<uint32_t>(RoundHalfEvenToInt(512.0f * amount));
}

// The straight-alpha over of two colours of different RGB, computed as a
// linear blend in Y, Cb, Cr.
PixelARGB PlainBlend(PixelARGB under, PixelARGB over) {
  const float tu = static_cast<float>(AlphaOf(under)) / 255.0f;
  const float to = static_cast<float>(AlphaOf(over)) / 255.0f;
  const float alpha = 1.0f - (1.0f - tu) * (1.0f - to);
  // The two weights add up to alpha, so dividing by it makes a true mean. With an opaque under
  // colour and an over alpha of 51, they are 0.8 and 0.2 and alpha is 1. Mix returns early for an
  // over alpha of 0, which keeps the divisor above 0.
  const float wu = (1.0f - to) * tu;
  const SVec3 mixed = (RgbToYCbCr(Levels(under)) * wu + RgbToYCbCr(Levels(over)) * to) / alpha;
  return ChannelFromLevel(alpha * 255.0f) << 24 | RgbFromLevels(YCbCrToRgb(mixed));
}

// The same saturation shows less the further lightness lies from one half: lightness 0.75 with
// saturation 0.8 gives 0.5 * 0.8 = 0.4, and black or white gives 0.
float Chroma(const SHsl& hsl) {
  return (1.0f - 2.0f * std::fabs(0.5f - hsl.lightness)) * hsl.saturation;
}

// From hb toward ha by t, the short way round the wheel.
float HueToward(float hb, float ha, float t) {
  float hue;
  if (hb > ha && hb - ha > 0.5f) {
    // Passing through red: from 0.9 to 0.1 by 0.5 runs toward 1.1 and reaches 1.0, which the last
    // line wraps to 0.
    hue = hb + (ha + 1.0f - hb) * t;
  } else if (ha > hb && ha - hb > 0.5f) {
    hue = (hb + 1.0f) + (ha - hb - 1.0f) * t;
  } else {
    return hb + (ha - hb) * t;
  }
  return hue >= 1.0f ? hue - 1.0f : hue;
}

// The nearest sector of a hue times 6; a hue exactly between two sectors
// falls to the even one.
int SectorOf(float hue6) {
  const int sector = RoundHalfEvenToInt(hue6);
  // From 5.5 up the nearest centre is red at 6, which is the same sector as 0.
  return sector == 6 ? 0 : sector;
}

// The second-nearest sector: the neighbour on the side the hue lies, or the
// sector itself for a hue at its centre.
int NeighbourSector(float hue6, int sector) {
  int neighbour = hue6 > static_cast<float>(sector) ? sector + 1 : sector - 1;
  // A hue just below a full turn belongs to sector 0 but lies on the magenta side. For 5.7 the
  // comparison above gives 1, so 5 has to be set here.
  if (hue6 > 5.0f && sector == 0) {
    neighbour = 5;
  } else if (neighbour == 6) {
    neighbour = 0;
  }
  // This test also discards the -1 that a hue of exactly 0 produces above, so no negative sector
  // reaches the table.
  return hue6 == static_cast<float>(sector) ? sector : neighbour;
}

// At most half a sector for hues within one turn. A hue6 of 5.7 in sector 0 is measured from 6 and
// gives 0.3, not 5.7.
float DistanceFromCentre(float hue6, int sector) {
  return sector == 0 && hue6 > 5.0f ? std::fabs(hue6 - 6.0f)
                                    : std::fabs(hue6 - static_cast<float>(sector));
}

// Steps counted one way round, 0 to 5. The added 6 is needed because % keeps the sign: from 4 to 1
// is -3, which becomes 3.
int StepsRound(int from, int to) { return ((to - from) % 6 + 6) % 6; }

// A sector counts as its own neighbour, and a gap of 5 is the pair 0 and 5, adjacent across red.
bool Neighbours(int a, int b) {
  const int gap = std::abs(a - b);
  return gap == 0 || gap == 1 || gap == 5;
}

}  // namespace

PixelARGB CPaintColourMixer::Mix(PixelARGB under, PixelARGB over) const {
  const uint32_t underAlpha = AlphaOf(under);
  const uint32_t overAlpha = AlphaOf(over);
  if (overAlpha == 0) return under;
  if (overAlpha == 255 || underAlpha == 0) return over;
  if (RgbOf(under) == RgbOf(over)) {
    // Times 257 spreads a byte over the full 16 bits, 255 becoming 65535, and the shift takes the
    // top byte back. The RGB skips the colour conversions and so cannot drift through rounding.
    return WithAlpha(under, UnionAlpha16(underAlpha * 257u, overAlpha * 257u) >> 8);
  }
  return m_realBlending ? MixByHue(under, over) : PlainBlend(under, over);
}

// Two colours of different RGB, the over colour neither transparent nor
// opaque and the under colour not transparent.
PixelARGB CPaintColourMixer::MixByHue(PixelARGB a, PixelARGB b) const {
  const SHsl ha = HslOf(a);
  const SHsl hb = HslOf(b);
  // Greys, black and white have no usable hue, so they take the ordinary over.
  if (ha.saturation == 0.0f || hb.saturation == 0.0f || ha.lightness == 0.0f ||
      ha.lightness == 1.0f || hb.lightness == 0.0f || hb.lightness == 1.0f) {
    return ArgbOver(a, b);
  }
  const uint32_t overAlpha16 = AlphaOf(b) * 257u;
  const uint32_t alpha16 = UnionAlpha16(AlphaOf(a) * 257u, overAlpha16);
  const uint32_t alpha = alpha16 >> 8;
  // The share of the under colour, 0 <= t < 1.
  const float t = 1.0f - static_cast<float>(overAlpha16) / static_cast<float>(alpha16);
  // Every blend by t below starts at b, the over colour, and goes toward a, the under colour.
  const float chromaB = Chroma(hb);
  const float chroma = chromaB + (Chroma(ha) - chromaB) * t;
  const float saturation = hb.saturation + (ha.saturation - hb.saturation) * t;
  const float lightness = hb.lightness + (ha.lightness - hb.lightness) * t;

  const float ha6 = 6.0f * ha.hue;
  const float hb6 = 6.0f * hb.hue;
  const int ia = SectorOf(ha6);
  const int ib = SectorOf(hb6);

  // Sectors that fail this test are 2 to 4 steps apart, which keeps the table index StepsRound - 2
  // within 0 to 2. Yellow (1) over blue (4) is 3 steps and picks entry 1, the yellow-blue
  // reference.
  if (Neighbours(ia, ib)) {
    // Both hues are laid over each other at full strength with the real alphas, to measure how
    // much lightness and saturation this pair loses in mixing.
    const PixelARGB pureA = WithAlpha(RgbFromHsl(ha.hue, 0.5f, 1.0f), AlphaOf(a));
    const PixelARGB pureB = WithAlpha(RgbFromHsl(hb.hue, 0.5f, 1.0f), AlphaOf(b));
    const SHsl he = HslOf(ArgbOver(pureA, pureB));
    // Only a dark trial mixture dims the result: 0.4 scales a lightness of 0.5 to 2 * 0.5 * 0.4 =
    // 0.4.
    const float mixedLightness = he.lightness >= 0.5f ? lightness : 2.0f * lightness * he.lightness;
    // The factor Chroma multiplies by; dividing by it turns the chroma back into a saturation,
    // which may pass 1 and is capped.
    const float room = 1.0f - 2.0f * std::fabs(0.5f - mixedLightness);
    // At lightness 0 or 1 the saturation has no effect.
    const float mixedSaturation =
        room > 0.0f ? std::min(1.0f, chroma * he.saturation / room) : 0.0f;
    return WithAlpha(RgbFromHsl(HueToward(hb.hue, ha.hue, t), mixedLightness, mixedSaturation),
                     alpha);
  }

  // Far hues mix through the table: the primary mixture of the two nearest
  // sectors, moved toward the mixture of the second-nearest ones by how far
  // the hues lie from their sector centres.
  const SVec3& primary = m_sectors[ib].entries[StepsRound(ib, ia) - 2];
  const int na = NeighbourSector(ha6, ia);
  const int nb = NeighbourSector(hb6, ib);
  // Second-nearest sectors can be the same or adjacent, and such pairs have no mixture in the
  // table, so the pure hue of na stands in. Hues at 0.4 and 1.6 sectors both have yellow as
  // second-nearest.
  const SVec3& secondary =
      Neighbours(na, nb) ? m_sectors[na].entries[3] : m_sectors[nb].entries[StepsRound(nb, na) - 2];
  // Both distances are 0 at a sector centre and 0.5 at its edge, so the secondary mixture never
  // outweighs the primary.
  const float fb = DistanceFromCentre(hb6, ib);
  const float f = fb + (DistanceFromCentre(ha6, ia) - fb) * t;
  const SHsl hm = HslOf(primary + (secondary - primary) * f);
  // Weak chroma leaves the lightness nearly alone, while full chroma scales it by twice the
  // mixture's own. Lightness 0.5, mixture 0.4 and chroma 0.5 give 0.45.
  const float l2 = lightness + (2.0f * hm.lightness * lightness - lightness) * chroma;
  const PixelARGB mixture = 0xFF000000u | RgbFromHsl(hm.hue, l2, hm.saturation * saturation);

  PixelARGB x;
  float targetLightness;
  // The path has two legs, from b to the table mixture at t 0.5 and on to a. Each leg spans half
  // of t, hence the doubled weights: t 0.75 is weight 128 on the second leg. The target lightness
  // follows the same legs.
  if (t <= 0.5f) {
    x = RgbOf(b) == RgbOf(mixture) ? b : StepChannels(b, mixture, Weight512(t), false);
    targetLightness = hb.lightness + 2.0f * t * (l2 - hb.lightness);
  } else {
    x = RgbOf(mixture) == RgbOf(a) ? mixture : StepChannels(mixture, a, Weight512(t - 0.5f), false);
    targetLightness = l2 + (2.0f * t - 1.0f) * (ha.lightness - l2);
  }
  x = WithAlpha(x, alpha);

  // A mixture of far hues that comes out lighter than the lightness between
  // the two colours and the table mixture is darkened to it.
  const uint32_t high = std::max({ChannelAt(x, 16), ChannelAt(x, 8), ChannelAt(x, 0)});
  const uint32_t low = std::min({ChannelAt(x, 16), ChannelAt(x, 8), ChannelAt(x, 0)});
  // The sum of the highest and lowest channel over 512 is close to the HSL lightness and spares a
  // conversion when no darkening is due.
  if (targetLightness < static_cast<float>(high + low) / 512.0f) {
    const SHsl hx = HslOf(x);
    x = WithAlpha(RgbFromHsl(hx.hue, targetLightness, hx.saturation), alpha);
  }
  return x;
}

PixelARGB CPaintColourMixer::MixPaintColour(PixelARGB from, PixelARGB to, float amount) const {
  return paint_cell_lerp::MixPaintColourWith(
      from, to, amount, [this](PixelARGB f, PixelARGB t, float x) {
        if (!m_realBlending) return paint_cell_lerp::PlainPaintColour(f, t, x);
        // With f made opaque, the alpha given to t alone decides the shares, so an amount of 0.25
        // becomes an alpha of about 64. The real alphas are blended separately below.
        const PixelARGB mixed = Mix(f | 0xFF000000u, WithAlpha(t, ChannelFromLevel(255.0f * x)));
        const float alpha = static_cast<float>(AlphaOf(f)) +
                            (static_cast<float>(AlphaOf(t)) - static_cast<float>(AlphaOf(f))) * x;
        return WithAlpha(mixed, ChannelFromLevel(alpha));
      });
}

PixelARGB CPaintColourMixer::MixToward(PixelARGB under, PixelARGB over, PixelARGB target,
                                       float amount) const {
  // Tested before clamping, so a full move returns the target with its own alpha.
  if (amount >= 1.0f) return target;
  const float x = ClampAmount(amount);
  const uint32_t overAlpha = AlphaOf(over);
  if (m_realBlending) {
    const PixelARGB laid = overAlpha == 0 ? under : overAlpha == 255 ? over : Mix(under, over);
    return MixPaintColour(laid, target, x);
  }
  PixelARGB laid = overAlpha == 0 ? under : over;
  if (overAlpha != 0 && overAlpha != 255) {
    // The under colour counts as opaque here.
    const float tb = static_cast<float>(overAlpha) / 255.0f;
    const SVec3 mixed = RgbToYCbCr(Levels(under)) * (1.0f - tb) + RgbToYCbCr(Levels(over)) * tb;
    laid = 0xFF000000u | RgbFromLevels(YCbCrToRgb(mixed));
  }
  if (RgbOf(laid) == RgbOf(target)) return laid;
  // In plain blending the target gives only its RGB here; the alpha stays that of the laid colour.
  return WithAlpha(StepChannels(laid, target, Weight256(x), false), AlphaOf(laid));
}

void CPaintColourMixer::LerpCells(CPaintCell& cell, const CPaintCell& toward, float amount) const {
  paint_cell_lerp::LerpCellsWith(
      cell, toward, amount, paint_cell_lerp::SharesOf,
      [this](PixelARGB c, PixelARGB s, const paint_cell_lerp::SShares& shares) {
        // The share k plays the part of the over alpha here, on a cell colour treated as opaque.
        return m_realBlending
                   ? Mix(c | 0xFF000000u, WithAlpha(s, ChannelFromLevel(255.0f * shares.k)))
                   : paint_cell_lerp::PlainRgb(c, s, shares);
      });
}

void CPaintColourMixer::LerpCellsByDepth(CPaintCell& cell, const CPaintCell& toward,
                                         float amount) const {
  paint_cell_lerp::LerpCellsByDepthWith(
      cell, toward, amount,
      [this](PixelARGB from, PixelARGB to, float x) { return MixPaintColour(from, to, x); });
}

void CPaintColourMixer::DepositMixed(CPaintCell& cell, PixelARGB paint, int shine,
                                     int metallic) const {
  const uint32_t paintAlpha = AlphaOf(paint);
  // The lowest bit is masked off because that place in the cell belongs to the wet flag.
  const uint32_t newShine = static_cast<uint32_t>(shine) & 0xFEu;
  const uint32_t newMetallic = static_cast<uint32_t>(metallic) & 0xFFu;
  const uint32_t cellAlpha = AlphaOf(cell.colour);
  const uint32_t paintAlpha16 = paintAlpha * 257u;
  const uint32_t cellAlpha16 = cellAlpha * 257u;
  const uint32_t alpha16 = UnionAlpha16(cellAlpha16, paintAlpha16);
  // What the paint leaves visible of the cell. Two alphas of 128 give 32896 for the paint and
  // 16383 for the cell, about two to one. The largest product, 65535 squared, still fits 32 bits.
  const uint32_t cellWeight = ((0xFFFFu - paintAlpha16) * cellAlpha16) >> 16;
  // The weights never sum to more than alpha16, so the levels stay in range.
  const auto weighted = [&](uint32_t given, uint32_t old) {
    return (paintAlpha16 * given + old * cellWeight) / alpha16;
  };
  if (RgbOf(paint) == RgbOf(cell.colour)) {
    cell.SetShine(weighted(newShine, cell.GetShine()));
    cell.metallic = static_cast<uint8_t>(weighted(newMetallic, cell.metallic));
    cell.colour = WithAlpha(cell.colour, alpha16 >> 8);
    return;
  }
  cell.colour = Mix(cell.colour, paint);
  // Tests the alpha read before Mix replaced the colour. Over an opaque cell the total is full, so
  // the weighted mean comes down to a plain step by the paint's alpha, without a division.
  if (cellAlpha == 255) {
    const uint32_t t = StretchWeight(paintAlpha);
    cell.SetShine(Lerp8(cell.GetShine(), newShine, t));
    cell.metallic = static_cast<uint8_t>(Lerp8(cell.metallic, newMetallic, t));
  } else {
    cell.SetShine(weighted(newShine, cell.GetShine()));
    cell.metallic = static_cast<uint8_t>(weighted(newMetallic, cell.metallic));
  }
}
