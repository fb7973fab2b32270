// The eight-lane cell move against the mixer's LerpCells under plain
// blending, every byte of every cell, with the lanes' own loads and stores
// of a whole run and of its first cells; and the lanes' quotients by 255
// against the division for every alpha level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "framework/imaging/ProcessorFeatures.h"
#include "paint/blend/PaintCellLerp.h"
#include "paint/blend/PaintCellLerpLanesAvx2.h"
#include "paint/blend/PaintColourMixer.h"
#include "tests/paint/blend/PaintCellLerpSeeds.h"

namespace {

using namespace paint_cell_lerp::lanes8;

using namespace lerp_seeds;

// The lanes take AVX2 and FMA steps.
bool HasLanes() { return ProcessorHasAvx2() && __builtin_cpu_supports("fma"); }

TEST(PaintCellLerpLanesAvx2Test, EightLanesGiveTheMixersBytes) {
  if (!HasLanes()) GTEST_SKIP() << "no AVX2 and FMA on this processor";
  CPaintColourMixer plain;
  plain.SetRealBlending(0);
  std::mt19937 seed(4243);
  for (int round = 0; round < 100000; ++round) {
    CPaintCell cells[8], toward[8], expected[8];
    alignas(32) float amounts[8];
    for (int i = 0; i < 8; ++i) {
      cells[i] = SeededCell(seed);
      toward[i] = SeededToward(seed, cells[i]);
      amounts[i] = SeededAmount(seed);
      expected[i] = cells[i];
      plain.LerpCells(expected[i], toward[i], amounts[i]);
    }
    // The amounts in the lanes' order of cells.
    alignas(32) float laneAmounts[8];
    for (int l = 0; l < 8; ++l) laneAmounts[l] = amounts[kEightLaneCell[l]];
    const SEightCells moved =
        PlainLerpEight(LoadEight(cells), LoadEight(toward), Clamped(_mm256_load_ps(laneAmounts)));
    // A run of fewer cells stores only its own.
    const int count = static_cast<int>(seed() % 9);
    CPaintCell stored[8];
    for (int i = 0; i < 8; ++i) stored[i] = cells[i];
    StoreFirst(stored, moved, count);
    for (int i = 0; i < 8; ++i) {
      ASSERT_EQ(Bits(stored[i]), Bits(i < count ? expected[i] : cells[i]))
          << "round " << round << " cell " << i << " of " << count << " amount " << amounts[i]
          << " toward " << std::hex << Bits(toward[i]);
    }
  }
}

// Opaque paint moved without a division, and the choice between the two
// forms, against the mixer: every cell opaque, or all but one.
TEST(PaintCellLerpLanesAvx2Test, OpaqueLanesGiveTheMixersBytes) {
  if (!HasLanes()) GTEST_SKIP() << "no AVX2 and FMA on this processor";
  CPaintColourMixer plain;
  plain.SetRealBlending(0);
  std::mt19937 seed(4247);
  for (int round = 0; round < 100000; ++round) {
    const bool allOpaque = round % 4 != 0;
    const int seeThrough = static_cast<int>(seed() % 16);
    CPaintCell cells[8], toward[8], expected[8];
    alignas(32) float laneAmounts[8];
    for (int i = 0; i < 8; ++i) {
      cells[i] = SeededCell(seed);
      toward[i] = SeededToward(seed, cells[i]);
      cells[i].colour |= 0xFF000000u;
      toward[i].colour |= 0xFF000000u;
      if (!allOpaque && i == seeThrough % 8) {
        (seeThrough < 8 ? cells[i] : toward[i]).colour &= 0x7FFFFFFFu;
      }
    }
    for (int l = 0; l < 8; ++l) {
      const int i = kEightLaneCell[l];
      laneAmounts[l] = SeededAmount(seed);
      expected[i] = cells[i];
      plain.LerpCells(expected[i], toward[i], laneAmounts[l]);
    }
    const SEightCells from = LoadEight(cells), to = LoadEight(toward);
    const __m256 x = Clamped(_mm256_load_ps(laneAmounts));
    ASSERT_EQ(AllOpaque(from, to), allOpaque) << "round " << round;
    CPaintCell stored[8];
    StoreFirst(stored, PlainLerpEightAnyAlpha(from, to, x), 8);
    if (allOpaque) {
      CPaintCell opaque[8];
      StoreFirst(opaque, PlainLerpEightOpaque(from, to, x), 8);
      for (int i = 0; i < 8; ++i) ASSERT_EQ(Bits(opaque[i]), Bits(stored[i])) << "round " << round;
    }
    for (int i = 0; i < 8; ++i) {
      ASSERT_EQ(Bits(stored[i]), Bits(expected[i]))
          << "round " << round << " cell " << i << " toward " << std::hex << Bits(toward[i]);
    }
  }
}

// The moves for amounts strictly between 0 and 1 against the mixer: cells
// that all hold paint, some of them opaque, or all opaque; and the tests
// that choose them.
TEST(PaintCellLerpLanesAvx2Test, MovesWithinTheEndsGiveTheMixersBytes) {
  if (!HasLanes()) GTEST_SKIP() << "no AVX2 and FMA on this processor";
  CPaintColourMixer plain;
  plain.SetRealBlending(0);
  std::mt19937 seed(4253);
  for (int round = 0; round < 100000; ++round) {
    const bool allOpaque = round % 3 == 0;
    // Now and then one cell is bare, which the choice must see.
    const int bare = round % 5 == 1 ? static_cast<int>(seed() % 16) : -1;
    CPaintCell cells[8], toward[8], expected[8];
    alignas(32) float laneAmounts[8];
    for (int i = 0; i < 8; ++i) {
      cells[i] = SeededCell(seed);
      toward[i] = SeededToward(seed, cells[i]);
      for (CPaintCell* c : {&cells[i], &toward[i]}) {
        if (allOpaque) c->colour |= 0xFF000000u;
        if (c->colour < 0x01000000u) c->colour |= (1u + seed() % 255u) << 24;
      }
      if (i == bare % 8) (bare < 8 ? cells[i] : toward[i]).colour &= 0x00FFFFFFu;
    }
    for (int l = 0; l < 8; ++l) {
      const int i = kEightLaneCell[l];
      float amount = SeededAmount(seed);
      if (!(amount > 0.0f && amount < 1.0f)) amount = 0.5f / 256.0f + 1e-6f * static_cast<float>(l);
      laneAmounts[l] = amount;
      expected[i] = cells[i];
      plain.LerpCells(expected[i], toward[i], amount);
    }
    const SEightCells from = LoadEight(cells), to = LoadEight(toward);
    const __m256 x = _mm256_load_ps(laneAmounts);
    ASSERT_EQ(AllHoldPaint(from, to), bare < 0) << "round " << round;
    if (bare >= 0) continue;
    CPaintCell within[8];
    StoreFirst(within, PlainLerpEightWithin(from, to, x), 8);
    for (int i = 0; i < 8; ++i) {
      ASSERT_EQ(Bits(within[i]), Bits(expected[i])) << "round " << round << " cell " << i;
    }
    if (allOpaque) {
      CPaintCell opaque[8];
      StoreFirst(opaque, PlainLerpEightOpaqueWithin(from, to, x), 8);
      for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(Bits(opaque[i]), Bits(expected[i])) << "round " << round << " cell " << i;
      }
    }
  }
}

bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Over255 against the division, for every level.
TEST(PaintCellLerpLanesAvx2Test, EveryAlphaLevelOver255IsTheQuotient) {
  if (!HasLanes()) GTEST_SKIP() << "no AVX2 and FMA on this processor";
  for (int first = 0; first < 256; first += 8) {
    alignas(32) float levels[8], quotients[8];
    for (int l = 0; l < 8; ++l) levels[l] = static_cast<float>(first + l);
    _mm256_store_ps(quotients, Over255(_mm256_load_ps(levels)));
    for (int l = 0; l < 8; ++l) {
      const float expected = levels[l] / 255.0f;
      EXPECT_TRUE(SameFloat(quotients[l], expected))
          << "level " << first + l << ": " << quotients[l] << " for " << expected;
    }
  }
}

// The share's weight from its quotient against Weight256 of the quotient
// less 1, for every float of 0.5..4.
TEST(PaintCellLerpLanesAvx2Test, EveryQuotientAboutTheSharesGivesItsWeight) {
  if (!HasLanes()) GTEST_SKIP() << "no AVX2 and FMA on this processor";
  uint32_t first = 0, end = 0;
  const float from = 0.5f, to = 4.0f;
  std::memcpy(&first, &from, sizeof first);
  std::memcpy(&end, &to, sizeof end);
  int wrong = 0;
  for (uint32_t bits = first; bits < end; bits += 8) {
    alignas(32) float quotients[8];
    alignas(32) int32_t weights[8];
    for (uint32_t l = 0; l < 8; ++l) {
      const uint32_t b = bits + l;
      std::memcpy(&quotients[l], &b, sizeof b);
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(weights),
                       ShareWeight256(_mm256_load_ps(quotients)));
    for (int l = 0; l < 8; ++l) {
      const auto expected = static_cast<int32_t>(paint_cell_lerp::Weight256(quotients[l] - 1.0f));
      if (weights[l] != expected && ++wrong <= 5) {
        ADD_FAILURE() << "quotient " << quotients[l] << ": " << weights[l] << " for " << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Every pair of alphas, bare ones among them, at amounts about the ends,
// the least weight and the middle, against the mixer: the lane moves and,
// where both hold paint, the move within the ends.
TEST(PaintCellLerpLanesAvx2Test, EveryPairOfAlphasGivesTheMixersBytes) {
  if (!HasLanes()) GTEST_SKIP() << "no AVX2 and FMA on this processor";
  CPaintColourMixer plain;
  plain.SetRealBlending(0);
  static const float kAmounts[] = {
      1e-7f, 0.5f / 256.0f, 1.0f / 3.0f, 0.5f, 0.7f, 0.999f, std::nextafter(1.0f, 0.0f),
      0.0f,  1.0f};
  for (const float amount : kAmounts) {
    for (uint32_t ac8 = 0; ac8 < 256; ++ac8) {
      for (uint32_t first = 0; first < 256; first += 8) {
        CPaintCell cells[8], toward[8], expected[8];
        for (int i = 0; i < 8; ++i) {
          const uint32_t as8 = first + static_cast<uint32_t>(i);
          cells[i] =
              CPaintCell{ac8 << 24 | 0x00F01A7Fu, static_cast<uint16_t>(ac8 * 211u), 0x35, 0x90};
          toward[i] = CPaintCell{as8 << 24 | (0x0027E3C1u ^ as8 * 0x010301u),
                                 static_cast<uint16_t>(as8 * 97u), 0xC8, 0x11};
          expected[i] = cells[i];
          plain.LerpCells(expected[i], toward[i], amount);
        }
        const SEightCells from = LoadEight(cells), to = LoadEight(toward);
        const __m256 x = Clamped(_mm256_set1_ps(amount));
        CPaintCell moved[8];
        StoreFirst(moved, PlainLerpEight(from, to, x), 8);
        const bool within = ac8 > 0 && first > 0 && amount > 0.0f && amount < 1.0f;
        CPaintCell movedWithin[8];
        if (within) StoreFirst(movedWithin, PlainLerpEightWithin(from, to, x), 8);
        for (int i = 0; i < 8; ++i) {
          ASSERT_EQ(Bits(moved[i]), Bits(expected[i]))
              << "alphas " << ac8 << " and " << first + i << ", amount " << amount;
          if (within) {
            ASSERT_EQ(Bits(movedWithin[i]), Bits(expected[i]))
                << "within, alphas " << ac8 << " and " << first + i << ", amount " << amount;
          }
        }
      }
    }
  }
}

TEST(PaintCellLerpLanesAvx2Test, TheFirstCellsLoadAndTheRestReadAsBare) {
  if (!HasLanes()) GTEST_SKIP() << "no AVX2 and FMA on this processor";
  CPaintCell cells[8];
  for (int i = 0; i < 8; ++i)
    cells[i] = CPaintCell{0xFF000000u | static_cast<uint32_t>(i + 1), 7, 3, 9};
  for (int count = 0; count <= 8; ++count) {
    CPaintCell out[8] = {};
    StoreFirst(out, LoadFirst(cells, count), 8);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(Bits(out[i]), i < count ? Bits(cells[i]) : 0u) << count << " cells, cell " << i;
    }
  }
}

}  // namespace
