#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"

// The white veil of the tracing paper and the picture printed on it, one
// display pixel at a time.
namespace tracing_veil {

// 0..255 onto 0..256.
constexpr uint32_t Widened(uint32_t v) { return (v * 0x40807Fu) >> 22; }

// A channel moved from b toward p by a (0..256), rounded.
// Without a branch: on pictures the direction is anybody's guess.
constexpr uint32_t Toward(uint32_t b, uint32_t p, uint32_t a) {
  const int32_t d = static_cast<int32_t>(p) - static_cast<int32_t>(b);
  const int32_t sign = d >> 31;
  const int32_t step = static_cast<int32_t>(((static_cast<uint32_t>((d ^ sign) - sign)) * a + 127) >> 8);
  return static_cast<uint32_t>(static_cast<int32_t>(b) + ((step ^ sign) - sign));
}

// Each colour channel of base moved toward to's by a; base's alpha kept.
constexpr PixelARGB ColoursToward(PixelARGB base, PixelARGB to, uint32_t a) {
  PixelARGB out = base & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8)
    out |= Toward((base >> shift) & 0xFFu, (to >> shift) & 0xFFu, a) << shift;
  return out;
}

// The veil's strength out of 255 for an opacity of 0..1.
uint32_t VeilStrength(float opacity);

// The veil over one display pixel, with the picture sample p printed at
// the tint multiplier m (at most 121; 0 or a transparent sample: white)
// and the strength o from VeilStrength.
constexpr PixelARGB Veiled(PixelARGB display, PixelARGB p, uint32_t m, uint32_t o) {
  if (o == 0) return display;
  const uint32_t a = (((p >> 8) * m) >> 24) & 0xFFu;
  PixelARGB veil = 0xFFFFFFFFu;
  if (a != 0 && (p & 0x00FFFFFFu) != 0x00FFFFFFu)
    veil = ColoursToward(0xFFFFFFFFu, p, Widened(a)) | 0xFF000000u;
  if (o >= 255) return veil;
  if ((veil & 0x00FFFFFFu) == (display & 0x00FFFFFFu)) return display;
  return ColoursToward(display, veil, Widened(o));
}

}  // namespace tracing_veil
