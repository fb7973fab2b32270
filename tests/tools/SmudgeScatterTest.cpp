// The smudge tool's scatter pass: where its flecks go, the stamp they are
// laid through, and the two ways of moving them: on the calling thread,
// and as jobs kept apart by the fleck registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "paint/LayerBase.h"
#include "paint/blend/PaintColourMixer.h"
#include "tests/framework/base/AllocationFailure.h"
#include "tests/tools/SmudgeTesting.h"
#include "tools/SmudgeCellRules.h"
#include "tools/SmudgeFleck.h"
#include "tools/SmudgeFleckAmounts.h"
#include "tools/base/CellRounding.h"
#include "tools/base/ToolProperty.h"

namespace {

using smudge::SFleck;
using smudge::SScatterSizes;

bool Overlap(const tCRect& a, const tCRect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// Counts the flecks drawn and checks every box the jobs publish against
// the others published at the time: a write box may meet no other box, a
// read box no other write box. Called under the tool lock.
class CFleckWatch : public CSmudgeNew::CFleckObserver {
 public:
  void FleckDrawn(const SFleck& fleck) override {
    ++drawn;
    moved += fleck.moves;
    widest = std::max(widest, fleck.source.right - fleck.source.left);
  }
  void BoxPublished(int job, const tCRect& box, bool writes) override {
    ++published;
    for (const auto& [other, boxes] : open) {
      if (other == job) continue;
      if (Overlap(box, boxes.write) || (writes && Overlap(box, boxes.read))) ++clashes;
    }
    (writes ? open[job].write : open[job].read) = box;
  }
  void BoxCleared(int job, bool writes) override {
    (writes ? open[job].write : open[job].read) = tCRect(0, 0, 0, 0);
  }

  struct SBoxes {
    tCRect read, write;
  };
  std::map<int, SBoxes> open;
  int drawn = 0, moved = 0, widest = 0, published = 0, clashes = 0;
};

uint32_t Alpha(const CPaintCell& c) { return c.colour >> 24; }
uint32_t Blue(const CPaintCell& c) { return c.colour & 0xFFu; }

class SmudgeScatterTest : public ::testing::Test {
 protected:
  SmudgeScatterTest() {
    smudge.SetMode(CSmudgeNew::kModeScatter);
    smudge.SetFleckObserver(&watch);
  }
  // Opaque paint whose colour tells its place.
  void PaintAll() {
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < 300; ++x) {
        bed.SetCell(x, y,
                    CPaintCell{0xFF000000u | ((x & 0xFFu) << 16) | ((y & 0xFFu) << 8),
                               static_cast<uint16_t>(200 + x), 0, 0});
      }
    }
  }
  // A stroke of segments along a row.
  int Scatter(CSmudgeForTest& tool, SPaintBed& on, tCPointF at, int segments,
              float pressure = 1.0f) {
    tool.Start(&canvas, at, pressure);
    for (int k = 1; k <= segments; ++k) {
      const int result = tool.MoveTo(on.target, {at.x + 2.0f * k, at.y}, &box);
      if (result != 2) return result;
    }
    return 2;
  }

  CSmudgeForTest smudge;
  CFleckWatch watch;
  CCellCanvas canvas{300, 300};
  SPaintBed bed{300, 300};
  tCRect box;
};

TEST_F(SmudgeScatterTest, ASegmentKeepsTheStrokesFirstPointAndAnswersHandled) {
  PaintAll();
  smudge.Start(&canvas, {100, 100});
  ASSERT_EQ(smudge.MoveTo(bed.target, {103, 104}, &box), 2);
  EXPECT_FLOAT_EQ(smudge.GetStrokeLength(), 0.0f);
  EXPECT_FLOAT_EQ(smudge.Previous().x, 100.0f);
  // The box is the nib's, a cell beyond its disc: nib 76.5 about (103, 104).
  EXPECT_EQ(box, tCRect(RoundCellValue(103 - 39.25f), RoundCellValue(104 - 39.25f),
                        RoundCellValue(103 + 39.25f), RoundCellValue(104 + 39.25f)));
}

