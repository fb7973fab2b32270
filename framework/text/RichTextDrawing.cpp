// Drawing rich text with alpha: each segment's glyphs go black on white
// into a scratch image, whose darkness then lays the style's colour over
// the target.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <string_view>

#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "framework/text/RichStyleFont.h"
#include "framework/text/RichTextCoverage.h"
#include "framework/text/RichTextRenderer.h"

namespace {

constexpr int kWidestScratch = 30000;

// Where the segments of one line land.
struct SLinePlacement {
  CImNav* target;
  CImNav* second;  // null, or of the target's size
  int top;               // the scratch's top row in the target
  int scratchHeight;
  int baseline;          // row in the scratch
};

// Draws the segment start..end of the style at the logical x, which then
// moves past it. A style under one pixel is passed over where it stands;
// a segment whose scratch is out of reach or cannot be had stays undrawn.
void DrawSegment(CRichTextRenderer& renderer, CRichText& text, int start, int end,
                 const CRichText::CCharProp* style, const SLinePlacement& line, float& x) {
  const CRichText::CCharProp defaults;
  if (!style) style = &defaults;
  if (style->size < 1.0f) return;
  const std::unique_ptr<CRichStyleFont> font(renderer.CreateStyleFont(style, text));
  if (!font) return;
  const std::u16string_view chars = text.text.View();
  int shown = end - start + 1;
  if (IsRichLineBreak(chars[end])) --shown;
  float width = 0;
  for (int i = 0; i < shown; ++i)
    width += RichAdvanceAt(*font, chars, static_cast<size_t>(start + i));
  const float segmentX = x;
  x += width;
  const int pixelWidth = RichUnitsToPixels(std::round(style->size * 10.0f + width));
  if (pixelWidth <= 1 || pixelWidth >= kWidestScratch ||
      RichUnitsToPixels(font->TextHeight()) <= 1 || line.scratchHeight <= 0)
    return;
  CImage scratch;
  if (scratch.Allocate(pixelWidth + 1, line.scratchHeight)) return;
  CImNav scratchPixels(&scratch);
  if (!scratchPixels.IsValid()) return;
  scratchPixels.Fill(0xFFFFFFFF);
  const int pixelX = RichUnitsToPixels(segmentX);
  const float snapped = RichPixelsToUnits(pixelX);
  const auto pen = std::lround((segmentX - snapped) * 64.0f / kRichUnitsPerPixel);
  font->DrawGlyphs(scratchPixels, chars.data() + start, shown, pen, line.baseline);
  const tCRect rect{pixelX, line.top, pixelX + pixelWidth + 1, line.top + line.scratchHeight};
  CRichTextRenderer::BlendGlyphCoverage(rect, scratchPixels, *line.target, line.second,
                                        style->colour | 0xFF000000u, style->custom);
}

CImNav* SecondOfSameSize(CImNav* second, const CImNav& target) {
  if (!second || !second->IsValid() || second->GetWidth() != target.GetWidth() ||
      second->GetHeight() != target.GetHeight())
    return nullptr;
  second->Fill(0);
  return second;
}

}  // namespace

void CRichTextRenderer::BlendGlyphCoverage(const tCRect& rect, const CImNav& scratch,
                                           CImNav& target, CImNav* second, PixelARGB colour,
                                           PixelARGB secondColour) {
  const int left = std::max(rect.left, 0);
  const int top = std::max(rect.top, 0);
  const int right = std::min({rect.right, target.GetWidth(), rect.left + scratch.GetWidth()});
  const int bottom = std::min({rect.bottom, target.GetHeight(), rect.top + scratch.GetHeight()});
  for (int y = top; y < bottom; ++y) {
    const PixelARGB* from = scratch.GetRow(y - rect.top) - rect.left;
    PixelARGB* to = target.GetRow(y);
    PixelARGB* mask = second ? second->GetRow(y) : nullptr;
    for (int x = left; x < right; ++x) {
      const uint32_t coverage = ScratchCoverage(from[x]);
      if (coverage == 0) continue;
      to[x] = BlendTextCoverage(to[x], colour, coverage);
      if (mask) mask[x] = BlendSecondCoverage(mask[x], secondColour, coverage);
    }
  }
}

int CRichTextRenderer::DrawLine(CRichText& text, CImNav& target, int first, int last,
                                RichRunCursor& cursor, float baseline, CImNav* second) {
  if (!target.IsValid()) return 0;
  const SLinePlacement line{&target, SecondOfSameSize(second, target), 0, target.GetHeight(),
                            RichUnitsToPixels(std::fabs(baseline))};
  const float width = RichPixelsToUnits(target.GetWidth());
  const int count = text.text.GetLength();
  last = std::min(last, count - 1);
  float x = 0;
  for (int i = std::max(first, 0); i <= last && x < width;) {
    const int end = NextRichSegmentEnd(text, i, last, cursor);
    DrawSegment(*this, text, i, end, text.GetStyleAt(cursor.styleRun), line, x);
    i = end + 1;
  }
  return 0;
}

int CRichTextRenderer::Draw(CRichText& text, CImage* target, CImage* second) {
  if (!target) return 0;
  CImNav pixels(target);
  if (!pixels.IsValid()) return 0;
  CImNav secondPixels(second);
  CImNav* mask = second ? SecondOfSameSize(&secondPixels, pixels) : nullptr;
  const float width = RichPixelsToUnits(pixels.GetWidth());
  const int count = text.text.GetLength();
  int top = 0;
  for (int first = 0; first < count && top < pixels.GetHeight();) {
    int last = count - 1;
    RichRunCursor cursor = RichRunCursorAt(text, first);
    RichRunCursor measuring = cursor;
    const RichLineMetrics metrics = MeasureLine(pixels.GetWidth(), text, first, last, measuring);
    const int height = RichUnitsToPixels(metrics.height);
    const SLinePlacement line{&pixels, mask, top, height + 1, RichUnitsToPixels(metrics.ascent)};
    // Every character of the line is drawn, even one wider than the target
    // (cut off), so that the text goes on past it.
    float x = 0;
    for (int i = first; i <= last && x < width;) {
      const int end = NextRichSegmentEnd(text, i, last, cursor);
      DrawSegment(*this, text, i, end, text.GetStyleAt(cursor.styleRun), line, x);
      i = end + 1;
    }
    top += height;
    first = NextRichLineStart(text, last);
  }
  return 0;
}
