#include "framework/text/widgets/MLTxEdWidget.h"

#include <gtest/gtest.h>

#include "framework/base/Result.h"
#include "tests/framework/text/widgets/TxEdWidgetTesting.h"

namespace {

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
  EXPECT_TRUE(Key(static_cast<int>(0xFFFFFF02u)));
  EXPECT_EQ(notes->GetCaretIndex(), 4);
}

}  // namespace
