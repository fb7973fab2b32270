#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/MemHooks.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "framework/text/RichStyleFont.h"
#include "framework/text/RichText.h"
#include "framework/text/RichTextRenderer.h"
#include "tests/framework/text/FontTesting.h"

namespace {

// One style run of a test text: where it starts and what differs from the
// default style.
struct SStyle {
  int start = 0;
  int font = 0;
  float size = 10.0f;
  uint32_t colour = 0xFF000000;
  bool bold = false;
  bool underline = false;
  uint32_t custom = 0;
};

// The font file serves the box font as "Box" and the outline sans in its
// regular and bold faces; the text tests lay out in the box font, whose
// letters are 5 x 8 boxes advancing 6 pixels (90 logical units) on lines
// of 10 pixels (150 units), 8 of them above the baseline.
class RichTextRendererTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    AddFontRecord(u"Box", BoxFontBdf());
    AddFontRecord(u"Sans", ReadWholeFile(kDejaVuSans));
    AddFontRecord(u"Sans Bold", ReadWholeFile(kDejaVuSansBold));
    OpenFontFile();
  }

  // Font 0 is "Box", font 1 "Sans", font 2 whatever the test names.
  static void Fill(CRichText& text, std::u16string_view chars, const std::vector<SStyle>& styles,
                   const char16_t* thirdFace = u"Missing", int thirdFamily = 0) {
    text.AppendText(tCString(chars.data(), static_cast<int>(chars.size())));
    const char16_t* faces[] = {u"Box", u"Sans", thirdFace};
    for (int i = 0; i < 3; ++i) {
      SRichFontEntry entry;
      entry.id = i;
      entry.family = i == 2 ? thirdFamily : 0;
      entry.name.Assign(faces[i]);
      ASSERT_EQ(text.AddFontEntry(entry), 0);
    }
    for (const SStyle& style : styles) {
      CRichText::CCharProp run;
      run.start = style.start;
      run.font = style.font;
      run.size = style.size;
      run.colour = style.colour;
      run.bold = style.bold;
      run.underline = style.underline;
      run.custom = style.custom;
      ASSERT_EQ(text.AppendStyle(run, 0), 0);
    }
  }

  // The alpha (or, with channel, another byte) of each pixel of a row.
  static std::vector<int> Row(CImage& image, int y, int shift = 24) {
    CImNav pixels(&image);
    std::vector<int> row;
    for (int x = 0; x < pixels.GetWidth(); ++x)
      row.push_back(static_cast<int>((pixels.GetRow(y)[x] >> shift) & 0xFF));
    return row;
  }
  // '#' for full alpha, '.' for none, '+' between.
  static std::string Shape(CImage& image, int y) {
    std::string shape;
    for (const int alpha : Row(image, y)) shape += alpha == 255 ? '#' : alpha == 0 ? '.' : '+';
    return shape;
  }

  CRichTextRenderer renderer;
};

TEST_F(RichTextRendererTest, LinesBreakAfterWordsOrInsideOne) {
  struct SCase {
    const char16_t* text;
    int width;
    int last;  // the character that ends the first line
  };
  const SCase cases[] = {
      // A long word keeps the first character that does not fit.
      {u"ABCDEFGHIJ", 40, 6},
      // The space at the wrap stays on the line that it ends.
      {u"AB CD EF", 30, 5},
      {u"AB CD EF", 34, 5},
      // A word that does not fit goes whole to the next line.
      {u"AB CDEF", 30, 2},
      // A line break ends the line and belongs to it.
      {u"AB\rCD", 100, 2},
      {u"\nAB", 100, 0},
      // Everything fits: the line runs to the end.
      {u"AB CD", 100, 4},
  };
  for (const SCase& c : cases) {
    CRichText text;
    Fill(text, c.text, {{}});
    int last = text.text.GetLength() - 1;
    RichRunCursor cursor;
    renderer.MeasureLine(c.width, text, 0, last, cursor);
    EXPECT_EQ(last, c.last) << std::string(c.text, c.text + text.text.GetLength());
  }
}

TEST_F(RichTextRendererTest, LineMetricsTakeTheTallestFont) {
  CRichText text;
  Fill(text, u"AB CD", {{0, 0, 10.0f}, {3, 1, 20.0f}});
  int last = 4;
  RichRunCursor cursor;
  const RichLineMetrics metrics = renderer.MeasureLine(1000, text, 0, last, cursor);
  EXPECT_EQ(last, 4);
  CRichText sans;
  Fill(sans, u"CD", {{0, 1, 20.0f}});
  std::unique_ptr<CRichStyleFont> font(renderer.CreateStyleFont(sans.GetStyleAt(0), sans));
  ASSERT_TRUE(font);
  EXPECT_EQ(metrics.height, font->MacAscent() - font->MacDescent());
  EXPECT_EQ(metrics.ascent, font->MacAscent());
  EXPECT_GT(metrics.height, 150.0f);
  // Three box characters, the sans pair, and a quarter of the height.
  const float pair = font->Advance(u'C') + font->Advance(u'D');
  EXPECT_FLOAT_EQ(metrics.width, 270.0f + pair + metrics.height * 0.25f);
}

