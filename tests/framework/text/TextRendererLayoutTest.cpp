// Pixel-exact layout with the box font: every glyph is a 5 x 8 box advancing
// 6 pixels, so each row of the mask shows where the renderer put which glyph.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/imaging/Image.h"
#include "framework/text/Font.h"
#include "framework/text/TextRenderer.h"
#include "tests/framework/text/FontTesting.h"

namespace {

using Rows = std::vector<std::string>;

// Glyph rows 0-7 of one line, the baseline row and the descent rows.
Rows LineRows(const std::string& glyphs, int lines = 1) {
  Rows rows;
  const std::string blank(glyphs.size(), '.');
  for (int line = 0; line < lines; ++line) {
    for (int row = 0; row < 8; ++row) rows.push_back(glyphs);
    for (int row = 0; row < 2; ++row) rows.push_back(blank);
  }
  return rows;
}

class TextRendererLayoutTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    AddFontRecord(u"Box", BoxFontBdf());
    OpenFontFile();
    renderer.SetFaceName(u"Box");
    renderer.SetPixelSize(10);
  }

  // Draws into a mask of that size (fitted when the size is 0 x 0).
  Rows Draw(const tCString& text, int width = 0, int height = 0) {
    if (width) {
      EXPECT_EQ(mask.Resize(width, height), 0);
    }
    EXPECT_EQ(renderer.DrawText(text, &mask, width == 0), 0);
    return MaskRows(mask);
  }

  CTextRenderer renderer;
  CImage8 mask;
};

TEST_F(TextRendererLayoutTest, FittedLineTakesTheMeasuredWidthAndOneLineAndAHalf) {
  // Two boxes: 12 pixels of advance, measured with one and a half pixels
  // more; 10 pixels of line plus 1.5.
  Rows expected = LineRows("#####.#####..");
  expected.insert(expected.end(), 2, std::string(13, '.'));
  EXPECT_EQ(Draw(u"AB"), expected);
  EXPECT_EQ(renderer.GetLineHeight(), 10.0f);
  EXPECT_EQ(renderer.GetTextWidth(u"AB"), 13);
  // The face has no design units, yet its small glyphs are cached.
  EXPECT_NE(renderer.GetFont()->GetFace()->generic.data, nullptr);
}

TEST_F(TextRendererLayoutTest, LinesAreTrimmedAndTrailingEmptyLinesDoNotCount) {
  Rows expected = LineRows("#####.#####..");
  expected.insert(expected.end(), 2, std::string(13, '.'));
  EXPECT_EQ(Draw(u"  AB\t\n\n"), expected);
  // An empty line before the text still counts: two lines of 11.5 pixels.
  Draw(u"\nAB");
  EXPECT_EQ(mask.GetHeight(), 23);
}

TEST_F(TextRendererLayoutTest, WrapBreaksAfterTheLastBreakCharacterThatFits) {
  renderer.SetWrap(1);
  ASSERT_EQ(mask.Resize(25, 1), 0);
  ASSERT_EQ(renderer.DrawText(u"AB CD", &mask, 1), 0);
  // The line "AB " (the space drawn as nothing), then "CD"; two lines of 10
  // pixels and 1.5 more.
  Rows expected = LineRows("#####.#####..............");
  const Rows second = LineRows("#####.#####..............");
  expected.insert(expected.end(), second.begin(), second.end());
  expected.push_back(std::string(25, '.'));
  expected.push_back(std::string(25, '.'));
  EXPECT_EQ(MaskRows(mask), expected);
  EXPECT_EQ(renderer.FindLineBreak(u"AB CD", 25), 3);
}

TEST_F(TextRendererLayoutTest, LineBreaks) {
  renderer.SetWrap(1);
  struct Case {
    const char16_t* text;
    int width;
    int length;
  } cases[] = {
      {u"ABCDEFGH", 25, 3},   // a word longer than the line is cut where it stops fitting
      {u"AB-CDEF", 25, 3},    // a hyphen is a break point, a letter never
      {u"AB\r\nCD", 100, 2},  // up to the line end
      {u"ABC", 100, 3},       // all of a text that fits
      {u"ABC", 3, 0},         // not even one character fits
  };
  for (const Case& c : cases)
    EXPECT_EQ(renderer.FindLineBreak(c.text, c.width), c.length) << tCString(c.text).ToNarrow();
  // A line of more than one measuring chunk keeps its break point.
  std::u16string longLine(70, u'A');
  longLine[40] = u' ';
  EXPECT_EQ(renderer.FindLineBreak(longLine.c_str(), 6 * 60), 41);
}

TEST_F(TextRendererLayoutTest, CarriageReturnLineFeedInWrapModeGivesThreeLines) {
  renderer.SetWrap(1);
  ASSERT_EQ(mask.Resize(20, 1), 0);
  ASSERT_EQ(renderer.DrawText(u"AB\r\nCD", &mask, 1), 0);
  // Three lines of 10 pixels and 1.5 more, the middle one empty.
  ASSERT_EQ(mask.GetHeight(), 32);
  Rows expected = LineRows("#####.#####.........");
  const Rows empty = LineRows(std::string(20, '.'));
  expected.insert(expected.end(), empty.begin(), empty.end());
  const Rows third = LineRows("#####.#####.........");
  expected.insert(expected.end(), third.begin(), third.end());
  expected.push_back(std::string(20, '.'));
  expected.push_back(std::string(20, '.'));
  EXPECT_EQ(MaskRows(mask), expected);
}

