// The vector row steps of the composer and the shadow against the plain
// loops they stand for, over rows that mix every case.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "content/stickers/StickerComposeRowsAvx2.h"
#include "content/stickers/StickerShadowRowsAvx2.h"

namespace {

// Runs each AVX2 row step on random rows and compares its output, pixel by pixel, with a scalar
// version written in the test. Steps that work through the whole row must match everywhere. The
// two run steps return how many pixels they finished, so their tests check that prefix, the
// untouched rest and the reason for stopping. Each test gets a fresh fixture with the same seed,
// so a failure repeats. Without AVX2, SetUp skips the test before a vector instruction can run.
class StickerRowSteps : public testing::Test {
 protected:
  void SetUp() override {
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here";
  }
  // Pixels of alpha 0, 255 or in between, in runs long and short, so that
  // whole eights of plain cases and eights that mix occur.
  std::vector<PixelARGB> Pixels(int count) {
    const uint32_t alphas[] = {0x00, 0xFF, 0x80, 0x01, 0xFE};
    std::vector<PixelARGB> pixels(count);
    uint32_t alpha = 0;
    for (PixelARGB& pixel : pixels) {
      // The alpha is redrawn about once in eleven pixels, so many runs outlast an eight. The
      // colour bits stay random even under alpha 0, which shows up a step that rewrites a pixel it
      // should keep.
      if (engine() % 11 == 0) alpha = alphas[engine() % 5];
      pixel = alpha << 24 | (engine() & 0xFFFFFFu);
    }
    return pixels;
  }
  std::vector<uint8_t> Bytes(int count) {
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(engine());
    return bytes;
  }

