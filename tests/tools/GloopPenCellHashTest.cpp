// Seeded gloop pen strokes over seeded grain, whose transit coverage before
// pen-up, cells after it and dirty spans are hashed and held to the values
// the pen gave before it was made faster: a change made for speed must
// leave every byte as it was, on one thread and in bands.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "platform/headless/HeadlessPlatform.h"
#include "tests/tools/CellHash.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/GloopPen.h"
#include "tools/base/ToolProperty.h"

namespace {

constexpr int kSide = 300;

struct SGloopCase {
  const char* name;
  float size;  // 1 gives the widest nib, 150 cells across
  SPenPose pose;
  int grainSide;
  int grainStep;
  int grainStrength;
  bool masked;
  uint64_t transitHash;
  uint64_t resultHash;
};

struct SHashes {
  uint64_t transit;
  uint64_t result;
};

// Three seeded strokes over seeded paint, each over seeded grain; the last one's coverage
// is hashed before the pen is lifted.
SHashes StrokeAndHash(const SGloopCase& c, int multithreading) {
  BuildStrokeFalloffTable();
  const CJobSettings jobs(multithreading, 8);
  platform::headless::HeadlessPlatform headless;
  CCellCanvas canvas(kSide, kSide);
  SPaintBed bed(kSide, kSide, c.grainSide);
  std::mt19937 seed(4918);
  LaySeededUnderPaint(bed, seed, kSide);
  bed.target.grainStep = c.grainStep;
  bed.target.grainStrength = c.grainStrength;
  SPaintBed backup(kSide, kSide);
  CImage16 maskImage(kSide, kSide);
  CImNav16 mask(&maskImage);
  if (c.masked) PutUnderMask(bed, backup, mask);
  CGloopPen pen;
  pen.SettingsChanged();
  pen.SetProperty(CToolProperty::kSizeId, c.size);
  CColourSource colour(0xFF2050C0u);
  SHashes hashes{};
  for (int stroke = 0; stroke < 3; ++stroke) {
    // Each stroke meets other grain.
    for (int y = 0; y < c.grainSide; ++y) {
      for (int x = 0; x < c.grainSide; ++x) {
        bed.grainNav.GetRow(y)[x] = static_cast<uint8_t>(seed());
      }
    }
    const auto place = [&] { return static_cast<float>(seed() % 2400) / 10.0f + 30.0f; };
    const tCPointF a{place(), place()}, b{place(), place()};
    SPenPose pose = c.pose;
    pose.pressure = c.pose.pressure * (0.8f + static_cast<float>(seed() % 40) / 100.0f);
    colour.colour = 0xFF000000u | (seed() & 0xFFFFFFu);
    const int steps = 40;
    EXPECT_EQ(pen.StrokeStart(&canvas, bed.target, PoseAt(a.x, a.y, pose)), 0);
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / steps;
      headless.GetClock().AdvanceMilliseconds(8);
      SStrokePoint p = PoseAt(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, pose);
      EXPECT_EQ(pen.StrokePoint(&canvas, bed.target, &p, 1), 0);
    }
    if (stroke == 2) {
      CFnv transit;
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
          transit.Add(static_cast<uint64_t>(TransitAt(bed.cells, x, y)));
        }
      }
      hashes.transit = transit.value;
    }
    EXPECT_EQ(pen.StrokeEnd(&canvas, bed.target, PoseAt(b.x, b.y, pose)), 0);
  }
  CFnv result;
  AddStrokeResult(result, bed, c.masked ? &backup : nullptr, canvas);
  hashes.result = result.value;
  return hashes;
}

// Upright and tilted pens at the bench's radii and the thinnest nib, over
// grain a cell a pixel, fractional and two pixels a cell, smaller and larger
// than the nib, raised and sunk, open and under a mask.
// clang-format off
const SGloopCase kCases[] = {
    {"r20-upright-unit-grain", 0.26f, {0.8f, 1.0f, 0.0f}, 64, 65536, 256, false,
     0x1F1D01E6760ECCCEull, 0xF5CE3982B7DCB4ACull},
    {"r75-upright-unit-grain", 1.0f, {0.8f, 1.0f, 0.0f}, 64, 65536, 256, false,
     0x717C4F083430A58Eull, 0x0C1DC5B57C28D47Cull},
    {"r20-tilted-odd-grain", 0.26f, {0.9f, 0.6f, 0.3f}, 37, 65536, 300, false,
     0xA68D281A8885D868ull, 0xA829F336C6CEE210ull},
    {"r75-tilted-fractional-grain", 1.0f, {0.7f, 0.5f, 0.8f}, 45, 40000, 180, false,
     0x86989C7E6D89A587ull, 0xC15E43A08B697539ull},
    {"r40-upright-sunk-grain", 0.53f, {0.6f, 1.0f, 0.0f}, 29, 98304, -220, false,
     0xB6DC208BC5B02BA6ull, 0xE4B0E7EB2E51F284ull},
    {"r40-upright-double-step", 0.53f, {0.9f, 1.0f, 0.0f}, 64, 131072, 256, false,
     0xC6837DEC991064B3ull, 0xC69BD246D60F424Full},
    {"thinnest-nib", 0.01f, {1.0f, 1.0f, 0.0f}, 8, 65536, 256, false,
     0xF93D07889A701913ull, 0xF47C0438D7779B56ull},
    {"r20-no-grain", 0.26f, {0.8f, 0.8f, 0.1f}, 64, 65536, 0, false,
     0x6811514ECC071103ull, 0xB2C937A0706ADED8ull},
    {"r40-masked-unit-grain", 0.53f, {0.9f, 1.0f, 0.0f}, 64, 65536, 256, true,
     0x00FC88548C7EF63Eull, 0x06DF86288E883EB0ull},
    {"r20-masked-tilted-fractional", 0.26f, {0.8f, 0.7f, 0.6f}, 45, 40000, -150, true,
     0x32A6E5FF0758354Cull, 0x75966117328320DDull},
};
// clang-format on

TEST(GloopPenCellHashTest, SeededStrokesKeepTheirCoverageCellsAndSpans) {
  for (const SGloopCase& c : kCases) {
    for (int multithreading : {0, 1}) {
      const SHashes hashes = StrokeAndHash(c, multithreading);
      const char* where = multithreading ? " in bands" : " on one thread";
      EXPECT_EQ(hashes.transit, c.transitHash) << c.name << where;
      EXPECT_EQ(hashes.result, c.resultHash) << c.name << where;
    }
  }
}

}  // namespace
