#include "framework/text/widgets/TxEdWidget.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/base/Result.h"
#include "framework/widgets/WidgetBlockWriter.h"
#include "framework/widgets/WidgetFactory.h"
#include "tests/framework/text/widgets/TxEdWidgetTesting.h"

namespace {

using TxEdWidgetTest = EditFieldTest;

TEST_F(TxEdWidgetTest, NumericTextsFollowTheFieldsMode) {
  struct Case {
    int allowReals;
    const char16_t* text;
    int result;
    const char16_t* stored;
  } cases[] = {
      {0, u"12.7", 0, u"13"},          {1, u"12.7", 0, u"12.7"},
      {0, u"abc", kResultHandled, u""}, {1, u"abc", kResultHandled, u""},
      {0, u"-7", 0, u"-7"},
      // Decimal only: no hex marker, nothing but a number before the point
      // and nothing after the exponent's digits.
      {0, u"-x4", kResultHandled, u""}, {1, u"-x4", kResultHandled, u""},
      {0, u"12x", kResultHandled, u""}, {1, u"0x1f", kResultHandled, u""},
      {1, u"ab.5", kResultHandled, u""}, {1, u"1.5ex", kResultHandled, u""},
      {1, u"-1.5e-3", 0, u"-1.5e-3"},
      // No int holds it: refused rather than wrapped.
      {0, u"3000000000.5", kResultHandled, u""},
      // What reads as no finite number is no number.
      {1, u"1.0e999", kResultHandled, u""}, {1, u"-1.e999", kResultHandled, u""},
      {0, u"1e999", kResultHandled, u""},   {1, u"inf", kResultHandled, u""},
      {1, u"nan", kResultHandled, u""},     {1, u"1.0e300", 0, u"1.0e300"},
  };
  for (const Case& c : cases) {
    field->SetNumericMode(0, 1);
    ASSERT_EQ(field->SetText(u"", 0, 0), 0);
    field->SetNumericMode(1, c.allowReals);
    EXPECT_EQ(field->SetText(c.text, 1, 0), c.result) << tCString(c.text).ToNarrow();
    EXPECT_EQ(Text(), c.stored) << tCString(c.text).ToNarrow();
  }
}

TEST_F(TxEdWidgetTest, TheMaximumLengthRefusesTextsPastesAndTyping) {
  field->SetMaxLength(3);
  EXPECT_EQ(field->SetText(u"abcd", 1, 0), kResultHandled);
  ASSERT_EQ(field->SetText(u"abc", 1, 0), 0);
  Select(1, 2);
  ASSERT_EQ(app.SetClipboardText(u"xy"), 0);
  EXPECT_EQ(field->Paste(), 0);
  EXPECT_EQ(Text(), u"abc");
  ASSERT_EQ(app.SetClipboardText(u"x"), 0);
  EXPECT_EQ(field->Paste(), 0);
  EXPECT_EQ(Text(), u"axc");
  // A fourth letter is taken and dropped.
  ASSERT_EQ(field->SetCaretIndex(3, 0, 0), 0);
  EXPECT_TRUE(Key('d'));
  EXPECT_EQ(Text(), u"axc");
}

TEST_F(TxEdWidgetTest, SetTextSelectsItAllWithTheCaretAtTheEnd) {
  ASSERT_EQ(field->SetText(u"abc", 1, 0), 0);
  EXPECT_EQ(field->GetAnchor(), 0);
  EXPECT_EQ(field->GetCaret(), 3);
  ASSERT_EQ(field->GetCaretStops().GetCount(), 4);
  EXPECT_EQ(field->SetCaretIndex(3, 0, 0), 0);
  EXPECT_EQ(field->SetCaretIndex(4, 0, 0), kResultHandled);
  EXPECT_EQ(field->GetCaret(), 3);
}

TEST_F(TxEdWidgetTest, BackspaceAndDeleteAtTheEnds) {
  ASSERT_EQ(field->SetText(u"abc", 1, 0), 0);
  ASSERT_EQ(field->SetCaretIndex(0, 0, 0), 0);
  EXPECT_TRUE(Key(8));
  EXPECT_EQ(Text(), u"abc");
  EXPECT_TRUE(Key(127));
  EXPECT_EQ(Text(), u"bc");
  ASSERT_EQ(field->SetCaretIndex(2, 0, 0), 0);
  EXPECT_TRUE(Key(8));
  EXPECT_EQ(Text(), u"b");
  EXPECT_EQ(field->GetCaret(), 1);
}

TEST_F(TxEdWidgetTest, AWideTextKeepsTheCaretTwoPixelsInside) {
  ASSERT_EQ(field->SetText(u"abcdefghijklmnopqrst", 1, 0), 0);
  EXPECT_TRUE(Key(kKeyEnd));
  const auto caretX = [&] {
    return field->GetLabel().GetFrame().left + field->GetCaretStops()[field->GetCaret()];
  };
  EXPECT_LE(caretX(), field->GetWidth() - 2);
  EXPECT_GE(caretX(), 2);
  EXPECT_TRUE(Key(kKeyHome));
  EXPECT_EQ(field->GetCaret(), 0);
  EXPECT_EQ(caretX(), 2);
}

TEST_F(TxEdWidgetTest, PastingAnEmptyClipboardChangesNothing) {
  ASSERT_EQ(field->SetText(u"abc", 1, 0), 0);
  EXPECT_EQ(field->Paste(), 0);
  EXPECT_EQ(Text(), u"abc");
}

TEST_F(TxEdWidgetTest, CopyCutAndPasteGoThroughTheClipboard) {
  ASSERT_EQ(field->SetText(u"ab cd", 1, 0), 0);
  Select(0, 2);
  EXPECT_TRUE(Key(24, true));
  EXPECT_EQ(Text(), u" cd");
  tCString clip;
  ASSERT_EQ(app.GetClipboardText(clip), 0);
  EXPECT_EQ(clip, u"ab");
  ASSERT_EQ(field->SetCaretIndex(3, 0, 0), 0);
  EXPECT_TRUE(Key(22, true));
  EXPECT_EQ(Text(), u" cdab");
  EXPECT_EQ(field->GetCaret(), 5);
  headless.GetClipboard().SetRefusesOpen(true);
  Select(0, 1);
  EXPECT_EQ(field->Copy(), kResultCreateFailed);
  const auto asked = headless.GetMessageBoxes().GetAsked();
  ASSERT_FALSE(asked.empty());
  EXPECT_NE(asked.back().text.find(u"Failed to copy the requested text."), std::u16string::npos);
}

TEST_F(TxEdWidgetTest, ControlKeysSelectAndMoveByWords) {
  ASSERT_EQ(field->SetText(u"ab cd", 1, 0), 0);
  ASSERT_EQ(field->SetCaretIndex(0, 0, 0), 0);
  EXPECT_TRUE(Key(1, true));
  EXPECT_EQ(field->GetAnchor(), 0);
  EXPECT_EQ(field->GetCaret(), 5);
  ASSERT_EQ(field->SetCaretIndex(0, 0, 0), 0);
  EXPECT_TRUE(Key(kKeyRight, true));
  EXPECT_EQ(field->GetCaret(), 3);
  EXPECT_EQ(field->GetAnchor(), 3);
  ASSERT_EQ(field->SetCaretIndex(5, 0, 0), 0);
  EXPECT_TRUE(Key(kKeyLeft, true));
  EXPECT_EQ(field->GetCaret(), 3);
  EXPECT_TRUE(Key(kKeyLeft, true));
  EXPECT_EQ(field->GetCaret(), 0);
  // Any other key with Control is left to the parent.
  EXPECT_FALSE(Key('q', true));
}

TEST_F(TxEdWidgetTest, TypingAnExponentPastTheLargestRealStopsWhereTheNumberStillReads) {
  field->SetNumericMode(1, 1);
  ASSERT_EQ(field->SetText(u"1.5e99", 1, 0), 0);
  ASSERT_EQ(field->SetCaretIndex(6, 0, 0), 0);
  EXPECT_TRUE(Key('9'));
  EXPECT_EQ(Text(), tCString(u"1.5e99"));
  ASSERT_EQ(app.SetClipboardText(u"1.0e999"), 0);
  field->SelectAll(0);
  EXPECT_EQ(field->Paste(), 0);
  EXPECT_EQ(Text(), tCString(u"1.5e99"));
}

TEST_F(TxEdWidgetTest, NumericTypingTakesAMinusAndDropsLetters) {
  field->SetNumericMode(1, 0);
  EXPECT_TRUE(Key('-'));
  EXPECT_EQ(Text(), tCString(u"-"));
  EXPECT_TRUE(Key('a'));
  EXPECT_TRUE(Key('x'));
  EXPECT_TRUE(Key('.'));
  EXPECT_TRUE(Key('4'));
  EXPECT_EQ(Text(), tCString(u"-4"));
  field->SetNumericMode(1, 1);
  Type(u".5");
  EXPECT_EQ(Text(), tCString(u"-4.5"));
  // A letter before the full stop is no number either.
  ASSERT_EQ(field->SetCaretIndex(1, 0, 0), 0);
  EXPECT_TRUE(Key('b'));
  EXPECT_EQ(Text(), tCString(u"-4.5"));
  ASSERT_EQ(field->SetCaretIndex(4, 0, 0), 0);
  Type(u"e-2x");
  EXPECT_EQ(Text(), tCString(u"-4.5e-2"));
  ASSERT_EQ(app.SetClipboardText(u"x4"), 0);
  ASSERT_EQ(field->SetCaretIndex(1, 0, 0), 0);
  EXPECT_EQ(field->Paste(), 0);
  EXPECT_EQ(Text(), tCString(u"-4.5e-2"));
}

// U+1F600, two units of the text.
constexpr char16_t kWide[] = u"\U0001F600";

TEST_F(TxEdWidgetTest, CharactersBeyondTheFirstPlaneGoInAsPairs) {
  // As the window delivers them, one unit a key; and as one key.
  EXPECT_TRUE(Key(kWide[0]));
  EXPECT_EQ(Text(), tCString(u""));
  EXPECT_TRUE(Key(kWide[1]));
  EXPECT_TRUE(Key(0x1F600));
  EXPECT_EQ(Text(), tCString(u"\U0001F600\U0001F600"));
  EXPECT_EQ(field->GetCaret(), 4);
  // A half without its other is dropped: a first unit followed by a
  // letter, a lone second unit.
  Key(kWide[0]);
  Key('a');
  Key(kWide[1]);
  EXPECT_EQ(Text(), tCString(u"\U0001F600\U0001F600a"));
  // No key value past the last plane is typed.
  EXPECT_FALSE(Key(0x110000));
  // A field with room for one unit more takes no pair.
  field->SetMaxLength(6);
  EXPECT_TRUE(Key(0x1F600));
  EXPECT_EQ(Text().GetLength(), 5);
  // Pasted, the pair is kept and the caret goes after it.
  field->SetMaxLength(-1);
  ASSERT_EQ(field->SetCaretIndex(0, 0, 0), 0);
  ASSERT_EQ(app.SetClipboardText(u"\U0001F600"), 0);
  EXPECT_EQ(field->Paste(), 0);
  EXPECT_EQ(field->GetCaret(), 2);
  EXPECT_EQ(Text(), tCString(u"\U0001F600\U0001F600\U0001F600a"));
  tCString composed;
  EXPECT_EQ(field->ComposeInsertChar(0xD800, composed, 0), kResultBadParameter);
}

TEST_F(TxEdWidgetTest, CaretMovesAndDeletionsNeverSplitAPair) {
  // a, the pair at 1 and 2, b.
  ASSERT_EQ(field->SetText(u"a\U0001F600b", 1, 0), 0);
  ASSERT_EQ(field->SetCaretIndex(1, 0, 0), 0);
  EXPECT_TRUE(Key(kKeyRight));
  EXPECT_EQ(field->GetCaret(), 3);
  EXPECT_TRUE(Key(kKeyLeft));
  EXPECT_EQ(field->GetCaret(), 1);
  EXPECT_TRUE(Key(kKeyRight, false, true));
  EXPECT_EQ(field->SelectionEnd(), 3);
  tCString selected;
  field->GetSelectedText(selected, 0);
  EXPECT_EQ(selected, tCString(u"\U0001F600"));
  ASSERT_EQ(field->SetCaretIndex(3, 0, 0), 0);
  EXPECT_TRUE(Key(kKeyLeft, false, true));
  EXPECT_EQ(field->SelectionStart(), 1);
  // An index between the units puts the caret before the pair.
  EXPECT_EQ(field->SetCaretIndex(2, 0, 0), 0);
  EXPECT_EQ(field->GetCaret(), 1);
  // Presses on either half of the pair land outside it.
  const auto& stops = field->GetCaretStops();
  for (int x = stops[1]; x < stops[3]; ++x) {
    Press(x);
    EXPECT_NE(field->GetCaret(), 2) << x;
  }
  ASSERT_EQ(field->SetCaretIndex(1, 0, 0), 0);
  EXPECT_TRUE(Key(127));
  EXPECT_EQ(Text(), tCString(u"ab"));
  ASSERT_EQ(field->SetText(u"a\U0001F600b", 1, 0), 0);
  ASSERT_EQ(field->SetCaretIndex(3, 0, 0), 0);
  EXPECT_TRUE(Key(8));
  EXPECT_EQ(Text(), tCString(u"ab"));
  EXPECT_EQ(field->GetCaret(), 1);
}


TEST_F(TxEdWidgetTest, ArrowsCollapseAndExtendTheSelection) {
  ASSERT_EQ(field->SetText(u"abcd", 1, 0), 0);
  // Shift + Right at the end changes nothing.
  EXPECT_TRUE(Key(kKeyRight, false, true));
  EXPECT_EQ(field->GetCaret(), 4);
  EXPECT_EQ(field->GetAnchor(), 0);
  // A leftward selection: Right puts the caret at the anchor.
  Select(3, 1);
  EXPECT_TRUE(Key(kKeyRight));
  EXPECT_EQ(field->GetCaret(), 3);
  EXPECT_EQ(field->GetAnchor(), 3);
  Select(1, 3);
  EXPECT_TRUE(Key(kKeyLeft));
  EXPECT_EQ(field->GetCaret(), 1);
  EXPECT_EQ(field->GetAnchor(), 1);
  EXPECT_TRUE(Key(kKeyLeft, false, true));
  EXPECT_EQ(field->GetCaret(), 0);
  EXPECT_EQ(field->GetAnchor(), 1);
}

TEST_F(TxEdWidgetTest, TabIsLeftAndEnterReachesTheTarget) {
  struct Target : tCCmdTarget {
    int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t, int) override {
      heard.push_back({code, sender});
      return 0;
    }
    std::vector<std::pair<uint32_t, tCCmdTarget*>> heard;
  } target;
  field->SetNotificationTarget(&target);
  EXPECT_FALSE(Key(9));
  EXPECT_TRUE(Key(13));
  EXPECT_TRUE(Key(27));
  ASSERT_EQ(target.heard.size(), 2u);
  EXPECT_EQ(target.heard[0].first, CTxEdWidget::kEditFinished);
  EXPECT_EQ(target.heard[1].first, CTxEdWidget::kEditCancelled);
  EXPECT_EQ(target.heard[0].second, field);
}

