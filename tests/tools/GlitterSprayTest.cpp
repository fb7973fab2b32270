// The glitter tool's burst at one step: where its candidates fall and which
// it takes, the order of its random draws, its colours and what it marks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/base/FloatRounding.h"
#include "framework/base/Random.h"
#include "framework/imaging/SineTable.h"
#include "paint/CanvasTracing.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/GlitterGun.h"

namespace {

// ExpectBurst tests corners against this side, so its counts hold only for a canvas this large.
constexpr int kSide = 300;
constexpr float kTwoPi = 6.2831855f;

// Opens the tool's protected state, so that a test can run a single step from a chosen point, pose
// and seed.
class CGlitterForTest : public CGlitterGun {
 public:
  // ExpectBurst reads the falloff and sine tables too, so they must be filled before it runs. The
  // fixture's tool is built ahead of each test body, which sees to that.
  CGlitterForTest() {
    BuildStrokeFalloffTable();
    BuildSineTable();
    SettingsChanged();
  }
  // Both heads at the point, moving along dir, the pen as given.
  void PlaceHeads(float x, float y, const SPenPose& pose, tCPointF dir = {1.0f, 0.0f}) {
    // With both heads alike, an average of the two poses is the given pose itself.
    OldHd.point = NewHd.point = PoseAt(x, y, pose);
    NewHd.dir = OldHd.dir = dir;
  }
  void UseCanvas(CStrokeCanvas* on) { canvas = on; }
  void Reseed(uint32_t s0, uint32_t s1) { random = tCRandom(s0, s1); }
  void MarkCorner() { NewHd.point.jumpMark = 1; }
  using CToolBase::nibReversed;
};

// A tracing image that answers one colour everywhere.
class CPlainTracing : public CCanvasTracing {
 public:
  explicit CPlainTracing(PixelARGB colour) : colour(colour) {}
  void SetCanvas(tCCmdTarget*) override {}
  void SetScaleMode(int) override {}
  int TracesColour() const override { return 1; }
  PixelARGB GetTraceColour(int, int) const override { return colour; }
  PixelARGB colour;
};

// Keeps only the pointer, so the tracing must outlive the canvas. Null stands for a canvas without
// tracing.
class CTracedCanvas : public CCellCanvas {
 public:
  CTracedCanvas(int width, int height, const CCanvasTracing* tracing)
      : CCellCanvas(width, height), tracing(tracing) {}
  const CCanvasTracing* GetStrokeTracing() const override { return tracing; }
  const CCanvasTracing* tracing;
};

// The expected burst has to round as the tool does: one candidate more or less would shift the
// generator's final state.
int Round(float value) { return RoundHalfEvenToInt(value); }

// The draws an upright burst on an empty bed makes, worked out from the
// candidates' rules alone: every flake takes a NextFloat for each corner on
// the canvas, and nothing of its colour shows in the sequence.
struct SExpectedBurst {
  tCRandom after{0, 0};
  int flakes = 0;
};
// The generator comes by value, so working out the draws leaves the tool's own generator where it
// was.
SExpectedBurst ExpectBurst(const CGlitterGun& tool, tCRandom random, tCPointF at, float pressure,
                           float R) {
  // One and a half turns, which leaves the sine near 0 and the cosine near -1.
  const float theta = 1.5f * kTwoPi;
  const float S = std::sin(theta), C = std::cos(theta);
  float minX = 1e6f, minY = 1e6f, maxX = -1e6f, maxY = -1e6f;
  for (const tCPointF e : {tCPointF(-R, -R), tCPointF(R, -R), tCPointF(R, R), tCPointF(-R, R)}) {
    const float X = e.x * C + e.y * S, Y = -e.x * S + e.y * C;
    minX = std::min(minX, X), maxX = std::max(maxX, X), minY = std::min(minY, Y),
    maxY = std::max(maxY, Y);
  }
  // The box is rounded after the centre is added. With R = 40 at 150 it runs from 110 to 190, so
  // Bw and Bh are 80, and full pressure gives 6400 * 0.0204 = 130.56, hence 131 candidates.
  const tCRect B{Round(minX + at.x), Round(minY + at.y), Round(maxX + at.x), Round(maxY + at.y)};
  const int Bw = B.right - B.left, Bh = B.bottom - B.top;
  const int N = Round(static_cast<float>(Bw) *
                      (static_cast<float>(Bh) * CGlitterGun::BurstDensity(pressure)));
  // Scales the nib's radius to 100 table units, so q below is a squared distance that reaches
  // 10000 at the rim.
  const float k = 100.0f / R, F = tool.FlakeSize();
  SExpectedBurst burst;
  for (int i = 0; i < N; ++i) {
    // A draw of 0 gives 0 and one of 65535 gives Bw - 1, so 79 for a box 80 wide. The product is
    // taken unsigned because a wide box could carry it past a signed int.
    const float rx = static_cast<float>(static_cast<uint32_t>(Bw - 1) *
                                        static_cast<uint32_t>(random.NextInt())) /
                     65535.0f;
    const float ry = static_cast<float>(static_cast<uint32_t>(Bh - 1) *
                                        static_cast<uint32_t>(random.NextInt())) /
                     65535.0f;
    const float lx = (at.x - B.left - rx) * k, ly = (at.y - B.top - ry) * k;
    const float u = lx * S + ly * C, v = lx * C - ly * S;
    const int q = Round(u * u + v * v);
    // A candidate past the rim ends here after two draws. One inside takes a third against the
    // falloff, and only if accepted a fourth for its angle.
    if (q >= kStrokeFalloffEntries) continue;
    // Upright, the acceptance is the falloff table's entry itself.
    if (random.NextInt() >= Round(StrokeFalloffTable[q] * 65535.0f)) continue;
    const SSineCosine phi =
        TableSineCosine(static_cast<float>(random.NextInt()) * kTwoPi / 65535.0f);
    int onCanvas = 0;
    for (const tCPointF c : {tCPointF(-F, -F), tCPointF(F, -F), tCPointF(F, F), tCPointF(-F, F)}) {
      const int px = Round(B.left + c.x * phi.cosine - c.y * phi.sine + rx);
      const int py = Round(B.top + c.x * phi.sine + c.y * phi.cosine + ry);
      // A corner off the canvas takes no draw, so skipping it is part of the sequence and not just
      // a saving.
      if (px < 0 || px >= kSide || py < 0 || py >= kSide) continue;
      random.NextFloat();
      ++onCanvas;
    }
    if (onCanvas > 0) ++burst.flakes;
  }
  burst.after = random;
  return burst;
}

class GlitterSprayTest : public ::testing::Test {
 protected:
  // Runs one step on its own, without BeginStroke or EndStroke. The step gets a real rectangle
  // even when the caller wants none back.
  int Burst(CStrokeCanvas& on, SPaintBed& into, tCPointF at, const SPenPose& pose,
            tCPointF dir = {1.0f, 0.0f}, tCRect* dirty = nullptr) {
    glitter.UseCanvas(&on);
    glitter.PlaceHeads(at.x, at.y, pose, dir);
    tCRect rect;
    const int result = glitter.ContinueStroke(into.target, &rect);
    if (dirty) *dirty = rect;
    return result;
  }
  // The cells a burst from a fresh seed lays on a fresh bed.
  std::vector<uint64_t> Laid(tCPointF at, const SPenPose& pose, tCPointF dir = {1.0f, 0.0f},
                             int reversed = 0) {
    SPaintBed fresh(kSide, kSide);
    CCellCanvas on(kSide, kSide);
    // The same seed each time means that cells can differ only through the pose, the direction or
    // the nib's side.
    glitter.Reseed(11, 23);
    glitter.nibReversed = reversed;
    EXPECT_EQ(Burst(on, fresh, at, pose, dir), 2);
    return fresh.Snapshot();
  }

