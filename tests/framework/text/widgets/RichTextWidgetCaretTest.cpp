/*
 * Checks how presses, focus messages and ticks move, select with, blink and draw the bounds of the
 * caret. Presses go through the backdrop to the widget on a clock that the tests advance by hand,
 * so click counts and blinking depend on no real time. Each test lays out its own text first and
 * then reads indices, selection or blink value back from the widget.
 */
#include <gtest/gtest.h>

#include "tests/framework/text/widgets/RichTextWidgetTesting.h"

namespace {

using RichTextCaretTest = RichTextWidgetTest;

// Column c of line 0 lies at x = 4 + 6c; line 0's rows are 4 to 13.
constexpr int ColumnX(int column) { return 4 + 6 * column; }

// The first press sets anchor and caret to 2. The shifted one moves only the caret to 7, which
// selects characters 2 to 6.
TEST_F(RichTextCaretTest, ShiftClickExtendsFromTheAnchorAndAClickCollapses) {
  SetText(u"hello world");
  Press(ColumnX(2), 8);
  EXPECT_EQ(widget->GetCaretIndex(), 2);
  Press(ColumnX(7), 8, 1000, true);
  EXPECT_EQ(widget->GetAnchorIndex(), 2);
  EXPECT_EQ(widget->GetCaretIndex(), 7);
  EXPECT_EQ(Selected(), u"llo w");
  Press(ColumnX(4), 8);
  EXPECT_EQ(Selected(), u"");
  EXPECT_EQ(widget->GetCaretIndex(), 4);
}

// The count starts at zero: 0 is a single click, 1 a double, 2 a triple.
TEST_F(RichTextCaretTest, ClickCountsFollowTimeLineAndColumn) {
  SetText(u"one two\nthree");
  // 250 ms apart: two single clicks.
  Press(ColumnX(1), 8);
  Press(ColumnX(1), 8, 250);
  EXPECT_EQ(widget->GetClickCount(), 0);
  // Quick at the same column: a double, then a triple that takes the line.
  Press(ColumnX(1), 8, 100);
  EXPECT_EQ(Selected(), u"one");
  Press(ColumnX(1), 8, 100);
  EXPECT_EQ(widget->GetClickCount(), 2);
  EXPECT_EQ(Selected(), u"one two");
  // A quick click at another column keeps the count.
  widget->ResetClickCount();
  Press(ColumnX(1), 8);
  Press(ColumnX(1), 8, 100);
  Press(ColumnX(5), 8, 100);
  EXPECT_EQ(widget->GetClickCount(), 1);
}

// The space covers x = 16 to 22, so 18 lies in its left half.
TEST_F(RichTextCaretTest, DoubleClickingASpaceSelectsIt) {
  SetText(u"ab cd");
  Press(ColumnX(2) + 2, 8);
  Press(ColumnX(2) + 2, 8, 100);
  EXPECT_EQ(Selected(), u" ");
}

// Centred, the 24-pixel text starts at x = 88, far right of the press at 10.
TEST_F(RichTextCaretTest, LeftOfACentredLineIsColumnZero) {
  SetText(u"abcd", {1});
  Press(10, 8);
  EXPECT_EQ(widget->GetCaret().column, 0);
  EXPECT_EQ(widget->GetCaretIndex(), 0);
}

TEST_F(RichTextCaretTest, TheCaretOfATallLineIsTwoPixelsWide) {
  // A 10-pixel text between margins of 19 makes a line of 48.
  ASSERT_EQ(widget->SetMargins(4, 19, 4, 19, 0), 0);
  SetText(u"ab");
  ASSERT_EQ(widget->GetLine(0)->height, 48);
  const tCRect caret = widget->GetCaretRect();
  EXPECT_EQ(caret.right - caret.left, 2);
  EXPECT_EQ(caret.top, 19);
  EXPECT_EQ(caret.bottom, 29);
}

// Either way the blink value ends at 50, the hidden state; only the selection depends on the
// setting.
TEST_F(RichTextCaretTest, LosingTheFocusCollapsesOrOnlyHides) {
  for (int collapse : {0, 1}) {
    SetText(u"hello");
    widget->SetCollapseOnFocusLoss(collapse);
    widget->TakeFocus(0);
    ASSERT_EQ(widget->SetSelection(1, 4, 0), 0);
    widget->HandleMessage(0xF0000001u, widget, 0);
    EXPECT_EQ(Selected(), collapse ? u"" : u"ell") << collapse;
    EXPECT_EQ(widget->GetCaretBlinkValue(), 50);
  }
}

// A blink value of 0 means shown and 50 hidden.
TEST_F(RichTextCaretTest, TheCaretBlinksAndAZeroPeriodHoldsItShown) {
  SetText(u"ab");
  ASSERT_EQ(widget->RestartCaretBlink(1, 0), 0);
  widget->OnTick();
  EXPECT_EQ(widget->GetCaretBlinkValue(), 0);
  headless.GetClock().AdvanceMilliseconds(400);
  for (int i = 0; i < 16; ++i) widget->OnTick();
  EXPECT_EQ(widget->GetCaretBlinkValue(), 50);
  widget->SetCaretBlinkPeriod(0);
  EXPECT_EQ(widget->GetCaretBlinkPeriod(), 0);
  for (int i = 0; i < 16; ++i) widget->OnTick();
  EXPECT_EQ(widget->GetCaretBlinkValue(), 0);
}

// Press returns only when the drag is over: each round runs onTick and uses up one of
// buttonHeldRounds.
TEST_F(RichTextCaretTest, ADragFollowsThePointerAndStopsWhenTheWidgetGoes) {
  SetText(u"hello world");
  app.cursor = {ColumnX(1), 8};
  app.buttonHeldRounds = 3;
  app.onTick = [&] { app.cursor = {ColumnX(8), 8}; };
  Press(ColumnX(1), 8);
  EXPECT_EQ(widget->GetAnchorIndex(), 1);
  EXPECT_EQ(widget->GetCaretIndex(), 8);
  EXPECT_EQ(app.buttonHeldRounds, 0);
  // A round that closes the pane ends the drag at once.
  app.buttonHeldRounds = 5;
  app.onTick = [&] {
    delete widget;
    widget = nullptr;
  };
  Press(ColumnX(1), 8);
  EXPECT_EQ(widget, nullptr);
  // One round of the five ran before the widget was gone.
  EXPECT_EQ(app.buttonHeldRounds, 4);
  // Cleared so that no later tick runs the closure that deletes the widget.
  app.onTick = nullptr;
}

}  // namespace
