#pragma once
#include <cstdint>
#include <string_view>

#include "framework/text/RichText.h"

// How rich text is cut for layout: segments of one style and one paragraph
// that end at a line break, and lines that break after a word-break
// character where one was passed.

// Carriage return and line feed; each belongs to the line it ends.
bool IsRichLineBreak(char16_t ch);
// Everything up to the space, and the punctuation that ends a word.
bool IsRichWordBreak(char16_t ch);

// Where the layout stands in the run lists; the indexes follow the text.
struct RichRunCursor {
  int paragraphRun = 0;
  int styleRun = 0;
};

// The cursor on the runs that apply at the position.
RichRunCursor RichRunCursorAt(CRichText& text, int position);

// Where the line after one that ends at last begins: a CR LF or LF CR pair
// ends a line once, two equal breaks make an empty line between them.
int NextRichLineStart(const CRichText& text, int last);

// The index of the last character of the segment from start (not beyond
// last): the cursor first steps onto a run that begins at or before start,
// then the segment stops before the next run of either list and at the
// first line break (included).
int NextRichSegmentEnd(const CRichText& text, int start, int last, RichRunCursor& cursor);

// A character beyond U+FFFF is a pair of 16-bit units and is laid out as
// one: the unit at i as the code point it begins, or kRichPairTail for the
// second unit of a pair, which takes no place of its own.
inline constexpr char32_t kRichPairTail = 0xFFFFFFFFu;
char32_t RichCodePointAt(std::u16string_view chars, size_t i);
// 1 when index i lies between the two units of a pair.
bool IsInsideRichPair(std::u16string_view chars, size_t i);

// The width of each character of a style, without kerning.
class RichTextAdvances {
 public:
  virtual ~RichTextAdvances() = default;
  virtual float Advance(char32_t codePoint) = 0;
};

// The width of the unit at i: the whole character at its first unit, 0 at
// the second unit of a pair.
float RichAdvanceAt(RichTextAdvances& advances, std::u16string_view chars, size_t i);

struct RichSegmentFit {
  float width = 0;  // of the characters that stay in the segment
  bool lineEnded = false;
};

// Fits the segment of length characters from start into the remaining
// width. A segment that does not fit ends the line after the last
// word-break character passed on the line (breakPosition, carried over
// from earlier segments, -1 while none), else after the characters that
// fit; length becomes what stays (0 or less when the break lies in an
// earlier segment). A segment that ends in a line break ends the line
// there.
RichSegmentFit FitRichSegment(RichTextAdvances& advances, float remaining, const CRichText& text,
                              int start, int& length, int& breakPosition);
