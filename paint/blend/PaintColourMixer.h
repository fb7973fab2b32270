#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"
#include "paint/cells/PaintCell.h"
#include "paint/light/Vec3.h"

// Decides the colour that results when wet paint is laid on, dragged into
// or picked up from paint of another colour. Two models, chosen by the
// real-blending flag: plain blending covers the colour below by the alpha
// of the colour on top (mixed in Y, Cb, Cr); real blending mixes in hue,
// lightness and saturation, and hues far apart on the wheel mix through
// reference mixture colours (yellow and blue give green, red and green an
// olive brown), darkened where the mixture comes out too light.
//
// Threads: the mixing operations only read the mixer, so tool workers call
// them at once for different cells. The reference colours and the flag
// change only through tool messages on the UI thread; there is no lock.
class CPaintColourMixer {
 public:
  static constexpr int kReferenceCount = 9;
  static constexpr int kSectorCount = 6;

  // One sector of the colour wheel, sector k standing for the hue k x 60
  // degrees (0 red, 1 yellow, 2 green, 3 cyan, 4 blue, 5 magenta), as
  // red, green and blue in 0..1: entries 0 to 2 are the mixtures with the
  // sectors two, three and four steps further round, entry 3 the pure hue.
  struct SHueSector {
    SVec3 entries[4];
  };

  // The default reference colours, one per pair of sectors that are not
  // neighbours: 0 red-green, 1 green-blue, 2 red-blue, 3 cyan-magenta,
  // 4 yellow-magenta, 5 yellow-cyan, 6 red-cyan, 7 green-magenta,
  // 8 yellow-blue.
  static constexpr PixelARGB kDefaultReferenceColours[kReferenceCount] = {
      0xFF807010u, 0xFF00F0A0u, 0xFFB010A0u, 0xFF2020C0u, 0xFFC02020u,
      0xFF00F000u, 0xFF606060u, 0xFF608050u, 0xFF00F020u};

  constexpr CPaintColourMixer() { SetReferenceColours(kDefaultReferenceColours); }

  // Takes nine colours and rebuilds the sectors from them.
  constexpr void SetReferenceColours(const PixelARGB* colours);
  const PixelARGB* GetReferenceColours() const { return m_referenceColours; }

  // 0 plain blending, anything else real blending.
  int GetRealBlending() const { return m_realBlending; }
  void SetRealBlending(int flag) { m_realBlending = flag; }

  // The colour that results when over is laid on under.
  PixelARGB Mix(PixelARGB under, PixelARGB over) const;
  // Moves the cell toward the other cell by the amount (0 to 1).
  void LerpCells(CPaintCell& cell, const CPaintCell& toward, float amount) const;
  // The same move with the colour's share adjusted by the two depths: deep
  // paint keeps more of its colour against shallow paint.
  void LerpCellsByDepth(CPaintCell& cell, const CPaintCell& toward, float amount) const;
  // Lays paint with its alpha into the cell, with a new shine (stored even,
  // the wet flag kept) and metallic level. Inline for the tools' per-cell
  // loops: paint without alpha, opaque paint and a bare cell take no mixing.
  void Deposit(CPaintCell& cell, PixelARGB paint, int shine, int metallic) const {
    const uint32_t paintAlpha = paint >> 24;
    if (paintAlpha == 0) return;
    if (paintAlpha == 255 || (cell.colour >> 24) == 0) {
      cell.colour = paint;
      cell.SetShine(static_cast<uint32_t>(shine) & 0xFEu);
      cell.metallic = static_cast<uint8_t>(metallic);
      return;
    }
    DepositMixed(cell, paint, shine, metallic);
  }
  // Moves one colour toward another by the amount (0 to 1).
  PixelARGB MixPaintColour(PixelARGB from, PixelARGB to, float amount) const;
  // Lays over on under, then moves the result toward target by the amount.
  PixelARGB MixToward(PixelARGB under, PixelARGB over, PixelARGB target, float amount) const;

 private:
  PixelARGB MixByHue(PixelARGB under, PixelARGB over) const;
  // Deposit of paint neither transparent nor opaque on a cell holding paint.
  void DepositMixed(CPaintCell& cell, PixelARGB paint, int shine, int metallic) const;

  PixelARGB m_referenceColours[kReferenceCount] = {};
  SHueSector m_sectors[kSectorCount] = {};
  int m_realBlending = 0;
};

namespace paint_colour_mixer_detail {

// Which reference colours fill entries 0 to 2 of each sector, and the pure
// hue of each: every pair of sectors reaches its colour from both sides.
inline constexpr int kSectorReferences[CPaintColourMixer::kSectorCount][3] = {
    {0, 6, 2}, {5, 8, 4}, {1, 7, 0}, {3, 6, 5}, {2, 8, 1}, {4, 7, 3}};
inline constexpr PixelARGB kPureHues[CPaintColourMixer::kSectorCount] = {
    0xFFFF0000u, 0xFFFFFF00u, 0xFF00FF00u, 0xFF00FFFFu, 0xFF0000FFu, 0xFFFF00FFu};

constexpr SVec3 UnitRgb(PixelARGB colour) {
  return {static_cast<float>((colour >> 16) & 0xFFu) / 255.0f,
          static_cast<float>((colour >> 8) & 0xFFu) / 255.0f,
          static_cast<float>(colour & 0xFFu) / 255.0f};
}

}  // namespace paint_colour_mixer_detail

constexpr void CPaintColourMixer::SetReferenceColours(const PixelARGB* colours) {
  using namespace paint_colour_mixer_detail;
  for (int i = 0; i < kReferenceCount; ++i) m_referenceColours[i] = colours[i];
  for (int k = 0; k < kSectorCount; ++k) {
    for (int e = 0; e < 3; ++e) {
      m_sectors[k].entries[e] = UnitRgb(m_referenceColours[kSectorReferences[k][e]]);
    }
    m_sectors[k].entries[3] = UnitRgb(kPureHues[k]);
  }
}

// The one mixer of the program, shared by every painting tool. Built before
// anything runs, so no tool can see it unbuilt.
extern constinit CPaintColourMixer g_paintColourMixer;