TEST_F(RichTextRendererTest, TextSizeCountsLinesAndTheOneAfterAClosingBreak) {
  struct SCase {
    const char16_t* text;
    int width;
    int height;
  };
  // Two box characters are 180 units; with the quarter line 217.5, which
  // is 14.5 pixels, rounded to 15, and one more.
  const SCase cases[] = {
      {u"", 0, 0},
      {u"AB", 16, 10},
      {u"AB\rCD", 16, 20},
      {u"AB\rCD\r", 16, 30},
      {u"AB\r\nCD", 16, 20},
      {u"AB\r\rCD", 16, 30},
      {u"ABC ABC ABC", 28, 30},  // wrapped to three lines of 24 pixels
  };
  for (const SCase& c : cases) {
    CRichText text;
    Fill(text, c.text, {{}});
    const tCPoint size = renderer.MeasureText(text, 30);
    EXPECT_EQ(size.x, c.width) << std::string(c.text, c.text + text.text.GetLength());
    EXPECT_EQ(size.y, c.height) << std::string(c.text, c.text + text.text.GetLength());
  }
}

TEST_F(RichTextRendererTest, CaretPositionsFollowAdvancesAndAlignment) {
  struct SCase {
    int alignment;
    const char16_t* text;
    std::vector<int> positions;
  };
  const SCase cases[] = {
      {0, u"AB CD", {10, 16, 22, 28, 34, 40}},
      {2, u"AB CD", {70, 76, 82, 88, 94, 100}},
      {1, u"AB CD", {40, 46, 52, 58, 64, 70}},
      // A line that ends in a break is as wide as the place of the break.
      {2, u"AB\r", {88, 94, 100, 100}},
  };
  for (const SCase& c : cases) {
    CRichText text;
    Fill(text, c.text, {{}});
    SRichRun run;
    run.alignment = c.alignment;
    ASSERT_EQ(text.AppendRun(run, 0), 0);
    const int count = text.text.GetLength();
    std::vector<int> positions(count + 1, -1);
    int height = 0;
    RichRunCursor cursor;
    EXPECT_EQ(
        renderer.GetCaretPositions(text, 0, count, positions.data(), 10, 100, &height, cursor), 0);
    EXPECT_EQ(positions, c.positions) << c.alignment;
    EXPECT_EQ(height, 10);
  }
}

TEST_F(RichTextRendererTest, GaspIsConsultedUpToSixteenPixels) {
  // The sans face's table asks for hinting from 9 to 65535 pixels.
  struct SCase {
    float size;
    RichGlyphQuality quality;
  };
  const SCase cases[] = {{8.0f, RichGlyphQuality::kGrey},
                         {12.0f, RichGlyphQuality::kHinted},
                         {16.0f, RichGlyphQuality::kHinted},
                         {16.5f, RichGlyphQuality::kGrey},
                         {40.0f, RichGlyphQuality::kGrey}};
  for (const SCase& c : cases) {
    CRichText text;
    Fill(text, u"A", {{0, 1, c.size}});
    std::unique_ptr<CRichStyleFont> font(renderer.CreateStyleFont(text.GetStyleAt(0), text));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetSizedFace().quality, c.quality) << c.size;
  }
}

TEST_F(RichTextRendererTest, StyleFacesComeFromTheFontFileThenInstalledThenArial) {
  InstallFont(kDejaVuSans, "installed.ttf");
  struct SCase {
    const char16_t* face;
    int family;
    bool bold;
    const char* served;
    bool embolden;
  };
  const SCase cases[] = {
      {u"Sans", 0, true, "DejaVu Sans", false},   // the font file's "Sans Bold"
      {u"Box", 0, true, "Box", true},             // no "Box Bold": made bold
      {u"DejaVu Sans", 0, false, "DejaVu Sans", false},  // installed
      {u"DejaVu Sans", 0, true, "DejaVu Sans", true},    // installed, no bold
      {u"Missing", 1, false, "DejaVu Sans", false},      // the generic family
      {u"Missing", 0, false, nullptr, false},            // no "Arial" anywhere
  };
  for (const SCase& c : cases) {
    CRichText text;
    Fill(text, u"A", {{0, 2, 12.0f, 0xFF000000, c.bold}}, c.face, c.family);
    std::unique_ptr<CRichStyleFont> font(renderer.CreateStyleFont(text.GetStyleAt(0), text));
    const std::string label = std::string(c.face, c.face + std::u16string_view(c.face).size());
    if (!c.served) {
      EXPECT_FALSE(font) << label;
      continue;
    }
    ASSERT_TRUE(font) << label;
    EXPECT_STREQ(font->GetSizedFace().face->family_name, c.served) << label;
    EXPECT_EQ(font->GetSizedFace().embolden, c.embolden) << label;
  }
  // With an "Arial" in the font file, a face nothing else serves is it.
  AddFontRecord(u"Arial", BoxFontBdf("ArialBox"));
  OpenFontFile();
  DoneFontLibrary();
  ASSERT_EQ(InitFontLibrary(), 0);
  CRichText text;
  Fill(text, u"A", {{0, 2}});
  std::unique_ptr<CRichStyleFont> font(renderer.CreateStyleFont(text.GetStyleAt(0), text));
  ASSERT_TRUE(font);
  EXPECT_STREQ(font->GetSizedFace().face->family_name, "ArialBox");
}

