#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/imaging/PixelARGB.h"

class CImageBase;

// Reduction of a 32-bit ARGB image to at most n colours by median cut,
// optionally with error diffusion, in RGB or in a packed L*a*b* form. The
// source is copied into the destination, whose pixels are then split into
// boxes, averaged into a palette and mapped to it; transparent pixels keep
// their value. With a palette of more than one colour the first 30 rows of
// the destination then show the palette as a strip, entry (x * size) / width
// at column x.
//
// Both return 0; 6 when an image is missing, has no plain pixel buffer, both
// are the same image or their sizes differ (the destination untouched); 5
// when an image cannot be locked as 32-bit or memory runs out. When n is
// not within 1 .. 32768 the copy is the result.
int ReduceColoursRgb(CImageBase* source, CImageBase* destination, int32_t n, int32_t dither);
int ReduceColoursLab(CImageBase* source, CImageBase* destination, int32_t n, int32_t dither);

// The types and steps of the reduction.
class CImageColourReduction {
 public:
  // A contiguous run of the pixels being reduced. RGB: per-channel minima
  // and maxima of red, green and blue, alpha 0xFF; L*a*b*: per-field minima
  // and maxima of the packed value.
  struct SColourBox {
    uint32_t minimum;
    uint32_t maximum;
    uint32_t* first;
    int32_t count;
  };
  // One diffused error: red, green, blue, or L, a, b in field units.
  struct SError {
    int32_t red;
    int32_t green;
    int32_t blue;
  };
  struct SLABError {
    int32_t l;
    int32_t a;
    int32_t b;
  };

  static constexpr int32_t kMostColours = 32768;

  // Packed L*a*b*: L in bits 20 to 31 (round(L * 4095)), a in bits 10 to 19
  // and b in bits 0 to 9 (round(x * 1023)), from the unit L*a*b* of the
  // colour; a pixel of alpha 0 packs as 0. Unpacking gives an opaque colour.
  static uint32_t PackLab(PixelARGB colour);
  static PixelARGB UnpackLab(uint32_t packed);

  // Channel 1 red (or L), 2 green (or a), 3 blue (or b) of a value.
  static int ChannelRgb(uint32_t value, int channel);
  static int ChannelLab(uint32_t value, int channel);

  // Bounds over the box's pixels: RGB over those of non-zero alpha, the
  // first pixel always counted; L*a*b* over all of them.
  static void BoundsRgb(SColourBox* box);
  static void BoundsLab(SColourBox* box);
  // The channel of the largest range; ties go to the lower channel.
  static int LongestChannelRgb(const SColourBox& box);
  static int LongestChannelLab(const SColourBox& box);
  // The queue order: true when a's largest range is below b's, so that the
  // box of the greatest range comes out first.
  static bool SplitsAfterRgb(const SColourBox& a, const SColourBox& b);
  static bool SplitsAfterLab(const SColourBox& a, const SColourBox& b);

  // Median cut over pixels [first, first + count): splits the box of the
  // greatest range until there are n boxes or the top box holds one pixel.
  // The boxes are left as a heap in the queue order. 0 or 5.
  static int SplitBoxesRgb(uint32_t* first, int32_t count, int32_t n, tCArray<SColourBox>* boxes);
  static int SplitBoxesLab(uint32_t* first, int32_t count, int32_t n, tCArray<SColourBox>* boxes);
};
