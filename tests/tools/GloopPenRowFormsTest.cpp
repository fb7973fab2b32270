// The gloop pen's stamp rows eight cells (or rows) at a time held to the
// cell-by-cell forms, over seeded stamps upright and tilted, with and
// without grain, in whole and fractional grain steps, and seeded coverage
// under them.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "framework/imaging/ProcessorFeatures.h"
#include "tools/GloopPenRow.h"
#include "tools/base/GrainSample.h"
#include "tools/base/StrokeFalloffTable.h"

namespace {

// Cells in a seeded row. Buffers add 8 to it, since an eight-cell step may run past the end of the
// row.
constexpr int kWidth = 300;

// row points into the vectors beside it, so they must not be resized once it is set, and a copy's
// row would still point into the original.
struct SSeededGrain {
  int side;
  std::vector<uint8_t> upper, lower;
  std::vector<int32_t> column, fraction;
  SGloopGrainRow row;
};

// Grain rows of a seeded side, padded as the pen pads them, and the
// columns of a seeded step from a seeded first column.
void SeedGrain(std::mt19937& seed, SSeededGrain& g) {
  g.side = 1 + static_cast<int>(seed() % 70);
  g.upper.assign(static_cast<size_t>(g.side) + 8, 0);
  g.lower.assign(g.upper.size(), 0);
  for (int i = 0; i < g.side; ++i) {
    g.upper[i] = static_cast<uint8_t>(seed());
    g.lower[i] = static_cast<uint8_t>(seed());
  }
  // Ascending order matters when the side is below 8: with a side of 3, cell 6 copies cell 3,
  // which was itself filled from cell 0 just before.
  for (int i = 0; i < 8; ++i) g.upper[g.side + i] = g.upper[i], g.lower[g.side + i] = g.lower[i];
  // Steps are in 65536ths of a grain cell: one cell a column, three cells a column, or a
  // fractional step of 20000 to 109999.
  const int kind = static_cast<int>(seed() % 3);
  const int step = kind == 0   ? 65536
                   : kind == 1 ? 65536 * 3
                               : 20000 + static_cast<int>(seed() % 90000);
  CGrainPhase phase(static_cast<int>(seed() % 1000), step, g.side);
  g.column.assign(kWidth + 8, 0);
  g.fraction.assign(kWidth + 8, 0);
  // Stays true only if no column falls between two grain cells. The row's flag below also needs a
  // row fraction of 0, so it promises that no blending is needed either way.
  bool whole = true;
  for (int i = 0; i < kWidth; ++i, phase.Advance()) {
    g.column[i] = phase.Index();
    g.fraction[i] = phase.Fraction();
    whole = whole && g.fraction[i] == 0;
  }
  const int rowFraction = kind == 2 ? static_cast<int>(seed() % 256) : 0;
  g.row = {g.upper.data(),  g.lower.data(),    rowFraction,
           g.column.data(), g.fraction.data(), whole && rowFraction == 0,
           step == 65536};
}

// The column terms of every cell of a row of kWidth, as the pen gives
// them to the eight-cell form.
struct SColumnTerms {
  // Asks for kWidth + 8 columns, 308, which whole eights round up to 312. The room of 316 covers
  // that. It runs AVX2 code, so the processor check must come first.
  explicit SColumnTerms(const SGloopShape& shape) : sine(kWidth + 16), cosine(kWidth + 16) {
    GloopColumnTermsAvx2(shape, kWidth + 8, sine.data(), cosine.data());
  }
  std::vector<float> sine, cosine;
};

TEST(GloopPenRowFormsTest, EightCellsAtATimeGiveTheCellByCellAmounts) {
  // Has to stand ahead of the first AVX2 call, which would be an illegal instruction on a
  // processor without it.
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  BuildStrokeFalloffTable();
  std::mt19937 seed(1108);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int k = 0; k < 4000; ++k) {
    const float h = 1.5f + unit(seed) * 150.0f;
    const float angle = unit(seed) * 6.2831855f;
    // A third of the stamps are exactly upright, which a random tilt would hardly ever hit.
    const float tilt = seed() % 3 == 0 ? 1.0f : 0.05f + unit(seed) * 0.95f;
    const int strength = static_cast<int>(seed() % 601) - 300;
    float thinning[256];
    const int low = static_cast<int>(seed() % 60000) - 30000,
              half = static_cast<int>(seed() % 40000);
    // G is never negative: at strength 200 it climbs from 0 to 51000 with the grain value, at -200
    // it falls from 51000 to 0. With low 10000 and half 1000, a G of 51000 gives 40000 / 150000,
    // about 0.267.
    for (int value = 0; value < 256; ++value) {
      const int G = (strength < 0 ? value - 255 : value) * strength;
      thinning[value] = static_cast<float>((G - low) - half) / 150000.0f;
    }
    const bool grained = strength != 0 && seed() % 4 != 0;
    SGloopShape shape{StrokeFalloffTable,
                      unit(seed) * kWidth,
                      100.0f / std::max(1.0f, h),
                      std::sin(angle),
                      std::cos(angle),
                      tilt,
                      (0.2f + unit(seed)) * 20000.0f,
                      grained ? thinning : nullptr,
                      strength,
                      low,
                      half,
                      nullptr,
                      nullptr};
    // The terms are worked out from the shape while its column pointers are still null, then hung
    // into it. They must live as long as the shape is used.
    const SColumnTerms terms(shape);
    shape.columnSine = terms.sine.data();
    shape.columnCosine = terms.cosine.data();
    SSeededGrain grain;
    SeedGrain(seed, grain);
    const float rowOffset = (unit(seed) * 2.0f - 1.0f) * 130.0f;
    // The run may be empty, as end can equal first, and it never passes kWidth.
    const int first = static_cast<int>(seed() % kWidth);
    const int end = first + static_cast<int>(seed() % (kWidth - first + 1));
    // INT_MIN is no amount, so a cell that only one form wrote shows up as a difference.
    std::vector<int32_t> plain(kWidth + 8, INT_MIN), lanes(kWidth + 8, INT_MIN);
    const SGloopGrainRow* row = grained ? &grain.row : nullptr;
    GloopRowAmounts(shape, rowOffset, row, first, end, plain.data());
    GloopRowAmountsAvx2(shape, rowOffset, row, first, end, lanes.data());
    // Only the run itself is compared, so the eight-cell form is free to write into the padding
    // after it.
    for (int i = first; i < end; ++i) {
      ASSERT_EQ(plain[i], lanes[i])
          << k << " cell " << i << " tilt " << tilt << " grained " << grained;
    }
  }
}

