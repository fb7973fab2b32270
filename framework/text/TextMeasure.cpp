// Measuring and line breaking of the plain text renderer.
#include <array>
#include <string_view>
#include <vector>

#include "framework/base/FloatRounding.h"
#include "framework/text/FaceMetrics.h"
#include "framework/text/Font.h"
#include "framework/text/GlyphCache.h"
#include "framework/text/TextRenderer.h"

namespace {

constexpr std::u16string_view kTrimSet = u"\t \n\r";
// A line may end after any of these, and the character stays on the line it ends.
constexpr std::u16string_view kWordBreaks = u" .,:;()_-+={[}]`~!@#$%^&*|\\<>/?";
// Line breaking measures in chunks of this many characters.
constexpr int kBreakChunk = 64;

bool IsLineEnd(tChar c) { return c == u'\n' || c == u'\r'; }

// For "\t ab " the first kept index is 2 and the last 3, which gives a length of 2. Text made only
// of trimmed characters gives an empty view, and the early return keeps npos out of the
// arithmetic.
std::u16string_view Trimmed(std::u16string_view text) {
  const size_t first = text.find_first_not_of(kTrimSet);
  if (first == std::u16string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kTrimSet) - first + 1);
}

// A count of 0 or less, or one beyond the text, takes the whole text. The text needs its
// terminator even when a count is given, because its full length is found first.
std::u16string_view CountedView(const tChar* text, int count) {
  if (!text) return {};
  std::u16string_view whole(text);
  return count > 0 && static_cast<size_t>(count) < whole.size() ? whole.substr(0, count) : whole;
}

int CountSpaces(std::u16string_view text) {
  int spaces = 0;
  for (tChar c : text) spaces += c == u' ';
  return spaces;
}

}  // namespace

bool CTextRenderer::UsesGlyphCache(tCFont* face) const {
  return !m_subpixelAdvance && !m_fractionalLines && FaceFitsGlyphCache(face->GetFace());
}

// The cache is indexed by character code, not by glyph, and a negative advance marks an entry not
// yet filled. A glyph that fails to load counts as 0 wide and is not stored, so the next call
// tries again.
long CTextRenderer::AdvanceOf(tCFont* face, bool cached, int code, unsigned glyph) {
  FT_Face ftFace = face->GetFace();
  SGlyphCacheEntry* entry = nullptr;
  if (cached && code < SGlyphCache::kCodes) {
    if (SGlyphCache* cache = GetGlyphCache(ftFace)) entry = &cache->entries[code];
    if (entry && entry->advance >= 0) return entry->advance;
  }
  if (FT_Load_Glyph(ftFace, glyph, FT_LOAD_DEFAULT)) return 0;
  const long advance = ftFace->glyph->advance.x;
  if (entry) entry->advance = static_cast<int>(advance);
  return advance;
}

// The width of the widest piece between carriage returns, each trimmed before it is measured.
// PrepareFace must have set the font's size first.
int CTextRenderer::MeasureTextWidth(tCFont* face, const tChar* text, int count) {
  const std::u16string_view whole = CountedView(text, count);
  if (whole.empty()) return 0;
  FT_Face ftFace = face->GetFace();
  const bool cached = UsesGlyphCache(face);
  int widest = 0;
  size_t start = 0;
  // The <= lets an empty last piece through; start then becomes size + 1, which ends the loop.
  while (start <= whole.size()) {
    const size_t end = std::min(whole.find(u'\r', start), whole.size());
    long sum = 0;
    unsigned previous = 0;
    for (tChar c : Trimmed(whole.substr(start, end - start))) {
      const unsigned glyph = FT_Get_Char_Index(ftFace, c);
      // Spacing and kerning belong to a pair, so they are added only when both neighbours have a
      // glyph.
      if (previous && glyph) {
        sum += m_extraAdvance;
        int kerning = 0;
        if (face->HasKerning() && !face->GetKerning(ftFace, previous, glyph, &kerning))
          sum += kerning;
      }
      // A character without a glyph is measured as glyph 0.
      sum += AdvanceOf(face, cached, c, glyph);
      previous = glyph;
    }
    // Rounds to the nearest pixel and adds one: 32 of the 96 is half a pixel and 64 a whole one. A
    // sum of 640 (10 pixels) gives 736 >> 6 = 11.
    widest = std::max(widest, (RoundToInt(static_cast<float>(sum) * m_advanceScale) + 96) >> 6);
    start = end + 1;
  }
  return widest;
}

