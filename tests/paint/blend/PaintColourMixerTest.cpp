/*
 * Pins the colour mixer's arithmetic to exact values under plain blending (flag 0) and real
 * blending (flag 1). Single colours go through Mix, MixToward and MixPaintColour, while whole
 * cells go through Deposit, LerpCells and LerpCellsByDepth, which change the cell passed to them.
 * Most expectations are literal packed colours or cell bytes, so a change in rounding by one step
 * fails. The tests share no mixer: they build their own, mostly through MixerWith, and can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "paint/blend/ArgbOver.h"
#include "paint/blend/PaintColourMixer.h"

namespace {

constexpr PixelARGB kRed = 0xFFFF0000u;
constexpr PixelARGB kGreen = 0xFF00FF00u;
constexpr PixelARGB kBlue = 0xFF0000FFu;
constexpr PixelARGB kYellow = 0xFFFFFF00u;

// Replaces the alpha and keeps the RGB. Alpha must lie in 0..255, since the shift drops higher
// bits: 256 would come out as 0.
constexpr PixelARGB WithAlpha(PixelARGB colour, uint32_t alpha) {
  return alpha << 24 | (colour & 0x00FFFFFFu);
}

// Shift 0 reads blue, 8 green, 16 red and 24 alpha.
uint32_t Channel(PixelARGB colour, int shift) { return (colour >> shift) & 0xFFu; }

// Packs the cell's eight bytes into one integer, so a single comparison covers colour, depth, wet,
// shine and metallic together. The copy takes eight bytes from the cell, so CPaintCell must not
// become smaller than that.
uint64_t Bytes(const CPaintCell& cell) {
  uint64_t bytes = 0;
  std::memcpy(&bytes, &cell, sizeof bytes);
  return bytes;
}

CPaintColourMixer MixerWith(int realBlending) {
  CPaintColourMixer mixer;
  mixer.SetRealBlending(realBlending);
  return mixer;
}

TEST(PaintColourMixerTest, MixesTheFiguresOfBothModels) {
  struct Case {
    const char* name;
    PixelARGB under, over, plain, real;
  };
  // Two alphas of 128 unite to 128 + 128 - 128 * 128 / 255, about 192 or 0xC0. In the last row the
  // bare under colour has blue in its RGB bits, which must not leak into the result.
  const Case cases[] = {
      {"same RGB gives the union alpha", WithAlpha(kRed, 128), WithAlpha(kRed, 128), 0xC0FF0000u,
       0xC0FF0000u},
      {"yellow on blue", kBlue, WithAlpha(kYellow, 128), 0xFF80807Fu, 0xFF01EF1Fu},
      {"green on red gives olive brown", kRed, WithAlpha(kGreen, 128), 0xFF7F8000u, 0xFF7F710Fu},
      {"yellow on red gives orange", kRed, WithAlpha(kYellow, 128), 0xFFFF8000u, 0xFFFF8000u},
      {"transparent paint leaves the colour", kBlue, 0x00FFFF00u, kBlue, kBlue},
      {"opaque paint replaces it", WithAlpha(kBlue, 100), kYellow, kYellow, kYellow},
      {"paint on nothing is taken as it is", 0x000000FFu, WithAlpha(kYellow, 9),
       WithAlpha(kYellow, 9), WithAlpha(kYellow, 9)},
  };
  const CPaintColourMixer plain = MixerWith(0);
  const CPaintColourMixer real = MixerWith(1);
  for (const Case& c : cases) {
    EXPECT_EQ(plain.Mix(c.under, c.over), c.plain) << c.name;
    EXPECT_EQ(real.Mix(c.under, c.over), c.real) << c.name;
  }
}

TEST(PaintColourMixerTest, GreysBlackAndWhiteMixAsThePlainOver) {
  const CPaintColourMixer real = MixerWith(1);
  const PixelARGB neutrals[] = {0xFF808080u, 0xFF000000u, 0xFFFFFFFFu, 0xFF404040u};
  const PixelARGB colours[] = {kRed, 0xFF3080C0u, kYellow};
  for (PixelARGB neutral : neutrals) {
    for (PixelARGB colour : colours) {
      // Alpha 100 lets both colours show in the result, so agreement with ArgbOver is not just one
      // input handed back. The neutral is tried as the upper colour here and as the lower one
      // next.
      EXPECT_EQ(real.Mix(colour, WithAlpha(neutral, 100)),
                ArgbOver(colour, WithAlpha(neutral, 100)))
          << std::hex << neutral << " on " << colour;
      EXPECT_EQ(real.Mix(neutral, WithAlpha(colour, 100)),
                ArgbOver(neutral, WithAlpha(colour, 100)))
          << std::hex << colour << " on " << neutral;
    }
  }
}

// A hue exactly between two sectors belongs to the even one: it mixes like
// its neighbour on that side and unlike its neighbour on the other.
TEST(PaintColourMixerTest, HuesBetweenSectorsFallToTheEvenSector) {
  struct Case {
    PixelARGB under, between, evenSide, oddSide;
  };
  // With red 254, green 127 and blue 0 the hue is 60 * 127 / 254 = 30 degrees, midway between red
  // at 0 and yellow at 60. One step of green either way tips it to one side. The second row does
  // the same at 90 degrees, between yellow and green.
  const Case cases[] = {
      {kGreen, 0x80FE7F00u, 0x80FE7E00u, 0x80FE8000u},  // red (0) and yellow (1)
      {kRed, 0x807FFE00u, 0x807EFE00u, 0x8080FE00u},    // green (2) and yellow (1)
  };
  const CPaintColourMixer real = MixerWith(1);
  // Gives the largest difference in blue, green or red and leaves alpha out. The channels are
  // unsigned, so they are cast to int before subtracting; otherwise a negative difference would
  // wrap.
  const auto distance = [](PixelARGB a, PixelARGB b) {
    uint32_t largest = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      largest =
          std::max(largest, static_cast<uint32_t>(std::abs(static_cast<int>(Channel(a, shift)) -
                                                           static_cast<int>(Channel(b, shift)))));
    }
    return largest;
  };
  for (const Case& c : cases) {
    const PixelARGB mixed = real.Mix(c.under, c.between);
    // The neighbours differ from the middle colour by one step in one channel, so a mix in the
    // same sector moves by 1 at most. A gap of 30 or more can then only come from the change of
    // sector.
    EXPECT_LE(distance(mixed, real.Mix(c.under, c.evenSide)), 1u) << std::hex << c.between;
    EXPECT_GE(distance(mixed, real.Mix(c.under, c.oddSide)), 30u) << std::hex << c.between;
  }
}

// Reference colours lighter than the defaults drive the lightness of a
// mixture above 1; its channels stop at 255 instead of wrapping to black.
TEST(PaintColourMixerTest, WhiteReferenceColoursNeverMakeAMixBlack) {
  CPaintColourMixer real = MixerWith(1);
  PixelARGB white[CPaintColourMixer::kReferenceCount];
  std::fill(std::begin(white), std::end(white), 0xFFFFFFFFu);
  real.SetReferenceColours(white);
  EXPECT_EQ(real.Mix(0xFFFF8080u, 0x8080FFFFu), 0xFFFEFFFFu);
  EXPECT_EQ(real.Mix(0xFFFF8080u, 0x808080FFu), 0xFFFEFEFFu);
  EXPECT_EQ(real.Mix(0xFFFF8080u, 0x80C0FFFFu), 0xFFFEFFFFu);
}

TEST(PaintColourMixerTest, ReferenceColoursAreKeptAsGiven) {
  CPaintColourMixer mixer;
  // Checks the defaults of a fresh mixer, so it has to run before SetReferenceColours replaces
  // them.
  EXPECT_TRUE(std::equal(mixer.GetReferenceColours(), mixer.GetReferenceColours() + 9,
                         CPaintColourMixer::kDefaultReferenceColours));
  EXPECT_EQ(mixer.GetRealBlending(), 0);
  PixelARGB colours[9];
  // The nine colours differ in their blue byte, so entries stored in the wrong order would show.
  for (int i = 0; i < 9; ++i) colours[i] = 0xFF000000u + i;
  mixer.SetReferenceColours(colours);
  EXPECT_TRUE(std::equal(colours, colours + 9, mixer.GetReferenceColours()));
}

TEST(PaintColourMixerTest, LerpsAtZeroAndOneLeaveOrCopyAllEightBytes) {
  const CPaintCell start{0x80123456u, 700, 0x65, 9};
  const CPaintCell other{0xC0654321u, 12, 0x20, 200};
  for (int flag : {0, 1}) {
    const CPaintColourMixer mixer = MixerWith(flag);
    // Both moves have the same signature, so one loop can call them through a member pointer.
    for (auto lerp : {&CPaintColourMixer::LerpCells, &CPaintColourMixer::LerpCellsByDepth}) {
      CPaintCell cell = start;
      (mixer.*lerp)(cell, other, 0.0f);
      // The same cell goes on to the move at 1, so the move at 0 must have left it whole.
      EXPECT_EQ(Bytes(cell), Bytes(start));
      (mixer.*lerp)(cell, other, 1.0f);
      EXPECT_EQ(Bytes(cell), Bytes(other));
    }
  }
}

TEST(PaintColourMixerTest, LerpCellsMixesColourByModelAndStepsTheRest) {
  // The low bit of the packed byte is the wet flag and the bits above it hold the shine in place:
  // 0x01 is wet with shine 0, 0xC8 is dry with shine 200. Halfway the shine is 100, while the wet
  // flag stays that of the moved cell.
  const CPaintCell blue{kBlue, 0, 0x01, 0};
  const CPaintCell yellow{kYellow, 100, 0xC8, 100};
  CPaintCell plainCell = blue;
  MixerWith(0).LerpCells(plainCell, yellow, 0.5f);
  // Yellow's share of 127.5 falls to 127 here and blue keeps 128, so the bytes are one step away
  // from the 0x80807F that yellow at alpha 128 gives through Mix.
  EXPECT_EQ(plainCell.colour, 0xFF7F7F80u);
  CPaintCell realCell = blue;
  MixerWith(1).LerpCells(realCell, yellow, 0.5f);
  EXPECT_EQ(realCell.colour, 0xFF01EF1Fu);
  for (const CPaintCell& cell : {plainCell, realCell}) {
    EXPECT_EQ(cell.depth, 50);
    EXPECT_EQ(cell.GetShine(), 100u);
    EXPECT_EQ(cell.GetWet(), 1u);
    EXPECT_EQ(cell.metallic, 50);
  }
}

TEST(PaintColourMixerTest, DepthThirtyTwoBelongsToBothSides) {
  const CPaintColourMixer mixer = MixerWith(0);
  const PixelARGB plainHalf = mixer.MixPaintColour(kRed, kBlue, 0.5f);
  // Returns the colour of a red cell moved halfway toward blue, with only the two depths varying.
  // More blue in the result means more of the other cell's paint was taken.
  const auto mixAt = [&](uint16_t cellDepth, uint16_t otherDepth) {
    CPaintCell cell{kRed, cellDepth, 0, 0};
    mixer.LerpCellsByDepth(cell, CPaintCell{kBlue, otherDepth, 0, 0}, 0.5f);
    return cell.colour;
  };
  // Depth 32 counts as deep beside 100 and as shallow beside 20, so these pairs mix like paint of
  // equal standing. Only pairs that straddle 32, such as 31 and 33, shift the share.
  EXPECT_EQ(mixAt(32, 100), plainHalf);
  EXPECT_EQ(mixAt(100, 32), plainHalf);
  EXPECT_EQ(mixAt(20, 32), plainHalf);
  // Shallow paint takes more of deep paint's colour, deep paint less of shallow paint's.
  EXPECT_GT(Channel(mixAt(31, 33), 0), Channel(plainHalf, 0));
  EXPECT_LT(Channel(mixAt(33, 31), 0), Channel(plainHalf, 0));
}

TEST(PaintColourMixerTest, ShallowPaintDraggedDeepTakesTheWetFlag) {
  const CPaintColourMixer mixer = MixerWith(0);
  CPaintCell cell{kRed, 31, 0x00, 0};
  // The depth goes to 31 + 0.9 * 2 = 32.8, rounded to 33, and the wet flag comes along. At 0.5
  // below, it reaches only 32 and the cell stays dry.
  mixer.LerpCellsByDepth(cell, CPaintCell{kBlue, 33, 0x01, 0}, 0.9f);
  EXPECT_EQ(cell.depth, 33);
  EXPECT_EQ(cell.GetWet(), 1u);
  CPaintCell stays{kRed, 31, 0x00, 0};
  mixer.LerpCellsByDepth(stays, CPaintCell{kBlue, 33, 0x01, 0}, 0.5f);
  EXPECT_EQ(stays.depth, 32);
  EXPECT_EQ(stays.GetWet(), 0u);
}

TEST(PaintColourMixerTest, DepositWeighsShineAndMetallicByThePaint) {
  struct Case {
    const char* name;
    CPaintCell cell;
    PixelARGB paint;
    CPaintCell expected;
  };
  // The new paint weighs in by its part of the united alpha. Onto an opaque cell that is 128 /
  // 255, so metallic 100 gives 50 and shine 200 gives 100 (0x64). Onto the same colour at alpha
  // 128 it is about 128 / 192, giving metallic 66 and a shine of 132, which with the cell's wet
  // bit makes 0x85. Depth stays as it was.
  const Case cases[] = {
      {"into an empty cell, keeping wet",
       {0, 0, 0x01, 0},
       WithAlpha(kRed, 128),
       {WithAlpha(kRed, 128), 0, 0xC9, 100}},
      {"onto an opaque cell",
       {kBlue, 5, 0x00, 0},
       WithAlpha(kYellow, 128),
       {0xFF01EF1Fu, 5, 0x64, 50}},
      {"onto the same colour",
       {WithAlpha(kRed, 128), 0, 0x01, 0},
       WithAlpha(kRed, 128),
       {0xC0FF0000u, 0, 0x85, 66}},
      {"transparent paint", {kBlue, 5, 0x10, 3}, 0x00FFFF00u, {kBlue, 5, 0x10, 3}},
  };
  const CPaintColourMixer real = MixerWith(1);
  for (const Case& c : cases) {
    CPaintCell cell = c.cell;
    // The shine argument 201 has its low bit set, which is the wet flag's place in the packed
    // byte. The dry opaque cell must still end at 0x64, not 0x65.
    real.Deposit(cell, c.paint, 201, 100);
    EXPECT_EQ(Bytes(cell), Bytes(c.expected)) << c.name;
  }
}

TEST(PaintColourMixerTest, MixTowardAtOneGivesTheTarget) {
  for (int flag : {0, 1}) {
    const CPaintColourMixer mixer = MixerWith(flag);
    // The target has an alpha of 0x12, so the result must take over alpha as well as RGB. An
    // amount of 3 acts like 1, and at 0 the result is the plain or real mix of the first two
    // colours.
    EXPECT_EQ(mixer.MixToward(kBlue, WithAlpha(kYellow, 128), 0x12345678u, 1.0f), 0x12345678u);
    EXPECT_EQ(mixer.MixToward(kBlue, WithAlpha(kYellow, 128), 0x12345678u, 3.0f), 0x12345678u);
    EXPECT_EQ(mixer.MixToward(kBlue, WithAlpha(kYellow, 128), kRed, 0.0f),
              flag ? 0xFF01EF1Fu : 0xFF80807Fu);
  }
}

TEST(PaintColourMixerTest, MixPaintColourMovesAlphaWithTheColour) {
  const CPaintColourMixer plain = MixerWith(0);
  // A side with alpha 0 lends no colour, only its alpha: from nothing to red at 200, halfway is
  // red at 100. In the next line the blue bits of the bare target leave red untouched while alpha
  // falls by a quarter to 150.
  EXPECT_EQ(plain.MixPaintColour(0, WithAlpha(kRed, 200), 0.5f), WithAlpha(kRed, 100));
  EXPECT_EQ(plain.MixPaintColour(WithAlpha(kRed, 200), 0x000000FFu, 0.25f), WithAlpha(kRed, 150));
  EXPECT_EQ(plain.MixPaintColour(WithAlpha(kRed, 200), WithAlpha(kRed, 100), 0.5f),
            WithAlpha(kRed, 150));
  // Alpha goes halfway from 255 to 127, which is 191 or 0xBF. The RGB equals the half mix of two
  // opaque colours, so yellow's lower alpha does not reduce its share.
  EXPECT_EQ(plain.MixPaintColour(kBlue, WithAlpha(kYellow, 0x7F), 0.5f), 0xBF7F7F80u);
  EXPECT_EQ(MixerWith(1).MixPaintColour(kBlue, WithAlpha(kYellow, 0x7F), 0.5f), 0xBF01EF1Fu);
}

}  // namespace
