#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "framework/imaging/ColourSpace.h"
#include "framework/imaging/PixelBlendChannels.h"
#include "paint/blend/DepthCombiners.h"
#include "paint/blend/LayerBlendModes.h"
#include "paint/blend/NormalCombiners.h"

namespace {

PixelARGB Blend(tColourCombiner mode, PixelARGB base, PixelARGB top) {
  PixelARGB out = 0x12345678u;
  EXPECT_EQ(mode(&out, base, top, &g_paintGammaTable), &out);
  return out;
}

PixelARGB Grey(uint32_t alpha, uint32_t level) {
  return alpha << 24 | level << 16 | level << 8 | level;
}

tColourCombiner ModeFunction(unsigned mode, int kind = 2) {
  SPaintCombiners pair;
  SelectLayerBlendMode(&pair, mode, kind);
  return pair.colourCombiner;
}

class LayerBlendModesTest : public ::testing::Test {
 protected:
  void SetUp() override { CurrentNormalCombiner = NormalOver; }
  void TearDown() override { CurrentNormalCombiner = NormalOpaque; }
};

TEST_F(LayerBlendModesTest, SelectorSetsTheColourCombinerAndTheNormalCombinerOfTheKind) {
  SPaintCombiners pair;
  pair.depthCombiner = DepthAdd;
  SelectLayerBlendMode(&pair, 0, 2);
  EXPECT_EQ(pair.colourCombiner, NormalOver);
  EXPECT_EQ(pair.depthCombiner, DepthAdd);
  SelectLayerBlendMode(&pair, 26, 0);
  EXPECT_EQ(pair.colourCombiner, NormalCopy);
  EXPECT_EQ(CurrentNormalCombiner, NormalCopy);
  SelectLayerBlendMode(&pair, 28, 1);
  EXPECT_EQ(pair.colourCombiner, NormalOpaque);
  SelectLayerBlendMode(&pair, static_cast<unsigned>(-1), 2);
  EXPECT_EQ(pair.colourCombiner, NormalOver);

  // Kind 3 changes neither the pair's normal choice nor the current one.
  SelectLayerBlendMode(&pair, 0, 3);
  EXPECT_EQ(pair.colourCombiner, NormalOver);
  EXPECT_EQ(CurrentNormalCombiner, NormalOver);
  SelectLayerBlendMode(&pair, 7, 3);
  EXPECT_EQ(pair.colourCombiner, BlendMultiply);
  EXPECT_EQ(CurrentNormalCombiner, NormalOver);

  EXPECT_EQ(ModeFunction(9), BlendDissolve);
  EXPECT_EQ(ModeFunction(27), BlendGlaze);
  EXPECT_EQ(ModeFunction(3), BlendHue);
  EXPECT_EQ(ModeFunction(6), BlendLuminosity);
}

// Opaque base and top: the blended colour is the result itself.
TEST_F(LayerBlendModesTest, ChannelFiguresOverAnOpaqueBase) {
  struct SCase {
    unsigned mode;
    uint32_t base, top, expected;
  } cases[] = {
      {7, 255, 255, 254},  {8, 0, 0, 1},        {10, 100, 200, 157}, {12, 128, 255, 192},
      {12, 128, 0, 64},    {15, 100, 200, 255}, {16, 100, 50, 0},    {21, 0, 255, 255},
      {21, 250, 100, 200}, {22, 127, 128, 255}, {22, 126, 128, 0},   {1, 90, 30, 30},
      {2, 90, 30, 90},     {13, 30, 90, 60},    {14, 128, 128, 128}, {17, 100, 100, 0},
      {18, 200, 100, 255}, {19, 100, 64, 0},    {19, 100, 192, 203}, {20, 100, 200, 245},
      {11, 100, 200, 188},
  };
  for (const SCase& c : cases) {
    EXPECT_EQ(Blend(ModeFunction(c.mode), Grey(255, c.base), Grey(255, c.top)),
              Grey(255, c.expected))
        << "mode " << c.mode << " base " << c.base << " top " << c.top;
  }
}

TEST_F(LayerBlendModesTest, RepeatedNumbersComputeAsTheirModes) {
  const PixelARGB pixels[] = {0xFF102030u, 0x80FFFFFFu, 0xC0806040u, 0x01FF0000u, 0xFE00FF7Fu};
  for (const auto& [again, mode] : {std::pair{23u, 8u}, {24u, 17u}, {25u, 7u}}) {
    for (PixelARGB base : pixels) {
      for (PixelARGB top : pixels) {
        EXPECT_EQ(Blend(ModeFunction(again), base, top), Blend(ModeFunction(mode), base, top));
      }
    }
  }
}

TEST_F(LayerBlendModesTest, TransparentSidesGiveTheOtherSide) {
  const PixelARGB base = 0xC0336699u;
  const PixelARGB top = 0x80CC8844u;
  for (unsigned mode = 1; mode < 28; ++mode) {
    if (mode == 9 || mode == 26) continue;
    EXPECT_EQ(Blend(ModeFunction(mode), base, top & 0x00FFFFFFu), base) << mode;
    EXPECT_EQ(Blend(ModeFunction(mode), base & 0x00FFFFFFu, top), top) << mode;
  }
}

TEST_F(LayerBlendModesTest, HueOfAGreyTopAndSaturationOverAGreyBaseKeepTheBase) {
  const PixelARGB coloured = 0x40C03020u;
  for (uint32_t alpha : {1u, 128u, 255u}) {
    EXPECT_EQ(Blend(BlendHue, coloured, Grey(alpha, 90)), coloured);
    EXPECT_EQ(Blend(BlendSaturation, Grey(100, 90), coloured | alpha << 24), Grey(100, 90));
  }
  // A coloured top gives its hue to the base's lightness and saturation.
  EXPECT_EQ(Blend(BlendHue, 0xFF804040u, 0xFF0000FFu), 0xFF404080u);
  EXPECT_EQ(Blend(BlendSaturation, 0xFF806060u, Grey(255, 50)), Grey(255, 112));
  // Colour and luminosity trade L*a*b* lightness: a grey top's colour makes
  // the base grey; its lightness keeps the base's hue.
  const PixelARGB grey = Blend(BlendColour, 0xFFC03020u, Grey(255, 128));
  EXPECT_EQ(grey & 0xFFu, (grey >> 8) & 0xFFu);
  EXPECT_EQ(Blend(BlendLuminosity, Grey(255, 77), Grey(255, 200)), Grey(255, 200));
}

// The whole conversions through the library's powers, as the colour and
// luminosity modes would give them on opaque pairs, where the blended
// colour is the result.
struct SLab {
  float l, a, b;
};

SLab WholeLabOf(PixelARGB p) {
  constexpr float kByteToUnit = 0.003921568859368563f;
  SLab lab;
  RgbToLab(static_cast<float>(RedOf(p)) * kByteToUnit,
           static_cast<float>(GreenOf(p)) * kByteToUnit,
           static_cast<float>(BlueOf(p)) * kByteToUnit, &lab.l, &lab.a, &lab.b);
  return lab;
}

PixelARGB WholeRgbOf(const SLab& lab) {
  float c[3];
  LabToRgb(lab.l, lab.a, lab.b, &c[0], &c[1], &c[2]);
  PixelARGB packed = 0xFF000000u;
  for (int i = 0; i < 3; ++i) {
    const auto byte = static_cast<uint32_t>(static_cast<int>(std::nearbyint(c[i] * 255.0f)));
    packed |= (byte & 0xFFu) << (16 - 8 * i);
  }
  return packed;
}

// The largest channel difference of the colours added, and how many
// channels differ at all.
struct SDistance {
  int largest = 0;
  int differing = 0;
  void Add(PixelARGB p, PixelARGB q) {
    for (int shift : {0, 8, 16}) {
      const int d = std::abs(static_cast<int>((p >> shift) & 0xFFu) -
                             static_cast<int>((q >> shift) & 0xFFu));
      largest = std::max(largest, d);
      differing += d != 0;
    }
  }
};

// The modes' cube roots stand in for the library's powers: every channel
// stays within one of the whole conversions', and hardly any differs at
// all, over every pair of a lattice that holds each channel's ends and
// over random pairs.
TEST_F(LayerBlendModesTest, ColourAndLuminosityStayWithinOneOfTheWholeConversions) {
  std::vector<PixelARGB> colours;
  const uint32_t levels[] = {0, 1, 2, 50, 100, 128, 180, 253, 254, 255};
  for (uint32_t r : levels)
    for (uint32_t g : levels)
      for (uint32_t b : levels) colours.push_back(0xFF000000u | r << 16 | g << 8 | b);
  std::vector<std::pair<PixelARGB, PixelARGB>> pairs;
  for (PixelARGB base : colours)
    for (PixelARGB top : colours) pairs.emplace_back(base, top);
  std::mt19937 engine(3);
  for (int i = 0; i < 200000; ++i) {
    const PixelARGB base = 0xFF000000u | (engine() & 0x00FFFFFFu);
    pairs.emplace_back(base, 0xFF000000u | (engine() & 0x00FFFFFFu));
  }
  SDistance distance;
  for (const auto& [base, top] : pairs) {
    const SLab b = WholeLabOf(base), t = WholeLabOf(top);
    distance.Add(Blend(BlendColour, base, top), WholeRgbOf({b.l, t.a, t.b}));
    distance.Add(Blend(BlendLuminosity, base, top), WholeRgbOf({t.l, b.a, b.b}));
  }
  EXPECT_LE(distance.largest, 1);
  EXPECT_LT(distance.differing, static_cast<int>(pairs.size()) * 6 / 10000);
}

TEST_F(LayerBlendModesTest, AnAlmostTransparentBaseShowsTheTopsColour) {
  CurrentNormalCombiner = NormalCopy;
  EXPECT_EQ(Blend(BlendMultiply, Grey(1, 200), Grey(255, 100)), Grey(255, 100));
  // Base alpha 128 moves the blended 78 toward the top's 100 by 129/256.
  EXPECT_EQ(Blend(BlendMultiply, Grey(128, 200), Grey(255, 100)), Grey(255, 89));
}

TEST_F(LayerBlendModesTest, DissolveDrawsWholePixelsFromTheSeed) {
  EXPECT_EQ(DissolveDraw(0), 51u);
  EXPECT_EQ(DissolveDraw(1), 220u);
  const PixelARGB base = 0xFF102030u;
  DissolveSeed = 0;
  EXPECT_EQ(Blend(BlendDissolve, base, 0xD2AABBCCu), 0xFFAABBCCu);
  EXPECT_EQ(Blend(BlendDissolve, base, 0xC8AABBCCu), base);
  DissolveSeed = 1;
  EXPECT_EQ(Blend(BlendDissolve, base, 0x24AABBCCu), 0xFFAABBCCu);
  EXPECT_EQ(Blend(BlendDissolve, base, 0x23AABBCCu), base);
  EXPECT_EQ(Blend(BlendDissolve, base, 0x00AABBCCu), base);
  CurrentNormalCombiner = NormalCopy;
  EXPECT_EQ(Blend(BlendDissolve, base, 0x00AABBCCu), 0u);
  EXPECT_EQ(Blend(BlendDissolve, base, 0x23AABBCCu), 0u);
  EXPECT_EQ(Blend(BlendDissolve, base, 0xFF000001u), 0xFF000001u);
}

TEST_F(LayerBlendModesTest, GlazeDarkensByTheComplementThenMovesTowardThePaint) {
  EXPECT_EQ(Blend(BlendGlaze, 0xFF406080u, 0xFF102030u), 0xFF102030u);
  CurrentNormalCombiner = NormalCopy;
  // Darkened by 32 to (168, 68, 18), then 85/256 of the way to white.
  EXPECT_EQ(Blend(BlendGlaze, 0xFFC86432u, 0x80FFFFFFu), 0x80C48260u);
}

// Under NormalOver a half-covering top is laid over the blended result.
TEST_F(LayerBlendModesTest, ModesEndWithTheCurrentNormalCombiner) {
  PixelARGB blended = 0;
  CurrentNormalCombiner = NormalCopy;
  blended = Blend(BlendDarken, 0xFF808080u, 0x80204060u);
  CurrentNormalCombiner = NormalOver;
  PixelARGB expected = 0;
  NormalOver(&expected, 0xFF808080u, blended, &g_paintGammaTable);
  EXPECT_EQ(Blend(BlendDarken, 0xFF808080u, 0x80204060u), expected);
  EXPECT_EQ(expected >> 24, 255u);
}

}  // namespace
