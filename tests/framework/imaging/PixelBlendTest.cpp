#include "framework/imaging/PixelBlend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/imaging/DissolveGenerator.h"

namespace {

PixelBlendFunction Function(PixelBlendMode mode) {
  const PixelBlendFunction f = GetPixelBlendFunction(mode);
  EXPECT_NE(f, nullptr);
  return f;
}

std::string Hex(PixelARGB p) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", p);
  return text;
}

int Alpha(PixelARGB p) { return static_cast<int>(p >> 24); }

// Pairs of pixels with every alpha and colour equally likely, the same on
// every run.
std::vector<std::pair<PixelARGB, PixelARGB>> SamplePairs(int count) {
  std::mt19937 random(20240611u);
  std::vector<std::pair<PixelARGB, PixelARGB>> pairs;
  for (int i = 0; i < count; ++i) {
    const PixelARGB s = random();
    pairs.emplace_back(s, random());
  }
  return pairs;
}

TEST(PixelBlendSelector, GivesAFunctionForEachModeAndNullOutsideTheRange) {
  std::set<PixelBlendFunction> distinct;
  for (int32_t mode = 0; mode < kPixelBlendModeCount; ++mode) {
    distinct.insert(Function(static_cast<PixelBlendMode>(mode)));
  }
  EXPECT_EQ(distinct.size(), 28u);
  for (int32_t mode : {28, 1000, -1, INT32_MIN}) {
    EXPECT_EQ(GetPixelBlendFunction(static_cast<PixelBlendMode>(mode)), nullptr) << mode;
  }
}

struct BlendCase {
  PixelBlendMode mode;
  PixelARGB source;
  PixelARGB destination;
  PixelARGB expected;
};

