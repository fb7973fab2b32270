// The deposit's mixing eight cells at a time held to the cell-by-cell form
// under the mixer's plain blending: seeded canvas and laid cells bare,
// opaque, partly clear, equal in colour and not, wet and dry, with depth;
// mix shares at and near both ends and between; changed cells scattered,
// none and all; pieces of every length, the cells past a piece untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "framework/imaging/ProcessorFeatures.h"
#include "paint/blend/PaintColourMixer.h"
#include "paint/cells/PaintCell.h"
#include "tools/WaterColourMixLanes.h"

namespace {

uint32_t Alpha(std::mt19937& seed) {
  switch (seed() % 5) {
    case 0:
      return 0;
    case 1:
      return 255;
    case 2:
      return 1 + seed() % 3;
    default:
      return seed() % 256;
  }
}

CPaintCell SeededCell(std::mt19937& seed) {
  CPaintCell cell{};
  cell.colour = Alpha(seed) << 24 | (seed() % 3 == 0 ? 0x3070A0u : seed() & 0xFFFFFFu);
  cell.depth = static_cast<uint16_t>(seed() % 2 ? 0 : seed());
  cell.wetShine = static_cast<uint8_t>(seed());
  cell.metallic = static_cast<uint8_t>(seed());
  return cell;
}

float Share(std::mt19937& seed) {
  const float shares[] = {0.0f, 1.0f, 0.9999f, 1.0f / 512.0f, 0.03f, 0.5f};
  return seed() % 3 == 0 ? shares[seed() % 6] : std::uniform_real_distribution<float>(0, 1)(seed);
}

bool SameBytes(const CPaintCell& a, const CPaintCell& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(WaterColourMixLanesForms, EightLanesMixAsTheMixerCellByCell) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  ASSERT_EQ(g_paintColourMixer.GetRealBlending(), 0);
  std::mt19937 seed(103);
  constexpr int kGuard = 8;
  for (int round = 0; round < 4000; ++round) {
    const int count = 1 + static_cast<int>(seed() % kWetPieceCells);
    CPaintCell canvas[kWetPieceCells + kGuard];
    SWetLaid laid{};
    SWetShapes shapes{};
    const int density = static_cast<int>(seed() % 4);
    for (int i = 0; i < kWetPieceCells + kGuard; ++i) canvas[i] = SeededCell(seed);
    for (int i = 0; i < kWetPieceCells; ++i) {
      // Some laid cells the very canvas cell's, in colour or whole.
      laid.laid[i] = seed() % 6 == 0 ? canvas[i] : SeededCell(seed);
      if (seed() % 6 == 0) laid.laid[i].colour = canvas[i].colour;
      shapes.mix[i] = Share(seed);
      const bool changed = density == 0 ? false : density == 1 ? true : seed() % density == 0;
      if (changed && i < count) laid.changed[i / 64] |= uint64_t{1} << (i % 64);
    }
    CPaintCell plain[kWetPieceCells + kGuard], lanes[kWetPieceCells + kGuard];
    std::memcpy(plain, canvas, sizeof canvas);
    std::memcpy(lanes, canvas, sizeof canvas);
    MixWetDeposit(plain, laid, shapes, count);
    MixWetDepositAvx2(lanes, laid, shapes, count);
    for (int i = 0; i < kWetPieceCells + kGuard; ++i) {
      ASSERT_TRUE(SameBytes(plain[i], lanes[i]))
          << "round " << round << " cell " << i << " of " << count << ": " << std::hex
          << plain[i].colour << " " << plain[i].GetSecondWord() << " against " << lanes[i].colour
          << " " << lanes[i].GetSecondWord() << " from " << canvas[i].colour << " toward "
          << laid.laid[i].colour << " by " << shapes.mix[i];
    }
  }
}

}  // namespace
