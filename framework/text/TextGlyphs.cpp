// Drawing one line of glyphs for the plain text renderer.
#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "framework/text/FaceMetrics.h"
#include "framework/text/Font.h"
#include "framework/text/GlyphBitmap.h"
#include "framework/text/GlyphCache.h"
#include "framework/text/GlyphCoverRows.h"
#include "framework/text/TextGamma.h"
#include "framework/text/TextRenderer.h"

namespace {

// Rounds 1/64 pixels to the nearest whole pixel, halves upwards: 95 gives 64, 96 gives 128.
long WholePixel(long value) { return ((value + 32) >> 6) << 6; }

// Writes coverage values into the pixels of one image in the colour.
class CCoverageTarget {
 public:
  CCoverageTarget(CImageBase* image, uint32_t colour, int blend)
      : m_width(image->GetWidth()),
        m_height(image->GetHeight()),
        m_depth(image->GetBitsPerElement()),
        m_rowBytes(image->GetRowBytes()),
        m_colour(colour),
        m_blend(blend) {
    // A failed lock leaves the pointer null, which IsUsable reports. The class does not release
    // the lock itself; DrawGlyphs does so after the last glyph.
    if (image->LockAllPixels(&m_pixels)) m_pixels = nullptr;
  }

  bool IsUsable() const { return m_pixels && (m_depth == 8 || m_depth == 32); }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  void Write(int x, int y, uint32_t coverage) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || !coverage) return;
    uint8_t* row = m_pixels + static_cast<size_t>(y) * m_rowBytes;
    if (m_depth == 8) {
      // The greater value stays, so overlapping glyphs never weaken each other.
      row[x] = std::max<uint8_t>(row[x], static_cast<uint8_t>(coverage));
      return;
    }
    uint32_t pixel;
    std::memcpy(&pixel, row + 4 * x, 4);
    pixel = m_blend ? Blend(pixel, coverage) : Cover(pixel, coverage);
    std::memcpy(row + 4 * x, &pixel, 4);
  }

  // A glyph's rows of coverage values (count of them each, rowBytes apart)
  // with the top-left one at (x, y), each through the gamma table.
  void WriteRows(int x, int y, const uint8_t* coverage, size_t rowBytes, int count, int rows,
                 const uint8_t* gamma) {
    // Clips the glyph to the image once, as half-open ranges inside the glyph: at x = -3 the
    // columns start at 3, and 10 columns at x = 95 in a width of 100 end at 5.
    const int from = std::max(0, -x);
    const int to = std::min(count, m_width - x);
    const int first = std::max(0, -y);
    const int end = std::min(rows, m_height - y);
    if (to <= from || end <= first) return;
    if (m_depth == 8 || m_blend) {
      for (int r = first; r < end; ++r)
        for (int i = from; i < to; ++i) Write(x + i, y + r, gamma[coverage[r * rowBytes + i]]);
      return;
    }
    uint8_t* pixels = m_pixels + static_cast<size_t>(y + first) * m_rowBytes + 4 * static_cast<size_t>(x + from);
    const uint8_t* values = coverage + first * rowBytes + from;
    static const bool avx2 = ProcessorHasAvx2();
    if (avx2) {
      // The widened copy is remembered by the table's address, so the 256 entries are converted
      // again only when the table changes.
      if (gamma != m_wideGammaOf) {
        std::copy_n(gamma, 256, m_wideGamma);
        m_wideGammaOf = gamma;
      }
      CoverGlyphRowsAvx2(pixels, m_rowBytes, values, rowBytes, to - from, m_width - x - from,
                         end - first, m_wideGamma, m_colour);
      return;
    }
    // Cover for every pixel, without a branch to mispredict.
    const uint32_t colour = m_colour & 0x00FFFFFF;
    // Bits 16 to 23 hold the colour's alpha; value + 1 is at most 256, so the product below stays
    // within 32 bits.
    const uint32_t scale = m_colour >> 8;
    for (int r = 0; r < end - first; ++r)
      for (int i = 0; i < to - from; ++i) {
        uint8_t* at = pixels + r * static_cast<size_t>(m_rowBytes) + 4 * i;
        const uint32_t value = gamma[values[r * rowBytes + i]];
        uint32_t pixel;
        std::memcpy(&pixel, at, 4);
        const uint32_t covered = colour | ((((value + 1) * scale) >> 24) << 24);
        // All ones when the coverage exceeds the stored alpha, otherwise zero, which keeps the old
        // pixel. Zero coverage exceeds nothing, so it changes no pixel, just as in Write.
        const uint32_t take = 0u - static_cast<uint32_t>((pixel >> 24) < value);
        pixel = (covered & take) | (pixel & ~take);
        std::memcpy(at, &pixel, 4);
      }
  }

 private:
  // Scales the colour's alpha by the coverage: alpha 128 with coverage 255 gives 128, with
  // coverage 127 it gives 64.
  uint32_t AlphaFor(uint32_t coverage) const { return ((coverage + 1) * (m_colour >> 8)) >> 24; }

  // Replaces the pixel's colour and alpha instead of mixing them; the stronger coverage wins where
  // glyphs overlap.
  uint32_t Cover(uint32_t pixel, uint32_t coverage) const {
    if ((pixel >> 24) >= coverage) return pixel;
    return (m_colour & 0x00FFFFFF) | (AlphaFor(coverage) << 24);
  }

  uint32_t Blend(uint32_t pixel, uint32_t coverage) const {
    const uint32_t a = AlphaFor(coverage);
    if (a == 0) return pixel;
    if (a == 255) return m_colour | 0xFF000000;
    if ((pixel & 0x00FFFFFF) == (m_colour & 0x00FFFFFF)) return pixel;
    // Turns the alpha into a fraction of 256: 127 stays 127, 128 becomes 129 and 254 becomes 255.
    // For alpha 128, going from 100 towards 200 then moves by (100 * 129 + 127) >> 8 = 50, to 150.
    const uint32_t s = (a * 0x40807Fu) >> 22;
    uint32_t out = pixel & 0xFF000000;
    for (int shift = 0; shift <= 16; shift += 8) {
      const int c = static_cast<int>((m_colour >> shift) & 0xFF);
      const int d = static_cast<int>((pixel >> shift) & 0xFF);
      const int s32 = static_cast<int>(s);
      // Shifting a difference that is not negative in both directions makes brightening and
      // darkening round alike.
      const int moved = c >= d ? d + (((c - d) * s32 + 127) >> 8) : d - (((d - c) * s32 + 127) >> 8);
      out |= static_cast<uint32_t>(moved) << shift;
    }
    return out;
  }

  int m_width;
  int m_height;
  int m_depth;
  int m_rowBytes;
  uint32_t m_colour;
  int m_blend;
  uint8_t* m_pixels = nullptr;
  // The gamma table last used, widened for the eight-pixel rows.
  const uint8_t* m_wideGammaOf = nullptr;
  uint32_t m_wideGamma[256];
};