// Worked by hand from each mode's rule, through its branches.
TEST(PixelBlendModes, GiveTheWorkedFigures) {
  const BlendCase cases[] = {
      {PixelBlendMode::Normal, 0x00FF0000, 0x80123456, 0x80123456},  // transparent source: D exactly
      {PixelBlendMode::Normal, 0xFF123456, 0x80ABCDEF, 0xFF123456},  // opaque source: S exactly
      {PixelBlendMode::Normal, 0x40123456, 0x00ABCDEF, 0x40123456},  // transparent destination: S, alpha included
      {PixelBlendMode::Normal, 0x80FF0000, 0xFF0000FF, 0xFF80007F},  // weight 129, rounded both ways
      {PixelBlendMode::Normal, 0x80123456, 0xFF123456, 0xFF123456},  // same colour over opaque: D
      {PixelBlendMode::Normal, 0x80123456, 0x40123456, 0xA0123456},  // same colour, both translucent: only the alpha
      {PixelBlendMode::Normal, 0x80FF0000, 0x800000FF, 0xC0AA0054},  // both translucent
      {PixelBlendMode::Normal, 0x01FFFFFF, 0xFE000000, 0xFF010101},  // faintest over nearly opaque
      {PixelBlendMode::Behind, 0x80FF0000, 0x00123456, 0x80FF0000},  // transparent destination: S
      {PixelBlendMode::Behind, 0x80FF0000, 0xFF0000FF, 0xFF0000FF},  // opaque destination: D
      {PixelBlendMode::Behind, 0xFF0000FF, 0x80FF0000, 0xFF80007F},  // destination laid over the source
      {PixelBlendMode::Clip, 0xFF00FFFF, 0x00123456, 0x00123456},  // transparent destination: D
      {PixelBlendMode::Clip, 0xFFFF0000, 0xFF0000FF, 0xFFFF0000},  // opaque over opaque: S
      {PixelBlendMode::Clip, 0xFFFF0000, 0x800000FF, 0xC0AA0054},  // alpha scaled by 129/256
      {PixelBlendMode::Clip, 0x80FFFF00, 0x800000FF, 0xA1676797},  // red and green carry into the alpha
      {PixelBlendMode::Clip, 0x01000000, 0x80FFFFFF, 0x80FFFFFF},  // alpha 1 scaled below 1: D
      {PixelBlendMode::Clip, 0x01FFFF00, 0x80FFFFFF, 0x81FFFFFD},  // the same with a carry from red and green: alpha 1
      {PixelBlendMode::Replace, 0x00123456, 0xFFABCDEF, 0x00123456},  // transparent source clears D
      {PixelBlendMode::Multiply, 0xFF804020, 0xC0FF8040, 0xC07F2008},  // opaque source: target itself
      {PixelBlendMode::Multiply, 0x80804020, 0xC0FF8040, 0xC0BF5024},  // half source
      {PixelBlendMode::DoubleMultiply, 0xFFFF8040, 0x80FFC080, 0x80FFC040},  // opaque: t, capped at 255
      {PixelBlendMode::DoubleMultiply, 0x80FF8040, 0x80FFC080, 0x80FFC060},  // half: mix128 by 64
      {PixelBlendMode::Screen, 0xFF804020, 0xC0FF8040, 0xC0FFA159},  // opaque source
      {PixelBlendMode::Screen, 0x40804020, 0xC0102030, 0xC02E2E36},  // quarter source
      {PixelBlendMode::DoubleScreen, 0xFFFFFFFF, 0xFF000000, 0xFFFEFEFE},  // opaque white short of its target
      {PixelBlendMode::DoubleScreen, 0xFF000000, 0xFF000000, 0xFF000000},  // negative target floors at 0
      {PixelBlendMode::DoubleScreen, 0x80804020, 0xFF80C0F0, 0xFF81B1EB},  // half source
      {PixelBlendMode::Lighten, 0xFF804020, 0x80408040, 0x80808040},  // opaque
      {PixelBlendMode::Lighten, 0x80804020, 0x80408040, 0x80608040},  // half
      {PixelBlendMode::Darken, 0xFF804020, 0x80408040, 0x80404020},  // opaque
      {PixelBlendMode::Darken, 0x80804020, 0x80408040, 0x80406030},  // half
      {PixelBlendMode::ColourDodge, 0xFFFF8000, 0x80408040, 0xFFFFFF40},  // s 255 gives 255; opaque result
      {PixelBlendMode::ColourDodge, 0x80C04010, 0x40808080, 0xFFBF9584},  // half source over translucent
      {PixelBlendMode::ColourDodge, 0x00FF8000, 0x40808080, 0x40808080},  // transparent source: D
      {PixelBlendMode::ColourBurn, 0xFF0080FF, 0x80408040, 0xFF000140},  // s 0 gives 0; opaque result
      {PixelBlendMode::ColourBurn, 0x80C04010, 0x40808080, 0xFF6B4040},  // half source
      {PixelBlendMode::ColourBurn, 0x00FF8000, 0x40808080, 0x40808080},  // transparent source: D
      {PixelBlendMode::SoftLight, 0xFFFFFFFF, 0x80808080, 0x80C0C0C0},  // opaque white over grey: 192
      {PixelBlendMode::SoftLight, 0xFF000000, 0x80808080, 0x80404040},  // opaque black over grey: 64
      {PixelBlendMode::SoftLight, 0x00828180, 0xFF01FEFF, 0xFF02FEFF},  // transparent source nudges by one
      {PixelBlendMode::SoftLight, 0x80C04010, 0xFF80C020, 0xFF91B414},  // half source
      {PixelBlendMode::HardLightRounded, 0xFFC04010, 0x80408040, 0x80A04108},  // both halves
      {PixelBlendMode::HardLightRounded, 0x80C04010, 0x80408040, 0x80706024},  // half source
      {PixelBlendMode::Overlay, 0xFFC04010, 0x80C04080, 0x80E02012},  // both halves
      {PixelBlendMode::Overlay, 0x80C04010, 0x80C04080, 0x80D03049},  // half source
      {PixelBlendMode::HardLight, 0xFFC04010, 0x80C04080, 0x80E02010},  // both halves
      {PixelBlendMode::HardLight, 0x80C04010, 0x80C04080, 0x80D03048},  // half source
      {PixelBlendMode::Repel, 0xFFFF0080, 0x80804080, 0x80028080},  // opaque: pushed away by 127/128
      {PixelBlendMode::Repel, 0x80C04010, 0x80408040, 0x8000A058},  // half source
      {PixelBlendMode::Overshoot, 0x80C04010, 0x80408040, 0x80C04010},  // alpha 128: the source exactly
      {PixelBlendMode::Overshoot, 0xFFC04010, 0x80408040, 0x80FF0000},  // opaque: past the source, clamped
      {PixelBlendMode::OverlayRounded, 0xFFC04010, 0x80C04080, 0x80E02011},  // both halves
      {PixelBlendMode::OverlayRounded, 0x80C04010, 0x80C04080, 0x80D03048},  // half source
      {PixelBlendMode::Difference, 0xFFC04010, 0x80408040, 0x80804030},  // opaque
      {PixelBlendMode::Difference, 0x80C04010, 0x80408040, 0x80606038},  // half
      {PixelBlendMode::InverseDifference, 0xFFC04010, 0x80408040, 0x807FBFCF},  // opaque
      {PixelBlendMode::InverseDifference, 0x80C04010, 0x80408040, 0x805F9F87},  // half
      {PixelBlendMode::InvertedSourceDifference, 0xFFC04010, 0x80408040, 0x80013FAF},  // opaque
      {PixelBlendMode::InvertedSourceDifference, 0x80C04010, 0x80408040, 0x80205F77},  // half
      {PixelBlendMode::InverseInvertedSourceDifference, 0xFFC04010, 0x80408040, 0x80FEC050},  // opaque
      {PixelBlendMode::InverseInvertedSourceDifference, 0x80C04010, 0x80408040, 0x809FA048},  // half
      {PixelBlendMode::Hue, 0xFFFF8000, 0x80C04080, 0xFFC08140},  // opaque: source pattern over D range
      {PixelBlendMode::Hue, 0x80FF8000, 0x80C04080, 0xFFC06060},  // half source
      {PixelBlendMode::Hue, 0xFF808080, 0x80C04080, 0x80C04080},  // grey source: D
      {PixelBlendMode::Hue, 0x00FF8000, 0x80C04080, 0x80C04080},  // transparent source: D
      {PixelBlendMode::Saturation, 0xFFFF0000, 0x80C08040, 0xFFC04100},  // opaque: full spread
      {PixelBlendMode::Saturation, 0x80808070, 0x80C08040, 0xFFC09C78},  // half source, small spread
      {PixelBlendMode::Saturation, 0xFFFF0000, 0x80606060, 0x80606060},  // grey destination: D
      {PixelBlendMode::Value, 0xFF204080, 0x80C06030, 0xFF802000},  // opaque: lowered by 64
      {PixelBlendMode::Value, 0x80FF0000, 0x80406080, 0xFF7F9FBF},  // half: raised by 63
      {PixelBlendMode::Value, 0xFFFFFFFF, 0xFFC0FF10, 0xFFC0FF10},  // raise clamps
      {PixelBlendMode::Colour, 0xFF804020, 0x80C06030, 0xFFC08060},  // opaque: source colour at D level
      {PixelBlendMode::Colour, 0x80804020, 0x80C06030, 0xFFC07048},  // half source
      {PixelBlendMode::Colour, 0xFF00FFFF, 0x80FF2010, 0xFF00FFFF},  // negative shift clamps
  };
  for (const BlendCase& c : cases) {
    EXPECT_EQ(Hex(Function(c.mode)(c.source, c.destination)), Hex(c.expected))
        << "mode " << static_cast<int>(c.mode) << ", S " << Hex(c.source) << ", D "
        << Hex(c.destination);
  }
}

