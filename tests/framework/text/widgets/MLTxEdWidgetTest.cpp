#include "framework/text/widgets/MLTxEdWidget.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/base/CmdTarget.h"
#include "framework/base/Result.h"
#include "tests/framework/text/widgets/TxEdWidgetTesting.h"

namespace {

constexpr int kKeyUp = static_cast<int>(0xFFFFFF02u);
constexpr int kKeyPageUp = static_cast<int>(0xFFFFFF06u);
constexpr int kKeyPageDown = static_cast<int>(0xFFFFFF07u);

// Hears the application's notifications.
class NotificationLog : public tCCmdTarget {
 public:
  int OnNotify(uint32_t code, tCCmdTarget* sender, int64_t) override {
    if (code == CMLTxEdWidget::kEditFinished || code == CMLTxEdWidget::kEditCancelled)
      heard.push_back({code, sender});
    return 0;
  }
  std::vector<std::pair<uint32_t, tCCmdTarget*>> heard;
};

// A 100 x 60 multi-line field at (0, 40) of the backdrop, in the box font
// (6 pixels a character) without padding: 16 characters a line.
class MLTxEdWidgetTest : public EditFieldTest {
 protected:
  void SetUp() override {
    EditFieldTest::SetUp();
    notes = new CMLTxEdWidget();
    ASSERT_EQ(backdrop.AddChild(notes, 0), 0);
    notes->SetVisible(1, 0);
    CTextRenderer style;
    style.SetFaceName(u"Box");
    style.SetPixelSize(10);
    ASSERT_EQ(notes->SetTextStyle(style, 0), 0);
    ASSERT_EQ(notes->SetSelectedTextStyle(style, 0), 0);
    ASSERT_EQ(notes->SetCellPadding(0, 0), 0);
    ASSERT_EQ(notes->SetRowHeight(12, 0), 0);
    ASSERT_EQ(notes->SetPosition(0.0f, 40.0f, 0), 0);
    ASSERT_EQ(notes->SetSize(100.0f, 60.0f, 0), 0);
    ASSERT_EQ(notes->SetText(u"", 0), 0);
    notes->TakeFocus(0);
  }
  tCString Text() const { return notes->GetTextString(); }
  // (column, line) of the caret.
  std::pair<int, int> Caret() const {
    int at[2];
    notes->GetCaretPosition(at);
    return {at[0], at[1]};
  }
  void Select(int anchor, int caret) {
    ASSERT_EQ(notes->SetCaretIndex(anchor, 0), 0);
    ASSERT_EQ(notes->SetCaretIndex(caret, 1), 0);
  }
  // A press through the backdrop at a column and line of the box font.
  void PressAt(int column, int line, bool quick = false) {
    if (!quick) headless.GetClock().AdvanceMilliseconds(1000);
    CWidget* handled = nullptr;
    backdrop.DispatchLeftDown(&handled, {column * 6 + 1, 40 + line * 12 + 5});
  }
  uint32_t Pixel(int x, int y) { return PixelAt(*backdrop.GetImage(), x, y); }