TEST_F(TxEdWidgetTest, PressesPlaceTheCaretAndSelectWordsAndAll) {
  ASSERT_EQ(field->SetText(u"ab cd", 1, 0), 0);
  const auto& stops = field->GetCaretStops();
  // The right part of the last character puts the caret after it.
  Press(stops[4] + 4);
  EXPECT_EQ(field->GetCaret(), 5);
  EXPECT_EQ(field->GetAnchor(), 5);
  // The left part of a character puts it before.
  Press(stops[1] + 1);
  EXPECT_EQ(field->GetCaret(), 1);
  // Two quick presses on the space select the space.
  Press(stops[2] + 1);
  Press(stops[2] + 1, true);
  EXPECT_EQ(field->SelectionStart(), 2);
  EXPECT_EQ(field->SelectionEnd(), 3);
  // On a word, the word; a third press, all.
  Press(stops[3] + 1);
  Press(stops[3] + 1, true);
  EXPECT_EQ(field->SelectionStart(), 3);
  EXPECT_EQ(field->SelectionEnd(), 5);
  Press(stops[3] + 1, true);
  EXPECT_EQ(field->SelectionStart(), 0);
  EXPECT_EQ(field->SelectionEnd(), 5);
}

TEST_F(TxEdWidgetTest, TheCaretAndTheSelectionAreInvertedPixels) {
  ASSERT_EQ(field->SetText(u"ab", 1, 0), 0);
  CImage target(200, 100);
  const auto draw = [&] {
    ASSERT_EQ(CWidget::RenderFromRoot(backdrop.GetFrame(), &backdrop, &target), 0);
  };
  // The selection band: the text's two characters, rows 5 to 14 of the
  // field; the glyphs leave its last row white.
  draw();
  const tCRect band = field->GetSelectionBand();
  const int y = 10 + band.bottom - 1;
  EXPECT_EQ(PixelAt(target, 10 + band.left, y) & 0xFFFFFF, 0u);
  EXPECT_NE(PixelAt(target, 10 + band.left - 1, y) & 0xFFFFFF, 0u);
  EXPECT_EQ(band.bottom - band.top, 10);
  // Collapsed: a 2-pixel caret, shown until the blink hides it.
  ASSERT_EQ(field->SetCaretIndex(1, 0, 0), 0);
  ASSERT_EQ(field->OnTick(), 0);
  draw();
  const tCRect caret = field->GetCaretRect();
  EXPECT_EQ(caret.right - caret.left, 2);
  EXPECT_EQ(PixelAt(target, 10 + caret.left, 10 + caret.bottom - 1), 0xFF000000u);
  EXPECT_EQ(PixelAt(target, 10 + caret.right - 1, 10 + caret.bottom - 1), 0xFF000000u);
  EXPECT_EQ(PixelAt(target, 10 + caret.right, 10 + caret.bottom - 1), 0xFFFFFFFFu);
  headless.GetClock().AdvanceMilliseconds(500);
  ASSERT_EQ(field->OnTick(), 0);
  EXPECT_NE(field->IsCaretHidden(), 0);
}