// An 8-bit copy (at least 1 x 1) of the bitmap's coverage for the cache.
// It keeps the coverage before the gamma, so that dark and light text share
// the cache.
CImage8* CacheImage(const FT_Bitmap& bitmap) {
  // An empty glyph still gets an image, because DrawGlyphs takes a null image for one not yet
  // rendered. The cache entry keeps the result.
  const int width = std::max<int>(1, static_cast<int>(bitmap.width));
  const int height = std::max<int>(1, static_cast<int>(bitmap.rows));
  CImage8* image = new (std::nothrow) CImage8();
  uint8_t* pixels = nullptr;
  if (!image || image->Resize(width, height) || image->LockAllPixels(&pixels)) {
    delete image;
    return nullptr;
  }
  // Clears the row padding and the one pixel of an empty bitmap, which the loops do not write.
  std::memset(pixels, 0, static_cast<size_t>(image->GetRowBytes()) * height);
  for (unsigned y = 0; y < bitmap.rows; ++y)
    for (unsigned x = 0; x < bitmap.width; ++x)
      pixels[y * image->GetRowBytes() + x] = BitmapCoverage(bitmap, x, y);
  image->UnlockAllPixels();
  return image;
}

void PlaceImage(CCoverageTarget& target, CImage8* glyph, int left, int top,
                const uint8_t* gamma) {
  uint8_t* pixels = nullptr;
  if (glyph->LockAllPixels(&pixels)) return;
  const int width = glyph->GetWidth();
  const int height = glyph->GetHeight();
  const size_t rowBytes = static_cast<size_t>(glyph->GetRowBytes());
  target.WriteRows(left, top, pixels, rowBytes, width, height, gamma);
  glyph->UnlockAllPixels();
}

