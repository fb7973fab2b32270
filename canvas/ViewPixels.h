#pragma once
#include <cstdint>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/PixelARGB.h"
#include "paint/light/PaintLight.h"

// The pixel steps of drawing the view into the window: the window's
// background (colour, or a tiled image multiplied with it), the canvas's
// drop shadow over it and the canvas sample laid on top.
namespace view_pixels {

constexpr uint32_t Alpha(PixelARGB p) { return p >> 24; }
constexpr uint32_t ChannelAt(PixelARGB p, int shift) { return (p >> shift) & 0xFFu; }

// All four channels toward b by w/256 (w 0..256), rounded.
inline PixelARGB LerpPixel(PixelARGB a, PixelARGB b, uint32_t w) {
  PixelARGB out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= LerpChannel(ChannelAt(a, shift), ChannelAt(b, shift), w) << shift;
  return out;
}

// The colour toward b's by w/256; a keeps its alpha.
inline PixelARGB LerpColour(PixelARGB a, PixelARGB b, uint32_t w) {
  return (LerpPixel(a, b, w) & 0x00FFFFFFu) | (a & 0xFF000000u);
}

// The window background under one pixel: the colour, or the colour
// multiplied by the image pixel and mixed back toward the colour by the
// pixel's alpha.
inline PixelARGB Background(PixelARGB colour, const PixelARGB* imagePixel) {
  if (!imagePixel) return colour;
  const PixelARGB q = *imagePixel;
  const uint32_t a = Alpha(q);
  if (a == 0) return colour;
  PixelARGB tinted = colour & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8)
    tinted |= ((ChannelAt(colour, shift) * (ChannelAt(q, shift) + 1)) >> 8) << shift;
  if (a == 255) return tinted;
  PixelARGB mixed = colour & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int c = static_cast<int>(ChannelAt(tinted, shift));
    const int b = static_cast<int>(ChannelAt(colour, shift));
    mixed |= static_cast<uint32_t>(b + (((c - b) * static_cast<int>(a)) / 256)) << shift;
  }
  return mixed;
}

// The shadow's opacity o (0..255) over the background.
inline PixelARGB Shaded(PixelARGB background, PixelARGB shadow, uint32_t o) {
  if (o >= 255) return shadow;
  if (o == 0) return background;
  return LerpColour(background, shadow, WeightOf(o));
}

// The canvas sample laid over the background, which keeps its alpha.
inline PixelARGB Over(PixelARGB background, PixelARGB sample) {
  const uint32_t a = Alpha(sample);
  if (a == 255) return sample;
  if (a == 0) return background;
  return LerpColour(background, sample, WeightOf(a));
}

// A shadow profile weight between two entries, at an 8-bit fraction.
inline uint64_t LerpProfile(uint64_t a, uint64_t b, uint32_t fraction) {
  const uint64_t w = WeightOf(fraction);
  return a <= b ? a + (((b - a) * w + 127) >> 8) : a - (((a - b) * w + 127) >> 8);
}

// The smooth weight of a 16-bit fraction, 16 bits.
inline uint32_t Smoothstep16(uint32_t t) {
  const uint64_t square = (static_cast<uint64_t>(t) * t) >> 16;
  return static_cast<uint32_t>((square * (0x30000u - 2u * t)) >> 16);
}

// The background image pixel under a window pixel, tiled from the
// window's origin; null without an image.
class CTiledBackground {
 public:
  CTiledBackground(const CImNav* image, int windowX, int windowY)
      : m_image(image && image->IsValid() && image->GetWidth() > 0 && image->GetHeight() > 0
                    ? image
                    : nullptr) {
    if (!m_image) return;
    m_column0 = Wrap(windowX, m_image->GetWidth());
    m_row = Wrap(windowY, m_image->GetHeight());
  }
  const PixelARGB* RowStart() {
    m_column = m_column0;
    return m_image ? m_image->GetRow(m_row) : nullptr;
  }
  // The pixel under the next column of the row.
  const PixelARGB* Next(const PixelARGB* row) {
    if (!row) return nullptr;
    const PixelARGB* pixel = row + m_column;
    if (++m_column == m_image->GetWidth()) m_column = 0;
    return pixel;
  }
  void NextRow() {
    if (m_image && ++m_row == m_image->GetHeight()) m_row = 0;
  }

 private:
  static int Wrap(int v, int n) { return ((v % n) + n) % n; }
  const CImNav* m_image;
  int m_column0 = 0;
  int m_column = 0;
  int m_row = 0;
};

}  // namespace view_pixels
