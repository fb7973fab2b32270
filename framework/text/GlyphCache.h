#pragma once
#include "framework/text/FontLibrary.h"

class CImage8;

// The glyphs of the first character codes rendered once per face size: the
// renderer fills the cache on first use, the font frees it whenever the
// face's size changes and when the face closes. It hangs in the face's
// client-data slot.
struct SGlyphCacheEntry {
  CImage8* image = nullptr;  // owned; null until the glyph was drawn once
  int top = 0;               // pixels
  int left = 0;              // pixels
  int advance = -1;          // 1/64 pixel; -1 until known
};

struct SGlyphCache {
  static constexpr int kCodes = 688;
  SGlyphCacheEntry entries[kCodes];
};

// The face's cache, made on first use; null when it cannot be made.
SGlyphCache* GetGlyphCache(FT_Face face);
// Frees the entries' images and the cache, and clears the slot.
void FreeGlyphCache(FT_Face face);
