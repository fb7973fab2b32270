#pragma once
#include <cstdint>

// Rows of a table cell's shadow eight pixels at a time where the processor
// runs AVX2 (compiled with it: only called where it does). Each answers how
// many pixels from the start it did, a multiple of eight; the caller does
// the rest one by one, with the same results.

// The shade's 16-bit values from the glyphs' alpha: alpha x 257.
int CastGlyphAlphaAvx2(uint32_t* shade, const uint32_t* glyphs, int count);

// The glyphs laid over the shadow that the blurred shade gives in the
// scaled shadow colour k (its alpha ((k >> 8) x (high byte + 1)) >> 24), as
// PlotPixelOver lays them: it stops before eight pixels that hold a glyph
// partly covering a partly clear shadow in another colour.
int ShadowUnderGlyphsAvx2(uint32_t* out, const uint32_t* blurred, const uint32_t* glyphs,
                          int count, uint32_t k);
