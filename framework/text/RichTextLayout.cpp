// Measuring lines and texts and placing carets for the rich-text renderer.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "framework/text/RichStyleFont.h"
#include "framework/text/RichTextRenderer.h"

namespace {

constexpr std::u16string_view kFaceWithoutEntry = u"Calibri";

// A style no face serves takes no room.
class CNoAdvances : public RichTextAdvances {
 public:
  float Advance(char32_t) override { return 0; }
};

// The pitch-and-family value of a font-table family.
int PitchAndFamily(int family) {
  // Indexed by the family number of the font-table entry; a number outside 0 to 5 gives 0 instead
  // of reading past the array.
  constexpr int kPitch[] = {0, 32, 16, 48, 64, 80};
  return family >= 0 && family < 6 ? kPitch[family] : 0;
}

// Entries of one caret place followed by a different one share the way to
// it evenly.
void SpreadSharedPlaces(std::vector<long>& places) {
  // Places 0, 0, 0, 90 become 0, 30, 60, 90: three entries share the way to 90. A group at the
  // very end has no different place after it and stays as it is.
  for (size_t j = 0; j < places.size();) {
    size_t next = j + 1;
    while (next < places.size() && places[next] == places[j]) ++next;
    if (next == places.size()) break;
    const long from = places[j];
    const long to = places[next];
    const auto shared = static_cast<long>(next - j);
    for (size_t k = 1; k < next - j; ++k)
      places[j + k] = from + (to - from) * static_cast<long>(k) / shared;
    j = next;
  }
}

}  // namespace

CRichStyleFont* CRichTextRenderer::CreateStyleFont(const CRichText::CCharProp* style,
                                                   CRichText& text) {
  const CRichText::CCharProp defaults;
  if (!style) style = &defaults;
  std::u16string_view face = kFaceWithoutEntry;
  int pitchAndFamily = 0;
  // Without an entry for the style's font, the fallback face is looked up with a pitch and family
  // of 0.
  if (const SRichFontEntry* entry = text.GetFontEntry(style->font)) {
    face = entry->name.View();
    pitchAndFamily = PitchAndFamily(entry->family);
  }
  // Sizes are set to a twentieth of a pixel.
  const float pixels = std::round(style->size * 20.0f) / 20.0f;
  RichSizedFace* sized =
      FindRichFace(face, style->bold != 0, style->italic != 0, pitchAndFamily, pixels);
  return sized ? new (std::nothrow) CRichStyleFont(sized, style->underline != 0) : nullptr;
}

// Walks the line segment by segment, making a font for each and letting FitRichSegment decide
// whether the line ends there. The caller's cursor moves along with the segments.
RichLineMetrics CRichTextRenderer::MeasureLine(int availableWidth, CRichText& text, int first,
                                               int& last, RichRunCursor& cursor) {
  RichLineMetrics metrics;
  CNoAdvances noAdvances;
  const int count = text.text.GetLength();
  const float available = RichPixelsToUnits(availableWidth);
  // Lives across the whole loop, because a segment that does not fit may have to break at a word
  // passed in an earlier one.
  int breakPosition = -1;
  bool ended = false;
  for (int i = std::max(first, 0); !ended && i <= last && i < count;) {
    const int end = NextRichSegmentEnd(text, i, last, cursor);
    const std::unique_ptr<CRichStyleFont> font(
        CreateStyleFont(text.GetStyleAt(cursor.styleRun), text));
    // Height and ascent are taken together so that they belong to the same font; on equal heights
    // the earlier font stays.
    if (font && font->MacAscent() - font->MacDescent() > metrics.height) {
      metrics.height = font->MacAscent() - font->MacDescent();
      metrics.ascent = font->MacAscent();
    }
    int length = end - i + 1;
    RichTextAdvances& advances = font ? static_cast<RichTextAdvances&>(*font) : noAdvances;
    const RichSegmentFit fit =
        FitRichSegment(advances, available - metrics.width, text, i, length, breakPosition);
    metrics.width += fit.width;
    if (fit.lineEnded) {
      ended = true;
      // This can lie before i, when the last word break was in an earlier segment.
      last = breakPosition;
    }
    // A length of 0 or less comes back only together with an ended line, so a loop that goes on
    // moves forward.
    i += length;
  }
  metrics.width += metrics.height * 0.25f;
  return metrics;
}