TEST_F(RichTextRendererTest, CoverageOverTransparencyIsTheAlpha) {
  CRichText text;
  Fill(text, u"Quiet waves", {{0, 1, 15.0f, 0xFF000000}});
  CImage clear(120, 24);
  CImage white(120, 24);
  CImNav(&white).Fill(0xFFFFFFFF);
  EXPECT_EQ(renderer.Draw(text, &clear), 0);
  EXPECT_EQ(renderer.Draw(text, &white), 0);
  CImNav a(&clear);
  CImNav b(&white);
  int partial = 0;
  int inked = 0;
  for (int y = 0; y < a.GetHeight(); ++y) {
    for (int x = 0; x < a.GetWidth(); ++x) {
      const PixelARGB over = a.GetRow(y)[x];
      const auto alpha = static_cast<int>(over >> 24);
      if (alpha) { EXPECT_EQ(over & 0x00FFFFFF, 0u); }
      EXPECT_NEAR(255 - static_cast<int>(b.GetRow(y)[x] & 0xFF), alpha, 1);
      partial += alpha > 0 && alpha < 255;
      inked += alpha > 0;
    }
  }
  EXPECT_GT(partial, 0);  // grey edges, not a bitmap
  EXPECT_GT(inked, 100);
}

TEST_F(RichTextRendererTest, DrawLineSkipsTinySegmentsWhereTheyStand) {
  CRichText text;
  Fill(text, u"ABxxCD", {{0, 0, 10.0f, 0xFFFF0000}, {2, 0, 0.5f}, {4, 0, 10.0f, 0xFF0000FF}});
  CImage line(60, 12);
  CImNav pixels(&line);
  RichRunCursor cursor;
  EXPECT_EQ(renderer.DrawLine(text, pixels, 0, 5, cursor, -150.0f, nullptr), 0);
  EXPECT_EQ(cursor.styleRun, 2);
  // Boxes stand on the baseline at row 10; the tiny "xx" takes no place.
  EXPECT_EQ(Shape(line, 9), "#####.#####.#####.#####" + std::string(37, '.'));
  EXPECT_EQ(Shape(line, 2), Shape(line, 9));
  EXPECT_EQ(Shape(line, 1), std::string(60, '.'));
  EXPECT_EQ(Shape(line, 10), std::string(60, '.'));
  EXPECT_EQ(Row(line, 9, 16)[0], 255);  // red
  EXPECT_EQ(Row(line, 9, 0)[12], 255);  // blue
  EXPECT_EQ(Row(line, 9, 16)[12], 0);
}

TEST_F(RichTextRendererTest, SecondTargetTakesTheSecondColour) {
  CRichText text;
  Fill(text, u"AB", {{0, 0, 10.0f, 0xFF000000, false, false, 0x80402010}});
  CImage image(20, 12);
  CImage mask(20, 12);
  CImNav(&mask).Fill(0x12345678);  // cleared first
  CImage odd(5, 5);
  CImNav(&odd).Fill(0x12345678);
  EXPECT_EQ(renderer.Draw(text, &image, &mask), 0);
  EXPECT_EQ(renderer.Draw(text, &image, &odd), 0);
  CImNav m(&mask);
  EXPECT_EQ(m.GetRow(4)[0], 0x80402010u);
  EXPECT_EQ(m.GetRow(4)[5], 0u);
  EXPECT_EQ(CImNav(&odd).GetRow(0)[0], 0x12345678u);  // another size is ignored
}