  std::mt19937 engine{11};
};

TEST_F(StickerRowSteps, GradientsAndAttributesAreThePlainLoops) {
  for (const int count : {1, 7, 8, 9, 40, 203}) {
    // One spare element at each end gives the first and last pixels, at x = 1 and x = count, both
    // their neighbours.
    const std::vector<uint8_t> above = Bytes(count + 2), here = Bytes(count + 2),
                               below = Bytes(count + 2), shine = Bytes(count), metal = Bytes(count);
    // The largest product, 255 * 40000 = 10200000, is below 2^24, so a float holds every result
    // exactly and equality is a fair check.
    for (const int depth : {0, 1, 897, 40000}) {
      std::vector<float> nx(count + 2, -7.0f), ny(count + 2, -7.0f);
      HeightGradientsAvx2(above.data(), here.data(), below.data(), depth, nx.data(), ny.data(), 1,
                          count + 1);
      for (int x = 1; x <= count; ++x) {
        ASSERT_EQ(nx[x], static_cast<float>((here[x - 1] - here[x + 1]) * depth)) << x;
        ASSERT_EQ(ny[x], static_cast<float>((above[x] - below[x]) * depth)) << x;
      }
      // The end elements lie outside the range 1 to count + 1 and must keep their filler.
      EXPECT_EQ(nx[0], -7.0f);
      EXPECT_EQ(nx[count + 1], -7.0f);
    }
    std::vector<uint32_t> attributes(count);
    PackShineMetalAvx2(shine.data(), metal.data(), attributes.data(), count);
    for (int x = 0; x < count; ++x) ASSERT_EQ(attributes[x], uint32_t{shine[x]} << 16 | metal[x]);
  }
}

// Runs stop before the first eight that holds a general case, which they
// leave as it was; what they did is each pixel's plain case.
TEST_F(StickerRowSteps, PlainOverRunsStopAtTheFirstGeneralBlend) {
  int stopped = 0;
  for (int trial = 0; trial < 200; ++trial) {
    const int count = 8 + static_cast<int>(engine() % 120);
    const std::vector<PixelARGB> source = Pixels(count), before = Pixels(count);
    std::vector<PixelARGB> destination = before;
    const int made = PlainOverRunAvx2(destination.data(), source.data(), count);
    ASSERT_EQ(made % 8, 0);
    // Source alpha 0 keeps the destination, 255 replaces it, and an empty destination takes the
    // source as it is.
    const auto plain = [&](int x) {
      const uint32_t sa = source[x] >> 24;
      return sa == 0 || sa == 255 || (before[x] >> 24) == 0;
    };
    for (int x = 0; x < made; ++x) {
      ASSERT_TRUE(plain(x)) << x;
      // Source alpha 0 is tested first: 0x00112233 over 0x00445566 leaves 0x00445566, colour bits
      // included.
      ASSERT_EQ(destination[x], (source[x] >> 24) == 0 ? before[x] : source[x]) << x;
    }
    for (int x = made; x < count; ++x) ASSERT_EQ(destination[x], before[x]) << x;
    // With fewer than eight pixels left the run ends without a general case, as with made 16 of
    // count 20.
    if (made + 8 <= count) {
      bool general = false;
      for (int x = made; x < made + 8; ++x) general = general || !plain(x);
      EXPECT_TRUE(general) << "stopped at " << made;
      ++stopped;
    }
  }
  EXPECT_GT(stopped, 20);
}

TEST_F(StickerRowSteps, AlphaIntoTheShadowIsThePlainLoop) {
  for (const bool merge : {false, true}) {
    for (const int count : {1, 8, 13, 64, 201}) {
      const std::vector<PixelARGB> colour = Pixels(count);
      std::vector<uint16_t> shadow(count), expected(count);
      for (int x = 0; x < count; ++x) shadow[x] = expected[x] = static_cast<uint16_t>(engine());
      shadow[0] = expected[0] = 65535;
      AlphaIntoShadowAvx2(colour.data(), shadow.data(), count, merge);
      for (int x = 0; x < count; ++x) {
        const uint32_t a = colour[x] >> 24;
        // Alpha 0 leaves the shadow value alone in both modes; setting does not write a 0 there.
        if (!a) continue;
        const uint32_t s = expected[x];
        // a * 257 widens 0..255 to 0..65535, and the largest product, 65535 * 65535, still fits 32
        // bits. The shift rounds down: alpha 128 merged into 0 gives 32895, while setting gives
        // 32896.
        expected[x] =
            static_cast<uint16_t>(merge ? s + (((65535u - s) * a * 257u) >> 16) : a * 257u);
      }
      EXPECT_TRUE(shadow == expected) << count << (merge ? " merged" : " set");
    }
  }
}

TEST_F(StickerRowSteps, ShadowRunsStopAtTheFirstPixelOverAVisibleShadow) {
  const uint32_t colour = 0x2040C0u;
  int stopped = 0;
  for (const uint32_t opacity : {0u, 1u, 32768u, 65536u}) {
    for (const uint32_t shadowAlpha : {0u, 1u, 160u, 255u}) {
      for (int trial = 0; trial < 20; ++trial) {
        const int count = 8 + static_cast<int>(engine() % 100);
        const std::vector<PixelARGB> before = Pixels(count);
        std::vector<uint16_t> shadow(count);
        // About three quarters of the values are 0, a sixth are full and the rest are random.
        for (int x = 0; x < count; ++x)
          shadow[x] = static_cast<uint16_t>(engine() % 4 ? 0 : engine() % 3 ? 65535 : engine());
        std::vector<PixelARGB> image = before;
        const int made =
            ShadowUnderRunAvx2(image.data(), shadow.data(), count, opacity, shadowAlpha, colour);
        ASSERT_EQ(made % 8, 0);
        const auto general = [&](int x) {
          const uint32_t f = opacity * shadow[x];
          const uint32_t da = before[x] >> 24;
          // Only a partly transparent pixel under a shade whose alpha does not round to 0 needs
          // real blending. At full opacity, shadow and shadowAlpha, f >> 8 is 16776960 and the
          // shade's alpha comes to 254, without overflowing 32 bits.
          return f >= 256 && da != 0 && da != 255 && ((f >> 8) * shadowAlpha) >> 24 != 0;
        };
        for (int x = 0; x < made; ++x) {
          ASSERT_FALSE(general(x)) << x;
          const uint32_t f = opacity * shadow[x];
          const PixelARGB shade = (((f >> 8) * shadowAlpha) >> 24) << 24 | colour;
          // An empty pixel takes the shade from f = 256 on, even when the shade's alpha is 0:
          // opacity 1 with shadow 65535 writes 0x002040C0.
          ASSERT_EQ(image[x], f >= 256 && (before[x] >> 24) == 0 ? shade : before[x]) << x;
        }
        for (int x = made; x < count; ++x) ASSERT_EQ(image[x], before[x]) << x;
        if (made + 8 <= count) {
          bool any = false;
          for (int x = made; x < made + 8; ++x) any = any || general(x);
          EXPECT_TRUE(any) << "stopped at " << made;
          ++stopped;
        }
      }
    }
  }
  // Only opacities 32768 and 65536 with shadowAlpha 160 or 255 can stop a run, which is 80 of the
  // trials.
  EXPECT_GT(stopped, 20);
}

// Rows blank but for a few columns anywhere, none or all: the scans find
// what a column-by-column walk finds.
TEST_F(StickerRowSteps, ScansFindTheFilledColumnsAndTheSparkles) {
  for (int trial = 0; trial < 300; ++trial) {
    const int count = 1 + static_cast<int>(engine() % 90);
    std::vector<PixelARGB> colours(count, 0);
    std::vector<uint32_t> attributes(count, 0);
    // -1 stands for as many draws as there are columns; these may repeat, so some columns can stay
    // blank.
    const int marks = static_cast<int>(engine() % 4) - 1;
    for (int i = 0; i < (marks < 0 ? count : marks); ++i) {
      const int x = static_cast<int>(engine() % count);
      // Colours 1 to 3 have alpha 0 yet count as filled. Of the four attribute values only 0xFE
      // with 0xFF is a sparkle; the others are near misses.
      if (engine() % 2)
        colours[x] = static_cast<PixelARGB>(engine() % 3 + 1);
      else
        attributes[x] = (engine() % 2 ? 0xFEu : 0xFDu) << 16 | (engine() % 2 ? 0xFFu : 0x01u);
    }
    const int from = static_cast<int>(engine() % count);
    int first = from;
    while (first < count && !colours[first] && !attributes[first]) ++first;
    // With nothing filled, first ends at count and last at from - 1, so last can be -1.
    int last = count - 1;
    while (last >= from && !colours[last] && !attributes[last]) --last;
    int sparkle = from;
    while (sparkle < count && !((attributes[sparkle] >> 16) > 253 &&
                                (attributes[sparkle] & 0xFFu) == 255))
      ++sparkle;
    ASSERT_EQ(FirstFilledAvx2(colours.data(), attributes.data(), from, count), first);
    ASSERT_EQ(LastFilledAvx2(colours.data(), attributes.data(), from, count), last);
    ASSERT_EQ(NextSparkleAvx2(attributes.data(), from, count), sparkle);
  }
}

}  // namespace