void PlaceBitmap(CCoverageTarget& target, const SRendered& rendered, const uint8_t* gamma) {
  const FT_Bitmap& bitmap = *rendered.bitmap;
  // rendered.top counts upwards from the bottom row: with height 20 and top 15 the glyph starts at
  // row 4.
  const int top = target.Height() - rendered.top - 1;
  for (unsigned y = 0; y < bitmap.rows; ++y)
    for (unsigned x = 0; x < bitmap.width; ++x)
      target.Write(rendered.left + static_cast<int>(x), top + static_cast<int>(y),
                   gamma[BitmapCoverage(bitmap, x, y)]);
}

// The underline rows under one glyph, in 1/64 pixel from the image's top.
struct SUnderline {
  long top = 0;
  long thickness = 0;
  bool fractional = false;

  void Fill(CCoverageTarget& target, int firstColumn, int endColumn) const {
    if (thickness == 0) return;
    firstColumn = std::max(firstColumn, 0);
    endColumn = std::min(endColumn, target.Width() - 1);
    const long firstRow = top >> 6;
    long endRow = (top + thickness) >> 6;
    // In fractional mode a partly covered last row counts: top 16 and thickness 80 reach 96, so
    // rows 0 and 1 are filled.
    if (fractional && ((top + thickness) & 63)) ++endRow;
    for (int x = firstColumn; x < endColumn; ++x) {
      for (long row = firstRow; row < endRow; ++row) {
        uint32_t coverage = 255;
        // The first row loses the part above the underline: a fraction of 16 leaves 255 - 64 =
        // 191.
        if (fractional && row == firstRow) coverage = 255 - 4 * (top & 63);
        if (fractional && row == endRow - 1 && row != firstRow && (thickness & 63))
          coverage = (4 * (thickness & 63) * (coverage + 1)) >> 8;
        target.Write(x, static_cast<int>(row), coverage);
      }
    }
  }
};

}  // namespace