// A nib of radius 20 and flecks of radius 4 about (100, 100); the source
// at the centre, the target point straight below it at the draw's share
// of 16 cells.
TEST_F(SmudgeScatterTest, AFleckMovingUnderTwoCellsBothWaysIsSkipped) {
  const struct {
    const char* name;
    tCPointF at;
    float travel, distance, angle;
    bool moves;
  } cases[] = {{"a fifth of 8 down", {100, 100}, 0.0f, 0.5f, 0.0f, false},
               {"a fifth of 16 down", {100, 100}, 0.0f, 1.0f, 0.0f, true},
               {"a fifth of 9.6 aslant", {100, 100}, 0.0f, 0.6f, 0.125f, false},
               {"all of 8 down", {100, 100}, 1.0f, 0.5f, 0.0f, true},
               {"boxes off the canvas", {-40, 100}, 1.0f, 1.0f, 0.0f, false},
               {"at the corner", {1, 1}, 1.0f, 1.0f, 0.125f, true}};
  for (const auto& c : cases) {
    SScatterSizes sizes{};
    sizes.at = c.at;
    sizes.radius = 20.0f;
    sizes.fleck = 4.0f;
    sizes.travel = c.travel;
    const SFleck f = smudge::PlaceFleck(sizes, {0.0f, 0.0f, c.distance, c.angle, 0.3f}, 300, 300);
    EXPECT_EQ(f.moves, c.moves) << c.name;
    if (!f.moves) continue;
    // Clipped alike: both boxes the same size, both on the canvas.
    EXPECT_EQ(f.source.right - f.source.left, f.destination.right - f.destination.left) << c.name;
    EXPECT_EQ(f.source.bottom - f.source.top, f.destination.bottom - f.destination.top) << c.name;
    for (const tCRect& r : {f.source, f.destination}) {
      EXPECT_GE(r.left, 0) << c.name;
      EXPECT_GE(r.top, 0) << c.name;
      EXPECT_LE(r.right, 300) << c.name;
      EXPECT_GT(r.right, r.left) << c.name;
    }
  }
}

// Probes of the stamp in the directions of a triangle's corner (0 degrees),
// the middle of its far side (180) and half way between (30).
TEST_F(SmudgeScatterTest, TheStampGoesFromCircleToTriangleToStarAsTheCountRises) {
  struct SProbe {
    int i, j;
  };
  const SProbe corner{39, 25}, side{10, 24}, between{34, 30};
  const struct {
    float shape;
    bool corner, side, between;
    float countFactor;
  } cases[] = {{0.0f, true, true, true, 1.0f},
               {0.5f, true, false, true, 2.0f},
               {1.0f, true, false, false, 3.0f}};
  const SScatterSizes one = smudge::ScatterSizesOf({}, 100.0f, 1.0f, 0.2f, 0.0f, 1.0f, 0.5f);
  for (const auto& c : cases) {
    CSmudgeForTest tool;
    tool.SetScatter(1.0f, 0.5f, c.shape, 0.5f, 0.5f);
    ASSERT_EQ(tool.BuildFleckStamp(), 0);
    ASSERT_EQ(tool.GetFleckStamp().GetWidth(), 50);
    CImNav16 stamp(&tool.GetFleckStamp());
    const auto at = [&](SProbe p) { return stamp.GetRow(p.j)[p.i]; };
    EXPECT_EQ(at({24, 24}), 65535) << c.shape;
    EXPECT_EQ(at({0, 0}), 0) << c.shape;
    EXPECT_EQ(at(corner) > 0, c.corner) << c.shape;
    EXPECT_EQ(at(side) > 0, c.side) << c.shape;
    EXPECT_EQ(at(between) > 0, c.between) << c.shape;
    const SScatterSizes sizes = smudge::ScatterSizesOf({}, 100.0f, 1.0f, 0.2f, c.shape, 1.0f, 0.5f);
    EXPECT_NEAR(static_cast<float>(sizes.count) / one.count, c.countFactor, 0.05f) << c.shape;
  }
}

