#pragma once
#include <cstdint>
#include <type_traits>

#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/PixelARGB.h"
#include "paint/blend/ArgbOver.h"
#include "paint/blend/PaintLerp.h"
#include "paint/blend/PaintLinearMix.h"
#include "paint/light/PaintGammaTable.h"

// One cell of paint: its colour, the height of the paint, a wet flag with a
// shine level, and a metallic level. Tiles hold these as raw bytes, so the
// layout is fixed: colour in bytes 0-3, depth in 4-5, byte 6 the wet flag in
// bit 0 and the shine level in bits 1-7, byte 7 metallic. The last three
// bytes move like extra colour channels wherever paint is mixed.
struct CPaintCell {
  PixelARGB colour;
  uint16_t depth;
  uint8_t wetShine;
  uint8_t metallic;

  uint32_t GetWet() const { return wetShine & 1u; }
  // Always the even byte value 0..254.
  uint32_t GetShine() const { return wetShine & 0xFEu; }
  void SetWet(uint32_t wet) { wetShine = static_cast<uint8_t>((wetShine & 0xFEu) | (wet & 1u)); }
  // An odd level is stored rounded down to even.
  void SetShine(uint32_t shine) {
    wetShine = static_cast<uint8_t>((shine & 0xFEu) | (wetShine & 1u));
  }

  // Depth, the wet/shine byte and metallic as one little-endian word.
  uint32_t GetSecondWord() const {
    return depth | (static_cast<uint32_t>(wetShine) << 16) | (static_cast<uint32_t>(metallic) << 24);
  }
  bool IsEmpty() const { return colour <= 0x00FFFFFFu && GetSecondWord() == 0; }
  bool HoldsPaint() const { return !IsEmpty(); }

  void Assign(const CPaintCell& src) { *this = src; }
  void Bilerp(const CPaintCell& c00, const CPaintCell& c10, const CPaintCell& c01,
              const CPaintCell& c11, int fx, int fy);
  // Bilerp's two halves, the colour, and depth, wet, shine and metallic:
  // a row loop that runs each half over the whole row keeps fewer values
  // at hand at once.
  void BilerpColour(const CPaintCell& c00, const CPaintCell& c10, const CPaintCell& c01,
                    const CPaintCell& c11, int fx, int fy);
  void BilerpSecondWord(const CPaintCell& c00, const CPaintCell& c10, const CPaintCell& c01,
                        const CPaintCell& c11, int fx, int fy);
  void BlendColourGamma(PixelARGB colour, uint32_t shine, uint32_t metallic,
                        const SPaintGammaTable* g);
  void LerpToward(const CPaintCell& src, uint32_t amount);
  void Over(const CPaintCell& src);
};
static_assert(sizeof(CPaintCell) == 8);
static_assert(std::is_trivially_copyable_v<CPaintCell> && std::is_standard_layout_v<CPaintCell>);

namespace paint_cell_detail {

// The depth step of Bilerp: a toward b by the fraction f, the shift
// rounding toward minus infinity, kept to 16 bits.
inline uint32_t DepthStep(uint32_t a, uint32_t b, int f) {
  const int32_t step = ((static_cast<int32_t>(b) - static_cast<int32_t>(a)) * f) >> 8;
  return static_cast<uint32_t>(static_cast<int32_t>(a) + step) & 0xFFFFu;
}

// old moved toward target by the 16-bit weight w, rounding toward minus
// infinity: the shine and metallic step onto an opaque cell.
inline uint32_t FloorStep16(uint32_t old, uint32_t target, uint32_t w) {
  const int32_t step =
      ((static_cast<int32_t>(target) - static_cast<int32_t>(old)) * static_cast<int32_t>(w)) >> 16;
  return static_cast<uint32_t>(static_cast<int32_t>(old) + step) & 0xFFu;
}

}  // namespace paint_cell_detail

inline void CPaintCell::Bilerp(const CPaintCell& c00, const CPaintCell& c10, const CPaintCell& c01,
                               const CPaintCell& c11, int fx, int fy) {
  BilerpSecondWord(c00, c10, c01, c11, fx, fy);
  BilerpColour(c00, c10, c01, c11, fx, fy);
}

inline void CPaintCell::BilerpColour(const CPaintCell& c00, const CPaintCell& c10,
                                     const CPaintCell& c01, const CPaintCell& c11, int fx,
                                     int fy) {
  colour = BilinearPixel(c00.colour, c10.colour, c01.colour, c11.colour, fx, fy);
}

