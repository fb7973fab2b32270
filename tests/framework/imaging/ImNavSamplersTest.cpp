#include <gtest/gtest.h>

#include <cstdint>

#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

constexpr PixelARGB kRed = 0xFFFF0000u;
constexpr PixelARGB kWhite = 0xFFFFFFFFu;
constexpr int kOne = 65536;

struct BlendCase {
  PixelARGB tl, tr, bl, br;
  int fx, fy;
  PixelARGB expected;
};

TEST(BilinearPixelTest, TransparentNeighboursAddWeightButNoColour) {
  const BlendCase cases[] = {
      {kRed, kRed, kRed, kRed, 0, 0, kRed},
      {kRed, kRed, kRed, kRed, 255, 255, kRed},
      {kRed, kRed, kRed, kRed, 77, 200, kRed},
      {kWhite, 0, kWhite, 0, 128, 0, 0x80FFFFFFu},
      {0, kWhite, 0, kWhite, 128, 0, 0x7FFFFFFFu},
      {0, 0, 0, 0, 100, 100, 0},
      {0x00123456u, 0x00654321u, 0, 0, 128, 128, 0},
      // The top row is transparent: the bottom colour fills it.
      {0, 0, 0xFF0000FFu, 0xFF0000FFu, 0, 128, 0x7F0000FFu},
      // Equal half alphas: the plain bilinear step on every channel.
      {0x80000000u, 0x80FF0000u, 0x80000000u, 0x80FF0000u, 128, 0, 0x807F0000u},
      // Between black and white, a plain step.
      {0xFF000000u, kWhite, 0xFF000000u, kWhite, 64, 0, 0xFF404040u},
  };
  for (const BlendCase& c : cases) {
    EXPECT_EQ(BilinearPixel(c.tl, c.tr, c.bl, c.br, c.fx, c.fy), c.expected)
        << std::hex << c.tl << " " << c.tr << " " << c.bl << " " << c.br << std::dec << " fx "
        << c.fx << " fy " << c.fy;
  }
}

struct SampleCase {
  int x, y;
  PixelARGB expected;
};

TEST(ImNavSamplersTest, BilinearSampleFadesOutsideTheRectangle) {
  CImage image(4, 3);
  CImNav nav(&image);
  nav.Fill(kRed);
  nav.GetRow(0)[0] = 0xFF00FF00u;
  const SampleCase cases[] = {
      {0, 0, 0xFF00FF00u},
      {kOne, kOne, kRed},
      {-32768, kOne, 0x7FFF0000u},       // half a pixel left of an opaque red column
      {kOne, -32768, 0x7FFF0000u},
      {-kOne, kOne, 0x00FF0000u},         // one pixel left: column 0 has weight 0, its colour stays
      {-kOne - 1, kOne, 0},              // beyond -1.0
      {4 * kOne, 0, 0},                  // at the width
      {3 * kOne + 32768, kOne, 0x80FF0000u},  // within the last column
      {kOne + 0xFF, kOne, kRed},         // the low 8 bits are ignored
      {INT32_MAX, INT32_MAX, 0},
      {INT32_MIN, 0, 0},
  };
  for (const SampleCase& c : cases)
    EXPECT_EQ(nav.SampleBilinear(c.x, c.y), c.expected) << c.x << ", " << c.y;
}

TEST(ImNavSamplersTest, TiledSampleWrapsAround) {
  CImage image(3, 2);
  CImNav nav(&image);
  const PixelARGB row0[] = {0xFF000001u, 0xFF000002u, 0xFF000003u};
  const PixelARGB row1[] = {0xFF000010u, 0xFF000020u, 0xFF000030u};
  for (int x = 0; x < 3; ++x) {
    nav.GetRow(0)[x] = row0[x];
    nav.GetRow(1)[x] = row1[x];
  }
  const SampleCase cases[] = {
      {-kOne, 0, 0xFF000003u},
      {3 * kOne, 2 * kOne, 0xFF000001u},
      {-4 * kOne, -kOne, 0xFF000030u},
      {2 * kOne + 32768, 0, 0xFF000002u},  // between the last column and the first
      {0, kOne + 32768, 0xFF000009u},      // between the last row and the first
      {INT32_MIN, INT32_MIN, 0xFF000002u},
  };
  for (const SampleCase& c : cases)
    EXPECT_EQ(nav.SampleTiled(c.x, c.y), c.expected) << c.x << ", " << c.y;

  const tCRect none{0, 0, 0, 0};
  EXPECT_EQ(CImNav(&image, &none).SampleTiled(kOne, kOne), 0u);
}

TEST(ImNavSamplersTest, EightBitSampleRoundsTowardTheSecondValue) {
  CImage8 image(2, 2);
  CImNav8 nav(&image);
  nav.GetRow(0)[0] = 0;
  nav.GetRow(0)[1] = 255;
  nav.GetRow(1)[0] = 255;
  nav.GetRow(1)[1] = 0;
  EXPECT_EQ(nav.SampleBilinear(32768, 0), 127);
  EXPECT_EQ(nav.SampleBilinear(32768, kOne), 128);
  EXPECT_EQ(nav.SampleBilinear(0, 32768), 127);
  EXPECT_EQ(nav.SampleBilinear(kOne, 0), 255);
  EXPECT_EQ(nav.SampleBilinear(kOne + 32768, 0), 128);  // fades toward the outside
  EXPECT_EQ(nav.SampleBilinear(2 * kOne, 0), 0);
}

TEST(ImNavSamplersTest, SixteenBitSamplesWholeValuesOrEachByte) {
  CImage16 image(2, 1, 0);
  CImNav16 nav(&image);
  nav.GetRow(0)[0] = 0xFF00;
  nav.GetRow(0)[1] = 0x00FF;
  EXPECT_EQ(nav.SampleBilinear(0, 0), 0xFF00);
  EXPECT_EQ(nav.SampleBilinear(32768, 0), 0xFF00 - ((0xFE01 * 128 + 127) >> 8));
  EXPECT_EQ(nav.SampleByteBilinear(32768, 0, 1), 128);  // 255 toward 0
  EXPECT_EQ(nav.SampleByteBilinear(32768, 0, 0), 127);  // 0 toward 255
  EXPECT_EQ(nav.SampleBytesBilinear(32768, 0), 0x807F);
  EXPECT_EQ(nav.SampleBytesBilinear(0, 0), 0xFF00);
  // Positions outside, or four neighbours of 0, give 0.
  EXPECT_EQ(nav.SampleByteBilinear(2 * kOne, 0, 1), 0);
  EXPECT_EQ(nav.SampleByteBilinear(-kOne - 1, 0, 1), 0);
  EXPECT_EQ(nav.SampleBytesBilinear(0, 5 * kOne), 0);
  nav.Fill(0);
  EXPECT_EQ(nav.SampleBilinear(32768, 0), 0);
}

}  // namespace
