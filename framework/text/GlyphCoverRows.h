#pragma once
#include <cstdint>

// Glyph coverage laid into a row of 32-bit pixels eight at a time where the
// processor runs AVX2 (compiled with it: only called where it does): each
// coverage value through the gamma table (widened to 32 bits) gives the
// alpha ((value + 1) x (colour >> 8)) >> 24 in the colour, taken where the
// pixel's alpha is below the value. Every pixel of the row: the last few
// through a mask that reads and writes nothing past them.
void CoverGlyphRowAvx2(uint8_t* pixels, const uint8_t* coverage, int count,
                      const uint32_t* gamma, uint32_t colour);