// Writes the right edge of character k to positions[k + 1], in pixels.
int CTextRenderer::MeasureCharPositions(tCFont* face, const tChar* text, int count,
                                        int* positions, int justifyWidth) {
  const std::u16string_view line = CountedView(text, count);
  positions[0] = 0;
  FT_Face ftFace = face->GetFace();
  const bool cached = UsesGlyphCache(face);
  float perSpace = 0.0f;
  if (m_justification == kJustified && justifyWidth > 0) {
    // Shares the space left on the line among its spaces: a width of 100, a text of 88 and 3
    // spaces give 4 pixels each. Text without spaces skips the division and stays unstretched.
    if (const int spaces = CountSpaces(line))
      perSpace = static_cast<float>(justifyWidth - MeasureTextWidth(face, text, count)) /
                 static_cast<float>(spaces);
  }
  float justifyExtra = 0.0f;
  long pen = 0;
  unsigned previous = 0;
  for (size_t k = 0; k < line.size(); ++k) {
    const tChar c = line[k];
    const unsigned glyph = FT_Get_Char_Index(ftFace, c);
    if (previous && glyph) pen += m_extraAdvance;
    if (c == u' ') justifyExtra += perSpace;
    pen += AdvanceOf(face, cached, c, glyph);
    previous = glyph;
    // Only the copy is rounded to a whole pixel (100 becomes 128, 90 becomes 64). The pen keeps
    // its fraction, so rounding errors do not add up along the line.
    const long placed = m_subpixelAdvance ? pen : (pen + 32) & ~63L;
    positions[k + 1] = ((RoundToInt(static_cast<float>(placed) * m_advanceScale) + 96) >> 6) +
                       RoundToInt(m_offsetX + justifyExtra);
  }
  return 0;
}

int CTextRenderer::GetCharPositions(const tCString& text, int* positions, int justifyWidth) {
  tCFont* face = nullptr;
  if (const int result = PrepareFace(&face)) return result;
  return MeasureCharPositions(face, text.GetText(), 0, positions, justifyWidth);
}

int CTextRenderer::GetTextWidth(const tCString& text) {
  tCFont* face = nullptr;
  if (PrepareFace(&face)) return 0;
  return MeasureTextWidth(face, text.GetText(), 0);
}

int CTextRenderer::GetTextHeight(const tCString& text, int width) {
  tCFont* face = nullptr;
  if (const int result = PrepareFace(&face)) return result;
  return MeasureTextHeight(face, text, width);
}

// Measures chunk by chunk until one passes the usable width, so a long text is not measured to its
// end for one line. The result counts from text, and the text must be zero-terminated.
int CTextRenderer::FindLineBreak(const tChar* text, int width) {
  // Shared by every renderer: line breaking runs on the UI thread only.
  static std::array<int, kBreakChunk + 1> positions;
  tCFont* face = nullptr;
  if (!text || PrepareFace(&face)) return 0;
  const int usable = width - 2;
  std::vector<int> breaks;  // the index after each break character
  int start = 0;
  int earlier = 0;  // the width of the chunks before this one
  for (;;) {
    int n = 0;
    bool lineEnds = false;
    while (n < kBreakChunk) {
      const tChar c = text[start + n];
      if (c == 0 || IsLineEnd(c)) {
        lineEnds = true;
        break;
      }
      ++n;
      if (kWordBreaks.find(c) != std::u16string_view::npos) breaks.push_back(start + n);
    }
    // A text that ends exactly with a full chunk is finished here, without another pass over no
    // characters.
    if (!lineEnds && text[start + n] == 0) lineEnds = true;
    positions[0] = 0;
    if (n > 0) MeasureCharPositions(face, text + start, n, positions.data(), 0);
    // The whole chunk fits: either the line ends here, or its width is carried into the next
    // chunk, whose positions start again from 0.
    if (earlier + positions[n] <= usable) {
      if (lineEnds) return start + n;
      earlier += positions[n];
      start += n;
      continue;
    }
    int fits = 0;
    while (fits < n && earlier + positions[fits + 1] <= usable) ++fits;
    const int fitting = start + fits;
    // Takes the last break that fits, which may lie in an earlier chunk. For "ab cd" with 4
    // characters fitting, the break after the space is at 3, so "ab " is the line.
    for (auto it = breaks.rbegin(); it != breaks.rend(); ++it)
      if (*it <= fitting) return *it;
    return fitting;
  }
}

// Skips one character at most, so blank lines survive: "a\n\nb" steps through a, an empty line and
// b.
int CTextRenderer::SkipLineEnd(const tCString& text, int index) {
  return index < text.GetLength() && IsLineEnd(text.GetText()[index]) ? index + 1 : index;
}

// start must lie inside the text. A length of 0 is kept for empty lines, where SkipLineEnd still
// moves on; a break of 0 anywhere else becomes -1, since the callers' loops would otherwise stay
// on the same character.
int CTextRenderer::WrappedLineLength(const tCString& text, int start, int width) {
  if (IsLineEnd(text.GetText()[start])) return 0;
  const int length = FindLineBreak(text.GetText() + start, width);
  return length > 0 ? length : -1;
}

// Uses the line height left by PrepareFace, so that must have run. Without wrapping the result is
// one line's height, whatever line ends the text holds.
int CTextRenderer::MeasureTextHeight(tCFont*, const tCString& text, int width) {
  if (!m_wrap || text.IsEmpty()) return RoundToInt(m_lineHeight + 0.5f);
  // The lines are counted as DrawText steps through them, so that a fitted
  // image holds every line it draws.
  int lines = 0;
  for (int start = 0; start < text.GetLength();) {
    const int length = WrappedLineLength(text, start, width);
    if (length < 0) break;
    ++lines;
    start = SkipLineEnd(text, start + length);
  }
  // With a line height of 14, a spacing of 1.2 and 3 lines this is 50.4 + 1.5, rounded to 52.
  return RoundToInt(m_lineHeight * m_lineSpacing * static_cast<float>(lines) + 1.5f);
}