// Rows through the centre, across the rim and past it, at a scale of one
// table unit a cell: the cells read the first entry, the last ones and
// none, and rows end mid-eight.
TEST(GloopPenRowFormsTest, CellsAtTheCentreAndTheRimGiveTheCellByCellAmounts) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  BuildStrokeFalloffTable();
  struct SCase {
    float penColumn;
    float rowOffset;
    float tilt;
    // The cells inside the footprint, or -1 where many are.
    int inside;
  };
  // At scale 1 without a turn, a row offset is a distance in table units. 99.995 squared rounds to
  // 9999, the last entry, and its neighbours one cell away reach 10000 and fall outside. 99.9975
  // squared is just over 9999.5 and rounds to 10000, so no cell is left. At tilt 0.5 the row's
  // square is halved: 141.4178 gives 9999.497, still inside.
  const SCase cases[] = {
      {100.0f, 0.0f, 1.0f, -1},     {100.25f, 0.0f, 1.0f, -1},  {100.0f, 99.995f, 1.0f, 1},
      {100.0f, 99.9975f, 1.0f, 0},  {100.0f, 100.0f, 1.0f, 0},  {100.0f, 130.0f, 1.0f, 0},
      {100.0f, 141.4178f, 0.5f, 1}, {100.0f, 141.43f, 0.5f, 0}, {57.5f, 0.0f, 0.5f, -1},
      {100.0f, -99.995f, 1.0f, 1},
  };
  std::mt19937 seed(4108);
  SSeededGrain grain;
  SeedGrain(seed, grain);
  float thinning[256];
  // The same formula as in the seeded test, with strength 90, low 0 and half 15000, matching the
  // shape below.
  for (int value = 0; value < 256; ++value) thinning[value] = (value * 90 - 15000) / 150000.0f;
  for (const SCase& c : cases) {
    for (const bool grained : {false, true}) {
      SGloopShape shape{
          StrokeFalloffTable,           c.penColumn, 1.0f, 0.0f,  1.0f,    c.tilt, 18000.0f,
          grained ? thinning : nullptr, 90,          0,    15000, nullptr, nullptr};
      const SColumnTerms terms(shape);
      shape.columnSine = terms.sine.data();
      shape.columnCosine = terms.cosine.data();
      const SGloopGrainRow* row = grained ? &grain.row : nullptr;
      // Both runs are 203 cells long, 25 eights and 3 over. Starting at 3 moves the pen's cell to
      // another lane: cell 100 is lane 4 of its eight from 0 and lane 1 from 3.
      for (const int first : {0, 3}) {
        const int end = 203 + first;
        std::vector<int32_t> plain(kWidth + 8, INT_MIN), lanes(kWidth + 8, INT_MIN);
        GloopRowAmounts(shape, c.rowOffset, row, first, end, plain.data());
        GloopRowAmountsAvx2(shape, c.rowOffset, row, first, end, lanes.data());
        int inside = 0;
        for (int i = first; i < end; ++i) {
          ASSERT_EQ(plain[i], lanes[i]) << "column " << c.penColumn << " row " << c.rowOffset
                                        << " cell " << i << " grained " << grained;
          inside += plain[i] != kOutsideGloop;
        }
        // Agreement alone would let both forms be wrong in the same way, so the count is held to a
        // figure worked out by hand.
        if (c.inside >= 0) {
          EXPECT_EQ(inside, c.inside) << "row " << c.rowOffset;
        }
      }
    }
  }
}