TEST_F(TxEdWidgetTest, LosingTheFocusCollapsesTheSelectionAndHidesTheCaret) {
  ASSERT_EQ(field->SetText(u"ab", 1, 0), 0);
  CWidget* other = new CWidget();
  ASSERT_EQ(backdrop.AddChild(other, 0), 0);
  other->SetVisible(1, 0);
  other->TakeFocus(1);
  // The main window's backdrop passes the application's notice on.
  ASSERT_EQ(field->HandleMessage(0xF0000001u, field, 0), 0);
  EXPECT_FALSE(field->HasSelection());
  EXPECT_EQ(field->IsCaretHidden(), 1);
  EXPECT_FALSE(Key('x'));
}

TEST_F(TxEdWidgetTest, TheFactoryCreatesFieldsWithTheirTextColour) {
  const SWidgetKind* kind = FindWidgetKind(kWidgetTypeTextEdit);
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(tCString(kind->failure), tCString(u"Widget Constructor txedwidget create failed."));
  const CWidgetBlock good = CWidgetBlock().String("font", u"Box").Int("txcl", static_cast<int32_t>(0xFF102030u));
  file.SeekToEnd();
  AddRecord(kWidgetTypeTextEdit, 7, u"Amount", good.Bytes());
  // A colour chunk too short for its int.
  AddRecord(kWidgetTypeTextEdit, 8, u"Broken", CWidgetBlock().Raw("txcl", "ab").Bytes());
  std::unique_ptr<CWidget> loaded(CreateWidgetByName(u"Amount", &file));
  ASSERT_NE(dynamic_cast<CTxEdWidget*>(loaded.get()), nullptr);
  EXPECT_EQ(static_cast<CTxEdWidget*>(loaded.get())->GetTextColour(), 0xFF102030u);
  EXPECT_EQ(CreateWidgetByName(u"Broken", &file), nullptr);
  const auto asked = headless.GetMessageBoxes().GetAsked();
  ASSERT_FALSE(asked.empty());
  EXPECT_NE(asked[0].text.find(u"TxEdWidget txcl."), std::u16string::npos);
}

}  // namespace
