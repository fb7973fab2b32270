#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "tools/base/CellBlockBlend.h"

namespace {

// The block in the two registers the sweep reads it into.
CPaintCell Blended(const CPaintCell block[4], int fx, int fy) {
  __m128i rows[2];
  std::memcpy(rows, block, sizeof rows);
  return BlendCellBlock(rows[0], rows[1], fx, fy);
}

// Every weight over blocks whose cells hold no alpha (with or without a
// colour left over), equal and unequal alphas, the deepest and wet cells
// and odd shines, and random blocks: the cells of CPaintCell::Bilerp.
TEST(CellBlockBlend, EveryWeightGivesTheBilerpOfTheBlock) {
  std::mt19937 random(17);
  auto any = [&]() {
    const uint32_t r = random();
    return CPaintCell{static_cast<uint32_t>(random()), static_cast<uint16_t>(r),
                      static_cast<uint8_t>(r >> 16), static_cast<uint8_t>(r >> 24)};
  };
  const CPaintCell clear{0x00000000u, 0, 0, 0}, leftOver{0x00A0B0C0u, 0xFFFF, 0xFF, 0xFF};
  const CPaintCell opaque{0xFF102030u, 0, 1, 0}, faint{0x01FFFFFFu, 65535, 254, 255};
  const CPaintCell half{0x80605040u, 1234, 7, 99}, half2{0x80FF00FFu, 4321, 200, 3};
  std::vector<std::array<CPaintCell, 4>> blocks = {
      {clear, clear, clear, clear},         {leftOver, clear, clear, leftOver},
      {leftOver, leftOver, leftOver, leftOver}, {opaque, leftOver, faint, clear},
      {half, half2, half2, half},           {opaque, opaque, opaque, faint},
      {faint, faint, faint, faint},         {clear, half, leftOver, half2},
      {half, half, half, half},             {opaque, faint, half, half2},
  };
  for (int k = 0; k < 24; ++k) blocks.push_back({any(), any(), any(), any()});
  for (int k = 0; k < 24; ++k) {
    // Some cells transparent, with and without a colour left over.
    std::array<CPaintCell, 4> block = {any(), any(), any(), any()};
    for (CPaintCell& cell : block) {
      if (random() % 2) cell.colour &= random() % 2 ? 0x00FFFFFFu : 0u;
    }
    blocks.push_back(block);
  }
  for (const auto& block : blocks) {
    for (int fy = 0; fy < 256; ++fy) {
      for (int fx = 0; fx < 256; ++fx) {
        CPaintCell expected;
        expected.Bilerp(block[0], block[1], block[2], block[3], fx, fy);
        const CPaintCell got = Blended(block.data(), fx, fy);
        ASSERT_EQ(got.colour, expected.colour) << fx << "," << fy;
        ASSERT_EQ(got.GetSecondWord(), expected.GetSecondWord()) << fx << "," << fy;
      }
    }
  }
}

// One block blended at place after place, as the sweep's samples over it
// are: each place gives the block's own bilinear cell, whatever places
// came before.
TEST(CellBlockBlend, OneBlockAtPlaceAfterPlaceGivesTheBilerpOfEach) {
  std::mt19937 random(29);
  for (int k = 0; k < 200; ++k) {
    CPaintCell block[4];
    for (CPaintCell& cell : block) {
      const uint32_t r = random();
      cell = CPaintCell{static_cast<uint32_t>(random()), static_cast<uint16_t>(r),
                        static_cast<uint8_t>(r >> 16), static_cast<uint8_t>(r >> 24)};
      if (random() % 3 == 0) cell.colour &= random() % 2 ? 0x00FFFFFFu : 0u;
    }
    __m128i rows[2];
    std::memcpy(rows, block, sizeof rows);
    const CCellBlockBlend blend(rows[0], rows[1]);
    for (int n = 0; n < 64; ++n) {
      const int fx = static_cast<int>(random() & 255u), fy = static_cast<int>(random() & 255u);
      CPaintCell expected;
      expected.Bilerp(block[0], block[1], block[2], block[3], fx, fy);
      const CPaintCell got = blend.At(fx, fy);
      ASSERT_EQ(got.colour, expected.colour) << k << ": " << fx << "," << fy;
      ASSERT_EQ(got.GetSecondWord(), expected.GetSecondWord()) << k << ": " << fx << "," << fy;
    }
  }
}

}  // namespace