// The fleck's inline stamp reading against the navigator's sampler, over
// and past every edge of a stamp of scattered values.
TEST_F(SmudgeScatterTest, TheInlineStampSampleIsTheNavigatorsBilinearSample) {
  CImage16 image(50, 50);
  CImNav16 stamp(&image);
  uint32_t seed = 12345;
  for (int j = 0; j < 50; ++j) {
    for (int i = 0; i < 50; ++i) {
      seed = seed * 1664525u + 1013904223u;
      stamp.GetRow(j)[i] = (seed >> 28) < 3 ? 0 : static_cast<uint16_t>(seed >> 16);
    }
  }
  for (int y = -3 * 65536; y < 53 * 65536; y += 9973) {
    for (int x = -3 * 65536; x < 53 * 65536; x += 7919) {
      ASSERT_EQ(smudge::StampSample(stamp, x, y), stamp.SampleBilinear(x, y)) << x << "," << y;
    }
  }
}

// A row's weights at once, in lanes where the processor has them, against
// the cell-by-cell weight: flecks turned every way, near the nib's rim and
// past the canvas's edge, with edge bands from none to a sliver to whole.
TEST_F(SmudgeScatterTest, ARowsWeightsAreEachCellsWeight) {
  const struct {
    float nib, edge, shape, softness, pressure;
  } cases[] = {{40.0f, 0.6f, 0.4f, 0.3f, 0.8f},
               {150.0f, 1.0f, 0.0f, 0.5f, 1.0f},
               {150.0f, 0.0f, 1.0f, 0.0f, 0.7f},
               {12.0f, 1e-30f, 0.5f, 1.0f, 0.9f},
               {75.0f, 0.05f, 0.8f, 0.2f, 0.0f}};
  uint32_t seed = 2024;
  const auto draw = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (const auto& c : cases) {
    CSmudgeForTest tool;
    tool.SetScatter(c.edge, 0.5f, c.shape, c.softness, 0.5f);
    ASSERT_EQ(tool.BuildFleckStamp(), 0);
    const CImNav16 stamp(&tool.GetFleckStamp());
    const smudge::CPaddedStamp padded(stamp);
    const SScatterSizes sizes =
        smudge::ScatterSizesOf({100.3f, 90.7f}, c.nib, c.pressure, 0.5f, c.shape, c.edge, 0.5f);
    std::vector<float> amounts(static_cast<size_t>(sizes.side) + 11);
    for (int f = 0; f < 40; ++f) {
      const smudge::SFleckDraws draws{draw(), draw(), draw(), draw(), draw()};
      const SFleck fleck = smudge::PlaceFleck(sizes, draws, 2000, 2000);
      for (int y = fleck.destination.top - 1; y <= fleck.destination.bottom; ++y) {
        // Rows of every length past the last whole eight.
        const int first = fleck.destination.left - 3;
        const int count = static_cast<int>(amounts.size()) - smudge::kFleckAmountSpare - f % 8;
        smudge::FleckAmountsOfRow(sizes, fleck, stamp, padded, y, first, count, amounts.data());
        for (int i = 0; i < count; ++i) {
          ASSERT_EQ(amounts[i], smudge::FleckAmount(sizes, fleck, stamp, first + i, y))
              << "nib " << c.nib << " fleck " << f << " at " << first + i << "," << y;
        }
      }
    }
  }
}

TEST_F(SmudgeScatterTest, SoftnessZeroGivesAFlatStamp) {
  smudge.SetScatter(1.0f, 0.5f, 0.0f, 0.0f, 0.5f);
  ASSERT_EQ(smudge.BuildFleckStamp(), 0);
  CImNav16 stamp(&smudge.GetFleckStamp());
  int inside = 0;
  for (int j = 0; j < 50; ++j) {
    for (int i = 0; i < 50; ++i) {
      const uint16_t v = stamp.GetRow(j)[i];
      if (v == 0) continue;
      ASSERT_EQ(v, 65535) << i << "," << j;
      ++inside;
    }
  }
  EXPECT_GT(inside, 1800);  // pi x 25^2 is 1963
}