// Seeded stamps upright and tilted, small and wide, some turned by quarter
// turns, the pen on the rectangle, beside it and far off it, their rows
// through the footprint, grazing it and missing it, in runs that end
// mid-eight.
TEST(GloopPenRowFormsTest, EightRowsAtATimeGiveTheRowByRowChords) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 seed(3108);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int k = 0; k < 4000; ++k) {
    const float h = 1.5f + unit(seed) * 150.0f;
    // One in five is a whole number of quarter turns, where the sine or cosine is all but 0 and
    // the footprint's axes lie along the rows and columns.
    const float angle = seed() % 5 == 0 ? 0.25f * static_cast<float>(seed() % 4) * 6.2831855f
                                        : unit(seed) * 6.2831855f;
    const float tilt = seed() % 3 == 0 ? 1.0f : 0.05f + unit(seed) * 0.95f;
    const int width = 1 + static_cast<int>(seed() % kWidth);
    // Twice the footprint's longer half axis. With h = 50 and tilt 0.25 that axis is 100 and reach
    // 200, which puts the pen's row between -100 and 300.
    const float reach = 2.0f * h / std::sqrt(tilt);
    // The pen's column runs from a tenth of the width before the rectangle to 1.1 widths, or in
    // one case of four to 2.9 widths, far off to the right.
    const float where = seed() % 4 == 0 ? 3.0f : 1.2f;
    const SGloopChordShape shape{(unit(seed) * where - 0.1f) * static_cast<float>(width),
                                 (unit(seed) * 2.0f - 0.5f) * reach,
                                 100.0f / std::max(1.0f, h),
                                 std::sin(angle),
                                 std::cos(angle),
                                 tilt,
                                 width};
    const int firstRow = static_cast<int>(seed() % 200);
    const int endRow = firstRow + static_cast<int>(seed() % 200);
    const size_t room = static_cast<size_t>(endRow - firstRow) + 8;
    std::vector<int> plainFrom(room, INT_MIN), plainTo(room, INT_MIN);
    std::vector<int> laneFrom(room, INT_MIN), laneTo(room, INT_MIN);
    GloopRowChords(shape, firstRow, endRow, plainFrom.data(), plainTo.data());
    GloopRowChordsAvx2(shape, firstRow, endRow, laneFrom.data(), laneTo.data());
    // Both forms write from index 0 for firstRow, not from the row's own number.
    for (int j = 0; j < endRow - firstRow; ++j) {
      ASSERT_EQ(plainFrom[j], laneFrom[j]) << k << " row " << firstRow + j << " tilt " << tilt;
      ASSERT_EQ(plainTo[j], laneTo[j]) << k << " row " << firstRow + j << " tilt " << tilt;
    }
  }
}