  CColourSource colour{0xFF3080C0u};
  CGlitterForTest glitter;
  CCellCanvas canvas{kSide, kSide};
  SPaintBed bed{kSide, kSide};
};

TEST_F(GlitterSprayTest, UprightBurstTakesTheFalloffTableAndDrawsInItsFixedOrder) {
  glitter.SetProperty(CGlitterGun::kColourVariationId, 0.6f);
  // The middle at two pressures, a point whose nib crosses the left edge, and one outside the
  // corner.
  const struct {
    tCPointF at;
    float pressure;
  } points[] = {{{150, 150}, 0.8f}, {{150, 150}, 0.3f}, {{3, 150}, 1.0f}, {{-25, -25}, 1.0f}};
  for (const auto& p : points) {
    CCellCanvas on(kSide, kSide);
    SPaintBed fresh(kSide, kSide);
    glitter.Reseed(0x1357u, 0x2468u);
    const float R = glitter.GetNibSize(p.pressure) / 2.0f;
    // Must come before the burst, which moves the tool's generator on.
    const SExpectedBurst expected = ExpectBurst(glitter, glitter.GetRandom(), p.at, p.pressure, R);
    ASSERT_EQ(Burst(on, fresh, p.at, {p.pressure, 1.0f, 0.0f}), 2);
    // Both state words agree only if the tool made the same draws, so this checks the candidates'
    // number and fate without reading a cell.
    EXPECT_EQ(glitter.GetRandom().s0, expected.after.s0) << p.at.x;
    EXPECT_EQ(glitter.GetRandom().s1, expected.after.s1) << p.at.x;
    if (p.pressure == 0.8f) { EXPECT_GT(expected.flakes, 0); }
    // A flake reaching the canvas is saved once, widened by 6 around it.
    EXPECT_LE(static_cast<int>(on.undoAreas.size()), expected.flakes) << p.at.x;
    if (p.at.x == 150.0f) { EXPECT_EQ(static_cast<int>(on.undoAreas.size()), expected.flakes); }
    for (const tCRect& r : on.undoAreas) {
      const float cx = (r.left + r.right) / 2.0f, cy = (r.top + r.bottom) / 2.0f;
      // The middle of a saved area stands for its flake's centre, which lies within the nib's
      // radius. The 1.5 allows for rounding to whole cells.
      EXPECT_LE(std::hypot(cx - p.at.x, cy - p.at.y), R + 1.5f) << p.at.x;
    }
  }
}

TEST_F(GlitterSprayTest, NoTiltCountsAsUprightAndAnUprightPenFollowsTheStroke) {
  const tCPointF at{150, 150};
  const std::vector<uint64_t> upright = Laid(at, {0.8f, 1.0f, 0.3f});
  EXPECT_EQ(Laid(at, {0.8f, 0.0f, 0.3f}), upright);
  // Upright, the azimuth gives way to the stroke's direction.
  EXPECT_EQ(Laid(at, {0.8f, 1.0f, 0.7f}), upright);
  // Reversing the stroke turns the nib half round and nibReversed turns it half round again, so
  // the two cancel and the cells match.
  EXPECT_EQ(Laid(at, {0.8f, 1.0f, 0.0f}, {0.0f, 1.0f}),
            Laid(at, {0.8f, 1.0f, 0.0f}, {0.0f, -1.0f}, 1));
  // A tilted pen follows its azimuth.
  EXPECT_NE(Laid(at, {0.8f, 0.5f, 0.3f}), Laid(at, {0.8f, 0.5f, 0.05f}));
  // A corner turns the nib over.
  glitter.nibReversed = 0;
  glitter.UseCanvas(&canvas);
  glitter.PlaceHeads(150, 150, {});
  // Has to follow PlaceHeads, which overwrites the head's point and the mark with it.
  glitter.MarkCorner();
  tCRect dirty;
  ASSERT_EQ(glitter.ContinueStroke(bed.target, &dirty), 2);
  EXPECT_EQ(glitter.nibReversed, 1);
}

TEST_F(GlitterSprayTest, APointFarOffTheCanvasDrawsNothingAndStillGrowsTheStroke) {
  glitter.UseCanvas(&canvas);
  glitter.PlaceHeads(-5000, -5000, {});
  tCRect dirty;
  ASSERT_EQ(glitter.BeginStroke(bed.target, &dirty), 0);
  // Taken after BeginStroke, so that only the draws of the step below are compared.
  const tCRandom before = glitter.GetRandom();
  // Both heads move to the new point, so the 1000 expected below is the way from -5000 to -4000
  // and not a distance between the heads.
  glitter.PlaceHeads(-5000, -4000, {});
  ASSERT_EQ(glitter.ContinueStroke(bed.target, &dirty), 2);
  EXPECT_EQ(glitter.GetRandom().s0, before.s0);
  EXPECT_EQ(glitter.GetRandom().s1, before.s1);
  EXPECT_TRUE(canvas.undoAreas.empty());
  EXPECT_EQ(dirty, tCRect());
  EXPECT_FLOAT_EQ(glitter.GetStrokeLength(), 1000.0f);
  EXPECT_EQ(glitter.EndStroke(bed.target, &dirty), 0);
}

TEST_F(GlitterSprayTest, FlakesTakeThePaintColourAGreyStaysGreyAndTracingGivesItsColour) {
  // Gathers only cells of full alpha, as a flake's partly covered edge need not hold the plain
  // colour.
  const auto fullCells = [](SPaintBed& on) {
    std::vector<PixelARGB> colours;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        if ((on.Cell(x, y).colour >> 24) == 255) colours.push_back(on.Cell(x, y).colour);
      }
    }
    return colours;
  };
  // A tracing colour with alpha 0 gives way to the paint, while an opaque one replaces it.
  const struct {
    PixelARGB paint;
    const char* tracing;
    PixelARGB traced;
    PixelARGB want;
  } cases[] = {{0xFF808080u, nullptr, 0, 0xFF808080u},
               {0xFF808080u, "transparent", 0x00FF0000u, 0xFF808080u},
               {0xFF808080u, "green", 0xFF00FF00u, 0xFF00FF00u}};
  for (const auto& c : cases) {
    colour.colour = c.paint;
    CPlainTracing tracing(c.traced);
    CTracedCanvas on(kSide, kSide, c.tracing ? &tracing : nullptr);
    SPaintBed fresh(kSide, kSide);
    ASSERT_EQ(Burst(on, fresh, {150, 150}, {1.0f}), 2);
    const std::vector<PixelARGB> colours = fullCells(fresh);
    // Without a full cell the loop below would pass having compared nothing.
    ASSERT_FALSE(colours.empty());
    for (PixelARGB laid : colours) ASSERT_EQ(laid, c.want) << (c.tracing ? c.tracing : "paint");
  }
}