// A fleck centred on a cell near the nib's rim lays through the middle of
// a flat stamp: with no edge band it lays all it can there.
TEST_F(SmudgeScatterTest, EdgeWidthZeroGivesFullWeightUpToTheNibEdge) {
  smudge.SetScatter(1.0f, 0.5f, 0.0f, 0.0f, 0.5f);
  ASSERT_EQ(smudge.BuildFleckStamp(), 0);
  const CImNav16 stamp(&smudge.GetFleckStamp());
  SFleck fleck{};
  fleck.to = {119.0f, 100.0f};
  fleck.cosine = 1.0f;
  const auto amount = [&](float edge) {
    const SScatterSizes sizes =
        smudge::ScatterSizesOf({100, 100}, 40.0f, 1.0f, 0.5f, 0.0f, edge, 0.5f);
    return smudge::FleckAmount(sizes, fleck, stamp, 119, 100);
  };
  EXPECT_FLOAT_EQ(amount(0.0f), 65535.0f / 209715.2f);
  EXPECT_LT(amount(1.0f), amount(0.0f) / 4.0f);
  EXPECT_GT(amount(0.5f), amount(1.0f));
}

TEST_F(SmudgeScatterTest, TheFleckRadiusIsAtLeastTwo) {
  const SScatterSizes sizes = smudge::ScatterSizesOf({}, 3.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.5f);
  EXPECT_FLOAT_EQ(sizes.fleck, 2.0f);
  EXPECT_EQ(sizes.side, 7);
  PaintAll();
  smudge.SetProperty(CToolProperty::kSizeId, 0.01f);
  smudge.SetScatter(1.0f, 0.0f, 1.0f, 0.5f, 1.0f);
  ASSERT_EQ(Scatter(smudge, bed, {100, 100}, 50), 2);
  EXPECT_GT(watch.drawn, 0);
  EXPECT_LE(watch.widest, 7);
}

// On one thread, as jobs, and as large flecks in bands.
struct SPath {
  const char* name;
  int multithreading;
  float size, fleckSize;
};
constexpr SPath kPaths[] = {
    {"one thread", 0, 0.3f, 0.3f}, {"fleck jobs", 1, 0.3f, 0.3f}, {"large flecks", 1, 1.0f, 0.5f}};

TEST_F(SmudgeScatterTest, PressureZeroChangesNothing) {
  PaintAll();
  const std::vector<uint64_t> before = bed.Snapshot();
  for (const SPath& p : kPaths) {
    const CJobSettings jobs(p.multithreading, 4);
    smudge.SetProperty(CToolProperty::kSizeId, p.size);
    smudge.SetScatter(1.0f, p.fleckSize, 0.0f, 0.5f, 1.0f);
    ASSERT_EQ(Scatter(smudge, bed, {150, 150}, 5, 0.0f), 2) << p.name;
    EXPECT_EQ(bed.Snapshot(), before) << p.name;
  }
}

TEST_F(SmudgeScatterTest, EveryPathMovesTheSegmentsCountOfFlecks) {
  for (const SPath& p : kPaths) {
    const CJobSettings jobs(p.multithreading, 4);
    PaintAll();
    watch = {};
    smudge.SetProperty(CToolProperty::kSizeId, p.size);
    smudge.SetScatter(1.0f, p.fleckSize, 0.7f, 0.5f, 1.0f);
    const SScatterSizes sizes =
        smudge::ScatterSizesOf({}, smudge.GetNibSize(1.0f), 1.0f, p.fleckSize, 0.7f, 1.0f, 1.0f);
    ASSERT_GT(sizes.count, 3) << p.name;
    ASSERT_EQ(Scatter(smudge, bed, {150, 150}, 4), 2) << p.name;
    EXPECT_EQ(watch.drawn, 4 * sizes.count) << p.name;
    EXPECT_GT(watch.moved, 0) << p.name;
    // Only the small flecks' jobs enter the registry.
    EXPECT_EQ(watch.published > 0, p.multithreading && sizes.side < 40) << p.name;
  }
}