// Rows with nothing to add, with their first adding cell at either end,
// mid-eight and just past the end, and seeded rows of runs of cells
// outside, given nothing and adding, from any first cell to any end.
TEST(GloopPenRowFormsTest, EightCellsAtATimeFindTheFirstAddingCell) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  struct SCase {
    int first;
    int end;
    int adding;  // the one cell above 0, or -1
  };
  // Adding cells just before first or at end, such as 2 and 40 for 3..40, must not be found though
  // the buffer holds them. 0..0 is an empty run.
  const SCase cases[] = {
      {0, 0, -1},   {0, 1, 0},    {0, 8, 7},    {0, 8, 8},    {0, 9, 8}, {3, 40, 3},
      {3, 40, 2},   {3, 40, 39},  {3, 40, 40},  {5, 6, 5},    {5, 6, 6}, {0, 130, 129},
      {0, 130, -1}, {17, 17, 17}, {16, 31, 23}, {1, 129, 64},
  };
  for (const SCase& c : cases) {
    // Neither an amount of 0 nor the outside mark counts as adding, so a row full of either must
    // give the same answer.
    for (const int32_t nothing : {0, kOutsideGloop}) {
      std::vector<int32_t> amounts(kWidth + 8, nothing);
      if (c.adding >= 0) amounts[c.adding] = 1;
      EXPECT_EQ(FirstAddingGloopCellAvx2(amounts.data(), c.first, c.end),
                FirstAddingGloopCell(amounts.data(), c.first, c.end))
          << c.first << ".." << c.end << " adding " << c.adding;
    }
  }
  std::mt19937 seed(5108);
  for (int k = 0; k < 3000; ++k) {
    std::vector<int32_t> amounts(kWidth + 8);
    // No step in the loop head, because the inner loop moves i on. Runs of 1 to 40 cells make some
    // eights uniform and others mixed.
    for (size_t i = 0; i < amounts.size();) {
      const uint32_t kind = seed() % 3;
      const int32_t value = kind == 0   ? kOutsideGloop
                            : kind == 1 ? 0
                                        : 1 + static_cast<int32_t>(seed() % 65535);
      for (size_t run = 1 + seed() % 40; run > 0 && i < amounts.size(); --run) amounts[i++] = value;
    }
    // first may be kWidth itself, which leaves an empty run. The + 1 in the next line keeps the
    // divisor from being 0 there.
    const int first = static_cast<int>(seed() % (kWidth + 1));
    const int end = first + static_cast<int>(seed() % (kWidth - first + 1));
    ASSERT_EQ(FirstAddingGloopCellAvx2(amounts.data(), first, end),
              FirstAddingGloopCell(amounts.data(), first, end))
        << k << " " << first << ".." << end;
  }
}

TEST(GloopPenRowFormsTest, AddingEightCellsAtATimeGivesTheCellByCellCoverage) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 seed(2108);
  for (int k = 0; k < 3000; ++k) {
    const int count = 1 + static_cast<int>(seed() % 130);
    std::vector<uint16_t> plain(count + 8), lanes;
    std::vector<int32_t> amounts(count + 8);
    for (int i = 0; i < count + 8; ++i) {
      const uint32_t r = seed();
      // About two cells in five start full or empty, the limits where adding has to saturate or
      // start from nothing.
      plain[i] = static_cast<uint16_t>(r % 5 == 0 ? 65535 : r % 5 == 1 ? 0 : r);
      const uint32_t a = seed() % 6;
      amounts[i] = a == 0   ? kOutsideGloop
                   : a == 1 ? 0
                   : a == 2 ? 65535
                            : static_cast<int32_t>(seed() % 21000);
    }
    // Copied before either form runs, as both change the coverage in place.
    lanes = plain;
    const uint32_t threshold = seed() % 3 == 0 ? 0 : seed() % 65536;
    // INT_MAX and -1 stand for an empty span, so a row that changes nothing must leave both pairs
    // alike.
    int first = INT_MAX, last = -1, first8 = INT_MAX, last8 = -1;
    AddGloopRow(plain.data(), amounts.data(), count, threshold, &first, &last);
    AddGloopRowAvx2(lanes.data(), amounts.data(), count, threshold, &first8, &last8);
    // Compares the 8 seeded cells past count as well, so here, unlike with the amounts, a write
    // beyond the end that alters a cell is caught.
    ASSERT_EQ(plain, lanes) << k;
    ASSERT_EQ(first, first8) << k;
    ASSERT_EQ(last, last8) << k;
  }
}

}  // namespace
