/*
 * Paints single glitter flakes on small beds and holds the cells to values worked out by hand:
 * coverage, depth, shine, wetness, masking and random draws. The fixture makes a level flake about
 * cell (10, 10), joins a bed, a cell cursor, the random source and a lock into a surface, and
 * passes both to PaintGlitterFlake; the tests then read the cells back. A test that needs
 * untouched cells again takes a bed of its own, since paint left on the first would mix into the
 * result. The random source is shared by the flakes of one test, so its seeds carry over from
 * flake to flake.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "framework/base/Random.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/blend/PaintLerp.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/GlitterFlakes.h"
#include "tools/GlitterGun.h"
#include "tools/base/CellCursor.h"

namespace {

constexpr int kSide = 40;
constexpr PixelARGB kBlue = 0xFF2040E0u;

// One unturned flake of size F centred on cell (10, 10) of a 40 x 40 bed.
class GlitterFlakesTest : public ::testing::Test {
 protected:
  // The four corners get the same height, so the facet is level and its expected depth needs no
  // interpolation. Fields not set here, such as the turn, keep the defaults of the flake.
  SGlitterFlake Flake(int shape, float F, int corners = 0) {
    SGlitterFlake flake;
    flake.shape = shape;
    // Cells 6 to 14 each way, the right and bottom edges being one past the last. That leaves room
    // around a flake of size 2.9, which ends before the third cell from its centre.
    flake.rect = {10 - 4, 10 - 4, 10 + 5, 10 + 5};
    flake.rx = flake.ry = 10.0f;
    flake.size = F;
    for (int& h : flake.height) h = corners;
    flake.colour = kBlue;
    flake.metallic = 204;
    return flake;
  }
  void Paint(const SGlitterFlake& flake, int keepsTransparency = 0) {
    PaintOn(bed, flake, keepsTransparency);
  }
  // Takes any bed but always the fixture's random source and lock. The surface holds plain
  // addresses, so the cursor must live until the paint call returns.
  void PaintOn(SPaintBed& on, const SGlitterFlake& flake, int keepsTransparency = 0) {
    CCellCursor cells(on.cells);
    const SGlitterSurface surface{&on.target,        &cells,  {0, 0, kSide, kSide},
                                  keepsTransparency, &random, &lock};
    PaintGlitterFlake(flake, surface);
  }
  int Alpha(int x, int y) { return static_cast<int>(bed.Cell(x, y).colour >> 24); }
  // Overwrites whole cells, colour included, so it has to run before any painting.
  static void FillDepth(SPaintBed& on, uint16_t depth) {
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) on.SetCell(x, y, CPaintCell{0, depth, 0, 0});
    }
  }

  SPaintBed bed{kSide, kSide};
  tCRandom random{0x1234u, 0x5678u};
  std::mutex lock;
};

TEST_F(GlitterFlakesTest, SquareAndDiscCoverTheirCellsWithOneCellRamps) {
  // Coverage is the size less the distance from the centre, held to 0 to 1. Two cells out, 2.9 - 2
  // = 0.9 gives 230 of 255. The square multiplies its two sides, so (2, 2) has 0.81, or 207; the
  // disc measures straight, so (2, 1) lies 2.236 out and has 0.664, or 169.
  const struct {
    int dx, dy;
    int square, disc;
  } cells[] = {{0, 0, 255, 255}, {1, 1, 255, 255}, {2, 0, 230, 230}, {2, 1, 230, 169},
               {2, 2, 207, 18},  {3, 0, 0, 0},     {0, -3, 0, 0},    {-2, 2, 207, 18}};
  Paint(Flake(CGlitterGun::kFlatSquare, 2.9f));
  for (const auto& c : cells)
    EXPECT_EQ(Alpha(10 + c.dx, 10 + c.dy), c.square) << c.dx << "," << c.dy;
  SPaintBed fresh(kSide, kSide);
  PaintOn(fresh, Flake(CGlitterGun::kFlatDisc, 2.9f));
  for (const auto& c : cells) {
    EXPECT_EQ(static_cast<int>(fresh.Cell(10 + c.dx, 10 + c.dy).colour >> 24), c.disc)
        << c.dx << "," << c.dy;
  }
}

TEST_F(GlitterFlakesTest, EachShapeLaysTheColourMetallicAndShineAndDriesTheCell) {
  // The rough dome's outline wanders too far to promise its centre cell.
  for (const int shape : {0, 1, 2}) {
    SPaintBed fresh(kSide, kSide);
    // Opaque black under the flake: the centre is fully covered, so none of the black may remain
    // in the colour.
    CPaintCell wet{0xFF000000u, 0, 0, 0};
    wet.SetWet(1);
    fresh.SetCell(10, 10, wet);
    PaintOn(fresh, Flake(shape, 2.9f));
    const CPaintCell cell = fresh.Cell(10, 10);
    EXPECT_EQ(cell.colour, kBlue) << shape;
    EXPECT_EQ(cell.metallic, 204) << shape;
    EXPECT_EQ(cell.GetShine(), 254u) << shape;
    EXPECT_EQ(cell.GetWet(), 0u) << shape;
  }
}

TEST_F(GlitterFlakesTest, EqualCornersSetTheFacetHeightWhereTheCoverageIsFull) {
  Paint(Flake(CGlitterGun::kFlatSquare, 2.9f, 500));
  EXPECT_EQ(bed.Cell(10, 10).depth, 500);
  EXPECT_EQ(bed.Cell(11, 9).depth, 500);
  // The edge cell is covered by 230, so its depth goes only that part of the way from 0 to 500.
  EXPECT_EQ(bed.Cell(12, 10).depth, Lerp8Full(0, 500, 230));
  EXPECT_EQ(bed.Cell(13, 10).depth, 0);
}

TEST_F(GlitterFlakesTest, DomeRisesOverThePaintAndFadesWhereThePaintStandsHigh) {
  Paint(Flake(CGlitterGun::kDome, 2.9f));
  EXPECT_EQ(bed.Cell(10, 10).depth, 126);
  EXPECT_EQ(Alpha(10, 10), 255);
  // Over paint 100 deep (lowered to 60) a target of 100 covers by 40 / 80.
  SPaintBed deep(kSide, kSide);
  FillDepth(deep, 100);
  deep.FillGrain(16, 256);
  PaintOn(deep, Flake(CGlitterGun::kDome, 2.0f));
  // Half of 255 rounds to 128. The same coverage mixes the depth, starting from the lowered 60 and
  // not from the 100 laid before.
  EXPECT_EQ(deep.Cell(10, 10).colour >> 24, 128u);
  EXPECT_EQ(deep.Cell(10, 10).depth, Lerp8Full(60, 100, 128));
}

TEST_F(GlitterFlakesTest, DomeLeavesPaintStandingAboveItsTarget) {
  const CPaintCell tall{0xFF808080u, 200, 0, 0};
  bed.SetCell(11, 10, tall);
  Paint(Flake(CGlitterGun::kDome, 2.9f));
  const CPaintCell after = bed.Cell(11, 10);
  EXPECT_EQ(after.colour, tall.colour);
  EXPECT_EQ(after.depth, 200);
  // The centre's usual depth shows that the flake was painted and that the tall cell alone was
  // passed over.
  EXPECT_EQ(bed.Cell(10, 10).depth, 126);
}

TEST_F(GlitterFlakesTest, DomeTargetStopsAtTheDepthCeiling) {
  FillDepth(bed, 65500);
  SGlitterFlake flake = Flake(CGlitterGun::kDome, 2.9f);
  flake.grainMax = 255;
  Paint(flake);
  // Taken as 16 bits the target would wrap to 252 and leave the cell; held
  // at the ceiling it stands 75 above the lowered depth, so the coverage
  // fades to 75 / 80.
  EXPECT_EQ(Alpha(10, 10), 239);
  // 75 * 255 / 80 is 239.06, hence 239; the mix runs from the lowered depth, 65500 - 40, to the
  // ceiling.
  EXPECT_EQ(bed.Cell(10, 10).depth, Lerp8Full(65460, 65535, 239));
}

TEST_F(GlitterFlakesTest, KeptTransparencyKeepsAnEmptyCellEmptyAndItsDepth) {
  bed.SetCell(10, 10, CPaintCell{0x00FFFFFFu, 50, 0, 0});
  bed.SetCell(11, 10, CPaintCell{0x80FFFFFFu, 50, 0, 0});
  Paint(Flake(CGlitterGun::kFlatSquare, 2.9f, 300), 1);
  EXPECT_EQ(Alpha(10, 10), 0);
  EXPECT_EQ(bed.Cell(10, 10).depth, 50);
  EXPECT_EQ(Alpha(11, 10), 0x80);
  // Full coverage counts as 256 and is scaled by the cell's alpha: 256 * 128 >> 8 is 128, which
  // takes the depth about halfway from 50 to 300.
  EXPECT_EQ(bed.Cell(11, 10).depth, Lerp8Full(50, 300, (256 * 0x80) >> 8));
}

TEST_F(GlitterFlakesTest, MaskSkipsHeldCellsAndKeepsPartlyHeldTilesFirst) {
  // Either byte at 0xFF is enough to hold a cell. At 0x4040 the cell still takes the full colour,
  // but the scratch map must have gained a tile.
  const struct {
    uint16_t mask;
    bool painted;
    bool kept;
  } cases[] = {
      {0x0000, true, false}, {0x00FF, false, false}, {0xFF00, false, false}, {0x4040, true, true}};
  for (const auto& c : cases) {
    SPaintBed masked(kSide, kSide);
    // A new map for each case, so a tile kept by an earlier one cannot pass for this one's.
    CPaintCellMap scratch(kSide, kSide);
    CImage16 maskImage(kSide, kSide);
    CImNav16 mask(&maskImage);
    mask.Fill(c.mask);
    masked.target.mask = &mask;
    masked.target.scratchCells = &scratch;
    CCellCursor cells(masked.cells);
    const SGlitterSurface surface{&masked.target, &cells, {0, 0, kSide, kSide}, 0, &random, &lock};
    PaintGlitterFlake(Flake(CGlitterGun::kFlatDisc, 2.9f), surface);
    EXPECT_EQ(masked.Cell(10, 10).colour == kBlue, c.painted) << c.mask;
    EXPECT_EQ(scratch.GetTile(0, 1) != nullptr, c.kept) << c.mask;
  }
}

TEST_F(GlitterFlakesTest, NegativeGrainRaisesTheSquareByTheGrainAndTheDiscByItsInverse) {
  bed.FillGrain(100, -256);
  Paint(Flake(CGlitterGun::kFlatSquare, 2.9f, 500));
  // A strength of 256 counts the grain once: the square stands at 500 + 100, and the disc below at
  // 500 + (255 - 100) = 655.
  EXPECT_EQ(bed.Cell(10, 10).depth, 600);
  SPaintBed disc(kSide, kSide);
  disc.FillGrain(100, -256);
  PaintOn(disc, Flake(CGlitterGun::kFlatDisc, 2.9f, 500));
  EXPECT_EQ(disc.Cell(10, 10).depth, 655);
}

TEST_F(GlitterFlakesTest, RoughDomeDrawsTwoNumbersAndAShapeOutsideTheChoicesPaintsNothing) {
  // The copy is taken before painting and stepped twice; equal seeds afterwards mean the flake
  // drew exactly two numbers.
  tCRandom expected = random;
  expected.NextInt();
  expected.NextInt();
  Paint(Flake(CGlitterGun::kRoughDome, 2.9f));
  EXPECT_EQ(random.s0, expected.s0);
  EXPECT_EQ(random.s1, expected.s1);
  // The outline depends on the draws, so the test asks for some depth somewhere and not for a
  // given cell.
  EXPECT_GT(SumCells(bed, [](const CPaintCell& cell) { return cell.depth; }), 0);
  SPaintBed other(kSide, kSide);
  PaintOn(other, Flake(7, 2.9f));
  EXPECT_EQ(other.Cell(10, 10).colour, 0u);
}

}  // namespace
