// Seeded paint roller and tube strokes whose cells are hashed and held to
// the values the engines gave before they were made faster: a change made
// for speed must leave every byte as it was, on one thread and in bands.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"
#include "tests/tools/CellHash.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/PaintRoller.h"
#include "tools/TubeNew.h"
#include "tools/base/ToolProperty.h"

namespace {

constexpr int kSide = 300;

template <class Tool>
class CHashedTool : public Tool {
 public:
  CHashedTool() {
    BuildStrokeFalloffTable();
    // The base is a template parameter, so its member is found only when named through this.
    this->SettingsChanged();
  }
};

// Wet paint in seeded stripes over the left half, dry paint below it, bare
// paper elsewhere.
void LayUnderPaint(SPaintBed& bed, std::mt19937& seed) {
  // Cells are visited in a fixed order because each painted one draws from the shared generator.
  // Another order would give other paint and also move the strokes that follow.
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      if (x < 150 && y < 200) {
        // The alpha runs from 0x60 to 0x60 + 0x9F = 0xFF, so it never overflows its byte.
        const uint32_t colour = (0x60u + (seed() & 0x9Fu)) << 24 | (seed() & 0xFFFFFFu);
        const auto depth = static_cast<uint16_t>(seed() & 0x7FFFu);
        // The lowest bit is always set here, while the dry paint's 0x40 has it clear.
        const auto wetShine = static_cast<uint8_t>(seed() | 1u);
        bed.SetCell(x, y,
                    CPaintCell{colour, depth, wetShine, static_cast<uint8_t>(seed() & 0x3Fu)});
      } else if (y >= 200 && x < 200) {
        bed.SetCell(x, y, CPaintCell{0xFF3070A0u, 900, 0x40, 0});
      }
    }
  }
}

enum EHashedTool { kRoller, kTube };

struct SHashCase {
  const char* name;
  EHashedTool tool;
  float size;
  float pressure;
  bool underPaint;
  int grain;  // grain strength, 0 for none
  bool taps;  // a tap that never moves after each drag
  uint64_t hash;
};

// One generator feeds the under-paint, places, pressures and colours in turn. An added, removed or
// reordered draw changes what comes after it, and with it the expected hashes.
uint64_t PaintAndHash(const SHashCase& c, int multithreading) {
  const CJobSettings jobs(multithreading, 8);
  platform::headless::HeadlessPlatform headless;
  CCellCanvas canvas(kSide, kSide);
  SPaintBed bed(kSide, kSide, 64);
  std::mt19937 seed(211);
  if (c.underPaint) LayUnderPaint(bed, seed);
  bed.Slope(c.grain);
  std::unique_ptr<CToolBase> tool;
  if (c.tool == kRoller) {
    tool = std::make_unique<CHashedTool<CPaintRoller>>();
    tool->SetProperty(CPaintRoller::kAutoCleanId, 0.0f);
  } else {
    tool = std::make_unique<CHashedTool<CTubeNew>>();
  }
  tool->SetProperty(CToolProperty::kSizeId, c.size);
  CColourSource colour(0xFF2050C0u);
  for (int stroke = 0; stroke < 5; ++stroke) {
    // Gives 20.0 to 279.9 in steps of a tenth, which keeps the stroke's points on the 300-cell
    // canvas.
    const auto place = [&] { return static_cast<float>(seed() % 2600) / 10.0f + 20.0f; };
    // Braced initialisers are evaluated from left to right, so x is drawn before y and a before b.
    // Plain function arguments would not promise that order.
    const tCPointF a{place(), place()}, b{place(), place()};
    SPenPose pose;
    // The pressure of each stroke goes either side of the case's.
    pose.pressure = c.pressure * (0.75f + static_cast<float>(seed() % 50) / 100.0f);
    colour.colour = 0xFF000000u | (seed() & 0xFFFFFFu);
    // Comes after the colour change and before the drag, so the stroke starts from the settings
    // just made.
    tool->SettingsChanged();
    DragStroke(headless, *tool, canvas, bed.target, a, b, pose);
    if (c.taps) {
      const tCPointF at{place(), place()};
      EXPECT_EQ(tool->StrokeStart(&canvas, bed.target, PoseAt(at.x, at.y, pose)), 0);
      headless.GetClock().AdvanceMilliseconds(8);
      EXPECT_EQ(tool->StrokeEnd(&canvas, bed.target, PoseAt(at.x, at.y, pose)), 0);
    }
  }
  CFnv hash;
  for (uint64_t word : bed.Snapshot()) hash.Add(word);
  for (int y = 0; y < kSide; ++y) {
    // Coverage left in the transit layer is hashed after the paint, so a stroke that fails to
    // clear it also changes the result.
    for (int x = 0; x < kSide; ++x) hash.Add(static_cast<uint64_t>(TransitAt(bed.cells, x, y)));
  }
  return hash.value;
}

const SHashCase kCases[] = {
    {"roller-small-bare", kRoller, 0.05f, 0.4f, false, 0, true, 0x1D50C407274A788Bull},
    {"roller-20-paint", kRoller, 0.2f, 0.6f, true, 0, false, 0xA72BE85EBC2DADB0ull},
    {"roller-75-paint-grain", kRoller, 0.75f, 0.8f, true, 300, true, 0xAC25ABDB2B77E254ull},
    {"roller-wide-bare-grain", kRoller, 1.5f, 0.3f, false, -200, false, 0x2149437AE1141DABull},
    {"roller-hard-press", kRoller, 0.4f, 1.0f, true, 256, true, 0xD7B0B66B394428A6ull},
    {"tube-small-bare", kTube, 0.1f, 0.4f, false, 0, true, 0x1733863FB5C258ABull},
    {"tube-20-paint", kTube, 0.3f, 0.6f, true, 0, true, 0xCAA2A7F7B7955C09ull},
    {"tube-75-paint-grain", kTube, 1.0f, 0.9f, true, 300, true, 0xA8661270B43838E6ull},
    {"tube-largest-bare-grain", kTube, 3.0f, 0.3f, false, -200, false, 0x6ED29037A8709DA2ull},
    {"tube-soft-press", kTube, 0.6f, 0.2f, true, 256, true, 0xF84EB8498F2F833Full},
};

TEST(RollerTubeCellHashTest, SeededStrokesKeepTheirCells) {
  for (const SHashCase& c : kCases) {
    // Both settings are held to the same stored hash, so a pass also shows that bands and one
    // thread agree.
    for (int multithreading : {0, 1}) {
      EXPECT_EQ(PaintAndHash(c, multithreading), c.hash)
          << c.name << (multithreading ? " in bands" : " on one thread");
    }
  }
}

}  // namespace
