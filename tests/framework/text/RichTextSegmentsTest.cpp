#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "framework/text/RichText.h"
#include "framework/text/RichTextSegments.h"

namespace {

// Every character one unit wide, 'W' two.
class UnitAdvances : public RichTextAdvances {
 public:
  float Advance(char32_t ch) override { return ch == U'W' ? 2.0f : 1.0f; }
};

TEST(RichTextSegments, WordAndLineBreaks) {
  for (const char16_t ch : std::u16string_view(u" \t\n\r.,:;()_-+={[}]`~!@#$%^&*|\\<>/?"))
    EXPECT_TRUE(IsRichWordBreak(ch)) << int(ch);
  for (const char16_t ch : std::u16string_view(u"aZ09\u00E9'\""))
    EXPECT_FALSE(IsRichWordBreak(ch)) << int(ch);
  EXPECT_TRUE(IsRichLineBreak(u'\r'));
  EXPECT_TRUE(IsRichLineBreak(u'\n'));
  EXPECT_FALSE(IsRichLineBreak(u' '));
}

TEST(RichTextSegments, SegmentsEndAtRunsAndLineBreaks) {
  CRichText doc;
  doc.AppendText(u"abcd\nefgh");
  doc.SetStyleFlag(1, 1, 2, 2);
  doc.InsertRunAt(SRichRun{}, 0);
  doc.SetAlignment(1, 6, 6);
  RichRunCursor cursor;
  EXPECT_EQ(NextRichSegmentEnd(doc, 0, 8, cursor), 1);  // before the bold run
  EXPECT_EQ(NextRichSegmentEnd(doc, 2, 8, cursor), 2);
  EXPECT_EQ(cursor.styleRun, 1);
  EXPECT_EQ(NextRichSegmentEnd(doc, 3, 8, cursor), 3);  // the paragraph run at the line feed
  EXPECT_EQ(NextRichSegmentEnd(doc, 4, 8, cursor), 4);  // the line feed itself
  EXPECT_EQ(cursor.paragraphRun, 1);
  EXPECT_EQ(NextRichSegmentEnd(doc, 5, 8, cursor), 8);
  EXPECT_EQ(NextRichSegmentEnd(doc, 5, 6, cursor), 6);  // bounded by last
}

struct FitCase {
  const char* name;
  std::u16string text;
  float remaining;
  int start;
  int length;
  int breakIn;
  int lengthOut;
  int breakOut;
  float width;
  bool ended;
};

class RichSegmentFitTable : public testing::TestWithParam<FitCase> {};

TEST_P(RichSegmentFitTable, Fits) {
  const FitCase& c = GetParam();
  CRichText doc;
  doc.AppendText(c.text.c_str());
  UnitAdvances advances;
  int length = c.length;
  int breakPosition = c.breakIn;
  const RichSegmentFit fit = FitRichSegment(advances, c.remaining, doc, c.start, length, breakPosition);
  EXPECT_EQ(length, c.lengthOut);
  EXPECT_EQ(breakPosition, c.breakOut);
  EXPECT_FLOAT_EQ(fit.width, c.width);
  EXPECT_EQ(fit.lineEnded, c.ended);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RichSegmentFitTable,
    testing::Values(
        FitCase{"AllFit", u"abc", 5, 0, 3, -1, 3, -1, 3, false},
        // A word longer than the line breaks after what fits; the first
        // character that does not fit is where the line ends.
        FitCase{"LongWord", u"abcdefgh", 3, 0, 8, -1, 3, 3, 3, true},
        // The space at the wrap point stays on the line it ends.
        FitCase{"TrailingSpace", u"ab cd", 3, 0, 5, -1, 3, 2, 3, true},
        // A break passed in an earlier segment of the line cuts this one
        // to nothing or less.
        FitCase{"BreakInEarlierSegment", u"ab cdef", 2, 3, 4, 2, 0, 2, 0, true},
        FitCase{"EarlierBreakCutsBelowZero", u"a cdef", 2, 3, 3, 1, -1, 1, 0, true},
        FitCase{"EndsInLineBreak", u"ab\n", 10, 0, 3, -1, 3, 2, 2, true},
        FitCase{"LineBreakFirst", u"\nab", 10, 0, 1, -1, 1, 0, 0, true},
        FitCase{"WideGlyphs", u"WWa", 4, 0, 3, -1, 2, 2, 4, true}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

}  // namespace
