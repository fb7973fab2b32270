/*
 * Turns a text and the renderer's settings into calls to DrawGlyphs, one for each visible line.
 * The public drawing methods start with PrepareFace, which finds and sizes the font and sets the
 * line height that the later steps read. After that, text is either wrapped to the image width
 * through WrappedLineLength, split at line feeds, or drawn as a single line, and the justification
 * decides where each line starts. Fitting the image comes before drawing, because both line
 * placement and clipping use the image's size.
 */
#include "framework/text/TextRenderer.h"

#include <cmath>
#include <string_view>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/Image.h"
#include "framework/text/FaceMetrics.h"
#include "framework/text/Font.h"

namespace {

constexpr std::u16string_view kTrimSet = u"\t \n\r";

// The lines of a text split at line feeds, each trimmed.
template <class Visit>
void ForEachTrimmedLine(const tCString& text, Visit visit) {
  const std::u16string_view whole = text.View();
  size_t start = 0;
  // The <= also visits the empty line after a final line feed: "a\n" gives "a" and then an empty
  // line.
  while (start <= whole.size()) {
    const size_t end = std::min(whole.find(u'\n', start), whole.size());
    std::u16string_view line = whole.substr(start, end - start);
    const size_t first = line.find_first_not_of(kTrimSet);
    line = first == std::u16string_view::npos
               ? std::u16string_view()
               : line.substr(first, line.find_last_not_of(kTrimSet) - first + 1);
    // A visitor answers false to stop early, after an error or below the image.
    if (!visit(line)) return;
    start = end + 1;
  }
}

}  // namespace

CTextRenderer::CTextRenderer() : m_faceName(u"Helvetica") {}

// The line height is not copied, so the copy has to run its own PrepareFace before its line
// metrics mean anything.
void CTextRenderer::CopySettings(const CTextRenderer& other) {
  m_faceName.Assign(other.m_faceName);
  m_font = other.m_font;
  m_pixelSize = other.m_pixelSize;
  m_pointSize = other.m_pointSize;
  m_colour = other.m_colour;
  m_justification = other.m_justification;
  m_bold = other.m_bold;
  m_italic = other.m_italic;
  m_underline = other.m_underline;
  m_wrap = other.m_wrap;
  m_widthScale = other.m_widthScale;
  m_advanceScale = other.m_advanceScale;
  m_offsetX = other.m_offsetX;
  m_offsetY = other.m_offsetY;
}

// Sets the size on every call because the font comes from a shared pool, where another renderer
// may have left a different one. On failure neither *face nor the stored font and line height
// change.
int CTextRenderer::PrepareFace(tCFont** face) {
  tCString name(m_faceName);
  if (m_bold) name += u" Bold";
  if (m_italic) name += u" Italic";
  tCFont* font = nullptr;
  int result = tCFont::FindOrLoad(&font, name);
  // A missing styled face falls back to the plain one; only a failure of that lookup is returned.
  if (result && (m_bold || m_italic)) result = tCFont::FindOrLoad(&font, m_faceName);
  if (result) return result;
  // A pixel size other than 0 takes precedence over the point size.
  result = m_pixelSize != 0 ? font->SetPixelSize(m_pixelSize, m_widthScale)
                            : font->SetCharSize(m_pointSize, m_widthScale);
  if (result) return result;
  FT_Face ftFace = font->GetFace();
  const double height = FaceLineHeight(ftFace);
  m_lineHeight = static_cast<float>(m_fractionalLines ? height : std::trunc(height));
  // FreeType selects no character map by itself when a font has no Unicode one, and without a map
  // every character would look up as glyph 0.
  if (!ftFace->charmap && ftFace->num_charmaps > 0) FT_Set_Charmap(ftFace, ftFace->charmaps[0]);
  m_font = font;
  *face = font;
  return 0;
}

// In an image 100 wide, a line of 40 starts at 60 when right-aligned and at 30 when centred, plus
// the offset. A line wider than the image gets a negative share and starts left of it. Justified
// lines start at the left.
float CTextRenderer::LineX(tCFont* face, const tChar* line, int count, int imageWidth,
                           int justification) {
  if (justification == kLeft || justification == kJustified) return m_offsetX;
  const float free = static_cast<float>(imageWidth - MeasureTextWidth(face, line, count));
  return (justification == kRight ? free : free / 2.0f) + m_offsetX;
}

