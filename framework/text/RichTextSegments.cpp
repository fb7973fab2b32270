/*
 * Cuts rich text for layout on two levels. NextRichSegmentEnd moves the cursor onto the runs at a
 * position and bounds a segment there; FitRichSegment then adds up the advances in it and decides
 * whether the line ends, using a break position the caller carries from segment to segment.
 * NextRichLineStart turns a line's end into the next line's start. Advances go through
 * RichCodePointAt, so a surrogate pair is measured once.
 */
#include "framework/text/RichTextSegments.h"

#include <algorithm>
#include <cwctype>
#include <string_view>

namespace {

constexpr std::u16string_view kWordBreaks = u".,:;()_-+={[}]`~!@#$%^&*|\\<>/?";

// The start of the run after the current one, or -1 at the last run.
template <class Run>
int NextStart(const tCArray<Run>& runs, int current) {
  return current + 1 < runs.GetCount() ? runs[current + 1].start : -1;
}

// Moves by one run at most, so segments must be taken in text order, from a cursor placed by
// RichRunCursorAt.
template <class Run>
void StepOnto(const tCArray<Run>& runs, int start, int& current) {
  const int next = NextStart(runs, current);
  if (next >= 0 && next <= start) ++current;
}

// Never answers less than start while end is not below it, so a segment keeps at least one
// character.
template <class Run>
int LimitBefore(const tCArray<Run>& runs, int start, int current, int end) {
  const int next = NextStart(runs, current);
  return next >= 0 ? std::min(end, std::max(start, next - 1)) : end;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

char32_t RichCodePointAt(std::u16string_view chars, size_t i) {
  const char16_t unit = chars[i];
  // The units D83D DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its partner
  // is returned as it stands.
  if (IsHighSurrogate(unit) && i + 1 < chars.size() && IsLowSurrogate(chars[i + 1]))
    return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
  if (IsLowSurrogate(unit) && i > 0 && IsHighSurrogate(chars[i - 1])) return kRichPairTail;
  return unit;
}

bool IsInsideRichPair(std::u16string_view chars, size_t i) {
  return i > 0 && i < chars.size() && RichCodePointAt(chars, i) == kRichPairTail;
}

float RichAdvanceAt(RichTextAdvances& advances, std::u16string_view chars, size_t i) {
  const char32_t codePoint = RichCodePointAt(chars, i);
  return codePoint == kRichPairTail ? 0.0f : advances.Advance(codePoint);
}

bool IsRichLineBreak(char16_t ch) { return ch == u'\r' || ch == u'\n'; }

bool IsRichWordBreak(char16_t ch) {
  if (ch <= 32) return true;
  return kWordBreaks.find(ch) != std::u16string_view::npos && !std::iswalpha(ch) &&
         !std::iswdigit(ch);
}

RichRunCursor RichRunCursorAt(CRichText& text, int position) {
  RichRunCursor cursor;
  cursor.paragraphRun = std::max(0, text.FindRunAt(position));
  cursor.styleRun = std::max(0, text.FindStyleAt(position));
  return cursor;
}

int NextRichLineStart(const CRichText& text, int last) {
  const std::u16string_view chars = text.text.View();
  const size_t next = static_cast<size_t>(last) + 1;
  if (last < 0 || next >= chars.size()) return last + 1;
  const char16_t ended = chars[last];
  const char16_t following = chars[next];
  const bool pair = IsRichLineBreak(ended) && IsRichLineBreak(following) && ended != following;
  return pair ? last + 2 : last + 1;
}

int NextRichSegmentEnd(const CRichText& text, int start, int last, RichRunCursor& cursor) {
  StepOnto(text.runs, start, cursor.paragraphRun);
  StepOnto(text.styles, start, cursor.styleRun);
  int end = std::min(last, text.text.GetLength() - 1);
  end = LimitBefore(text.runs, start, cursor.paragraphRun, end);
  end = LimitBefore(text.styles, start, cursor.styleRun, end);
  const std::u16string_view chars = text.text.View();
  for (int i = start; i <= end; ++i) {
    if (IsRichLineBreak(chars[i])) return i;
  }
  return end;
}

RichSegmentFit FitRichSegment(RichTextAdvances& advances, float remaining, const CRichText& text,
                              int start, int& length, int& breakPosition) {
  const std::u16string_view chars = text.text.View();
  const bool endsInBreak = length > 0 && IsRichLineBreak(chars[start + length - 1]);
  const int measured = endsInBreak ? length - 1 : length;
  // The characters that fit, and the width of the whole measured string.
  int fit = 0;
  float width = 0;
  for (int i = 0; i < measured; ++i) {
    width += RichAdvanceAt(advances, chars, static_cast<size_t>(start + i));
    // The fit == i test ends the count at the first character that is too wide; a zero-width one
    // after it cannot resume it.
    if (width <= remaining && fit == i) fit = i + 1;
  }
  if (endsInBreak && fit == measured) fit = length;
  RichSegmentFit result;
  result.width = width;
  // Segments stop at their first break, so one that starts with a break is that break alone and
  // ends the line without width.
  if (length > 0 && IsRichLineBreak(chars[start])) {
    result.lineEnded = true;
    breakPosition = start;
    return result;
  }
  // Starts at the first character that does not fit, since a word break may overflow: with
  // advances of 10 and 25 remaining, "ab cd" fits 2 characters, yet the line breaks at the space
  // and is 30 wide.
  for (int i = std::min(fit, static_cast<int>(chars.size()) - start - 1); i >= 0; --i) {
    if (IsRichWordBreak(chars[start + i])) {
      breakPosition = start + i;
      break;
    }
  }
  if (width >= remaining && fit < length) {
    result.lineEnded = true;
    if (breakPosition < 0) {
      length = fit;
      breakPosition = start + fit;
    } else {
      // A break in an earlier segment makes this 0 or less: start 8 and break 5 give -2, and the
      // loop below then adds nothing.
      length = breakPosition - start + 1;
    }
    result.width = 0;
    for (int i = 0; i < std::min(length, measured); ++i)
      result.width += RichAdvanceAt(advances, chars, static_cast<size_t>(start + i));
  } else if (endsInBreak) {
    result.lineEnded = true;
    breakPosition = start + length - 1;
  }
  return result;
}
