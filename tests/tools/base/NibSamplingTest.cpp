/*
 * Checks how a nib's 120 samples are read, smoothed and loaded, and checks the noise and falloff
 * tables. The fixture's tests write samples straight into the tool's new and old heads, call one
 * sampling or smoothing method, and compare the cell or the samples with values worked out by hand
 * or by a reference written out in the test. The number of samples under one pixel, 120 divided by
 * the nib's width, decides between a point read and an average, so the widths passed in pick the
 * branch under test. The helper tests at the end also use state outside the tool: the paint source
 * pointer and the falloff table, which must be built before it is read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "framework/base/Random.h"
#include "framework/imaging/ValueNoise.h"
#include "paint/cells/PaintCell.h"
#include "tests/tools/base/StrokeTesting.h"
#include "tools/base/StrokeFalloffTable.h"
#include "tools/base/ToolPaintSource.h"

namespace {

// Red and blue share no colour channel, so after mixing each one's part can be read from its own
// byte.
constexpr PixelARGB kRed = 0xFFFF0000u;
constexpr PixelARGB kBlue = 0xFF0000FFu;

class NibSamplingTest : public ::testing::Test {
 protected:
  // Samples alternate between two values, so that reading one sample and
  // averaging several give different answers.
  void Alternate() {
    // Even samples get profile value 0 and blue, odd ones 1 and red; the second profile value is
    // 0.5 throughout, so it reads 0.5 whether averaged or not.
    for (int i = 0; i < 120; ++i) {
      tool.Profile()[i] = {static_cast<float>(i % 2), 0.5f};
      SPaintSample& sample = tool.Head(true).paint[i];
      sample.colour = i % 2 ? kRed : kBlue;
      sample.SetDepth(100);
    }
    // With both heads alike, the blend between old and new head cannot affect a result; a test
    // that wants to see that blend changes one head afterwards.
    std::copy(std::begin(tool.Head(true).paint), std::end(tool.Head(true).paint),
              tool.Head(false).paint);
  }
  // GoogleTest builds a new fixture for each test, so samples changed by one test do not reach the
  // next.
  CRecordingTool tool;
};

TEST_F(NibSamplingTest, SampleProfileReadsInsideTheTableAtBothEnds) {
  float ramp[120];
  // Each entry equals its index, so the value returned tells where in the table the read took
  // place.
  for (int i = 0; i < 120; ++i) ramp[i] = static_cast<float>(i);
  // 120 pixels wide: one sample per pixel, a point read.
  EXPECT_FLOAT_EQ(tool.SampleProfile(ramp, 0.0f, 120.0f), 0.0f);
  // Position 1 must stay short of the last entry: the result lies strictly between entries 118 and
  // 119, so nothing past index 119 is needed.
  const float rightEnd = tool.SampleProfile(ramp, 1.0f, 120.0f);
  EXPECT_GT(rightEnd, 118.0f);
  EXPECT_LT(rightEnd, 119.0f);
  // 10 pixels wide averages twelve samples; a flat table stays flat.
  float flat[120];
  std::fill(std::begin(flat), std::end(flat), 1.0f);
  EXPECT_FLOAT_EQ(tool.SampleProfile(flat, 0.5f, 10.0f), 1.0f);
}

TEST_F(NibSamplingTest, AnEightyPixelNibReadsTheProfileAtAPointButAveragesThePaint) {
  Alternate();
  float first = 0.0f, second = 0.0f;
  // 120 / 80 is 1.5 samples per pixel: too few for the profile to average, yet enough for the
  // paint to be mixed below.
  tool.SampleNibProfile(&first, &second, 0.5f, 80.0f);
  EXPECT_FLOAT_EQ(first, 1.0f);  // sample 59 alone
  EXPECT_FLOAT_EQ(second, 0.5f);
  CPaintCell cell{};
  float height = 0.0f;
  tool.SampleNibPaint(&cell, &height, 1.0f, 0.5f, 80.0f);
  // Samples 58 to 60 mixed: red and blue both present.
  EXPECT_GT((cell.colour >> 16) & 0xFFu, 0u);
  EXPECT_GT(cell.colour & 0xFFu, 0u);
  EXPECT_EQ(cell.colour >> 24, 255u);
  EXPECT_EQ(cell.depth, 100u);
}

// At 10 pixels, twelve samples fall under one pixel, about half of them red and half blue. The
// first profile value then averages 0.5, and each colour channel 255 / 2 = 127.5, hence 128 with a
// tolerance of 1.
TEST_F(NibSamplingTest, ATenPixelNibAveragesBoth) {
  Alternate();
  float first = 0.0f, second = 0.0f;
  tool.SampleNibProfile(&first, &second, 0.5f, 10.0f);
  EXPECT_NEAR(first, 0.5f, 1e-5f);
  EXPECT_NEAR(second, 0.5f, 1e-5f);
  CPaintCell cell{};
  float height = 0.0f;
  tool.SampleNibPaint(&cell, &height, 1.0f, 0.5f, 10.0f);
  EXPECT_NEAR(height, 0.5f, 1e-5f);
  EXPECT_NEAR(static_cast<int>((cell.colour >> 16) & 0xFFu), 128, 1);
  EXPECT_NEAR(static_cast<int>(cell.colour & 0xFFu), 128, 1);
}

TEST_F(NibSamplingTest, APointReadBlendsTheOldHeadIntoTheNewByWeight) {
  Alternate();
  // Only the colours are cleared; the old samples keep their depth of 100. The depth of 0 expected
  // at weight 0 therefore shows that a transparent sample passes on no depth.
  for (SPaintSample& sample : tool.Head(false).paint) sample.colour = 0;
  CPaintCell cell{};
  cell.wetShine = 1;
  float height = 0.0f;
  // 200 pixels: 0.6 samples per pixel. Sample 59 is red.
  tool.SampleNibPaint(&cell, &height, 1.0f, 0.5f, 200.0f);
  // The 8-bit weight 255 steps 255/256 of the way.
  EXPECT_EQ(cell.colour & 0xFFFFFFu, kRed & 0xFFFFFFu);
  // Going from alpha 0 towards 255 by 255/256 gives just over 254, so full opacity is not required
  // here.
  EXPECT_GE(cell.colour >> 24, 254u);
  EXPECT_EQ(cell.wetShine & 1u, 1u);  // the wet bit is the cell's own
  tool.SampleNibPaint(&cell, &height, 0.0f, 0.5f, 200.0f);
  EXPECT_EQ(cell.colour >> 24, 0u);
  EXPECT_EQ(cell.depth, 0u);
}

// Covers the rounding and both ends of the row: a loss of one in any division, or an end sample
// mixed with an empty neighbour, would change a value.
TEST_F(NibSamplingTest, SmoothingEqualSamplesChangesNothing) {
  for (SPaintSample& sample : tool.Head(true).paint) {
    sample.colour = 0x80336699u;
    sample.SetDepth(40);
    sample.SetLoad16(100);
    sample.value6 = 10;
    sample.value7 = 20;
  }
  tool.SmoothNibPaint();
  for (const SPaintSample& sample : tool.Head(true).paint) {
    EXPECT_EQ(sample.colour, 0x80336699u);
    EXPECT_EQ(sample.GetDepth(), 40u);
    EXPECT_EQ(sample.GetLoad16(), 100u);
    EXPECT_EQ(sample.value6, 10u);
    EXPECT_EQ(sample.value7, 20u);
  }
}

TEST_F(NibSamplingTest, SmoothingSpreadsALoneSampleOverItsNeighbours) {
  SPaintSample& lone = tool.Head(true).paint[60];
  lone.colour = 0xFFFF0000u;
  lone.SetLoad16(300);
  tool.SmoothNibPaint();
  const SPaintSample* paint = tool.Head(true).paint;
  // 1-2-1 on the alpha: the middle keeps half, each neighbour a quarter.
  EXPECT_EQ(paint[60].colour >> 24, 127u);
  // In 16 bits the alpha 65535 is halved to 32767 by the empty sample on the other side, then to
  // 16383 by the empty middle, whose high byte is 0x3F. The red stays full because transparent
  // samples carry no weight in the colour.
  EXPECT_EQ(paint[59].colour, 0x3FFF0000u);
  EXPECT_EQ(paint[61].colour, 0x3FFF0000u);
  EXPECT_EQ(paint[58].colour, 0u);
  // A painted sample without painted neighbours keeps its whole load, while an empty one beside a
  // single painted sample takes half of it.
  EXPECT_EQ(paint[60].GetLoad16(), 300u);
  EXPECT_EQ(paint[59].GetLoad16(), 150u);
}

// The smoothing against its definition: colours in 16-bit channels weighted
// by alpha, the outer pair first, then with the middle, each quotient and
// half alpha rounded down, a transparent side only halving the other's
// alpha; the load, shine and metallic 1-2-1 among the samples with paint.
TEST_F(NibSamplingTest, SmoothingWeighsTheColoursByTheirAlphas) {
  // 64 bits are needed: two products of 65535 by 65535 add up to about 8.6 billion, more than 32
  // bits hold.
  struct SWide {
    uint64_t a, r, g, b;
  };
  // Multiplying by 257 stretches 0..255 to exactly 0..65535, and shifting right by 8 later gives
  // the same byte back.
  auto wide = [](PixelARGB c) {
    return SWide{(c >> 24) * 257ull, ((c >> 16) & 255) * 257ull, ((c >> 8) & 255) * 257ull,
                 (c & 255) * 257ull};
  };
  auto combine = [](SWide x, SWide y) {
    if (x.a == 0 && y.a == 0) return SWide{0, 0, 0, 0};
    if (x.a == 0 || y.a == 0) {
      SWide only = x.a ? x : y;
      only.a /= 2;
      return only;
    }
    const uint64_t t = x.a + y.a;
    return SWide{t / 2, (x.r * x.a + y.r * y.a) / t, (x.g * x.a + y.g * y.a) / t,
                 (x.b * x.a + y.b * y.a) / t};
  };
  std::mt19937 random(3);
  for (int round = 0; round < 200; ++round) {
    // Runs of one colour, of one alpha with other colours, of one colour
    // with other alphas, and of none; at times one colour, shine and
    // metallic throughout, the loads apart, with one alpha or many (now
    // and then one of them 0, or the extremes); at times one colour word
    // throughout, the loads, shines and metallics apart.
    PixelARGB colour = random();
    // The odd rounds modulo 8 each take one special pattern; the even rounds fall through to the
    // mixed runs at the end of the loop.
    const bool alike = round % 8 == 7;
    const bool oneColour = round % 8 == 5;
    const bool alphasApart = round % 8 == 3;
    const bool oneColourWord = round % 8 == 1;
    const uint32_t shine = random() & 0xFEu, metallic = random() & 0xFFu;
    for (SPaintSample& sample : tool.Head(true).paint) {
      if (alike) {
        // Setting the lowest alpha bit keeps the alpha above 0, so every sample of such a round
        // holds paint.
        sample = {colour | 0x01000000u, static_cast<uint32_t>(random()), shine, metallic};
        continue;
      }
      if (oneColourWord) {
        sample = {colour | 0x01000000u, static_cast<uint32_t>(random()),
                  static_cast<uint32_t>(random() % 3 == 0 ? random() : random() & 0xFEu),
                  static_cast<uint32_t>(random() & 0xFFu)};
        continue;
      }
      if (oneColour) {
        // The array is made anew for each sample, so its third alpha varies within a round. The
        // last is 0 in rounds 5, 21, 37 and so on, and 128 in rounds 13, 29 and so on.
        const uint32_t alphas[] = {1u, 255u, 1u + static_cast<uint32_t>(random() % 255u),
                                   round % 16 == 5 ? 0u : 128u};
        sample = {(alphas[random() % 4] << 24) | (colour & 0xFFFFFFu),
                  static_cast<uint32_t>(random()), shine, metallic};
        continue;
      }
      if (alphasApart) {
        colour = (random() & 0xFF000000u) | (colour & 0xFFFFFFu);
      } else {
        switch (random() % 5) {
          case 0: colour = random(); break;
          case 1: colour = (colour & 0xFF000000u) | (random() & 0xFFFFFFu); break;
          case 2: colour = random() & 0xFFFFFFu; break;
          default: break;
        }
      }
      sample.colour = round % 4 == 0 ? colour | 0xFF000000u : colour;
      sample.depthLoad = random();
      sample.value6 = random() % 3 == 0 ? random() : random() & 0xFEu;
      sample.value7 = random() & 0xFFu;
    }
    // The smoothing overwrites the samples in place, so the reference needs the values from before
    // the call.
    SPaintSample before[120];
    std::copy(std::begin(tool.Head(true).paint), std::end(tool.Head(true).paint), before);
    tool.SmoothNibPaint();
    for (int i = 0; i < 120; ++i) {
      // At the ends the sample stands in for its missing neighbour: sample 0 is combined with
      // sample 1 and then with itself again.
      const SWide m = combine(combine(wide(before[std::max(i - 1, 0)].colour),
                                      wide(before[std::min(i + 1, 119)].colour)),
                              wide(before[i].colour));
      const PixelARGB expected = static_cast<PixelARGB>(((m.a >> 8) << 24) | ((m.r >> 8) << 16) |
                                                        ((m.g >> 8) << 8) | (m.b >> 8));
      ASSERT_EQ(tool.Head(true).paint[i].colour, expected) << round << " " << i;
      // Load, shine and metallic 1-2-1 among the neighbours that hold paint.
      const SPaintSample& a = before[std::max(i - 1, 0)];
      const SPaintSample& b = before[i];
      const SPaintSample& c = before[std::min(i + 1, 119)];
      // Samples without paint drop out of both the sum and the divisor. Values 10, 20 and 40 give
      // 90 / 4 = 22 when all hold paint, but 80 / 3 = 26 when the first does not. With no paint in
      // any of the three, the sample keeps its own value.
      auto spread = [&](auto field) {
        const uint32_t x = field(a), y = field(b), z = field(c);
        const bool pa = a.HasPaint(), pb = b.HasPaint(), pc = c.HasPaint();
        if (pb) return pa && pc ? (x + 2 * y + z) / 4 : pa ? (x + 2 * y) / 3 : pc ? (z + 2 * y) / 3 : y;
        if (pa && pc) return (x + z) / 2;
        return pa ? x : pc ? z : y;
      };
      const SPaintSample& out = tool.Head(true).paint[i];
      // Only the load is halved when an empty sample has paint on just one side; shine and
      // metallic are taken over whole.
      const bool halvedLoad = !b.HasPaint() && (a.HasPaint() != c.HasPaint());
      const uint32_t load = spread([](const SPaintSample& q) { return q.GetLoad16(); });
      ASSERT_EQ(out.GetLoad16(), halvedLoad ? load / 2 : load) << round << " " << i;
      ASSERT_EQ(out.GetDepth(), b.GetDepth());
      ASSERT_EQ(out.value6, spread([](const SPaintSample& q) { return q.value6; })) << i;
      ASSERT_EQ(out.value7, spread([](const SPaintSample& q) { return q.value7; })) << i;
    }
  }
}

TEST(NibHelpers, BuildNibProfileLoadsTheCurrentColour) {
  struct Source : CToolPaintSource {
    PixelARGB GetCurrentColour() override { return 0xFF123456u; }
    float GetCurrentMetallic() override { return 0.5f; }
    void SetCurrentColour(PixelARGB) override {}
    void SetCurrentMetallic(float) override {}
  } source;
  CRecordingTool tool;
  tool.BuildNibProfile();
  // With no paint source set, the profile is loaded with this default colour.
  EXPECT_EQ(tool.GetNewHead().paint[0].colour, 0xFF6060FFu);
  SetToolPaintSource(&source);
  tool.BuildNibProfile();
  // The source is a local of this test, so the pointer must be cleared before it goes out of
  // scope.
  SetToolPaintSource(nullptr);
  for (const SPaintSample& sample : tool.GetNewHead().paint) {
    EXPECT_EQ(sample.colour, 0xFF123456u);
    EXPECT_EQ(sample.depthLoad, 5u);
  }
}

TEST(NibHelpers, ValueNoiseMeetsItsLatticeValuesAtWholeCoordinates) {
  const tCRandom seed(12345, 0);
  // Restates the hash in wrapping 32-bit arithmetic, so coordinate -3 enters as 2^32 - 3. The
  // result is cut to 0..65535.
  auto lattice = [&](uint32_t m) {
    const uint32_t h = (seed.s0 + m * 214013u + 0x9E3779B9u) * 0x9E3779B9u * 257u *
                       (m + 0x9E3779B9u);
    return static_cast<int>((h ^ (h >> 16)) & 0xFFFFu);
  };
  // Coordinates carry 16 fractional bits, so n * 65536 is the whole coordinate n, where no
  // neighbour may contribute.
  for (int n : {0, 1, 7, -3, 1000}) {
    EXPECT_EQ(ValueNoise1D(&seed, n * 65536), lattice(static_cast<uint32_t>(n))) << n;
  }
  // This is coordinate 7.5. The test fixes only the bounds, not the curve between the two lattice
  // values.
  const int between = ValueNoise1D(&seed, 7 * 65536 + 32768);
  EXPECT_GE(between, std::min(lattice(7), lattice(8)));
  EXPECT_LE(between, std::max(lattice(7), lattice(8)));
}

// The curve is a Gaussian cut off at 3.5 standard deviations. Subtracting its rim value
// exp(-6.125), about 0.0022, brings the rim to 0, and dividing by one minus that value restores 1
// at the centre; halfway out this gives about 0.2145.
TEST(NibHelpers, TheFalloffFallsFromOneAtTheCentreToZeroAtTheRim) {
  BuildStrokeFalloffTable();
  EXPECT_FLOAT_EQ(StrokeFalloffTable[0], 1.0f);
  EXPECT_NEAR(StrokeFalloffTable[kStrokeFalloffEntries - 1], 0.0f, 1e-6f);
  // Sorted when read backwards means the table never rises from centre to rim; equal neighbours
  // are allowed.
  EXPECT_TRUE(std::is_sorted(std::rbegin(StrokeFalloffTable), std::rend(StrokeFalloffTable)));
  // Halfway out in radius, 1.75 standard deviations.
  EXPECT_NEAR(StrokeFalloffTable[2500], (std::exp(-1.53125f) - std::exp(-6.125f)) /
                                            (1.0f - std::exp(-6.125f)),
              1e-4f);
}

}  // namespace