// In wrap mode the width is given and only the height is fitted; otherwise both follow from the
// text.
int CTextRenderer::FitImage(tCFont* face, const tCString& text, CImageBase* image) {
  if (m_wrap)
    return image->Resize(image->GetWidth(), MeasureTextHeight(face, text, image->GetWidth()));
  int widest = 0;
  int lines = 0;
  int counted = 0;  // lines up to the last one that is not empty
  ForEachTrimmedLine(text, [&](std::u16string_view line) {
    ++lines;
    if (!line.empty()) {
      // Blank lines count only when text follows them: "a\n\nb\n" has 4 lines, of which 3 are
      // counted.
      counted = lines;
      // The view points into the whole text and has no terminator of its own, so the line is
      // copied before it is measured with count 0.
      const tCString piece(line.data(), static_cast<int>(line.size()));
      widest = std::max(widest, MeasureTextWidth(face, piece.GetText(), 0));
    }
    return true;
  });
  return image->Resize(widest, RoundToInt((m_lineHeight + 1.5f) * static_cast<float>(counted)));
}

// Steps through the text just as MeasureTextHeight does; the two loops must stay alike for a
// fitted image to hold every line.
int CTextRenderer::DrawWrapped(tCFont* face, const tCString& text, CImageBase* image, int blend) {
  const float advance = m_lineHeight * m_lineSpacing;
  const int width = image->GetWidth();
  const float height = static_cast<float>(image->GetHeight());
  float y = m_offsetY;
  for (int start = 0; start < text.GetLength();) {
    const int length = WrappedLineLength(text, start, width);
    if (length < 0) break;
    // Lines wholly above the image are measured but not drawn. With an advance of 14 and an offset
    // of -30, the lines at -30 and -16 are skipped and the one at -2 is drawn.
    if (length > 0 && y + advance > 0.0f) {
      const tChar* line = text.GetText() + start;
      const float x = LineX(face, line, length, width, m_justification);
      if (const int result = DrawGlyphs(face, line, image, x, y, length, blend, 0)) return result;
    }
    y += advance;
    if (y > height) break;
    start = SkipLineEnd(text, start + length);
  }
  return 0;
}

// The visitor's answer only says whether to go on, so the failure code travels through the
// captured result.
int CTextRenderer::DrawLines(tCFont* face, const tCString& text, CImageBase* image) {
  const float advance = m_lineHeight * m_lineSpacing;
  const int width = image->GetWidth();
  const float height = static_cast<float>(image->GetHeight());
  float y = m_offsetY;
  int result = 0;
  ForEachTrimmedLine(text, [&](std::u16string_view view) {
    if (!view.empty() && y + advance > 0.0f) {
      const tCString line(view.data(), static_cast<int>(view.size()));
      const float x = LineX(face, line.GetText(), 0, width, m_justification);
      const int justifyWidth = m_justification == kJustified ? width : 0;
      result = DrawGlyphs(face, line.GetText(), image, x, y, 0, 0, justifyWidth);
      if (result) return false;
    }
    y += advance;
    return y <= height;
  });
  return result;
}

// A null image still prepares the face, which updates the font and line height. An empty text
// clears the image but leaves its size alone, even with fitImage.
int CTextRenderer::DrawText(const tCString& text, CImageBase* image, int fitImage) {
  tCFont* face = nullptr;
  if (const int result = PrepareFace(&face)) return result;
  if (!image) return 0;
  if (text.IsEmpty() || !fitImage) image->Clear();
  if (text.IsEmpty()) return 0;
  if (fitImage) {
    if (const int result = FitImage(face, text, image)) return result;
    // Clearing waits until the image has its new size, so that the whole resized image is cleared.
    image->Clear();
  }
  return m_wrap ? DrawWrapped(face, text, image, 0) : DrawLines(face, text, image);
}

int CTextRenderer::DrawTextInto(const tCString& text, CImageBase* image) {
  tCFont* face = nullptr;
  if (const int result = PrepareFace(&face)) return result;
  if (!image) return 0;
  if (m_wrap) return DrawWrapped(face, text, image, 0);
  // One line, line ends included; anything but left and right centres it.
  const int justification = m_justification == kLeft || m_justification == kRight
                                ? m_justification
                                : kCentre;
  const float x = LineX(face, text.GetText(), 0, image->GetWidth(), justification);
  return DrawGlyphs(face, text.GetText(), image, x, m_offsetY, 0, 0, 0);
}

// Moves x left by the full width for right alignment and by half for centred or justified text. At
// point 50 with a width of 31 the line starts at 19 or 35, before the offset.
int CTextRenderer::DrawTextAt(const tCString& text, CImageBase* image, const float point[2],
                              int justifyWidth) {
  tCFont* face = nullptr;
  if (const int result = PrepareFace(&face)) return result;
  if (!image || m_wrap) return 0;
  float x = m_offsetX + point[0];
  if (m_justification != kLeft) {
    const int width = MeasureTextWidth(face, text.GetText(), 0);
    x -= static_cast<float>(m_justification == kRight ? width : width / 2);
  }
  return DrawGlyphs(face, text.GetText(), image, x, m_offsetY + point[1], 0, 1, justifyWidth);
}
