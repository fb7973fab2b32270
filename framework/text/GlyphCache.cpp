/*
 * Hangs a glyph cache in the face's generic.data slot on first request and tears it down with its
 * images, nulling the slot so a later request starts afresh.
 */
#include "framework/text/GlyphCache.h"

#include <new>

#include "framework/imaging/Image.h"

SGlyphCache* GetGlyphCache(FT_Face face) {
  if (!face) return nullptr;
  if (!face->generic.data) face->generic.data = new (std::nothrow) SGlyphCache();
  return static_cast<SGlyphCache*>(face->generic.data);
}

void FreeGlyphCache(FT_Face face) {
  if (!face || !face->generic.data) return;
  auto* cache = static_cast<SGlyphCache*>(face->generic.data);
  for (SGlyphCacheEntry& entry : cache->entries) delete entry.image;
  delete cache;
  face->generic.data = nullptr;
}