inline void CPaintCell::BilerpSecondWord(const CPaintCell& c00, const CPaintCell& c10,
                                         const CPaintCell& c01, const CPaintCell& c11, int fx,
                                         int fy) {
  using paint_cell_detail::DepthStep;
  const uint32_t ufx = static_cast<uint32_t>(fx);
  const uint32_t ufy = static_cast<uint32_t>(fy);
  const uint32_t top = DepthStep(c00.depth, c10.depth, fx);
  const uint32_t bottom = DepthStep(c01.depth, c11.depth, fx);
  const uint32_t shine = BilinearByWeights(c00.GetShine(), c10.GetShine(), c01.GetShine(),
                                           c11.GetShine(), ufx, ufy);
  const uint32_t metal =
      BilinearByWeights(c00.metallic, c10.metallic, c01.metallic, c11.metallic, ufx, ufy);
  const uint32_t gx = 255u - ufx;
  const uint32_t gy = 255u - ufy;
  const uint32_t wet = c00.GetWet() * gx * gy + c10.GetWet() * ufx * gy + c01.GetWet() * gx * ufy +
                       c11.GetWet() * ufx * ufy;
  depth = static_cast<uint16_t>(DepthStep(top, bottom, fy));
  wetShine = static_cast<uint8_t>((shine & 0xFEu) | (wet > 0x8000u ? 1u : 0u));
  metallic = static_cast<uint8_t>(metal);
}

inline void CPaintCell::BlendColourGamma(PixelARGB newColour, uint32_t shine, uint32_t metal,
                                         const SPaintGammaTable* g) {
  const uint32_t sa = AlphaOf(newColour) * 257u;
  if (sa == 0) return;
  const uint32_t da = AlphaOf(colour) * 257u;
  if (sa == 0xFFFFu || da == 0) {
    colour = newColour;
    SetShine(shine);
    metallic = static_cast<uint8_t>(metal);
    return;
  }
  if (da == 0xFFFFu) {
    using paint_cell_detail::FloorStep16;
    if (RgbOf(colour) != RgbOf(newColour)) {
      colour = 0xFF000000u | LinearLerpRgb(colour, newColour, sa, g);
    }
    SetShine(FloorStep16(GetShine(), shine & 0xFEu, sa));
    metallic = static_cast<uint8_t>(FloorStep16(metallic, metal & 0xFFu, sa));
    return;
  }
  const uint32_t ra = UnionAlpha16(da, sa);
  const uint32_t wd = ((0xFFFFu - sa) * da) >> 16;
  colour = ((ra >> 8) << 24) | LinearOverRgb(colour, newColour, sa, wd, ra, g);
  SetShine(((shine & 0xFEu) * sa + GetShine() * wd) / ra);
  metallic = static_cast<uint8_t>(((metal & 0xFFu) * sa + metallic * wd) / ra);
}

inline void CPaintCell::LerpToward(const CPaintCell& src, uint32_t amount) {
  if (amount == 0) return;
  if (amount >= 255) {
    Assign(src);
    return;
  }
  const uint32_t t = WidenAmount(amount);
  const uint32_t cellAlpha = AlphaOf(colour);
  const uint32_t srcAlpha = AlphaOf(src.colour);
  if (cellAlpha != 0 && srcAlpha != 0) {
    if (RgbOf(colour) == RgbOf(src.colour)) {
      colour = (Lerp8(cellAlpha, srcAlpha, t) << 24) | RgbOf(colour);
    } else {
      PixelARGB moved = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        moved |= LerpTruncated(ChannelAt(colour, shift), ChannelAt(src.colour, shift), t) << shift;
      }
      colour = moved;
    }
  } else if (cellAlpha != 0) {
    colour = (((cellAlpha * (256u - t)) >> 8) << 24) | RgbOf(colour);
  } else if (srcAlpha != 0) {
    colour = (((srcAlpha * t) >> 8) << 24) | RgbOf(src.colour);
  }
  depth = static_cast<uint16_t>(Lerp8(depth, src.depth, t));
  SetShine(Lerp8(GetShine(), src.GetShine(), t));
  metallic = static_cast<uint8_t>(Lerp8(metallic, src.metallic, t));
}

inline void CPaintCell::Over(const CPaintCell& src) {
  const uint32_t sa = AlphaOf(src.colour) * 257u;
  if (sa == 0) return;
  const uint32_t da = AlphaOf(colour) * 257u;
  if (sa == 0xFFFFu || da == 0) {
    Assign(src);
    return;
  }
  const PixelARGB mixed = ArgbOver(colour, src.colour);
  if (da == 0xFFFFu) {
    using paint_cell_detail::FloorStep16;
    SetShine(FloorStep16(GetShine(), src.GetShine(), sa));
    metallic = static_cast<uint8_t>(FloorStep16(metallic, src.metallic, sa));
  } else {
    const uint32_t ra = UnionAlpha16(da, sa);
    const uint32_t wd = ((0xFFFFu - sa) * da) >> 16;
    SetShine((src.GetShine() * sa + GetShine() * wd) / ra);
    metallic = static_cast<uint8_t>((src.metallic * sa + metallic * wd) / ra);
  }
  colour = mixed;
}