// The alpha each mode gives, over many pairs: the destination's for the
// channel modes, opaque for the dodge, burn and whole-colour modes unless
// the source is transparent (or, for hue and saturation, has nothing to
// give), the source's for Replace.
TEST(PixelBlendModes, GiveTheResultAlphaOfTheirMode) {
  const PixelBlendMode keepsDestinationAlpha[] = {
      PixelBlendMode::Multiply,        PixelBlendMode::DoubleMultiply,
      PixelBlendMode::Screen,          PixelBlendMode::DoubleScreen,
      PixelBlendMode::Lighten,         PixelBlendMode::Darken,
      PixelBlendMode::SoftLight,       PixelBlendMode::HardLightRounded,
      PixelBlendMode::Overlay,         PixelBlendMode::HardLight,
      PixelBlendMode::Repel,           PixelBlendMode::Overshoot,
      PixelBlendMode::OverlayRounded,  PixelBlendMode::Difference,
      PixelBlendMode::InverseDifference, PixelBlendMode::InvertedSourceDifference,
      PixelBlendMode::InverseInvertedSourceDifference};
  const PixelBlendMode opaqueUnlessTransparentSource[] = {
      PixelBlendMode::ColourDodge, PixelBlendMode::ColourBurn, PixelBlendMode::Value,
      PixelBlendMode::Colour};
  for (const auto& [s, d] : SamplePairs(2000)) {
    for (PixelBlendMode mode : keepsDestinationAlpha) {
      ASSERT_EQ(Alpha(Function(mode)(s, d)), Alpha(d))
          << "mode " << static_cast<int>(mode) << ", S " << Hex(s) << ", D " << Hex(d);
    }
    for (PixelBlendMode mode : opaqueUnlessTransparentSource) {
      const PixelARGB result = Function(mode)(s, d);
      if (Alpha(s) == 0) {
        ASSERT_EQ(result, d) << "mode " << static_cast<int>(mode) << ", D " << Hex(d);
      } else {
        ASSERT_EQ(Alpha(result), 255)
            << "mode " << static_cast<int>(mode) << ", S " << Hex(s) << ", D " << Hex(d);
      }
    }
    for (PixelBlendMode mode : {PixelBlendMode::Hue, PixelBlendMode::Saturation}) {
      const PixelARGB result = Function(mode)(s, d);
      ASSERT_TRUE(result == d || Alpha(result) == 255) << Hex(s) << " " << Hex(d);
    }
    ASSERT_EQ(Function(PixelBlendMode::Replace)(s, d), s);
  }
}

