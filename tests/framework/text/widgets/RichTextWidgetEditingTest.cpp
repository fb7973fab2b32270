/*
 * Drives the widget's editing through key codes sent to the backdrop, as typing would, and reads
 * back text, caret, style marks and notifications. Clipboard tests share the application's
 * clipboard between the test and the widget. The last test leaves the widget aside and follows the
 * numeric-input setting from the tablet manager to the headless window.
 */
#include <gtest/gtest.h>

#include "framework/app/TabletManager.h"
#include "framework/app/WinWindow.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/framework/text/widgets/RichTextWidgetTesting.h"

namespace {

using RichTextEditingTest = RichTextWidgetTest;

// Typing leaves the caret at 5, so the alignment goes to the second paragraph. Index 4 is its "d",
// index 0 the "a" of the first.
TEST_F(RichTextEditingTest, EnterSplitsParagraphsWithALineFeedThatKeepsTheirAlignment) {
  Type(u"ab");
  EXPECT_TRUE(Key(13));
  Type(u"cd");
  EXPECT_EQ(Text(), u"ab\ncd");
  ASSERT_EQ(widget->GetLineCount(), 2);
  // Centring the second paragraph leaves the first as it was.
  ASSERT_EQ(widget->SetAlignment(1, 0), 0);
  CRichText& text = widget->GetRichText();
  EXPECT_EQ(text.runs[text.FindRunAt(0)].alignment, 0);
  EXPECT_EQ(text.runs[text.FindRunAt(4)].alignment, 1);
}

TEST_F(RichTextEditingTest, ControlEnterAndEscapeTellTheApplication) {
  Type(u"ab");
  // Drops whatever set-up and typing reported, so that the comparison sees just these two keys.
  app.notes.clear();
  EXPECT_TRUE(Key(13, true));
  EXPECT_TRUE(Key(27));
  EXPECT_EQ(app.notes, (std::vector<uint32_t>{0xF0000003u, 0xF0000004u}));
  EXPECT_EQ(Text(), u"ab");
}

TEST_F(RichTextEditingTest, BoldWithNothingSelectedGoesOnlyToTheNextCharacter) {
  SetText(u"abcd");
  ASSERT_EQ(widget->SetCaretIndex(2, 0), 0);
  // Control with a letter arrives as the letter's place in the alphabet: 2 for B, 22 for V, 24 for
  // X.
  EXPECT_TRUE(Key(2, true));
  Type(u"x");
  EXPECT_EQ(Text(), u"abxcd");
  EXPECT_EQ(BoldMarks(), "..#..");
}

// The bold style must outlive the text: after the backspace no character is left to take it from.
TEST_F(RichTextEditingTest, TypingAfterBackspacingTheLastBoldCharacterStaysBold) {
  SetText(u"a");
  ASSERT_EQ(widget->SelectAll(0), 0);
  ASSERT_EQ(widget->SetBold(1, 0), 0);
  ASSERT_EQ(widget->SetCaretIndex(1, 0), 0);
  EXPECT_TRUE(Key(8));
  EXPECT_EQ(Text(), u"");
  Type(u"z");
  EXPECT_EQ(BoldMarks(), "#");
}

TEST_F(RichTextEditingTest, HalfBoldReadsAsMixedAndControlBBoldsAll) {
  SetText(u"abcd");
  ASSERT_EQ(widget->SetSelection(0, 2, 0), 0);
  ASSERT_EQ(widget->SetBold(1, 0), 0);
  ASSERT_EQ(widget->SetSelection(0, 4, 0), 0);
  // 2 stands for a mixed selection, here two bold characters of four. Control-B then sets the flag
  // on all of them instead of clearing it.
  EXPECT_EQ(widget->GetStyleFlag(1), 2);
  EXPECT_TRUE(Key(2, true));
  EXPECT_EQ(BoldMarks(), "####");
  EXPECT_EQ(widget->IsBold(), 1);
}

TEST_F(RichTextEditingTest, ControlLeftAtColumnOne) {
  SetText(u"ab cd\nef gh");
  ASSERT_EQ(widget->SetCaretIndex(1, 0), 0);
  EXPECT_TRUE(Key(kRichLeft, true));
  EXPECT_EQ(widget->GetCaretIndex(), 1);
  ASSERT_EQ(widget->SetCaretIndex(7, 0), 0);  // column 1 of line 1
  EXPECT_TRUE(Key(kRichLeft, true));
  // From index 7 the move crosses the line feed and lands on 3, the start of "cd".
  EXPECT_EQ(widget->GetCaret().line, 0);
  EXPECT_EQ(widget->GetCaretIndex(), 3);
}

TEST_F(RichTextEditingTest, TheMaximumLengthSwallowsKeysButBackspaceWorks) {
  widget->SetMaxLength(5);
  Type(u"abcdef");
  EXPECT_EQ(Text(), u"abcde");
  // Backspace has to get through at the limit, or a full field could not be shortened.
  EXPECT_TRUE(Key(8));
  EXPECT_EQ(Text(), u"abcd");
}

TEST_F(RichTextEditingTest, PastingThreeOverTwoLeavesTheCaretAfterThem) {
  SetText(u"abcd");
  ASSERT_EQ(app.SetClipboardText(u"xyz"), 0);
  ASSERT_EQ(widget->SetSelection(1, 3, 0), 0);
  EXPECT_TRUE(Key(22, true));
  EXPECT_EQ(Text(), u"axyzd");
  // The selection began at 1 and three characters went in: 1 + 3 = 4.
  EXPECT_EQ(widget->GetCaretIndex(), 4);
  EXPECT_EQ(Selected(), u"");
}

TEST_F(RichTextEditingTest, CutAndCopyGoThroughTheClipboard) {
  SetText(u"hello world");
  ASSERT_EQ(widget->SetSelection(0, 5, 0), 0);
  EXPECT_TRUE(Key(24, true));
  EXPECT_EQ(Text(), u" world");
  tCString clip;
  ASSERT_EQ(app.GetClipboardText(clip), 0);
  EXPECT_EQ(std::u16string(clip.View()), u"hello");
  // Pastes by message instead of by key. The cut left the caret at 0, so the word returns to its
  // old place.
  EXPECT_EQ(widget->OnMessage(0xF000000Cu, nullptr, 0, 0), 0);
  EXPECT_EQ(Text(), u"hello world");
}

TEST_F(RichTextEditingTest, ANumericFieldSetsTheMainWindowsInputPurpose) {
  CTabletManager tablet;
  EXPECT_EQ(tablet.IsNumericInput(), 0);
  tablet.SetNumericInput(1);
  EXPECT_EQ(tablet.IsNumericInput(), 1);
  ASSERT_EQ(app.CreateMainWindowSized(new CBackdrop(), -1, 100, 80, "Numbers", 0), 0);
  auto& backend = headless.GetBackend();
  const platform::WindowHandle handle = GetMainWindow()->GetHandle();
  // Set again now that there is a window to receive it; the first call could change only the
  // manager's own state.
  tablet.SetNumericInput(1);
  platform::headless::HeadlessBackend::WindowImage image;
  ASSERT_TRUE(backend.GetWindowImage(handle, image));
  EXPECT_TRUE(image.numericInput);
  tablet.SetNumericInput(0);
  ASSERT_TRUE(backend.GetWindowImage(handle, image));
  EXPECT_FALSE(image.numericInput);
  GetMainWindow()->Destroy();
  // Lets work left by the destruction run before the local manager and the fixture go.
  platform::headless::RunUntilIdle(100);
}

}  // namespace
