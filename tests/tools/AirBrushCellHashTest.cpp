// Seeded airbrush strokes up to the widest nib, whose transit coverage
// before pen-up, whose cells after it and whose dirty spans are hashed and
// held to the values the spray gave before it was made faster: a change
// made for speed must leave every byte as it was, on one thread and in
// bands, under a mask and with the layer's transparency kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>

#include "framework/imaging/SineTable.h"
#include "paint/LayerBase.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/tools/CellHash.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/AirBrushNew.h"
#include "tools/base/ToolProperty.h"

namespace {

constexpr int kSide = 420;

struct SSprayCase {
  const char* name;
  float size;  // 2.0067 gives the widest nib, 300 cells across
  float pressure;
  SPenPose pose;
  float tilt;  // the airbrush's own simulated tilt
  float hardness;
  float spatter;
  uint64_t transitHash;
  uint64_t cellHash;
  uint64_t spanHash;
  bool masked = false;
  bool keptAlpha = false;
};

struct SHashes {
  uint64_t transit;
  uint64_t cells;
  uint64_t spans;
};

// Four seeded strokes over seeded paint; the last one's coverage is hashed
// before the pen is lifted.
SHashes SprayAndHash(const SSprayCase& c, int multithreading) {
  BuildStrokeFalloffTable();
  BuildSineTable();
  const CJobSettings jobs(multithreading, 8);
  platform::headless::HeadlessPlatform headless;
  CCellCanvas canvas(kSide, kSide);
  SPaintBed bed(kSide, kSide);
  SPaintBed backup(kSide, kSide);
  std::mt19937 seed(977);
  LaySeededUnderPaint(bed, seed, kSide);
  CImage16 maskImage(kSide, kSide);
  CImNav16 mask(&maskImage);
  if (c.masked) PutUnderMask(bed, backup, mask);
  CLayerBase layer;
  layer.SetTransparencyLock(c.keptAlpha ? 1 : 0);
  bed.target.layer = &layer;
  CAirBrushNew airbrush;
  airbrush.SettingsChanged();
  airbrush.SetProperty(CToolProperty::kSizeId, c.size);
  airbrush.SetProperty(CAirBrushNew::kTiltId, c.tilt);
  airbrush.SetProperty(CAirBrushNew::kHardnessId, c.hardness);
  airbrush.SetProperty(CAirBrushNew::kSpatterId, c.spatter);
  CColourSource colour(0xFF2050C0u);
  SHashes hashes{};
  // Every point's dirty spans, taken and cleared as a redraw would.
  CFnv spans;
  for (int stroke = 0; stroke < 4; ++stroke) {
    const auto place = [&] { return static_cast<float>(seed() % 3600) / 10.0f + 30.0f; };
    const tCPointF a{place(), place()}, b{place(), place()};
    SPenPose pose = c.pose;
    // Each stroke's pressure goes either side of the case's, so that the
    // spray's amount changes from one stroke to the next.
    pose.pressure = c.pressure * (0.8f + static_cast<float>(seed() % 40) / 100.0f);
    colour.colour = 0xFF000000u | (seed() & 0xFFFFFFu);
    const int steps = 60;
    EXPECT_EQ(airbrush.StrokeStart(&canvas, bed.target, PoseAt(a.x, a.y, pose)), 0);
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / steps;
      headless.GetClock().AdvanceMilliseconds(8);
      SStrokePoint p = PoseAt(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, pose);
      EXPECT_EQ(airbrush.StrokePoint(&canvas, bed.target, &p, 1), 0);
      for (int y = 0; y < kSide; ++y) {
        spans.Add(static_cast<uint64_t>(static_cast<uint32_t>(canvas.first[y])) << 32 |
                  static_cast<uint32_t>(canvas.last[y]));
      }
      std::fill(canvas.first.begin(), canvas.first.end(), INT_MAX);
      std::fill(canvas.last.begin(), canvas.last.end(), -1);
    }
    if (stroke == 3) {
      CFnv transit;
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
          transit.Add(static_cast<uint64_t>(TransitAt(bed.cells, x, y)));
        }
      }
      hashes.transit = transit.value;
    }
    EXPECT_EQ(airbrush.StrokeEnd(&canvas, bed.target, PoseAt(b.x, b.y, pose)), 0);
  }
  CFnv cells;
  cells.Add(bed.Snapshot());
  if (c.masked) cells.Add(backup.Snapshot());
  hashes.cells = cells.value;
  hashes.spans = spans.value;
  return hashes;
}

