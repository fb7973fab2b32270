#include "paint/cells/PaintCell.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

CPaintCell Cell(PixelARGB colour, uint16_t depth = 0, uint8_t wetShine = 0, uint8_t metallic = 0) {
  return CPaintCell{colour, depth, wetShine, metallic};
}

uint64_t Bytes(const CPaintCell& cell) {
  uint64_t bytes = 0;
  std::memcpy(&bytes, &cell, sizeof bytes);
  return bytes;
}

TEST(PaintCellTest, LayoutIsColourDepthWetShineMetallic) {
  const CPaintCell cell = Cell(0x11223344u, 0x5566, 0x77, 0x88);
  EXPECT_EQ(Bytes(cell), 0x8877556611223344ull);
  EXPECT_EQ(cell.GetSecondWord(), 0x88775566u);
  EXPECT_EQ(cell.GetWet(), 1u);
  EXPECT_EQ(cell.GetShine(), 0x76u);
}

TEST(PaintCellTest, EmptyMeansNoAlphaAndNoSecondWord) {
  EXPECT_TRUE(Cell(0x00FFFFFFu).IsEmpty());
  EXPECT_FALSE(Cell(0x01000000u).IsEmpty());
  EXPECT_FALSE(Cell(0, 1).IsEmpty());
  EXPECT_FALSE(Cell(0, 0, 1).IsEmpty());
}

TEST(PaintLerpTest, StepsRoundAsTheirCallersExpect) {
  struct Case {
    uint32_t a, b, t, lerp8, lerp16, lerp8Full;
  };
  const Case cases[] = {
      {0, 255, 128, 127, 0, 128},      {255, 0, 128, 128, 255, 127},
      {0, 255, 256, 255, 1, 255},      {10, 10, 200, 10, 10, 10},
      {0, 4095, 255, 4079, 16, 4095},  {4095, 0, 1, 4079, 4095, 4079},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Lerp8(c.a, c.b, c.t), c.lerp8) << c.a << " " << c.b << " " << c.t;
    EXPECT_EQ(Lerp16(c.a, c.b, c.t), c.lerp16) << c.a << " " << c.b << " " << c.t;
    if (c.t <= 255) {
      EXPECT_EQ(Lerp8Full(c.a, c.b, c.t), c.lerp8Full) << c.a << " " << c.b;
    }
  }
  EXPECT_EQ(Lerp16(0, 4095, 32896), 2055u);
  EXPECT_EQ(WidenAmount(255), 256u);
  EXPECT_EQ(WidenAmount(128), 129u);
  EXPECT_EQ(WidenAmount(0), 0u);
}

TEST(PaintGammaTableTest, HoldsGammaOnePointSevenBothWays) {
  EXPECT_EQ(g_paintGammaTable.toLinear[0], 0);
  EXPECT_EQ(g_paintGammaTable.toLinear[128], 1269);
  EXPECT_EQ(g_paintGammaTable.toLinear[255], 4095);
  EXPECT_EQ(g_paintGammaTable.fromLinear[0], 0);
  EXPECT_EQ(g_paintGammaTable.fromLinear[2040], 169);
  EXPECT_EQ(g_paintGammaTable.fromLinear[4095], 255);
}

TEST(ArgbOverTest, StraightAlphaOverByCase) {
  struct Case {
    PixelARGB dst, src, expected;
  };
  const Case cases[] = {
      {0xFF112233u, 0x00FFFFFFu, 0xFF112233u},  // transparent source
      {0x80112233u, 0xFF445566u, 0xFF445566u},  // opaque source
      {0x00112233u, 0x40445566u, 0x40445566u},  // transparent destination
      {0x80112233u, 0x80112233u, 0xC0112233u},  // same colour: only the alpha
      {0xFFFFFFFFu, 0x80000000u, 0xFF7F7F7Fu},  // opaque destination
      {0x80FF0000u, 0x800000FFu, 0xC05400AAu},  // both partial
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArgbOver(c.dst, c.src), c.expected) << std::hex << c.dst << " " << c.src;
  }
}

TEST(PaintCellBlendColourGammaTest, MixesInLinearLight) {
  struct Case {
    CPaintCell cell;
    PixelARGB colour;
    uint32_t shine, metallic;
    CPaintCell expected;
  };
  const Case cases[] = {
      // Transparent colour: nothing changes.
      {Cell(0xFF123456u, 9, 0x41, 7), 0x00FFFFFFu, 200, 100, Cell(0xFF123456u, 9, 0x41, 7)},
      // Opaque colour: colour, shine and metallic replaced, depth and wet kept.
      {Cell(0x80123456u, 9, 0x41, 7), 0xFF654321u, 201, 100, Cell(0xFF654321u, 9, 0xC9, 100)},
      // A transparent cell takes even a faint colour.
      {Cell(0x00FFFFFFu, 3, 0, 0), 0x01000000u, 0, 0, Cell(0x01000000u, 3, 0, 0)},
      // Black at 128 on opaque white gives 169, white on black 170.
      {Cell(0xFFFFFFFFu), 0x80000000u, 0, 0, Cell(0xFFA9A9A9u)},
      {Cell(0xFF000000u), 0x80FFFFFFu, 0, 0, Cell(0xFFAAAAAAu)},
      // Opaque cell: shine and metallic step toward the values, rounding down.
      {Cell(0xFF000000u, 0, 0x65, 10), 0x80000000u, 200, 20, Cell(0xFF000000u, 0, 0x97, 15)},
      // Partial cell: union alpha, weighted mix.
      {Cell(0x80FFFFFFu, 0, 0, 0), 0x80000000u, 0, 0, Cell(0xC0858585u)},
      {Cell(0x80000000u, 0, 0x01, 200), 0x80000000u, 100, 0, Cell(0xC0000000u, 0, 0x43, 66)},
  };
  for (const Case& c : cases) {
    CPaintCell cell = c.cell;
    cell.BlendColourGamma(c.colour, c.shine, c.metallic, &g_paintGammaTable);
    EXPECT_EQ(Bytes(cell), Bytes(c.expected)) << std::hex << c.colour << " on " << c.cell.colour;
    EXPECT_EQ(cell.GetShine() % 2, 0u);
  }
}