TEST_F(SmudgeScatterTest, LargeFlecksRunAsRowBands) {
  const CJobSettings jobs(1, 4);
  PaintAll();
  const std::vector<uint64_t> before = bed.Snapshot();
  smudge.SetProperty(CToolProperty::kSizeId, 1.0f);  // nib 150
  ASSERT_GE(smudge::ScatterSizesOf({}, 150.0f, 1.0f, 0.5f, 0.0f, 1.0f, 0.5f).side, 40);
  ASSERT_EQ(Scatter(smudge, bed, {150, 150}, 3), 2);
  EXPECT_GE(smudge.FleckBandCount(), 2);
  EXPECT_NE(bed.Snapshot(), before);
  // What changed lies in the nib's discs about its three points.
  const std::vector<uint64_t> after = bed.Snapshot();
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 300; ++x) {
      if (after[static_cast<size_t>(y * 300 + x)] == before[static_cast<size_t>(y * 300 + x)]) {
        continue;
      }
      const float dy = static_cast<float>(y) - 150.0f;
      bool inside = false;
      for (float cx : {152.0f, 154.0f, 156.0f}) {
        const float dx = static_cast<float>(x) - cx;
        inside |= dx * dx + dy * dy < 75.0f * 75.0f;
      }
      ASSERT_TRUE(inside) << x << "," << y;
    }
  }
}

TEST_F(SmudgeScatterTest, TheSameSeedOnOneThreadGivesTheSameCellsTwice) {
  std::vector<uint64_t> first;
  for (int run = 0; run < 2; ++run) {
    const CJobSettings jobs(0, 4);
    CSmudgeForTest tool;
    tool.SetMode(CSmudgeNew::kModeScatter);
    tool.SetProperty(CToolProperty::kSizeId, 0.3f);
    tool.Seed(1234, 5678);
    SPaintBed painted(300, 300);
    for (int y = 50; y < 250; ++y) {
      for (int x = 50; x < 250; ++x) {
        painted.SetCell(x, y,
                        CPaintCell{0xFF000000u | (x * 5u & 0xFFu) << 16 | (y & 0xFFu),
                                   static_cast<uint16_t>(x * 3), 0, 0});
      }
    }
    ASSERT_EQ(Scatter(tool, painted, {140, 150}, 10), 2);
    if (run == 0) {
      first = painted.Snapshot();
    } else {
      EXPECT_EQ(painted.Snapshot(), first);
    }
  }
}

// Blue paint under a stencil, opaque reds beside it: a fleck lifting from
// under the stencil lays nothing, so no blue reaches the reds and none of
// them loses alpha.
TEST_F(SmudgeScatterTest, AProtectedSourceLeavesItsDestinationUnchangedOnEveryPath) {
  for (const SPath& p : kPaths) {
    const CJobSettings jobs(p.multithreading, 4);
    SPaintBed painted(300, 300);
    CImage16 maskImage(300, 300);
    CImNav16 mask(&maskImage);
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < 300; ++x) {
        const bool stencilled = x < 150;
        mask.GetRow(y)[x] = stencilled ? 0x00FF : 0;
        const uint32_t red = 0xFFFF0000u | (x * 7u & 0xFFu) << 8;
        painted.SetCell(
            x, y, CPaintCell{stencilled ? 0xFF0000FFu : red, static_cast<uint16_t>(100 + x), 0, 0});
      }
    }
    SPaintBed scratch(300, 300);
    painted.target.mask = &mask;
    painted.target.scratchCells = &scratch.cells;
    const std::vector<uint64_t> before = painted.Snapshot();
    smudge.SetProperty(CToolProperty::kSizeId, p.size);
    smudge.SetScatter(1.0f, p.fleckSize, 0.5f, 0.5f, 1.0f);
    ASSERT_EQ(Scatter(smudge, painted, {148, 150}, 6), 2) << p.name;
    const std::vector<uint64_t> after = painted.Snapshot();
    EXPECT_NE(after, before) << p.name;
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < 300; ++x) {
        const CPaintCell c = painted.Cell(x, y);
        if (x < 150) {
          ASSERT_EQ(after[static_cast<size_t>(y * 300 + x)],
                    before[static_cast<size_t>(y * 300 + x)])
              << p.name << " " << x << "," << y;
        } else {
          ASSERT_EQ(Alpha(c), 255u) << p.name << " " << x << "," << y;
          ASSERT_LT(Blue(c), 16u) << p.name << " " << x << "," << y;
        }
      }
    }
  }
}

