/*
 * Checks the layout of text into lines: heights, wrapping, alignment, scrolling and how much is
 * laid out again after an edit. Expected numbers follow from the fixture's 200 x 100 widget, its
 * margins of 4 and the box font's 6 x 10 cells, which leave 192 pixels for text. Some tests read
 * pixels of the line images, whose columns include the left margin and whose rows count from the
 * line's own top.
 */
#include <gtest/gtest.h>

#include "framework/imaging/ImNav.h"
#include "tests/framework/text/widgets/RichTextWidgetTesting.h"

namespace {

using RichTextLayoutTest = RichTextWidgetTest;

// The first inked column of a line image's row, -1 when none.
int FirstInk(const RichTextLine& line, int y) {
  // Ink is any pixel whose top byte, the alpha, is not zero.
  CImNav nav(line.image.get());
  for (int x = 0; x < nav.GetWidth(); ++x)
    if (nav.GetRow(y)[x] >> 24) return x;
  return -1;
}

// The baseline is the top margin plus the 8 pixels above it: 4 + 8 = 12. The caret stands at the
// left edge, 4, at the middle, 4 + 192 / 2 = 100, or at the right edge, 4 + 192 = 196.
TEST_F(RichTextLayoutTest, AnEmptyWidgetHasOneLineWithBothMarginsAndItsCaretByAlignment) {
  ASSERT_EQ(widget->GetLineCount(), 1);
  EXPECT_EQ(widget->GetLine(0)->height, 4 + 10 + 4);
  EXPECT_EQ(widget->GetCaretXs()[0], 4);
  EXPECT_FLOAT_EQ(widget->GetFirstBaseline(), 12.0f);
  struct Case {
    int alignment;
    int x;
  } cases[] = {{0, 4}, {1, 100}, {2, 196}};
  for (const Case& c : cases) {
    SetText(u"", {c.alignment});
    EXPECT_EQ(widget->GetCaretXs()[0], c.x) << c.alignment;
  }
}

// The first line carries the top margin and the last the bottom one: 14 + 10 + 14 = 38. The empty
// line starts at index 6, the length of the text.
TEST_F(RichTextLayoutTest, ABreakAtTheEndGivesAnExtraEmptyLineAtTheLength) {
  SetText(u"ab\ncd\n");
  ASSERT_EQ(widget->GetLineCount(), 3);
  EXPECT_EQ(widget->GetLine(1)->firstChar, 3);
  EXPECT_EQ(widget->GetLine(2)->firstChar, 6);
  EXPECT_EQ(widget->GetLine(0)->height, 14);
  EXPECT_EQ(widget->GetLine(1)->height, 10);
  EXPECT_EQ(widget->GetLine(2)->height, 14);
  EXPECT_EQ(widget->GetLine(2)->top, 24);
  EXPECT_EQ(widget->GetContentHeight(), 38);
}

TEST_F(RichTextLayoutTest, EachParagraphsFirstLineTakesItsOwnAlignment) {
  // "abcd" is 24 pixels wide in an available width of 192.
  SetText(u"abcd\nefgh\nijkl", {1, 2, 0});
  ASSERT_EQ(widget->GetLineCount(), 3);
  // Row 4 + 5 because this line's image begins with the top margin; the later lines have none
  // above their text.
  EXPECT_EQ(FirstInk(*widget->GetLine(0), 4 + 5), 4 + (192 - 24) / 2);
  // The width counts in a quarter of the line height, rounded.
  EXPECT_NEAR(FirstInk(*widget->GetLine(1), 5), 4 + 192 - 24, 1);
  EXPECT_EQ(FirstInk(*widget->GetLine(2), 5), 4);
}

TEST_F(RichTextLayoutTest, LongTextsWrapAfterTheLastSpaceThatFits) {
  // 32 letters fit into 192 pixels.
  SetText(u"aaaaaaaaaa bbbbbbbbbb cccccccccc dddd");
  ASSERT_EQ(widget->GetLineCount(), 2);
  // Characters 0 to 31 fill the 192 pixels exactly. The space at 32 still belongs to the first
  // line although it lies past the width, so "dddd" starts at 33.
  EXPECT_EQ(widget->GetLine(1)->firstChar, 33);
  EXPECT_EQ(widget->GetLineLength(0), 33);
}

TEST_F(RichTextLayoutTest, SecondImagesHoldTheCustomWordWhereTextCovers) {
  CRichText text;
  text.SetDefaultFontFace(u"Box");
  text.AppendText(u"ab");
  CRichText::CCharProp style;
  style.size = 10.0f;
  style.custom = 0xFF123456u;
  ASSERT_EQ(text.AppendStyle(style, 0), 0);
  ASSERT_EQ(widget->SetRichText(text, 0), 0);
  ASSERT_EQ(widget->SetKeepSecondImages(1, 0), 0);
  const RichTextLine& line = *widget->GetLine(0);
  ASSERT_TRUE(line.secondImage);
  CImNav second(line.secondImage.get());
  // Inside the box of "a" (row 4 + 5, column 4 + 1) and between the letters.
  EXPECT_EQ(second.GetRow(9)[5], 0xFF123456u);
  EXPECT_EQ(second.GetRow(9)[4 + 5] >> 24, 0u);
  // Row 1 lies in the top margin, above the text.
  EXPECT_EQ(second.GetRow(1)[5], 0u);
}

// The short text is 18 pixels high in a widget of 100, so there is nothing to scroll. Twelve lines
// make 4 + 120 + 4 = 128, and one notch already stops at the largest offset, 28.
TEST_F(RichTextLayoutTest, TheWheelOverAShortTextKeepsTheOffsetAtZero) {
  SetText(u"short");
  CWidget* handled = nullptr;
  EXPECT_EQ(widget->OnMouseWheel(&handled, 0, -120, {10, 10}), 0);
  EXPECT_EQ(handled, widget);
  EXPECT_EQ(widget->GetScrollOffset(), 0);
  SetText(u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12");
  handled = nullptr;
  EXPECT_EQ(widget->OnMouseWheel(&handled, 0, -120, {10, 10}), 0);
  EXPECT_EQ(widget->GetScrollOffset(), widget->GetContentHeight() - 100);
}

TEST_F(RichTextLayoutTest, TypingLaysOutOnlyFromTheLineBeforeTheEdit) {
  SetText(u"a\nb\nc\nd");
  ASSERT_EQ(widget->GetLineCount(), 4);
  // A mark in each line image shows which lines were drawn again.
  for (int line = 0; line < 4; ++line) {
    CImNav nav(widget->GetLine(line)->image.get());
    // Column 150 is far right of the one-letter texts, so only a redrawn image loses the mark.
    nav.GetRow(0)[150] = 0xFFFF00FFu;
  }
  ASSERT_EQ(widget->SetCaretIndex(7, 0), 0);  // line 3, after "d"
  Type(u"x");
  EXPECT_EQ(Text(), u"a\nb\nc\ndx");
  // Fetches the image again, since the layout may have replaced the one that was marked.
  const auto marked = [&](int line) {
    CImNav nav(widget->GetLine(line)->image.get());
    return nav.GetRow(0)[150] == 0xFFFF00FFu;
  };
  EXPECT_TRUE(marked(0));
  EXPECT_TRUE(marked(1));
  EXPECT_FALSE(marked(2));
  EXPECT_FALSE(marked(3));
}

// At offset 28 the last line, 114 to 128, is in view and the first, 0 to 14, is above it.
TEST_F(RichTextLayoutTest, ScrollingKeepsTheCaretLineInView) {
  SetText(u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12");
  ASSERT_EQ(widget->SetCaretIndex(widget->GetRichText().text.GetLength(), 0), 0);
  EXPECT_EQ(widget->GetScrollOffset(), widget->GetContentHeight() - 100);
  EXPECT_TRUE(widget->IsLineVisible(11));
  EXPECT_FALSE(widget->IsLineVisible(0));
  ASSERT_EQ(widget->ScrollHome(), 0);
  EXPECT_EQ(widget->GetScrollOffset(), 0);
  // A fraction above 1 is held to 1, the end of the text.
  ASSERT_EQ(widget->SetScrollFraction(2.0f, 0), 0);
  EXPECT_FLOAT_EQ(widget->GetScrollFraction(), 1.0f);
}

}  // namespace
