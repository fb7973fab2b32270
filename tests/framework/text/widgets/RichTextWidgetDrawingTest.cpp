#include <gtest/gtest.h>

#include "tests/framework/text/widgets/RichTextWidgetTesting.h"

namespace {

// Drawn on white with the default colours; the shadow is off unless a
// test turns it on, so that pixels read plainly.
class RichTextDrawingTest : public RichTextWidgetTest {
 protected:
  void SetUp() override {
    RichTextWidgetTest::SetUp();
    ASSERT_EQ(widget->SetColour(0xFFFFFFFFu, 0), 0);
    ASSERT_EQ(widget->SetShadowOn(0, 0), 0);
    widget->SetCaretBlinkPeriod(0);
  }
  // The caret shown now.
  void ShowCaret() {
    widget->RestartCaretBlink(1, 0);
    for (int i = 0; i < 16; ++i) widget->OnTick();
  }
};

TEST_F(RichTextDrawingTest, TheCaretIsAnInvertedBarOnePixelWiderAndTaller) {
  // The caret between two spaces stands on the background.
  SetText(u"a  b");
  ASSERT_EQ(widget->SetCaretIndex(2, 0), 0);
  ShowCaret();
  const tCRect caret = widget->GetCaretRect();
  CImage& image = *Drawn();
  EXPECT_EQ(At(image, caret.left, caret.top), 0xFF000000u);
  EXPECT_EQ(At(image, caret.right, caret.bottom), 0xFF000000u);
  EXPECT_EQ(At(image, caret.right + 1, caret.top), 0xFFFFFFFFu);
  EXPECT_EQ(At(image, caret.left, caret.bottom + 1), 0xFFFFFFFFu);
  // With a selection, or inactive, no caret.
  ASSERT_EQ(widget->SetSelection(0, 1, 0), 0);
  EXPECT_EQ(At(*Drawn(), caret.left, caret.top), 0xFFFFFFFFu);
  ASSERT_EQ(widget->SetCaretIndex(2, 0), 0);
  ShowCaret();
  widget->SetActive(0);
  EXPECT_EQ(At(*Drawn(), caret.left, caret.top), 0xFFFFFFFFu);
}

TEST_F(RichTextDrawingTest, SelectedBlackTextIsTheComplementOverTheSelectionColour) {
  SetText(u"ab");
  ASSERT_EQ(widget->SetSelection(0, 2, 0), 0);
  CImage& image = *Drawn();
  const PixelARGB selection = widget->GetSelectionColour();
  // Inside the box of "a", and in the gap after it.
  EXPECT_EQ(At(image, 5, 9), 0xFF000000u | (~selection & 0x00FFFFFFu));
  EXPECT_EQ(At(image, 9, 9), selection);
  EXPECT_EQ(At(image, 30, 9), 0xFFFFFFFFu);
  // An inactive widget shows no selection.
  widget->SetActive(0);
  EXPECT_EQ(At(*Drawn(), 5, 9), 0xFF000000u);
  EXPECT_EQ(At(*Drawn(), 9, 9), 0xFFFFFFFFu);
}

TEST_F(RichTextDrawingTest, BelowTheTextIsTheBackgroundOfTheLines) {
  SetText(u"ab");
  CImage& image = *Drawn();
  EXPECT_EQ(At(image, 100, 9), 0xFFFFFFFFu);
  EXPECT_EQ(At(image, 100, 60), 0xFFFFFFFFu);
}

TEST_F(RichTextDrawingTest, OpacityZeroDrawsNothing) {
  SetText(u"ab");
  CImage& image = *Drawn(0);
  for (int y = 0; y < 100; y += 3)
    for (int x = 0; x < 200; x += 3) ASSERT_EQ(At(image, x, y), 0xFF808080u);
}

TEST_F(RichTextDrawingTest, TheDefaultShadowShowsAndOnlyRealChangesDirtyIt) {
  SetText(u"ab");
  const uint32_t plain = At(*Drawn(), 10, 13);
  ASSERT_EQ(widget->SetShadowOn(1, 0), 0);
  EXPECT_EQ(widget->IsShadowDirty(), 1);
  // Below and right of the box of "a" the shadow darkens the white.
  const uint32_t shadowed = At(*Drawn(), 10, 13);
  EXPECT_EQ(plain, 0xFFFFFFFFu);
  EXPECT_LT(shadowed & 0xFF, 0xF0u);
  EXPECT_EQ(widget->IsShadowDirty(), 0);
  ASSERT_EQ(widget->SetShadowBlur(3.0f, 0), 0);
  EXPECT_EQ(widget->IsShadowDirty(), 0);
  ASSERT_EQ(widget->SetShadowBlur(2.0f, 0), 0);
  EXPECT_EQ(widget->IsShadowDirty(), 1);
}

}  // namespace
