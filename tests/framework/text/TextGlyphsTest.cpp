#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/imaging/Image.h"
#include "framework/text/TextGamma.h"
#include "framework/text/TextRenderer.h"
#include "tests/framework/text/FontTesting.h"

namespace {

uint32_t ElementAt(CImageBase& image, int x, int y) {
  uint8_t* pixels = nullptr;
  EXPECT_EQ(image.LockAllPixels(&pixels), 0);
  uint32_t value = 0;
  const uint8_t* at = pixels + static_cast<size_t>(y) * image.GetRowBytes();
  if (image.GetBitsPerElement() == 8)
    value = at[x];
  else
    std::memcpy(&value, at + 4 * x, 4);
  image.UnlockAllPixels();
  return value;
}

// The DejaVu face as the font file's "Sans": antialiased glyphs.
class TextGlyphsTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    std::ifstream in(kDejaVuSans, std::ios::binary);
    const std::string face{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(face.empty());
    AddFontRecord(u"Sans", face);
    OpenFontFile();
  }
};

// An opaque colour's text in a 32-bit image, eight pixels at a time, takes
// as its alpha the coverage that an 8-bit mask gets pixel by pixel where
// nothing is cut: antialiased glyphs cut at every edge, drawn fresh and
// from the glyph cache, through the plain gamma and through curved ones of
// dark and of light text.
TEST_F(TextGlyphsTest, ThirtyTwoBitRowsTakeTheMasksCoverageAsAlpha) {
  // The mask holds the whole text, 20 pixels further right and 12 down.
  constexpr int kRight = 20;
  constexpr int kDown = 12;
  struct Offset {
    float x;
    float y;
  };
  // The plain gammas come back whatever the test's end.
  struct SPlainGammas {
    ~SPlainGammas() { BuildGammaTables(1.0f); }
  } plainGammas;
  for (const Offset offset : {Offset{-3.5f, 0.0f}, Offset{0.0f, -6.0f}, Offset{37.0f, 7.0f}})
    for (int pass = 0; pass < 6; ++pass) {
      BuildGammaTables(pass < 2 ? 1.0f : 1.8f);
      CTextRenderer renderer;
      renderer.SetFaceName(u"Sans");
      renderer.SetPixelSize(13);
      renderer.SetColour(0xFF204060u);
      renderer.SetLightText(pass < 4 ? 0 : 1);
      CImage8 mask;
      CImage image;
      ASSERT_EQ(mask.Resize(200, 40), 0);
      ASSERT_EQ(image.Resize(60, 16), 0);
      renderer.SetOffsetX(offset.x + kRight);
      renderer.SetOffsetY(offset.y + kDown);
      ASSERT_EQ(renderer.DrawText(u"Wavy Row 1234", &mask, 0), 0);
      renderer.SetOffsetX(offset.x);
      renderer.SetOffsetY(offset.y);
      ASSERT_EQ(renderer.DrawText(u"Wavy Row 1234", &image, 0), 0);
      int partial = 0;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 60; ++x) {
          const uint32_t coverage = ElementAt(mask, x + kRight, y + kDown);
          const uint32_t pixel = ElementAt(image, x, y);
          partial += coverage > 0 && coverage < 255;
          ASSERT_EQ(pixel >> 24, coverage) << offset.x << ", " << offset.y << " at " << x << ", " << y;
          if (coverage) {
            ASSERT_EQ(pixel & 0x00FFFFFFu, 0x204060u);
          }
        }
      EXPECT_GT(partial, 8) << "antialiased edges";
    }
}

}  // namespace
