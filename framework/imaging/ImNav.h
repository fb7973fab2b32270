#pragma once
#include <cstdint>

#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/PixelARGB.h"

// A 24-bit element as it lies in memory.
struct PixelBGR {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
};
static_assert(sizeof(PixelBGR) == 3);

// The samplers take 16.16 fixed-point positions in navigator coordinates.
// Outside the rectangle a sample counts as transparent black (0), so a
// position between -1.0 and 0, or within the last column or row, fades.

// 32-bit PixelARGB elements.
class CImNav : public CImNavT<PixelARGB> {
 public:
  using CImNavT::CImNavT;

  void Fill(PixelARGB value);
  // Every element keeps its colour and takes the alpha.
  void SetAlpha(int alpha);
  // 1 when any element has an alpha below 255.
  int HasTransparency() const;
  PixelARGB SampleBilinear(int x, int y) const;
  // The rectangle repeated endlessly in both directions; 0 only for an
  // empty rectangle.
  PixelARGB SampleTiled(int x, int y) const;
};

// 8-bit elements.
class CImNav8 : public CImNavT<uint8_t> {
 public:
  using CImNavT::CImNavT;

  // The low byte of the value.
  void Fill(int value);
  uint8_t SampleBilinear(int x, int y) const;
};

// 16-bit elements. The byte samplers treat an element as two 8-bit
// channels (the selection mask keeps its coverage in the high byte). Four
// neighbours of 0 give 0 at once.
class CImNav16 : public CImNavT<uint16_t> {
 public:
  using CImNavT::CImNavT;

  // The low 16 bits of the value.
  void Fill(int value);
  uint16_t SampleBilinear(int x, int y) const;
  // The high bytes (high != 0) or the low bytes.
  uint8_t SampleByteBilinear(int x, int y, int high) const;
  // (sampled high bytes << 8) | sampled low bytes.
  uint16_t SampleBytesBilinear(int x, int y) const;
};

// 24-bit elements; rows are reached through GetRow (the row pitch in bytes).
class CImNav24 : public CImNavT<PixelBGR> {
 public:
  using CImNavT::CImNavT;
};