// Walks the line once, summing the unscaled advances in 1/64 pixels and deriving each pen position
// from the sum. Heights count upwards from the bottom row and are turned round only where a glyph
// or the underline is placed.
int CTextRenderer::DrawGlyphs(tCFont* face, const tChar* text, CImageBase* image, float x, float y,
                              int count, int blend, int justifyWidth) {
  if (!text || !text[0] || !image) return 0;
  std::u16string_view line(text);
  if (count > 0 && static_cast<size_t>(count) < line.size()) line = line.substr(0, count);
  CCoverageTarget target(image, m_colour, blend);
  if (!target.IsUsable()) return 0;
  FT_Face ftFace = face->GetFace();
  const int height = target.Height();

  long baseline = RoundToInt((static_cast<float>(height) - 1.0f - y) * 64.0f) - FaceAscent(ftFace);
  if (!m_fractionalLines) baseline = WholePixel(baseline);

  float perSpace = 0.0f;
  if (m_justification == kJustified && justifyWidth > 0) {
    int spaces = 0;
    for (tChar c : line) spaces += c == u' ';
    // Shares the missing width out: 20 pixels over 4 spaces give 5 each. Without a space perSpace
    // stays 0.
    if (spaces)
      perSpace = static_cast<float>(justifyWidth - MeasureTextWidth(face, line.data(),
                                                                    static_cast<int>(line.size()))) /
                 static_cast<float>(spaces);
  }

  SUnderline underline;
  if (m_underline) {
    long position = 0;
    long thickness = 0;
    FaceUnderline(ftFace, &position, &thickness);
    position += baseline;
    if (!m_fractionalLines) {
      position = WholePixel(position);
      // A thin underline is raised to one full pixel, but thickness 0 stays 0 and draws nothing.
      thickness = thickness ? std::max(WholePixel(thickness), 64L) : 0;
    }
    // Turns the distance from the bottom into one from the top: height 20 and position 192 give
    // 1216 - 192 = 1024, which is row 16.
    underline.top = static_cast<long>(height - 1) * 64 - position;
    underline.thickness = thickness;
    underline.fractional = m_fractionalLines != 0;
  }

  const uint8_t* gamma = m_lightText ? GetInverseTextGammaTable() : GetTextGammaTable();
  const bool useCache = UsesGlyphCache(face);
  SGlyphCache* cache = useCache ? GetGlyphCache(ftFace) : nullptr;
  const float originX = x * 64.0f;
  float justifyExtra = 0.0f;
  long advanced = 0;
  unsigned previous = 0;
  // Computed from the running totals each time, so rounding errors do not add up along the line.
  const auto penAt = [&] {
    return static_cast<long>(
        RoundToInt((justifyExtra * 64.0f + static_cast<float>(advanced)) * m_advanceScale + originX));
  };

  for (tChar c : line) {
    const unsigned glyph = FT_Get_Char_Index(ftFace, c);
    // A character without a glyph takes no room and leaves previous alone, so its neighbours are
    // kerned together.
    if (!glyph) continue;
    if (previous) {
      advanced += m_extraAdvance;
      int kerning = 0;
      if (face->HasKerning() && !face->GetKerning(ftFace, previous, glyph, &kerning))
        advanced += kerning;
    }
    previous = glyph;
    if (c == u' ') justifyExtra += perSpace;
    long pen = penAt();
    if ((pen >> 6) >= target.Width()) break;

    if (cache && c < SGlyphCache::kCodes) {
      SGlyphCacheEntry& entry = cache->entries[c];
      if (!entry.image) {
        SRendered rendered;
        if (FT_Load_Glyph(ftFace, glyph, FT_LOAD_DEFAULT) ||
            !RenderLoadedGlyph(ftFace, FT_Vector{pen, baseline}, rendered))
          continue;
        entry.image = CacheImage(*rendered.bitmap);
        if (!entry.image) continue;
        // Offsets are kept relative to the rounded pen, so a later use only shifts the image by
        // whole pixels: pen 640 is column 10 and a left of 11 stores 1, so pen 1280 draws at 21.
        entry.left = rendered.left - static_cast<int>((pen + 31) >> 6);
        entry.top = rendered.top - static_cast<int>((baseline + 31) >> 6);
        entry.advance = static_cast<int>(ftFace->glyph->advance.x);
      }
      advanced += entry.advance;
      if (c != u' ')
        PlaceImage(target, entry.image, static_cast<int>((pen + 31) >> 6) + entry.left,
                   height - static_cast<int>((baseline + 31) >> 6) - entry.top - 1, gamma);
    } else {
      if (FT_Load_Glyph(ftFace, glyph, FT_LOAD_DEFAULT)) continue;
      advanced += ftFace->glyph->advance.x;
      // Only this glyph's pen is rounded; advanced keeps its fractions for the next one.
      if (!m_subpixelAdvance) pen = WholePixel(pen);
      SRendered rendered;
      if (c != u' ' && RenderLoadedGlyph(ftFace, FT_Vector{pen, baseline}, rendered))
        PlaceBitmap(target, rendered, gamma);
    }
    // advanced already includes this glyph, so penAt gives its end while pen is still its start.
    if (m_underline)
      underline.Fill(target, static_cast<int>(pen >> 6), static_cast<int>(penAt() >> 6));
  }
  image->UnlockAllPixels();
  return 0;
}