TEST_F(RichTextRendererTest, CharacterWiderThanTheTargetIsDrawnCutOff) {
  CRichText text;
  Fill(text, u"ABC", {{}});
  CImage image(3, 40);
  EXPECT_EQ(renderer.Draw(text, &image), 0);
  // One character a line, each cut off at the target's edge.
  for (int line = 0; line < 3; ++line) {
    EXPECT_EQ(Shape(image, line * 10), "###") << line;
    EXPECT_EQ(Shape(image, line * 10 + 7), "###") << line;
    EXPECT_EQ(Shape(image, line * 10 + 8), "...") << line;
  }
  EXPECT_EQ(Shape(image, 30), "...");
}

// Allocations from this size on fail while it is installed.
class LargeAllocationsFail {
 public:
  LargeAllocationsFail() {
    gMemHooks.allocate = [](size_t bytes) -> void* {
      return bytes >= kLimit ? nullptr : DefaultMemHooks().allocate(bytes);
    };
    gMemHooks.allocateZeroed = [](size_t bytes) -> void* {
      return bytes >= kLimit ? nullptr : DefaultMemHooks().allocateZeroed(bytes);
    };
  }
  ~LargeAllocationsFail() { gMemHooks = m_saved; }
  LargeAllocationsFail(const LargeAllocationsFail&) = delete;
  LargeAllocationsFail& operator=(const LargeAllocationsFail&) = delete;

 private:
  static constexpr size_t kLimit = 64 * 1024;
  tCMemHooks m_saved = gMemHooks;
};

TEST_F(RichTextRendererTest, SegmentWithoutScratchStaysUndrawn) {
  // The middle segment's scratch is wide: a margin of two thirds of its
  // size (the box face serves every size with its one strike).
  CRichText text;
  Fill(text, u"ABCDEF", {{0, 0, 10.0f}, {2, 0, 200.0f}, {4, 0, 10.0f}});
  CImage line(60, 200);
  {
    CImNav pixels(&line);
    RichRunCursor cursor;
    LargeAllocationsFail failing;
    EXPECT_EQ(renderer.DrawLine(text, pixels, 0, 5, cursor, -150.0f, nullptr), 0);
  }
  EXPECT_EQ(Shape(line, 9).substr(0, 36), "#####.#####.............#####.#####.");
}

TEST_F(RichTextRendererTest, StyledLineInTheFontFilesFaces) {
  // "Ink " in the sans at 16 pixels, red; "Bold" bold and underlined, blue.
  CRichText text;
  Fill(text, u"Ink Bold",
       {{0, 1, 16.0f, 0xFFFF0000}, {4, 1, 16.0f, 0xFF0000FF, true, true}});
  CImage image(100, 24);
  EXPECT_EQ(renderer.Draw(text, &image), 0);
  const tCPoint size = renderer.MeasureText(text, 100);
  std::vector<int> carets(9);
  int height = 0;
  RichRunCursor cursor;
  renderer.GetCaretPositions(text, 0, 8, carets.data(), 0, 100, &height, cursor);
  EXPECT_EQ(carets, (std::vector<int>{0, 5, 15, 24, 29, 41, 52, 57, 68}));
  EXPECT_EQ(size.x, 74);
  EXPECT_EQ(size.y, 19);
  EXPECT_EQ(height, 19);
  // Ink of each colour: where it lies, and how much there is.
  struct SInk {
    int left = 1000, right = -1, top = 1000, bottom = -1;
    long alpha = 0;
  };
  SInk red;
  SInk blue;
  CImNav pixels(&image);
  for (int y = 0; y < pixels.GetHeight(); ++y) {
    for (int x = 0; x < pixels.GetWidth(); ++x) {
      const PixelARGB pixel = pixels.GetRow(y)[x];
      if (!(pixel >> 24)) continue;
      SInk& ink = (pixel & 0xFF) ? blue : red;
      EXPECT_EQ(pixel & 0x00FFFFFF, (pixel & 0xFF) ? 0x0000FFu : 0xFF0000u);
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      ink.alpha += pixel >> 24;
    }
  }
  EXPECT_EQ(std::vector<int>({red.left, red.right, red.top, red.bottom}),
            std::vector<int>({1, 24, 3, 14}));
  EXPECT_EQ(std::vector<int>({blue.left, blue.right, blue.top, blue.bottom}),
            std::vector<int>({29, 67, 3, 15}));
  EXPECT_NEAR(red.alpha, 21036, 400);
  EXPECT_NEAR(blue.alpha, 72408, 1400);
  // The underline runs under the bold word only, on the row under the
  // baseline.
  EXPECT_EQ(Shape(image, 15).substr(0, 70), std::string(29, '.') + std::string(39, '#') + "..");
  EXPECT_EQ(Shape(image, 3).substr(0, 70),
            ".+#+............++............+####++++..............+##+.......+##+..");
  EXPECT_EQ(Shape(image, 16), std::string(100, '.'));
}

}  // namespace