TEST_F(GlitterSprayTest, TheDirtyRectangleStaysInsideTheCanvas) {
  // Beside the top left corner, the right edge and the bottom edge, so that flakes reach over each
  // side. Right and bottom are exclusive, hence 300 is still allowed.
  for (const tCPointF at : {tCPointF(1, 1), tCPointF(299, 150), tCPointF(150, 298)}) {
    CCellCanvas on(kSide, kSide);
    SPaintBed fresh(kSide, kSide);
    tCRect dirty;
    ASSERT_EQ(Burst(on, fresh, at, {1.0f}, {1.0f, 0.0f}, &dirty), 2);
    EXPECT_LT(dirty.left, dirty.right) << at.x;
    EXPECT_GE(dirty.left, 0);
    EXPECT_GE(dirty.top, 0);
    EXPECT_LE(dirty.right, kSide);
    EXPECT_LE(dirty.bottom, kSide);
  }
}

TEST_F(GlitterSprayTest, ANearlyFlatPenKeepsTheNibBoxBounded) {
  // Without a floor on the altitude the ellipse's second axis, and with it
  // the candidates, grow as 1 / sqrt(tilt).
  tCRect dirty;
  ASSERT_EQ(Burst(canvas, bed, {150, 150}, {1.0f, 1e-9f, 0.25f}, {1.0f, 0.0f}, &dirty), 2);
  const float R = glitter.GetNibSize(1.0f) / 2.0f;
  // The box is 2R by 2R / sqrt(0.05), about 4.47 times the upright one. With R = 40 that makes 584
  // candidates, and the 1 covers rounding. Unfloored, a tilt of 1e-9 would stretch the axis some
  // 31600 times.
  EXPECT_LE(static_cast<int>(canvas.undoAreas.size()),
            Round(4.0f * R * R / std::sqrt(0.05f) * CGlitterGun::BurstDensity(1.0f)) + 1);
}

}  // namespace

namespace {

// A script can set any glitter size: flakes far larger than the canvas
// still lay only inside it.
TEST_F(GlitterSprayTest, FlakesOfAnyFiniteSizeStayInsideTheCanvas) {
  // Scaled by 5.2, the last size overflows a float to infinity, and corners from 1e20 would not
  // fit an int. FlakeSize's top of 16777216 keeps the corner sums within range.
  for (const float size : {3e8f, 1e20f, 3.4e38f}) {
    glitter.SetProperty(CGlitterGun::kGlitterSizeId, size);
    CCellCanvas on(kSide, kSide);
    SPaintBed fresh(kSide, kSide);
    tCRect dirty;
    ASSERT_EQ(Burst(on, fresh, {150, 150}, {1.0f}, {1.0f, 0.0f}, &dirty), 2) << size;
    EXPECT_GE(dirty.left, 0) << size;
    EXPECT_GE(dirty.top, 0) << size;
    EXPECT_LE(dirty.right, kSide) << size;
    EXPECT_LE(dirty.bottom, kSide) << size;
  }
}

}  // namespace
