#pragma once
#include <cstddef>
#include <cstdint>

// Glyph coverage laid into rows of 32-bit pixels eight at a time where the
// processor runs AVX2 (compiled with it: only called where it does): each
// coverage value through the gamma table (widened to 32 bits) gives the
// alpha ((value + 1) x (colour >> 8)) >> 24 in the colour, taken where the
// pixel's alpha is below the value. count pixels of each of the rows, pitch
// bytes apart (the coverage rowBytes apart). A row has room pixels from its
// first: the last few of a row are read and written eight at a time where
// it has room for eight, else through a mask that reads and writes nothing
// past them.
void CoverGlyphRowsAvx2(uint8_t* pixels, int pitch, const uint8_t* coverage, size_t rowBytes,
                        int count, int room, int rows, const uint32_t* gamma, uint32_t colour);
