/*
 * Renders the glyph loaded in a face's slot to a bitmap with its pixel position, and reads single
 * pixels of such bitmaps as coverage from 0 to 255.
 */
#include "framework/text/GlyphBitmap.h"

#include <cstddef>

uint8_t BitmapCoverage(const FT_Bitmap& bitmap, int x, int y) {
  const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
  // The leftmost pixel is the highest bit: x 10 tests 0x20 in byte 1.
  if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
  return bitmap.pixel_mode == FT_PIXEL_MODE_GRAY ? row[x] : 0;
}

bool RenderLoadedGlyph(FT_Face face, FT_Vector origin, SRendered& out) {
  if (FT_Get_Glyph(face->glyph, &out.glyph)) return false;
  const bool wasBitmap = out.glyph->format == FT_GLYPH_FORMAT_BITMAP;
  if (FT_Glyph_To_Bitmap(&out.glyph, FT_RENDER_MODE_NORMAL, &origin, 1)) return false;
  auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(out.glyph);
  out.bitmap = &bitmapGlyph->bitmap;
  out.left = bitmapGlyph->left;
  out.top = bitmapGlyph->top;
  // FreeType ignores the origin for a glyph that is already a bitmap, so it is added here in whole
  // pixels: 32/64 rounds to 0, 33/64 to 1.
  if (wasBitmap) {
    out.left += static_cast<int>((origin.x + 31) >> 6);
    out.top += static_cast<int>((origin.y + 31) >> 6);
  }
  return true;
}