// Every channel of a source-over result lies between the two inputs'
// channels (so no sum carried into a neighbour), and the alpha is never
// below either alpha; Behind is the same with the two exchanged.
TEST(PixelBlendModes, NormalStaysBetweenItsInputs) {
  const PixelBlendFunction normal = Function(PixelBlendMode::Normal);
  const PixelBlendFunction behind = Function(PixelBlendMode::Behind);
  for (const auto& [s, d] : SamplePairs(20000)) {
    const PixelARGB result = normal(s, d);
    ASSERT_EQ(behind(d, s), result);
    if (Alpha(s) == 0 || Alpha(s) == 255 || Alpha(d) == 0) continue;
    ASSERT_GE(Alpha(result), std::max(Alpha(s), Alpha(d))) << Hex(s) << " over " << Hex(d);
    for (int shift = 0; shift < 24; shift += 8) {
      const int sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
      const int rc = (result >> shift) & 0xFF;
      ASSERT_GE(rc, std::min(sc, dc)) << Hex(s) << " over " << Hex(d);
      ASSERT_LE(rc, std::max(sc, dc)) << Hex(s) << " over " << Hex(d);
    }
  }
}

TEST(DissolveGenerator, GivesTheKnownDrawsFromTheZeroStart) {
  DissolveSeeds seeds;
  std::vector<uint32_t> draws;
  for (int i = 0; i < 6; ++i) draws.push_back(seeds.Step());
  EXPECT_EQ(draws, (std::vector<uint32_t>{68, 5, 120, 231, 51, 25}));
}

// The draw is compared with the source alpha: a draw above it keeps D,
// anything else takes the source colour; D's alpha stays in both cases.
// Each call steps the shared generator, so the next draw is predicted from
// the seeds as they stand.
TEST(DissolveGenerator, DissolveKeepsTheDestinationOnlyWhenTheDrawExceedsTheAlpha) {
  const PixelBlendFunction dissolve = Function(PixelBlendMode::Dissolve);
  for (int i = 0; i < 512; ++i) {
    DissolveSeeds next = CurrentDissolveSeeds();
    const int draw = static_cast<int>(next.Step());
    const bool takeSource = i % 2 == 0 || draw == 0;
    const int alpha = takeSource ? draw : draw - 1;
    const PixelARGB source = static_cast<uint32_t>(alpha) << 24 | 0x123456u;
    EXPECT_EQ(Hex(dissolve(source, 0x80ABCDEFu)), Hex(takeSource ? 0x80123456u : 0x80ABCDEFu))
        << "draw " << draw << ", alpha " << alpha;
  }
}

// Bands drawn on several threads share the one sequence: no step is lost.
TEST(DissolveGenerator, StepsOnceForEveryCallFromAnyThread) {
  DissolveSeeds expected = CurrentDissolveSeeds();
  constexpr int kThreads = 4;
  constexpr int kCalls = 5000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < kCalls; ++i) NextDissolveDraw();
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kThreads * kCalls; ++i) expected.Step();
  const DissolveSeeds actual = CurrentDissolveSeeds();
  EXPECT_EQ(actual.s1, expected.s1);
  EXPECT_EQ(actual.s2, expected.s2);
}

}  // namespace
