// Seeded pen strokes whose cells, backup copies and dirty spans are hashed
// and held to the values the pen gave before its dabs were made faster: a
// change made for speed must leave every byte as it was, on one thread and
// in bands. The bands' dirty spans are left out: where bands fill the
// pieces of a stroke, some rows' spans come out a few columns wider than
// one thread's, by how the bands fall.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "paint/blend/PaintColourMixer.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/tools/CellHash.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/PenNew.h"
#include "tools/base/ToolProperty.h"

namespace {

constexpr int kSide = 300;

class CHashedPen : public CPenNew {
 public:
  using CPenNew::leastBandedPieceCells;
  CHashedPen() {
    BuildStrokeFalloffTable();
    SettingsChanged();
  }
};

struct SHashCase {
  const char* name;
  float size;  // 0.4 gives a nib of about 20 cells at a full press, 1 of 50
  float pressure;
  float pressureWidth;
  float wetness;
  bool opaque;
  bool underPaint;
  bool masked;
  bool keptAlpha;
  bool realBlending;
  int grain;  // grain strength, 0 for none, below 0 for a grain turned over
  bool taps;  // a tap that never moves after each drag
  uint64_t cells;  // with the backup's where masked
  uint64_t spans;  // on one thread
};

struct SStrokeHashes {
  uint64_t cells, spans;
};

// The paint colour with a metallic amount, which the pen lays with its ink.
class CMetallicColourSource : public CColourSource {
 public:
  explicit CMetallicColourSource(PixelARGB colour) : CColourSource(colour) {}
  float GetCurrentMetallic() override { return 0.4f; }
};

SStrokeHashes PaintAndHash(const SHashCase& c, int multithreading) {
  const CJobSettings jobs(multithreading, 8);
  platform::headless::HeadlessPlatform headless;
  SHashPainting painting(kSide, c.masked, c.keptAlpha);
  SPaintBed& bed = painting.bed;
  std::mt19937 seed(503);
  if (c.underPaint) LaySeededUnderPaint(bed, seed, kSide);
  bed.Slope(c.grain);
  const int blending = g_paintColourMixer.GetRealBlending();
  g_paintColourMixer.SetRealBlending(c.realBlending ? 1 : 0);
  CHashedPen pen;
  pen.leastBandedPieceCells = 0;
  pen.SetProperty(CToolProperty::kSizeId, c.size);
  pen.SetProperty(CPenNew::kPressureWidthId, c.pressureWidth);
  pen.SetProperty(CPenNew::kWetnessId, c.wetness);
  pen.SetProperty(CPenNew::kOpaqueInkId, c.opaque ? 1.0f : 0.0f);
  CMetallicColourSource colour(0xFF2050C0u);
  for (int stroke = 0; stroke < 5; ++stroke) {
    const auto place = [&] { return static_cast<float>(seed() % 3000) / 10.0f; };
    const tCPointF a{place(), place()}, b{place(), place()};
    SPenPose pose;
    // The pressure of each stroke goes either side of the case's.
    pose.pressure = c.pressure * (0.7f + static_cast<float>(seed() % 60) / 100.0f);
    // Dark and light inks, the light ones laid as translucent mid-tones.
    colour.colour = (0x80u + (seed() & 0x7Fu)) << 24 | (seed() & 0xFFFFFFu);
    pen.SettingsChanged();
    DragStroke(headless, pen, painting.canvas, bed.target, a, b, pose);
    if (c.taps) {
      const tCPointF at{place(), place()};
      EXPECT_EQ(pen.StrokeStart(&painting.canvas, bed.target, PoseAt(at.x, at.y, pose)), 0);
      headless.GetClock().AdvanceMilliseconds(8);
      EXPECT_EQ(pen.StrokeEnd(&painting.canvas, bed.target, PoseAt(at.x, at.y, pose)), 0);
    }
  }
  g_paintColourMixer.SetRealBlending(blending);
  CFnv cells, spans;
  cells.Add(bed.Snapshot());
  if (c.masked) cells.Add(painting.backup.Snapshot());
  const CCellCanvas& canvas = painting.canvas;
  for (size_t y = 0; y < canvas.first.size(); ++y) {
    spans.Add(static_cast<uint64_t>(static_cast<uint32_t>(canvas.first[y])) << 32 |
              static_cast<uint32_t>(canvas.last[y]));
  }
  return {cells.value, spans.value};
}

const SHashCase kCases[] = {
    {"thinnest-bare", 0.01f, 0.3f, 0.5f, 0.5f, false, false, false, false, false, 300, true,
     0xA376854E07AC202Bull, 0x0BB419C770D0D576ull},
    {"20-paint", 0.4f, 0.8f, 0.5f, 0.5f, false, true, false, false, false, 256, false,
     0xB6E5BB5FA7DA2554ull, 0x0724B20A041FD361ull},
    {"20-paint-opaque-taps", 0.4f, 0.9f, 0.3f, 0.8f, true, true, false, false, true, 256, true,
     0x49F3DABBE6F351BFull, 0x08750DE338599836ull},
    {"20-masked-kept", 0.4f, 0.6f, 0.7f, 0.2f, false, true, true, true, false, -200, false,
     0x69EB2D347FA33ECCull, 0x91D285D33C34D3F0ull},
    {"50-bare-no-grain", 1.0f, 1.0f, 0.5f, 1.0f, false, false, false, false, false, 0, true,
     0x44BEFF8E7787F1EFull, 0x5A973CFCB6D53C72ull},
    {"50-paint-light-press", 1.0f, 0.2f, 1.0f, 0.0f, false, true, false, false, true, 300,
     false, 0x57BBD31B64F1EF29ull, 0xF6197B3E16ADC1D0ull},
    {"75-paint-real-blending", 1.5f, 0.8f, 0.5f, 0.5f, false, true, false, false, true, 256,
     true, 0x64D8921B1F473737ull, 0x705B98BD4FC9BD6Dull},
    {"150-paint-opaque-masked", 3.0f, 0.7f, 0.0f, 0.6f, true, true, true, false, false, 300,
     false, 0xE6103021B5F59A86ull, 0x6BF610D228EBD61Cull},
    {"largest-kept-grain-over", 10.0f, 0.9f, 0.5f, 0.4f, false, true, false, true, false, -300,
     true, 0x15B869BED65B4058ull, 0x330FD3C1AD964575ull},
};

TEST(PenNewCellHashTest, SeededStrokesKeepTheirCells) {
  for (const SHashCase& c : kCases) {
    for (int multithreading : {0, 1}) {
      const SStrokeHashes hashes = PaintAndHash(c, multithreading);
      EXPECT_EQ(hashes.cells, c.cells)
          << c.name << (multithreading ? " in bands" : " on one thread");
      if (!multithreading) {
        EXPECT_EQ(hashes.spans, c.spans) << c.name;
      }
    }
  }
}

}  // namespace
