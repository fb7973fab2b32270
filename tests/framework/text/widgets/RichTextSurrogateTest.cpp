#include <gtest/gtest.h>

#include <string>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/text/RichText.h"
#include "framework/text/RichTextRenderer.h"
#include "tests/framework/text/FontTesting.h"
#include "tests/framework/text/widgets/RichTextWidgetTesting.h"

namespace {

// Characters beyond U+FFFF in the box font, which has none of them: each
// must be one missing-glyph box (8 pixels), not one for each of its two
// units.
class RichTextSurrogateTest : public RichTextWidgetTest {
 protected:
  static CRichText Boxed(const std::u16string& chars) {
    CRichText text;
    text.SetDefaultFontFace(u"Box");
    text.AppendText(tCString(chars.data(), static_cast<int>(chars.size())));
    CRichText::CCharProp style;
    style.size = 10.0f;
    text.AppendStyle(style, 0);
    return text;
  }
  // The text drawn: which columns hold ink.
  static std::string InkedColumns(CRichText& text) {
    CRichTextRenderer renderer;
    CImage image(100, 12);
    CImNav(&image).Fill(0);
    renderer.Draw(text, &image);
    CImNav nav(&image);
    std::string columns;
    for (int x = 0; x < nav.GetWidth(); ++x) {
      bool inked = false;
      for (int y = 0; y < nav.GetHeight(); ++y) inked = inked || (nav.GetRow(y)[x] >> 24) > 0;
      columns += inked ? '#' : '.';
    }
    return columns;
  }
};

TEST_F(RichTextSurrogateTest, AnEmojiAndAnExtensionBCharacterAreOneGlyphEach) {
  CRichTextRenderer renderer;
  // U+1F600 and U+20000 beside a character of the BMP the font lacks too.
  for (const std::u16string& wide : {std::u16string(u"\U0001F600"), std::u16string(u"\U00020000")}) {
    CRichText pair = Boxed(u"a" + wide + u" b");
    CRichText single = Boxed(u"a\u4E00 b");
    EXPECT_EQ(renderer.MeasureText(pair, 1000).x, renderer.MeasureText(single, 1000).x);
    // "a", one box of 8 columns, a space and "b".
    EXPECT_EQ(InkedColumns(pair), InkedColumns(single));
    EXPECT_EQ(InkedColumns(pair).substr(0, 26), "#####.########......#####.");
  }
}

TEST_F(RichTextSurrogateTest, TheCaretNeverStandsInsideAPair) {
  SetText(u"a\U0001F600b");
  ASSERT_EQ(widget->SetCaretIndex(1, 0), 0);
  widget->MoveCaret(kRichRight);
  EXPECT_EQ(widget->GetCaretIndex(), 3);
  widget->MoveCaret(kRichLeft);
  EXPECT_EQ(widget->GetCaretIndex(), 1);
  // Deleting back over the pair takes both units.
  ASSERT_EQ(widget->SetCaretIndex(3, 0), 0);
  widget->DeleteChar(1);
  EXPECT_EQ(std::u16string(widget->GetText()), u"ab");
}

}  // namespace
