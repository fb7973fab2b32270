// The gamma tables of text coverage, and how dark and light text take them.
#include "framework/text/TextGamma.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/imaging/Image.h"
#include "framework/text/TextRenderer.h"
#include "tests/framework/text/FontTesting.h"

namespace {

class TextGammaTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    AddFontRecord(u"Box", BoxFontBdf());
    AddFontRecord(u"Outline", ReadWholeFile(kDejaVuSans));
    OpenFontFile();
  }
  // The tables are the process's: the other tests draw with gamma 1.
  void TearDown() override {
    BuildGammaTables(1.0f);
    FontTest::TearDown();
  }

  // The coverage of "A" drawn into a fresh mask of a fixed size.
  std::vector<uint8_t> Coverage(CTextRenderer& renderer) {
    CImage8 mask;
    EXPECT_EQ(mask.Resize(20, 20), 0);
    EXPECT_EQ(renderer.DrawText(u"A", &mask, 0), 0);
    std::vector<uint8_t> values;
    uint8_t* pixels = nullptr;
    if (mask.LockAllPixels(&pixels)) return values;
    for (int y = 0; y < mask.GetHeight(); ++y)
      for (int x = 0; x < mask.GetWidth(); ++x) values.push_back(pixels[y * mask.GetRowBytes() + x]);
    mask.UnlockAllPixels();
    return values;
  }
};

TEST_F(TextGammaTest, TablesRaiseCoverageToTheGammaAndItsInverse) {
  BuildGammaTables(2.0f);
  EXPECT_EQ(GetTextGammaTable()[128], 64);
  EXPECT_EQ(GetInverseTextGammaTable()[128], 181);
  for (const uint8_t* table : {GetTextGammaTable(), GetInverseTextGammaTable()}) {
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[255], 255);
  }
  // A gamma without an inverse keeps the tables.
  BuildGammaTables(0.0f);
  EXPECT_EQ(GetTextGammaTable()[128], 64);
}

TEST_F(TextGammaTest, DarkAndLightTextShareTheGlyphCacheEachThroughItsTable) {
  CTextRenderer renderer;
  renderer.SetFaceName(u"Outline");
  renderer.SetPixelSize(16);
  const std::vector<uint8_t> plain = Coverage(renderer);
  ASSERT_FALSE(plain.empty());
  BuildGammaTables(2.0f);
  // Drawn first dark, then light at the same size: the second comes from the
  // cache the first filled.
  const std::vector<uint8_t> dark = Coverage(renderer);
  renderer.SetLightText(1);
  const std::vector<uint8_t> light = Coverage(renderer);
  ASSERT_EQ(dark.size(), plain.size());
  ASSERT_EQ(light.size(), plain.size());
  int grey = 0;
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(dark[i], GetTextGammaTable()[plain[i]]) << i;
    EXPECT_EQ(light[i], GetInverseTextGammaTable()[plain[i]]) << i;
    grey += plain[i] > 0 && plain[i] < 255;
  }
  EXPECT_GT(grey, 0);
}

TEST_F(TextGammaTest, LightTextKeepsMonochromeGlyphsWhole) {
  CTextRenderer renderer;
  renderer.SetFaceName(u"Box");
  renderer.SetPixelSize(10);
  renderer.SetLightText(1);
  CImage8 mask;
  ASSERT_EQ(renderer.DrawText(u"AB", &mask, 1), 0);
  const std::vector<std::string> rows = MaskRows(mask);
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[0], "#####.#####..");
  EXPECT_EQ(rows[9], ".............");
}

}  // namespace
