// The oil brush's pickup across the whole nib against one PickUpPaint call
// per bristle: the same samples byte for byte, on processors with and
// without AVX2 (without it both are the single calls).
#include <gtest/gtest.h>

#include <random>

#include "tests/tools/OilSettingsTesting.h"
#include "tests/tools/base/FillTesting.h"
#include "tools/OilPaintNew.h"
#include "tools/base/StrokeFalloffTable.h"

namespace {

class COilPickups : public COilPaintNew {
 public:
  COilPickups() {
    BuildStrokeFalloffTable();
    SettingsChanged();
  }
  SStrokeInputState& NewHead() { return NewHd; }
};

// The brush that picks up one PickUpPaint call at a time.
class COilBristleByBristle : public COilPickups {
 public:
  void PickUpPaintAcross(CPaintCell* const under[SStrokeInputState::kPaintSamples]) override {
    CToolBase::PickUpPaintAcross(under);
  }
};

struct SPickupCase {
  float thinners, loading, size, pressure;
  int dry, reversed;
};

void Configure(COilPickups& brush, const SPickupCase& c) {
  ConfigureOil(brush, {c.thinners, c.loading, c.size, c.dry, c.reversed});
  brush.RebuildTables();
  brush.NewHead().point = PenAt(40, 40, c.pressure);
}

// Under a bristle: nothing, a bare cell (some keep a wet flag or a depth
// without paint), a wet or dry painted one.
CPaintCell AnyCell(std::mt19937& random, int kind) {
  std::uniform_int_distribution<uint32_t> word;
  const uint32_t rgb = word(random) & 0xFFFFFFu;
  const uint16_t depth = static_cast<uint16_t>(word(random) % 3 == 0 ? 0 : word(random));
  const uint8_t flags = static_cast<uint8_t>(word(random));
  const uint32_t alpha = kind == 1 ? 0u : 1u + word(random) % 255u;
  return CPaintCell{(alpha << 24) | rgb, depth, flags, static_cast<uint8_t>(word(random))};
}

// Bristles empty, faint and full, their reserves from none through small
// to the most, a few with a metallic value beyond a byte.
SPaintSample AnySample(std::mt19937& random) {
  std::uniform_int_distribution<uint32_t> word;
  const uint32_t pick = word(random) % 4;
  const uint32_t alpha = pick == 0 ? 0u : pick == 1 ? 255u : word(random) & 255u;
  const uint32_t loads[] = {0u, word(random) % 40u, word(random) & 0xFFFFu, word(random) & 0xFFFFu};
  const uint32_t load = loads[word(random) % 4];
  return {(alpha << 24) | (word(random) & 0xFFFFFFu), (load << 16) | (word(random) & 0xFFFFu),
          word(random) & 255u,
          word(random) % 9 == 0 ? 256u + word(random) % 1000u : word(random) & 255u};
}

TEST(OilPaintPickupAcrossTest, TheNibPicksUpAsOneCallPerBristleDoes) {
  const SPickupCase cases[] = {
      {0.25f, 0.5f, 1.0f, 0.8f, 0, 0},
      {0.9f, 0.3f, 0.6f, 1.0f, 0, 1},  // thinners hold paint back, the nib flipped
      {0.5f, 1.0f, 2.0f, 0.4f, 0, 0},  // a full brush never runs dry
      {0.51f, 0.0f, 1.5f, 0.7f, 0, 0},  // no paint loaded
      {1.0f, 0.0f, 1.0f, 0.9f, 0, 0},   // thinners keep back all a small reserve left
      {0.0f, 0.0f, 0.3f, 0.2f, 1, 1},   // dry
      {1.0f, 0.7f, 1.0f, 0.0f, 0, 0},   // no pressure
  };
  std::mt19937 random(5);
  for (const SPickupCase& c : cases) {
    COilPickups across;
    COilBristleByBristle single;
    Configure(across, c);
    Configure(single, c);
    for (int round = 0; round < 40; ++round) {
      CPaintCell cells[SStrokeInputState::kPaintSamples];
      CPaintCell* under[SStrokeInputState::kPaintSamples];
      // Most rounds hold mainly bare cells or none, as on a fresh canvas;
      // every other round hands stretches of bristles one cell, or none,
      // as the sweep does over even paint.
      const int mostly = round % 3;
      const bool stretches = round % 2 == 1;
      for (int g = 0, stretch = 0; g < SStrokeInputState::kPaintSamples; ++g, --stretch) {
        const int kind = random() % 4 == 0 ? static_cast<int>(random() % 3) : mostly;
        cells[g] = AnyCell(random, kind);
        under[g] = kind == 0 ? nullptr : &cells[g];
        if (stretches && stretch > 0) {
          under[g] = under[g - 1];
        } else if (stretches) {
          stretch = 1 + static_cast<int>(random() % 30);
        }
        across.NewHead().paint[g] = single.NewHead().paint[g] = AnySample(random);
      }
      across.PickUpPaintAcross(under);
      single.PickUpPaintAcross(under);
      for (int g = 0; g < SStrokeInputState::kPaintSamples; ++g) {
        const SPaintSample& a = across.NewHead().paint[g];
        const SPaintSample& b = single.NewHead().paint[g];
        ASSERT_EQ(a.colour, b.colour) << c.thinners << " " << c.loading << " " << round << " " << g;
        ASSERT_EQ(a.depthLoad, b.depthLoad) << c.thinners << " " << c.loading << " " << round;
        ASSERT_EQ(a.value6, b.value6) << g;
        ASSERT_EQ(a.value7, b.value7) << g;
      }
    }
  }
}

}  // namespace