  CMLTxEdWidget* notes = nullptr;
};

TEST_F(MLTxEdWidgetTest, ThreeLettersAndAReturnMakeTwoLines) {
  Type(u"abc");
  EXPECT_TRUE(Key(13));
  EXPECT_EQ(Text(), tCString(u"abc\r"));
  EXPECT_EQ(notes->GetRowCount(), 2);
  EXPECT_EQ(notes->GetRowValue(1), 4);
  EXPECT_EQ(notes->GetCaretIndex(), 4);
  // Backspace at the start of the text changes nothing.
  ASSERT_EQ(notes->SetText(u"ab", 0), 0);
  EXPECT_TRUE(Key(8));
  EXPECT_EQ(Text(), tCString(u"ab"));
}

TEST_F(MLTxEdWidgetTest, ALongWordBreaksWhereItStopsFitting) {
  ASSERT_EQ(notes->SetText(u"abcdefghijklmnopqrstu", 0), 0);
  ASSERT_EQ(notes->GetRowCount(), 2);
  EXPECT_EQ(notes->GetRowValue(1), 16);
  EXPECT_EQ(notes->GetLineText(1), tCString(u"qrstu"));
}

TEST_F(MLTxEdWidgetTest, LineFeedsOfSetTextAndOfPastes) {
  ASSERT_EQ(notes->SetText(u"a\nb", 0), 0);
  EXPECT_EQ(Text(), tCString(u"a\rb"));
  EXPECT_EQ(notes->GetRowCount(), 2);
  ASSERT_EQ(notes->SetText(u"", 0), 0);
  ASSERT_EQ(app.SetClipboardText(u"x\r\ny\nz\n"), 0);
  ASSERT_EQ(notes->Paste(), 0);
  // One return for the pair, the lone feed kept, the end trimmed.
  EXPECT_EQ(Text(), tCString(u"x\ry\nz"));
}

TEST_F(MLTxEdWidgetTest, TheMaximumLengthDropsLongPastes) {
  notes->SetMaxLength(10);
  ASSERT_EQ(notes->SetText(u"abcdefgh", 0), 0);
  ASSERT_EQ(app.SetClipboardText(u"xyz"), 0);
  ASSERT_EQ(notes->Paste(), 0);
  EXPECT_EQ(Text(), tCString(u"abcdefgh"));
  ASSERT_EQ(app.SetClipboardText(u"xy"), 0);
  ASSERT_EQ(notes->Paste(), 0);
  EXPECT_EQ(Text(), tCString(u"xyabcdefgh"));
  EXPECT_TRUE(Key('q'));
  EXPECT_EQ(Text(), tCString(u"xyabcdefgh"));
  // Enter is typing too: taken and dropped at the maximum.
  EXPECT_TRUE(Key(13));
  EXPECT_EQ(Text(), tCString(u"xyabcdefgh"));
}

TEST_F(MLTxEdWidgetTest, SelectAllPutsTheCaretAtTheTopAndTypingReplacesIt) {
  ASSERT_EQ(notes->SetText(u"ab\rcd", 0), 0);
  ASSERT_EQ(notes->SelectAll(0), 0);
  EXPECT_EQ(notes->GetCaretIndex(), 0);
  EXPECT_EQ(notes->GetAnchorIndex(), 5);
  tCString selected;
  notes->GetSelectedText(selected, 0);
  EXPECT_EQ(selected, tCString(u"ab\rcd"));
  EXPECT_TRUE(Key('z'));
  EXPECT_EQ(Text(), tCString(u"z"));
  EXPECT_EQ(notes->GetRowCount(), 1);
}

TEST_F(MLTxEdWidgetTest, QuickPressesSelectWordLineAllThenStartAgain) {
  ASSERT_EQ(notes->SetText(u"ab cd\ref", 0), 0);
  CWidget* handled = nullptr;
  const tCPoint onD{4 * 6 + 1, 5};
  ASSERT_EQ(notes->OnLeftDown(&handled, onD), 0);
  EXPECT_EQ(notes->GetCaretIndex(), 4);
  ASSERT_EQ(notes->OnLeftDown(&handled, onD), 0);
  EXPECT_EQ(notes->GetAnchorIndex(), 3);
  EXPECT_EQ(notes->GetCaretIndex(), 5);
  ASSERT_EQ(notes->OnLeftDown(&handled, onD), 0);
  EXPECT_EQ(notes->GetAnchorIndex(), 0);
  EXPECT_EQ(notes->GetCaretIndex(), 5);
  ASSERT_EQ(notes->OnLeftDown(&handled, onD), 0);
  EXPECT_EQ(notes->GetCaretIndex(), 8);
  ASSERT_EQ(notes->OnLeftDown(&handled, onD), 0);
  EXPECT_EQ(notes->GetClickCount(), 0);
  EXPECT_FALSE(notes->HasSelection());
  // Up from the first line stays on it.
  EXPECT_TRUE(Key(kKeyUp));
  EXPECT_EQ(notes->GetCaretIndex(), 4);
}

TEST_F(MLTxEdWidgetTest, WordMovesStopAtLineEnds) {
  // Line 0 "ab cd" and its return, line 1 "ef gh".
  ASSERT_EQ(notes->SetText(u"ab cd\ref gh", 0), 0);
  struct Case {
    int from;
    int key;
    std::pair<int, int> to;
  } cases[] = {
      {1, kKeyLeft, {0, 0}},    // column 1: the start of its own line
      {6, kKeyLeft, {3, 0}},    // column 0: the last word of the line above
      {0, kKeyLeft, {0, 0}},    // nowhere to go
      {0, kKeyRight, {3, 0}},   // after the space
      {3, kKeyRight, {0, 1}},   // the last word: the next line's start
      {9, kKeyRight, {5, 1}},   // the last word of the last line: its end
      {11, kKeyRight, {5, 1}},  // the end of the text: nowhere to go
  };
  for (const Case& c : cases) {
    ASSERT_EQ(notes->SetCaretIndex(c.from, 0), 0);
    EXPECT_TRUE(Key(c.key, true));
    EXPECT_EQ(Caret(), c.to) << c.from << " " << c.key;
  }
}

TEST_F(MLTxEdWidgetTest, ArrowsCollapseASelectionInTextOrderAndPagesMoveByTheHeight) {
  ASSERT_EQ(notes->SetText(u"a\rb\rc\rd\re\rf\rg\rh\ri\rj", 0), 0);
  Select(5, 2);
  EXPECT_TRUE(Key(kKeyLeft));
  EXPECT_EQ(notes->GetCaretIndex(), 2);
  EXPECT_FALSE(notes->HasSelection());
  Select(5, 2);
  EXPECT_TRUE(Key(kKeyRight));
  EXPECT_EQ(notes->GetCaretIndex(), 5);
  // Shift extends from the anchor.
  EXPECT_TRUE(Key(kKeyRight, false, true));
  EXPECT_EQ(notes->GetAnchorIndex(), 5);
  EXPECT_EQ(notes->GetCaretIndex(), 6);
  // Five lines show: a page moves four.
  ASSERT_EQ(notes->SetCaretIndex(0, 0), 0);
  EXPECT_TRUE(Key(kKeyPageDown));
  EXPECT_EQ(Caret(), (std::pair{0, 4}));
  EXPECT_TRUE(Key(kKeyPageDown));
  EXPECT_EQ(Caret(), (std::pair{0, 8}));
  EXPECT_GT(notes->GetScrollY(), 0);
  EXPECT_TRUE(Key(kKeyPageUp));
  EXPECT_EQ(Caret(), (std::pair{0, 4}));
  EXPECT_TRUE(Key(kKeyEnd, true));
  EXPECT_EQ(Caret(), (std::pair{1, 9}));
  EXPECT_TRUE(Key(kKeyHome, true));
  EXPECT_EQ(Caret(), (std::pair{0, 0}));
  EXPECT_EQ(notes->GetScrollY(), 0);
}

TEST_F(MLTxEdWidgetTest, CharactersBeyondTheFirstPlaneGoInAsPairs) {
  Type(u"a");
  // A lone second half is dropped; the first waits for its second.
  EXPECT_TRUE(Key(0xDE00));
  EXPECT_TRUE(Key(0xD83D));
  EXPECT_EQ(Text(), tCString(u"a"));
  EXPECT_TRUE(Key(0xDE00));
  Type(u"b");
  EXPECT_EQ(Text(), tCString(u"a\U0001F600b"));
  // Caret moves, presses and deletions step over the pair whole.
  EXPECT_TRUE(Key(kKeyLeft));
  EXPECT_TRUE(Key(kKeyLeft));
  EXPECT_EQ(notes->GetCaretIndex(), 1);
  EXPECT_TRUE(Key(kKeyRight));
  EXPECT_EQ(notes->GetCaretIndex(), 3);
  ASSERT_EQ(notes->SetCaretIndex(2, 0), 0);
  EXPECT_EQ(notes->GetCaretIndex(), 1);
  EXPECT_TRUE(Key(127));
  EXPECT_EQ(Text(), tCString(u"ab"));
  ASSERT_EQ(notes->SetText(u"x\U0001F600", 0), 0);
  ASSERT_EQ(notes->SetCaretIndex(3, 0), 0);
  EXPECT_TRUE(Key(8));
  EXPECT_EQ(Text(), tCString(u"x"));
  // A pair counts two against the maximum length.
  notes->SetMaxLength(2);
  EXPECT_TRUE(Key(0xD83D));
  EXPECT_TRUE(Key(0xDE00));
  EXPECT_EQ(Text(), tCString(u"x"));
}

TEST_F(MLTxEdWidgetTest, EscapeAndControlEnterTellTheApplication) {
  NotificationLog log;
  ASSERT_EQ(app.AddListener(&log), 0);
  ASSERT_EQ(notes->SetText(u"ab", 0), 0);
  EXPECT_TRUE(Key(27));
  EXPECT_TRUE(Key(10, true));
  ASSERT_EQ(log.heard.size(), 2u);
  EXPECT_EQ(log.heard[0], (std::pair<uint32_t, tCCmdTarget*>{CMLTxEdWidget::kEditCancelled, notes}));
  EXPECT_EQ(log.heard[1], (std::pair<uint32_t, tCCmdTarget*>{CMLTxEdWidget::kEditFinished, notes}));
  EXPECT_EQ(Text(), tCString(u"ab"));
  // Enter without Control breaks the line.
  EXPECT_TRUE(Key(13));
  EXPECT_EQ(Text(), tCString(u"\rab"));
  app.RemoveListener(&log);
}

TEST_F(MLTxEdWidgetTest, ADragSelectsFromThePressAndShiftExtendsIt) {
  ASSERT_EQ(notes->SetText(u"abcd\refgh", 0), 0);
  // Held for two rounds while the pointer goes to line 1, column 2.
  app.buttonHeldRounds = 2;
  app.cursor = {2 * 6 + 1, 40 + 12 + 5};
  PressAt(1, 0);
  EXPECT_EQ(notes->GetAnchorIndex(), 1);
  EXPECT_EQ(notes->GetCaretIndex(), 7);
  // A press with Shift moves the caret and keeps the anchor.
  app.shift = 1;
  PressAt(3, 0);
  app.shift = 0;
  EXPECT_EQ(notes->GetAnchorIndex(), 1);
  EXPECT_EQ(notes->GetCaretIndex(), 3);
}

TEST_F(MLTxEdWidgetTest, TheSelectionShowsInItsColoursAndTheCaretInvertsPixels) {
  notes->SetSelectionColour(0xFF0000FFu, 0);
  CTextRenderer selected;
  notes->GetSelectedTextStyle(selected);
  selected.SetColour(0xFFFFFFFFu);
  ASSERT_EQ(notes->SetSelectedTextStyle(selected, 0), 0);
  ASSERT_EQ(notes->SetText(u"ab cd", 0), 0);
  Select(3, 5);
  ASSERT_EQ(backdrop.RenderRect({0, 0, 200, 100}), 0);
  const int y = 40 + 4;
  EXPECT_EQ(Pixel(0 * 6 + 2, y), 0xFF000000u);   // "a": black on white
  EXPECT_EQ(Pixel(3 * 6 + 2, y), 0xFFFFFFFFu);   // "c": white on the selection
  EXPECT_EQ(Pixel(3 * 6 + 5, y), 0xFF0000FFu);   // between "c" and "d"
  EXPECT_EQ(Pixel(5 * 6 + 2, y), 0xFFFFFFFFu);   // after the selection
  // Collapsed: the caret inverts two columns before "c", steady at first.
  EXPECT_TRUE(Key(kKeyLeft));
  ASSERT_EQ(notes->OnTick(), 0);
  ASSERT_EQ(backdrop.RenderRect({0, 0, 200, 100}), 0);
  // Its last line lies below the letters, on white.
  const tCRect caret = notes->GetCaretRect();
  const int below = 40 + caret.bottom - 1;
  EXPECT_EQ(caret.right - caret.left, 2);
  EXPECT_EQ(Pixel(caret.left, below), 0xFF000000u);
  EXPECT_EQ(Pixel(caret.right - 1, below), 0xFF000000u);
  EXPECT_EQ(Pixel(caret.right, below), 0xFFFFFFFFu);
  // After 300 ms the blink hides it, looked at on the 16th tick only.
  headless.GetClock().AdvanceMilliseconds(300);
  for (int tick = 0; tick < 15; ++tick) ASSERT_EQ(notes->OnTick(), 0);
  EXPECT_TRUE(notes->IsCaretShown());
  ASSERT_EQ(notes->OnTick(), 0);
  EXPECT_FALSE(notes->IsCaretShown());
  // Another key shows it steadily; without the focus it is not drawn.
  EXPECT_TRUE(Key(kKeyRight));
  EXPECT_TRUE(notes->IsCaretShown());
  field->TakeFocus(0);
  ASSERT_EQ(backdrop.RenderRect({0, 0, 200, 100}), 0);
  const tCRect moved = notes->GetCaretRect();
  EXPECT_EQ(Pixel(moved.left, 40 + moved.bottom - 1), 0xFFFFFFFFu);
}

TEST_F(MLTxEdWidgetTest, LosingTheFocusCollapsesTheSelectionUnlessTurnedOff) {
  ASSERT_EQ(notes->SetText(u"ab", 0), 0);
  Select(0, 2);
  ASSERT_EQ(notes->HandleMessage(0xF0000001u, notes, 0), 0);
  EXPECT_FALSE(notes->HasSelection());
  EXPECT_FALSE(notes->IsCaretShown());
  notes->SetCollapseOnFocusLoss(0);
  Select(0, 2);
  ASSERT_EQ(notes->HandleMessage(0xF0000001u, notes, 0), 0);
  EXPECT_TRUE(notes->HasSelection());
}

TEST_F(MLTxEdWidgetTest, AJustifiedParagraphsLastLineIsLeftAligned) {
  CTextRenderer style;
  notes->GetTextStyle(style);
  style.SetJustification(CTextRenderer::kJustified);
  ASSERT_EQ(notes->SetTextStyle(style, 0), 0);
  // Line 0 "ab cd ef gh ij " is spread over 100 pixels; line 1 "kl" ends
  // its paragraph, line 2 "mn" the text.
  ASSERT_EQ(notes->SetText(u"ab cd ef gh ij kl\rmn", 0), 0);
  ASSERT_EQ(notes->GetRowCount(), 3);
  ASSERT_EQ(notes->SetCaretIndex(0, 0), 0);
  // Caret places lie a pixel after each character's advance.
  EXPECT_GT(notes->GetCaretPositions()[3], 19);
  for (const int index : {15, 18}) {
    ASSERT_EQ(notes->SetCaretIndex(index, 0), 0);
    EXPECT_EQ(notes->GetCaretPositions()[2], 13) << index;
  }
}

}  // namespace
