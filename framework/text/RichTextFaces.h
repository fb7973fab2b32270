#pragma once
#include <string_view>
#include <unordered_map>

#include "framework/text/FontLibrary.h"
#include "framework/text/RichTextGlyphQuality.h"
#include FT_SIZES_H

// The faces rich text is set in, each at the em sizes asked of it. They are
// kept between calls, since a text asks for the same few styles over and
// over, until the font library stops. A user holds one only for the length
// of one operation and activates its size before each use: sizes of one
// face share the face.
struct RichSizedFace {
  FT_Face face = nullptr;
  FT_Size size = nullptr;
  float pixels = 0;        // the em height
  bool embolden = false;   // bold the face itself lacks
  bool slant = false;      // italic the face itself lacks
  RichGlyphQuality quality = RichGlyphQuality::kGrey;
  std::unordered_map<char32_t, long> advances;  // 26.6, whole pixels

  void Activate() const { FT_Activate_Size(size); }
  // The glyph in the slot with the synthetic styles applied; false when
  // FreeType cannot load it.
  bool LoadGlyph(unsigned glyph) const;
  // The whole-pixel advance (26.6) of the character's glyph, without
  // kerning; 0 when it cannot be loaded.
  long Advance(char32_t codePoint);
};

// The face for a style: the font file's faces by the plain renderer's
// names (the name, with " Bold" and " Italic" as the style asks, then the
// name alone), then the installed family in that weight and slant, or the
// generic family of the pitch-and-family value; last the font file's
// "Arial". Missing bold and italic are made synthetically. Null when
// nothing serves or the size cannot be set.
RichSizedFace* FindRichFace(std::u16string_view name, bool bold, bool italic, int pitchAndFamily,
                            float pixels);

// Closes every face; the font library calls it before it stops.
void ReleaseRichFaces();
