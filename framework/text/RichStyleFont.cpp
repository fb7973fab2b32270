/*
 * Measures text in one sized face and draws it black onto a white scratch image. Layout metrics
 * are rounded to whole pixels and turned into logical units, while the pen adds up the face's
 * advances in 1/64 pixel as they come. DrawGlyphs takes its positions from PlaceGlyphs, which also
 * activates the face for it, then renders glyph after glyph, darkens the scratch with the coverage
 * and adds the underline last.
 */
#include "framework/text/RichStyleFont.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/text/FaceMetrics.h"
#include "framework/text/GlyphBitmap.h"
#include FT_TRUETYPE_TABLES_H

namespace {

// The nearest multiple of 64, halves upwards: 96 (1.5 pixels) gives 128, -96 gives -64.
long WholePixel(long value) { return ((value + 32) >> 6) << 6; }

float UnitsOf26Dot6(long value) {
  return RichPixelsToUnits(static_cast<int>(WholePixel(value) >> 6));
}

// Darkens a scratch pixel by the coverage: black text on white.
void Darken(PixelARGB& pixel, uint32_t coverage) {
  const uint32_t grey = 255u - coverage;
  // The darker value wins, so where two glyphs overlap their coverages do not add up.
  if (grey < (pixel & 0xFFu)) pixel = 0xFF000000u | grey << 16 | grey << 8 | grey;
}

void PlaceBitmap(CImNav& scratch, const SRendered& rendered, int baseline) {
  const FT_Bitmap& bitmap = *rendered.bitmap;
  // FreeType counts top upwards from the baseline while image rows run downwards: top 10 on
  // baseline 12 starts at row 2.
  const int top = baseline - rendered.top;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const int y = top + static_cast<int>(row);
    if (y < 0 || y >= scratch.GetHeight()) continue;
    PixelARGB* pixels = scratch.GetRow(y);
    for (unsigned column = 0; column < bitmap.width; ++column) {
      const int x = rendered.left + static_cast<int>(column);
      if (x >= 0 && x < scratch.GetWidth())
        Darken(pixels[x], BitmapCoverage(bitmap, static_cast<int>(column), static_cast<int>(row)));
    }
  }
}

}  // namespace

int RichUnitsToPixels(float units) {
  return static_cast<int>(std::lround(units / kRichUnitsPerPixel));
}

float RichPixelsToUnits(int pixels) { return static_cast<float>(pixels) * kRichUnitsPerPixel; }

CRichStyleFont::CRichStyleFont(RichSizedFace* face, bool underline)
    : m_face(face), m_underline(underline) {
  m_face->Activate();
  const FT_Size_Metrics& metrics = m_face->face->size->metrics;
  long ascent = metrics.ascender;
  long descent = metrics.descender;
  const auto* header =
      static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(m_face->face, FT_SFNT_HHEA));
  // The header's values are in font units, which y_scale turns into 1/64 pixel. A face without the
  // table keeps FreeType's own scaled metrics.
  if (header && m_face->face->units_per_EM) {
    ascent = FT_MulFix(header->Ascender, metrics.y_scale);
    descent = FT_MulFix(header->Descender, metrics.y_scale);
  }
  m_macAscent = UnitsOf26Dot6(ascent);
  m_macDescent = UnitsOf26Dot6(descent);
  // Taken from FreeType's metrics even when the header gave the ascent, so it can differ from
  // MacAscent minus MacDescent.
  m_textHeight = UnitsOf26Dot6(metrics.ascender - metrics.descender);
}

float CRichStyleFont::Advance(char32_t codePoint) {
  m_face->Activate();
  return UnitsOf26Dot6(m_face->Advance(codePoint));
}

void CRichStyleFont::PlaceGlyphs(const char16_t* chars, int count, long* carets) {
  m_face->Activate();
  FT_Face face = m_face->face;
  const bool kerning = FT_HAS_KERNING(face);
  long pen = 0;
  unsigned previous = 0;
  const std::u16string_view units(chars, static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const char32_t codePoint = RichCodePointAt(units, static_cast<size_t>(i));
    // previous stays untouched here, so kerning still reaches from the pair's glyph to the next
    // character.
    if (codePoint == kRichPairTail) {
      carets[i] = carets[i - 1];
      continue;
    }
    const unsigned glyph = FT_Get_Char_Index(face, codePoint);
    FT_Vector delta{0, 0};
    // Glyph 0 stands for a missing character and takes no part in kerning. The pen moves before
    // the caret is stored: two advances of 640 with a kerning of -70 (rounded to -64) give carets
    // 0, 576 and 1216.
    if (kerning && previous && glyph &&
        !FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &delta))
      pen += WholePixel(delta.x);
    carets[i] = pen;
    pen += m_face->Advance(codePoint);
    previous = glyph;
  }
  carets[count] = pen;
}

void CRichStyleFont::DrawGlyphs(CImNav& scratch, const char16_t* chars, int count, long x,
                                int baseline) {
  if (count <= 0) return;
  std::vector<long> carets(static_cast<size_t>(count) + 1);
  PlaceGlyphs(chars, count, carets.data());
  FT_Face face = m_face->face;
  const std::u16string_view units(chars, static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const char32_t codePoint = RichCodePointAt(units, static_cast<size_t>(i));
    if (codePoint < 32 || codePoint == kRichPairTail) continue;
    if (!m_face->LoadGlyph(FT_Get_Char_Index(face, codePoint))) continue;
    SRendered rendered;
    const FT_Vector origin{x + carets[i], 0};
    if (RenderLoadedGlyph(face, origin, rendered)) PlaceBitmap(scratch, rendered, baseline);
  }
  if (!m_underline) return;
  long position = 0;
  long thickness = 0;
  FaceUnderline(face, &position, &thickness);
  const int rows = std::max(1, static_cast<int>(WholePixel(thickness) >> 6));
  // The position is treated as the line's centre, y upwards: -100 with thickness 64 gives -68,
  // rounded to -1 pixel, so the line starts one row below the baseline.
  const int top = baseline - static_cast<int>(WholePixel(position + thickness / 2) >> 6);
  const int left = std::max(0, static_cast<int>(WholePixel(x) >> 6));
  const int right =
      std::min(scratch.GetWidth(), static_cast<int>(WholePixel(x + carets[count]) >> 6));
  for (int y = std::max(0, top); y < std::min(scratch.GetHeight(), top + rows); ++y) {
    PixelARGB* pixels = scratch.GetRow(y);
    for (int column = left; column < right; ++column) Darken(pixels[column], 255);
  }
}