// A fleck's lay-down from its tile, as a job lays it, against the walk
// that weighs each cell by FleckAmount and moves it where that is above 0,
// the lifted cell is no empty-cell marker and the paint differs: flecks of
// the jobs' and the bands' sizes turned every way, across tile borders and
// clipped at the layer's edges, a destination tile missing, lifted paint
// equal to the cells here and there, markers in some rows, and the
// layer's transparency kept or not; every cell as the walk leaves it.
TEST_F(SmudgeScatterTest, AFlecksLayDownMovesItsCellsAsTheCellByCellWalkDoes) {
  const int blending = g_paintColourMixer.GetRealBlending();
  g_paintColourMixer.SetRealBlending(0);
  const smudge::CCellLerp lerp;
  constexpr int kSide = 300;
  SPaintBed lanes(kSide, kSide), walked(kSide, kSide);
  std::mt19937 seed(89);
  const uint32_t alphas[] = {0, 1, 128, 255, 255};
  const auto cellOf = [&] {
    return CPaintCell{alphas[seed() % 5] << 24 | static_cast<uint32_t>(seed() & 0xFFFFFFu),
                      static_cast<uint16_t>(seed() % 2 ? seed() % 64 : seed()),
                      static_cast<uint8_t>(seed()), static_cast<uint8_t>(seed())};
  };
  // The top right tile is left out: a fleck laid there makes it.
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      if (x >= 2 * CPaintCellMap::kTileSize && y < CPaintCellMap::kTileSize) continue;
      const CPaintCell cell = cellOf();
      lanes.SetCell(x, y, cell);
      walked.SetCell(x, y, cell);
    }
  }
  CLayerBase layer;
  lanes.target.layer = walked.target.layer = &layer;
  canvas.paper = 0xFFF0E8D0u;
  smudge.Start(&canvas, {150, 150});
  const auto draw = [&] { return static_cast<float>(seed() >> 8) / 16777216.0f; };
  const float nibs[] = {40.0f, 75.0f, 150.0f};
  const float edges[] = {1.0f, 0.5f, 0.0f};
  int laid = 0;
  for (int round = 0; round < 300; ++round) {
    layer.SetTransparencyLock(round % 2);
    smudge.SetScatter(edges[round / 3 % 3], 0.5f, draw(), draw(), 0.5f);
    const SScatterSizes sizes = smudge::ScatterSizesOf(
        {draw() * kSide, draw() * kSide}, nibs[round % 3], round % 5 == 0 ? 2.5f : 0.8f, 0.5f, 0.4f,
        edges[round / 3 % 3], draw());
    smudge.SetScatterSizes(sizes);
    ASSERT_EQ(smudge.BuildFleckStamp(), 0);
    const SFleck fleck =
        smudge::PlaceFleck(sizes, {draw(), draw(), draw(), draw(), draw()}, kSide, kSide);
    if (!fleck.moves) continue;
    const tCRect& to = fleck.destination;
    const int h = to.bottom - to.top;
    CPaintCellMap::CPaintCellTile tile;
    ASSERT_EQ(tile.Allocate(sizes.side, sizes.side), 0);
    CPaintCellMap::CPaintCellTileNav lifted(&tile);
    for (int j = 0; j < h; ++j) {
      const int marked = seed() % 4 == 0 ? static_cast<int>(seed() % sizes.side) : -1;
      for (int i = 0; i < sizes.side; ++i) {
        const CPaintCell here = walked.Cell(to.left + i, to.top + j);
        lifted.GetRow(j)[i] = i == marked ? smudge::kEmptyCarry : seed() % 5 == 0 ? here : cellOf();
      }
    }
    smudge.FleckLayDownBand({&lanes.target, &fleck, &tile, 0, h});
    const CImNav16 stamp(&smudge.GetFleckStamp());
    const smudge::SKeptAlpha kept(walked.target, &canvas);
    for (int j = 0; j < h; ++j) {
      const int y = to.top + j;
      const smudge::SChord chord = smudge::FleckChord(sizes, fleck, y);
      for (int i = chord.first; i < chord.end; ++i) {
        const int x = to.left + i;
        const CPaintCell& paint = lifted.GetRow(j)[i];
        const float amount = smudge::FleckAmount(sizes, fleck, stamp, x, y);
        if (!(amount > 0.0f) || smudge::IsEmptyCarry(paint)) continue;
        CPaintCell& cell = *smudge::TileRowAt(walked.cells, x, y, 1);
        if (smudge::SameCell(cell, paint)) continue;
        const uint32_t a0 = cell.colour >> 24;
        lerp.ByDepth(cell, paint, amount);
        kept.Apply(&cell, a0);
        ++laid;
      }
    }
    ASSERT_EQ(lanes.Snapshot(), walked.Snapshot()) << "round " << round;
  }
  EXPECT_GT(laid, 0);
  g_paintColourMixer.SetRealBlending(blending);
}

