#pragma once
#include <cstdint>

#include "framework/text/FontLibrary.h"
#include FT_GLYPH_H

// Glyphs turned into coverage bitmaps, shared by the text renderers.

// The coverage of one bitmap pixel. Monochrome bits cover fully; pixel
// kinds other than grey cover nothing.
uint8_t BitmapCoverage(const FT_Bitmap& bitmap, int x, int y);

// A rendered glyph: its bitmap with its left column and top row in
// FreeType's space (pixels, y upwards).
struct SRendered {
  FT_Glyph glyph = nullptr;
  int left = 0;
  int top = 0;
  const FT_Bitmap* bitmap = nullptr;

  SRendered() = default;
  SRendered(const SRendered&) = delete;
  SRendered& operator=(const SRendered&) = delete;
  ~SRendered() {
    if (glyph) FT_Done_Glyph(glyph);
  }
};

// Renders the loaded glyph at the origin (26.6). A bitmap font's glyphs come
// rendered already and are moved to the origin here.
bool RenderLoadedGlyph(FT_Face face, FT_Vector origin, SRendered& out);