TEST_F(TextRendererLayoutTest, JustifiedLineSpreadsTheSpaces) {
  renderer.SetJustification(CTextRenderer::kJustified);
  // The text measures 31 pixels; the 9 more of the 40 go to its one space.
  EXPECT_EQ(Draw(u"AB CD", 40, 12)[0], "#####.#####................#####.#####..");
}

TEST_F(TextRendererLayoutTest, JustifiedWrappedLinesLieLeft) {
  // Wrapped lines are not spread: they are drawn as left-aligned ones, not
  // dropped.
  renderer.SetWrap(1);
  renderer.SetJustification(CTextRenderer::kJustified);
  const Rows rows = Draw(u"AB CD", 25, 22);
  EXPECT_EQ(rows[0], "#####.#####..............");
  EXPECT_EQ(rows[10], "#####.#####..............");
}

TEST_F(TextRendererLayoutTest, UnderlinedRightAlignedLineIsUnderlinedUnderItsGlyphs) {
  renderer.SetJustification(CTextRenderer::kRight);
  renderer.SetUnderline(1);
  const Rows rows = Draw(u"AB", 30, 12);
  // 13 pixels wide, so the line starts at 17; the underline lies one pixel
  // below the baseline, from the first glyph's pen to the last one's
  // advance.
  EXPECT_EQ(rows[0], ".................#####.#####..");
  EXPECT_EQ(rows[8], "..............................");
  EXPECT_EQ(rows[9], ".................############.");
}

TEST_F(TextRendererLayoutTest, MissingGlyphIsMeasuredAsGlyphZeroAndDrawnAsNothing) {
  // 6 + 8 (the default glyph) + 6 pixels of advance.
  EXPECT_EQ(renderer.GetTextWidth(u"A~B"), 21);
  EXPECT_EQ(Draw(u"A~B", 21, 12)[0], "#####.#####..........");
}

TEST_F(TextRendererLayoutTest, EmptyTextWithFitKeepsTheSizeAndClears) {
  ASSERT_EQ(mask.Resize(7, 5), 0);
  uint8_t* pixels = nullptr;
  ASSERT_EQ(mask.LockAllPixels(&pixels), 0);
  pixels[0] = 255;
  mask.UnlockAllPixels();
  ASSERT_EQ(renderer.DrawText(u"", &mask, 1), 0);
  EXPECT_EQ(MaskRows(mask), Rows(5, "......."));
}

TEST_F(TextRendererLayoutTest, WrappedHeightCountsEveryDrawnLine) {
  renderer.SetWrap(1);
  struct Case {
    const char16_t* text;
    int height;
  } cases[] = {{u"AB", 12}, {u"AB CD", 22}, {u"AB\r\nCD", 32}, {u"AB\n\nCD", 32}};
  for (const Case& c : cases) EXPECT_EQ(renderer.GetTextHeight(c.text, 25), c.height);
  renderer.SetWrap(0);
  EXPECT_EQ(renderer.GetTextHeight(u"AB\nCD", 25), 11);
}

TEST_F(TextRendererLayoutTest, ThirtyTwoBitImageTakesTheColourWithCoverageAsAlpha) {
  CImage image;
  ASSERT_EQ(image.Resize(13, 12), 0);
  renderer.SetColour(0x80102030);
  ASSERT_EQ(renderer.DrawText(u"AB", &image, 0), 0);
  uint8_t* pixels = nullptr;
  ASSERT_EQ(image.LockAllPixels(&pixels), 0);
  const auto pixel = [&](int x, int y) {
    uint32_t value;
    std::memcpy(&value, pixels + y * image.GetRowBytes() + 4 * x, 4);
    return value;
  };
  EXPECT_EQ(pixel(0, 0), 0x80102030u);
  EXPECT_EQ(pixel(5, 0), 0u);
  image.UnlockAllPixels();
}

TEST_F(TextRendererLayoutTest, DrawTextAtBlendsTheColourIntoTheImage) {
  CImage image;
  ASSERT_EQ(image.Resize(20, 12), 0);
  uint8_t* pixels = nullptr;
  ASSERT_EQ(image.LockAllPixels(&pixels), 0);
  for (int i = 0; i < image.GetRowBytes() * image.GetHeight() / 4; ++i) {
    const uint32_t white = 0xFFFFFFFF;
    std::memcpy(pixels + 4 * i, &white, 4);
  }
  renderer.SetColour(0xFF000000);
  const float point[2] = {2.0f, 0.0f};
  ASSERT_EQ(renderer.DrawTextAt(u"A", &image, point, 0), 0);
  uint32_t value;
  std::memcpy(&value, pixels + 4 * 2, 4);
  EXPECT_EQ(value, 0xFF000000u);
  std::memcpy(&value, pixels + 4 * 1, 4);
  EXPECT_EQ(value, 0xFFFFFFFFu);
  image.UnlockAllPixels();
}

}  // namespace
