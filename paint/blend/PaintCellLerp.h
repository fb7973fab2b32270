#pragma once
#include <algorithm>
#include <cstdint>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/PixelARGB.h"
#include "paint/blend/PaintLerp.h"
#include "paint/cells/PaintCell.h"

// The mixer's move of one cell toward another, inline so that the smudge
// passes, which make it for every cell under the nib at every step, give
// the very bytes of CPaintColourMixer::LerpCells without a call per cell.
namespace paint_cell_lerp {

// NaN counts as 0.
inline float ClampAmount(float amount) {
  return amount > 0.0f ? (amount < 1.0f ? amount : 1.0f) : 0.0f;
}

// A level of 0..255 as a channel. Levels outside the range are limited, never
// wrapped: reference colours lighter than the defaults drive a mixture's
// lightness above 1, and 256 kept to 8 bits would turn light paint black.
inline uint32_t ChannelFromLevel(float level) {
  return static_cast<uint32_t>(std::clamp(RoundHalfEvenToInt(level), 0, 255));
}

inline uint32_t Weight256(float amount) {
  return static_cast<uint32_t>(RoundHalfEvenToInt(256.0f * amount));
}

inline PixelARGB WithAlpha(PixelARGB colour, uint32_t alpha) {
  return alpha << 24 | (colour & 0x00FFFFFFu);
}

// p's red, green and blue, and its alpha too when asked, moved toward q's
// by w (0..256), the steps truncated.
inline PixelARGB StepChannels(PixelARGB p, PixelARGB q, uint32_t w, bool withAlpha) {
  const int end = withAlpha ? 32 : 24;
  PixelARGB result = withAlpha ? 0 : p & 0xFF000000u;
  for (int shift = 0; shift < end; shift += 8) {
    result |= LerpTruncated((p >> shift) & 0xFFu, (q >> shift) & 0xFFu, w) << shift;
  }
  return result;
}

// Depth, shine (the wet flag kept) and metallic moved toward the other
// cell's by w (0..256), the steps rounded.
inline void StepSecondWord(CPaintCell& cell, const CPaintCell& toward, uint32_t w) {
  cell.depth = static_cast<uint16_t>(Lerp8(cell.depth, toward.depth, w));
  cell.SetShine(Lerp8(cell.GetShine(), toward.GetShine(), w));
  cell.metallic = static_cast<uint8_t>(Lerp8(cell.metallic, toward.metallic, w));
}

// Where both cells hold paint: the alpha they come to, and the share k of
// the other cell's colour with its weight (0..256).
struct SShares {
  uint32_t alpha;
  float k;
  uint32_t weight;
};
inline SShares SharesOf(uint32_t ac8, uint32_t as8, float x) {
  const float ac = static_cast<float>(ac8) / 255.0f;
  const float as = static_cast<float>(as8) / 255.0f;
  const float alpha = ac + (as - ac) * x;
  // as * x / alpha.
  const float k = (ac + (2.0f * as - ac) * x) / alpha - 1.0f;
  return {ChannelFromLevel(255.0f * alpha), k, Weight256(k)};
}

// SharesOf, kept for the last alphas and amount asked: a pass moving many
// cells by one amount over paint of few alphas works them out seldom.
class CSharesMemo {
 public:
  SShares operator()(uint32_t ac8, uint32_t as8, float x) {
    if (ac8 != m_ac || as8 != m_as || !(x == m_x)) {
      m_ac = ac8;
      m_as = as8;
      m_x = x;
      m_shares = SharesOf(ac8, as8, x);
    }
    return m_shares;
  }