// The second segment's flecks are larger: the first job's tile alone must
// grow, and that allocation fails; every post fails too, so the jobs run
// one after another here. The first job's code is the pass's, and the
// other jobs still move their flecks.
TEST_F(SmudgeScatterTest, AFailingFleckJobGivesItsCode) {
  const CJobSettings jobs(1, 4);
  PaintAll();
  canvas.undoAreas.reserve(16);
  smudge.SetProperty(CToolProperty::kSizeId, 0.5f);
  smudge.SetScatter(1.0f, 0.2f, 0.0f, 0.5f, 1.0f);
  smudge.Start(&canvas, {150, 150});
  ASSERT_EQ(smudge.MoveTo(bed.target, {151, 150}, &box), 2);
  const int tiles = smudge.FleckTiles().GetCount();
  ASSERT_GT(tiles, 8);
  const int side = smudge.FleckTiles()[0].GetWidth();
  ASSERT_EQ(smudge.FleckTiles()[0].Resize(side - 1, side - 1), 0);
  const std::vector<uint64_t> before = bed.Snapshot();
  int result = 0;
  {
    AllocationFailure failing;
    result = smudge.MoveTo(bed.target, {152, 150}, &box);
  }
  EXPECT_EQ(result, 5);
  EXPECT_NE(bed.Snapshot(), before);
  EXPECT_EQ(smudge.FleckTiles().GetCount(), tiles);
}

// Many small flecks in a small nib on eight workers: the registry keeps
// every fleck's writes off the boxes the others read or write.
TEST_F(SmudgeScatterTest, TheRegistryNeverLetsAWriteBoxMeetAnotherFlecksBox) {
  const CJobSettings jobs(1, 8);
  PaintAll();
  smudge.SetProperty(CToolProperty::kSizeId, 0.4f);  // nib 61.8
  smudge.SetScatter(1.0f, 0.1f, 1.0f, 0.5f, 1.0f);
  smudge.Start(&canvas, {150, 150});
  const std::vector<uint64_t> before = bed.Snapshot();
  for (int k = 1; k <= 200; ++k) {
    const float a = static_cast<float>(k) * 0.1f;
    ASSERT_EQ(smudge.MoveTo(bed.target,
                            {150.0f + 60.0f * std::sin(a), 150.0f + 60.0f * std::cos(a)}, &box),
              2);
  }
  EXPECT_GT(watch.published, 200 * 20);
  EXPECT_EQ(watch.clashes, 0);
  EXPECT_NE(bed.Snapshot(), before);
}

}  // namespace