tCPoint CRichTextRenderer::MeasureText(CRichText& text, int availableWidth) {
  tCPoint size{0, 0};
  const int count = text.text.GetLength();
  // MeasureLine overwrites last, so each line starts again from the end of the text, with a cursor
  // looked up for its first character.
  const auto addLine = [&](int first) {
    int last = count - 1;
    RichRunCursor cursor = RichRunCursorAt(text, first);
    const RichLineMetrics metrics = MeasureLine(availableWidth, text, first, last, cursor);
    size.x = std::max(size.x, RichUnitsToPixels(metrics.width) + 1);
    size.y += RichUnitsToPixels(metrics.height);
    return last;
  };
  // Even a width too narrow for one character makes progress: last is then first itself, and the
  // next line starts at least one further on.
  for (int first = 0; first < count;) first = NextRichLineStart(text, addLine(first));
  // A closing line break leaves an empty line after it.
  if (count > 0 && IsRichLineBreak(text.text.View()[count - 1])) addLine(count - 1);
  return size;
}

int CRichTextRenderer::GetCaretPositions(CRichText& text, int first, int count, int* positions,
                                         int left, int right, int* lineHeight,
                                         RichRunCursor& cursor) {
  const std::u16string_view chars = text.text.View();
  const int textLength = static_cast<int>(chars.size());
  first = std::clamp(first, 0, textLength);
  const int end = std::clamp(first + std::max(count, 0), first, textLength);
  // One place more than asked for, for the caret after the last character. The size follows count
  // and not the text, so positions needs count + 1 entries even when the text is shorter.
  std::vector<long> places(static_cast<size_t>(std::max(count, 0)) + 1, 0);
  std::vector<long> carets;
  long running = 0;
  int height = 0;
  for (int i = first; i < end;) {
    const int segmentEnd = NextRichSegmentEnd(text, i, end - 1, cursor);
    const int length = segmentEnd - i + 1;
    const std::unique_ptr<CRichStyleFont> font(
        CreateStyleFont(text.GetStyleAt(cursor.styleRun), text));
    // Zeros stand when no face serves, so such a segment takes no room.
    carets.assign(static_cast<size_t>(length) + 1, 0);
    if (font) {
      font->PlaceGlyphs(chars.data() + i, length, carets.data());
      height = std::max(height, RichUnitsToPixels(font->TextHeight()));
    }
    // Only the starts of the characters are stored; carets[length], the segment's end, goes into
    // the running width and becomes the start of the next segment.
    for (int k = 0; k < length; ++k) places[i - first + k] = running + carets[k];
    running += carets[length];
    i = segmentEnd + 1;
  }
  // A line that ends in a break (or a wrap) is as wide as the place of its
  // last character: what ends it takes no room.
  const int placed = end - first;
  // Only a line that reaches the end of the text without a closing break counts its last character
  // in the width.
  const bool open = end == textLength && (textLength == 0 || !IsRichLineBreak(chars.back()));
  const long width = open || placed == 0 ? running : places[placed - 1];
  std::fill(places.begin() + placed, places.end(), width);
  // Places are in 64ths of a pixel and are rounded to the nearest: 95 gives 1 pixel, 96 gives 2.
  const int widthPixels = static_cast<int>((width + 32) >> 6);
  const SRichRun* run = text.GetRunAt(std::max(0, text.FindRunAt(first)));
  int offset = left;
  // With left 10, right 210 and a width of 100, a centred line starts at 10 + (210 - 100 - 10) / 2
  // = 60 and a right-aligned one at 110.
  if (run && run->alignment == 1) offset = left + (right - widthPixels - left) / 2;
  if (run && run->alignment == 2) offset = right - widthPixels;
  // Done after the tail is filled, so that entries sharing the last glyph's place can spread
  // towards the width, and before rounding, so that the division works on 64ths of a pixel.
  SpreadSharedPlaces(places);
  for (size_t k = 0; k < places.size(); ++k)
    positions[k] = static_cast<int>((places[k] + 32) >> 6) + offset;
  if (lineHeight) *lineHeight = height;
  return 0;
}
