// The deposit's mixing eight cells at a time held to the cell-by-cell form
// under the mixer's plain blending: seeded canvas and laid cells bare,
// opaque, partly clear, equal in colour and not, wet and dry, with depth;
// mix shares at and near both ends and between; the cells scattered over
// the canvas in any order, lists of every length up to a full one, and the
// cells left out untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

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

TEST(WaterColourMixLanesForms, EightLanesMixAsTheMixerCellByCell) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  ASSERT_EQ(g_paintColourMixer.GetRealBlending(), 0);
  std::mt19937 seed(103);
  constexpr int kCanvas = 2 * SWetMixes::kCapacity;
  for (int round = 0; round < 3000; ++round) {
    std::vector<CPaintCell> canvas(kCanvas);
    for (CPaintCell& cell : canvas) cell = SeededCell(seed);
    // Lists short and long, of every length modulo eight.
    const int count = 1 + static_cast<int>(seed() % (round % 2 ? 24 : SWetMixes::kCapacity));
    std::vector<int> places(kCanvas);
    std::iota(places.begin(), places.end(), 0);
    std::shuffle(places.begin(), places.end(), seed);
    if (seed() % 2) std::sort(places.begin(), places.begin() + count);
    std::vector<CPaintCell> plain = canvas, lanes = canvas;
    SWetMixes toPlain, toLanes;
    for (int i = 0; i < count; ++i) {
      const CPaintCell& under = canvas[static_cast<size_t>(places[static_cast<size_t>(i)])];
      // Some laid cells the very canvas cell's, in colour or whole.
      CPaintCell laid = seed() % 6 == 0 ? under : SeededCell(seed);
      if (seed() % 6 == 0) laid.colour = under.colour;
      const float mix = Share(seed);
      for (SWetMixes* mixes : {&toPlain, &toLanes}) {
        mixes->laid[i] = laid;
        mixes->mix[i] = mix;
      }
      toPlain.cells[i] = &plain[static_cast<size_t>(places[static_cast<size_t>(i)])];
      toLanes.cells[i] = &lanes[static_cast<size_t>(places[static_cast<size_t>(i)])];
    }
    toPlain.count = toLanes.count = count;
    MixWetCells(toPlain);
    MixWetCellsAvx2(toLanes);
    for (size_t c = 0; c < canvas.size(); ++c) {
      ASSERT_EQ(std::memcmp(&plain[c], &lanes[c], sizeof(CPaintCell)), 0)
          << "round " << round << " cell " << c << ": " << std::hex << plain[c].colour << " "
          << plain[c].GetSecondWord() << " against " << lanes[c].colour << " "
          << lanes[c].GetSecondWord() << " from " << canvas[c].colour << " "
          << canvas[c].GetSecondWord();
    }
  }
}

}  // namespace