 private:
  uint32_t m_ac = 256, m_as = 256;
  float m_x = -1.0f;
  SShares m_shares{};
};

// Plain blending's colour of two cells that both hold paint: c's colour
// moved toward s's by the share's weight.
inline PixelARGB PlainRgb(PixelARGB c, PixelARGB s, const SShares& shares) {
  return (c & 0x00FFFFFFu) == (s & 0x00FFFFFFu) ? c : StepChannels(c, s, shares.weight, false);
}

// The cell moved toward the other by the amount (0 to 1). shares(ac, as,
// x) gives SharesOf's answer; mixRgb(c, s, shares) the colour where both
// hold paint.
template <class Shares, class MixRgb>
inline void LerpCellsWith(CPaintCell& cell, const CPaintCell& toward, float amount, Shares&& shares,
                          MixRgb&& mixRgb) {
  const float x = ClampAmount(amount);
  if (x == 0.0f) return;
  if (x == 1.0f) {
    cell = toward;
    return;
  }
  const PixelARGB c = cell.colour;
  const PixelARGB s = toward.colour;
  const uint32_t ac8 = c >> 24, as8 = s >> 24;
  if (ac8 == 0) {
    cell.colour = as8 == 0 ? 0 : WithAlpha(s, ChannelFromLevel(static_cast<float>(as8) * x));
  } else if (as8 == 0) {
    cell.colour = WithAlpha(c, ChannelFromLevel(static_cast<float>(ac8) * (1.0f - x)));
  } else {
    const SShares both = shares(ac8, as8, x);
    cell.colour = WithAlpha(mixRgb(c, s, both), both.alpha);
  }
  StepSecondWord(cell, toward, Weight256(x));
}

// One colour moved toward another by the amount (0 to 1); mixBoth(from,
// to, x) gives the colour where both hold paint.
template <class MixBoth>
inline PixelARGB MixPaintColourWith(PixelARGB from, PixelARGB to, float amount, MixBoth&& mixBoth) {
  const float x = ClampAmount(amount);
  const uint32_t fromAlpha = from >> 24;
  const uint32_t toAlpha = to >> 24;
  if (fromAlpha == 0) {
    return toAlpha == 0 ? 0 : WithAlpha(to, ChannelFromLevel(static_cast<float>(toAlpha) * x));
  }
  if (toAlpha == 0) {
    return WithAlpha(from, ChannelFromLevel(static_cast<float>(fromAlpha) * (1.0f - x)));
  }
  return mixBoth(from, to, x);
}

// Plain blending's colour of two colours that both hold paint, moved by x.
inline PixelARGB PlainPaintColour(PixelARGB from, PixelARGB to, float x) {
  const uint32_t w = Weight256(x);
  if ((from & 0x00FFFFFFu) == (to & 0x00FFFFFFu)) {
    return WithAlpha(from, Lerp8(from >> 24, to >> 24, w));
  }
  return StepChannels(from, to, w, true);
}

// The cell moved toward the other with the colour's share adjusted by the
// two depths; mixColour(from, to, amount) moves the colour.
template <class MixColour>
inline void LerpCellsByDepthWith(CPaintCell& cell, const CPaintCell& toward, float amount,
                                 MixColour&& mixColour) {
  const float x = ClampAmount(amount);
  if (x == 0.0f) return;
  if (x == 1.0f) {
    cell = toward;
    return;
  }
  const uint32_t dc = cell.depth;
  const uint32_t dt = toward.depth;
  StepSecondWord(cell, toward, Weight256(x));
  // Depth 32 belongs to both the shallow and the deep side.
  if (dc == dt || (dc <= 32 && dt <= 32) || (dc >= 32 && dt >= 32)) {
    cell.colour = mixColour(cell.colour, toward.colour, x);
    return;
  }
  const float share = dt < dc
                          ? x * (1.0f - static_cast<float>(dc - dt) / static_cast<float>(dc))
                          : x + (1.0f - x) * static_cast<float>(dt - dc) / static_cast<float>(dt);
  cell.colour = mixColour(cell.colour, toward.colour, share);
  if (cell.depth > 32 && dc < dt) cell.SetWet(toward.GetWet());
}

// Both under plain blending.
inline PixelARGB PlainMixPaintColour(PixelARGB from, PixelARGB to, float amount) {
  return MixPaintColourWith(from, to, amount, PlainPaintColour);
}

}  // namespace paint_cell_lerp
