#include "framework/text/widgets/TableShadowRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "framework/imaging/ProcessorFeatures.h"
#include "framework/text/widgets/TablePixels.h"
#include "framework/widgets/PlotPixel.h"

namespace {

// Glyph pixels of every kind the text leaves: none, opaque and partial
// alphas, in the colour or in random colours; shade values of any height.
struct SRow {
  std::vector<uint32_t> glyphs;
  std::vector<uint32_t> blurred;
};

SRow RandomRow(int count, uint32_t colour, bool mixColours, uint32_t seed) {
  std::mt19937 random(seed);
  SRow row;
  for (int x = 0; x < count; ++x) {
    const uint32_t kind = random() % 4;
    const uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : random() & 0xFF;
    const uint32_t rgb = mixColours && random() % 2 ? random() & 0x00FFFFFFu : colour & 0x00FFFFFFu;
    row.glyphs.push_back(alpha << 24 | rgb);
    // Clear shades now and then, so that glyphs land on clear shadows.
    row.blurred.push_back(random() % 5 == 0 ? random() & 0xFFFF00FFu : random());
  }
  return row;
}

// The shadow of the shade's high byte with the glyph laid over it by
// PlotPixelOver: what the table's cell shadow draws one pixel at a time.
uint32_t ShadowUnderGlyph(uint32_t blurred, uint32_t glyph, uint32_t k) {
  const uint32_t high = (blurred >> 8) & 0xFF;
  uint32_t pixel = (k & 0x00FFFFFFu) | ((((k >> 8) * (high + 1)) >> 24) << 24);
  PlotPixelOver(&pixel, glyph);
  return pixel;
}

TEST(TableShadowRows, TheGlyphsAlphaIsCastAsOnePixelAtATime) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2";
  const SRow row = RandomRow(61, 0, true, 3u);
  std::vector<uint32_t> shade(61, 0x12345678u);
  const int done = CastGlyphAlphaAvx2(shade.data(), row.glyphs.data(), 61);
  EXPECT_EQ(done, 56);
  for (int x = 0; x < 61; ++x)
    EXPECT_EQ(shade[x], x < done ? (row.glyphs[x] >> 24) * 257u : 0x12345678u) << x;
}

// Eight pixels at a time give PlotPixelOver's pixels for shadow colours
// and opacities a table uses, clear, faint and opaque; glyphs in the
// shadow's colour never stop the steps, others stop them before the eight
// that need mixing.
TEST(TableShadowRows, GlyphsOverTheShadowEqualPlotPixelOver) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2";
  for (const uint32_t k : {0x80000000u, 0x00000000u, 0xFF000000u, 0x40FF8000u, 0xFF3366CCu})
    for (const bool mixColours : {false, true}) {
      const int count = 203;
      const SRow row = RandomRow(count, k, mixColours, k ^ 11u);
      std::vector<uint32_t> out(count, 0xDEADBEEFu);
      int x = 0;
      while (x < count) {
        const int done = ShadowUnderGlyphsAvx2(out.data() + x, row.blurred.data() + x,
                                               row.glyphs.data() + x, count - x, k);
        ASSERT_EQ(done % 8, 0);
        for (int i = x + done; i < count; ++i) ASSERT_EQ(out[i], 0xDEADBEEFu) << "touched " << i;
        x += done;
        if (!mixColours) {
          EXPECT_GE(x, count - 7) << std::hex << k;
          break;
        }
        // The group it stopped at, as the table does it.
        for (const int end = std::min(x + 8, count); x < end; ++x)
          out[x] = ShadowUnderGlyph(row.blurred[x], row.glyphs[x], k);
      }
      for (int i = 0; i < x; ++i)
        ASSERT_EQ(out[i], ShadowUnderGlyph(row.blurred[i], row.glyphs[i], k))
            << std::hex << k << " at " << std::dec << i;
    }
}

}  // namespace