TEST(PaintCellLerpTowardTest, MovesEveryFieldByTheAmount) {
  struct Case {
    CPaintCell cell, src;
    uint32_t amount;
    CPaintCell expected;
  };
  const CPaintCell wetSource = Cell(0x80102030u, 500, 0x81, 40);
  const Case cases[] = {
      {Cell(0xFF000000u, 7, 0x10, 1), wetSource, 0, Cell(0xFF000000u, 7, 0x10, 1)},
      // 255 copies all eight bytes, wet bit included.
      {Cell(0xFF000000u, 7, 0x10, 1), wetSource, 255, wetSource},
      // 254 moves the fields and keeps the destination's wet bit.
      {Cell(0xFF000000u, 7, 0x10, 1), wetSource, 254, Cell(0x810F1F2Fu, 498, 0x80, 40)},
      // Opaque red toward a transparent cell: alpha falls, red stays.
      {Cell(0xFFFF0000u, 100, 0, 0), Cell(0), 128, Cell(0x7EFF0000u, 50, 0, 0)},
      // Transparent cell toward paint: the source colour at a share of its alpha.
      {Cell(0), Cell(0xFF00FF00u, 200, 0x20, 50), 128, Cell(0x8000FF00u, 101, 0x10, 25)},
      // Same colour: only the alpha moves, rounded.
      {Cell(0x40112233u), Cell(0xC0112233u), 64, Cell(0x60112233u)},
      // Different colours: every channel by truncation.
      {Cell(0xFF000000u), Cell(0x01FFFFFFu), 128, Cell(0x80808080u)},
  };
  for (const Case& c : cases) {
    CPaintCell cell = c.cell;
    cell.LerpToward(c.src, c.amount);
    EXPECT_EQ(Bytes(cell), Bytes(c.expected)) << "amount " << c.amount << std::hex << " from "
                                              << c.cell.colour;
  }
}

TEST(PaintCellBilerpTest, InterpolatesEveryField) {
  const CPaintCell c00 = Cell(0xFF000000u, 100, 0x65, 10);
  const CPaintCell c10 = Cell(0xFFFFFFFFu, 300, 0xC8, 250);
  const CPaintCell c01 = Cell(0xFF000000u, 0, 0x01, 0);
  const CPaintCell c11 = Cell(0xFFFFFFFFu, 1000, 0x00, 0);

  CPaintCell corner{};
  corner.Bilerp(c00, c10, c01, c11, 0, 0);
  EXPECT_EQ(Bytes(corner), Bytes(c00));

  CPaintCell mid{};
  mid.Bilerp(c00, c10, c01, c11, 128, 64);
  EXPECT_EQ(mid.colour, 0xFF7F7F7Fu);
  EXPECT_EQ(mid.depth, 275);  // rows 200 and 500, then a quarter down
  EXPECT_EQ(mid.GetShine(), 0x70u);
  EXPECT_EQ(mid.metallic, 98);
  // Wet only in c00 and c01, which keep 127/255 of the weight.
  EXPECT_EQ(mid.GetWet(), 0u);

  // Depth steps round toward minus infinity.
  CPaintCell down{};
  down.Bilerp(Cell(0xFF000000u, 300), Cell(0xFF000000u, 100), Cell(0xFF000000u, 300),
              Cell(0xFF000000u, 100), 1, 0);
  EXPECT_EQ(down.depth, 299);

  CPaintCell wet{};
  wet.Bilerp(Cell(0, 0, 1), Cell(0, 0, 1), Cell(0), Cell(0), 200, 100);
  EXPECT_EQ(wet.GetWet(), 1u);  // 155 x 255 of 65025 lies wet
}

TEST(PaintCellOverTest, CompositesStraightAlpha) {
  const CPaintCell half = Cell(0x80000000u, 999, 0xC9, 0);
  CPaintCell empty = Cell(0, 3, 0, 0);
  empty.Over(half);
  EXPECT_EQ(Bytes(empty), Bytes(half));

  CPaintCell opaque = Cell(0xFFFFFFFFu, 50, 0x65, 100);
  opaque.Over(half);
  EXPECT_EQ(Bytes(opaque), Bytes(Cell(0xFF7F7F7Fu, 50, 0x97, 49)));

  CPaintCell partial = Cell(0x80FF0000u, 20, 0x00, 200);
  partial.Over(Cell(0x800000FFu, 0, 0xFE, 0));
  EXPECT_EQ(Bytes(partial), Bytes(Cell(0xC05400AAu, 20, 0xA8, 66)));

  CPaintCell untouched = Cell(0xFF123456u, 5);
  untouched.Over(Cell(0x00FFFFFFu, 77, 0xFF, 0xFF));
  EXPECT_EQ(Bytes(untouched), Bytes(Cell(0xFF123456u, 5)));
}

}  // namespace