// Upright and tilted pens, soft and hard, mist alone and with droplets, at
// the widest nib and at narrower ones, in the open, under a mask and with
// the transparency kept.
const SSprayCase kCases[] = {
    {"widest-upright-mist", 2.0067f, 0.8f, {0.8f, 1.0f, 0.0f}, 0.0f, 0.0f, 0.0f,
     0x7384D7D9547846BAull, 0x4DFA6C0ADF0EB7F6ull, 0xA3A3D7D5591BF9CDull},
    {"widest-upright-hard-spatter", 2.0067f, 0.6f, {0.6f, 1.0f, 0.0f}, 0.0f, 0.6f, 0.3f,
     0xA77B37D499FFD37Full, 0x5EB8CDB8E64C56ADull, 0x9DF403EFF0312A90ull},
    {"widest-upright-hardest", 2.0067f, 1.0f, {1.0f, 1.0f, 0.0f}, 0.0f, 1.0f, 0.0f,
     0xCE5798E4EB34B21Dull, 0x8BA2AE2AF6808084ull, 0xC507CFB12E1D5AF9ull},
    {"widest-tilted-pen", 2.0067f, 0.7f, {0.7f, 0.6f, 0.3f}, 0.0f, 0.2f, 0.1f,
     0xB8929172218AAE96ull, 0x6A52B46943F4C352ull, 0x2BE148CDE0694735ull},
    {"widest-simulated-tilt", 2.0067f, 0.9f, {0.9f, 1.0f, 0.0f}, 0.8f, 0.0f, 0.0f,
     0xF3555CE56CA1E90Bull, 0xBCE485E12E12B963ull, 0xA42A9FFB840F1A0Bull},
    {"r75-upright-mist", 1.0f, 0.8f, {0.8f, 1.0f, 0.0f}, 0.0f, 0.0f, 0.0f,
     0x92A8F1B6C63134E6ull, 0x70A921FD121B476Cull, 0xFCA932E20B605E84ull},
    {"r20-upright-soft", 0.26f, 0.5f, {0.5f, 1.0f, 0.0f}, 0.0f, 0.3f, 0.2f,
     0x864454616027D020ull, 0x3D7216DAF1C6DF77ull, 0x528B1CD1F64972FFull},
    {"widest-upright-kept-alpha", 2.0067f, 0.8f, {0.8f, 1.0f, 0.0f}, 0.0f, 0.0f, 0.0f,
     0x7384D7D9547846BAull, 0xA651402C0F54D9D1ull, 0xA3A3D7D5591BF9CDull, false, true},
    {"widest-upright-masked-kept-alpha", 2.0067f, 0.7f, {0.7f, 1.0f, 0.0f}, 0.0f, 0.3f, 0.2f,
     0x64FC80E1A8AA10F8ull, 0xDF29B7B4610CA433ull, 0x6E5254BBFCF5FA3Eull, true, true},
    {"r75-upright-masked", 1.0f, 0.8f, {0.8f, 1.0f, 0.0f}, 0.0f, 0.0f, 0.0f,
     0xDB224E49D2098F0Eull, 0xF12ACE493A9A86C1ull, 0x649092B499083C4Cull, true, false},
    {"r20-upright-kept-alpha", 0.26f, 0.9f, {0.9f, 1.0f, 0.0f}, 0.0f, 0.0f, 0.0f,
     0x76C37F6D14AF3DE9ull, 0xE4A90CC5FC409B29ull, 0xED89EF54A315EBE0ull, false, true},
};

TEST(AirBrushCellHashTest, SeededStrokesKeepTheirCoverageAndCells) {
  for (const SSprayCase& c : kCases) {
    for (int multithreading : {0, 1}) {
      const SHashes hashes = SprayAndHash(c, multithreading);
      const char* where = multithreading ? " in bands" : " on one thread";
      EXPECT_EQ(hashes.transit, c.transitHash) << c.name << where;
      EXPECT_EQ(hashes.cells, c.cellHash) << c.name << where;
      EXPECT_EQ(hashes.spans, c.spanHash) << c.name << where;
    }
  }
}

}  // namespace
