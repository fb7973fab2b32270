// A round and a flat ink nib's rows eight cells at a time held to the
// cell-by-cell form, an oval nib's cells told without their angle held to
// the angle's values, a round nib's block of rows raised in one pass, its
// chords eight rows at a time and the raising of cells eight and sixteen
// at a time held to the plain rule, over seeded nibs soft and hard, thin
// and wide.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "framework/imaging/ProcessorFeatures.h"
#include "framework/imaging/SineTable.h"
#include "tools/InkPenRow.h"
#include "tools/base/CellRounding.h"

namespace {

constexpr int kWidth = 320;

// A nib's row over seeded cells first..end - 1, eight cells at a time as
// cell by cell.
template <class Nib>
void ExpectEightsAsCells(const Nib& nib, std::mt19937& seed,
                         void (*plain)(const Nib&, int, int, uint16_t*),
                         void (*lanes)(const Nib&, int, int, uint16_t*), int k) {
  const int first = static_cast<int>(seed() % kWidth);
  const int end = first + static_cast<int>(seed() % (kWidth - first + 1));
  std::vector<uint16_t> byCells(kWidth + 8, 0xABCD), byEights(kWidth + 8, 0xABCD);
  plain(nib, first, end, byCells.data());
  lanes(nib, first, end, byEights.data());
  for (int i = first; i < end; ++i) ASSERT_EQ(byCells[i], byEights[i]) << k << " cell " << i;
}

TEST(InkPenRowFormsTest, EightCellsAtATimeGiveTheCellByCellValues) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 seed(1108);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int k = 0; k < 4000; ++k) {
    const float h = 1.0f + unit(seed) * 150.0f;
    const float R = h;
    const float core = R > 2.0f ? (R - 2.0f) * (R - 2.0f) : 0.0f;
    const float cap = seed() % 4 == 0 ? unit(seed) * 65535.0f : 65535.0f;
    const float dy = (unit(seed) * 2.0f - 1.0f) * (h + 1.0f);
    const SRoundNibRow nib{unit(seed) * kWidth, dy * dy,        h * h, std::sqrt(h * h), core, cap,
                           RoundCellValue(cap), seed() % 3 != 0};
    ExpectEightsAsCells(nib, seed, RoundNibRowValues, RoundNibRowValuesAvx2, k);
  }
}

TEST(InkPenRowFormsTest, AFlatNibsEightCellsAtATimeGiveTheCellByCellValues) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 seed(4108);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int k = 0; k < 4000; ++k) {
    const float h = 1.0f + unit(seed) * 150.0f;
    const float R = std::max(h * unit(seed), std::min(h, 2.0f));
    const float angle = unit(seed) * 3.14159265f;
    const float cap = seed() % 4 == 0 ? unit(seed) * 65535.0f : 65535.0f;
    const float dy = (unit(seed) * 2.0f - 1.0f) * (h + 1.0f);
    const float S = std::cos(angle), C = std::sin(angle);
    const SFlatNibRow nib{unit(seed) * kWidth, S, C, S * dy, C * dy, R, h, cap, seed() % 3 != 0};
    ExpectEightsAsCells(nib, seed, FlatNibRowValues, FlatNibRowValuesAvx2, k);
  }
}

// Cells told off an oval nib's edge without its angle, one by one and
// eight at a time, take the value the angle gives them, and none beyond a
// row's reach has one, over every cell of seeded nibs from round to a
// line, turned every way, soft and hard.
TEST(InkPenRowFormsTest, AnOvalNibsCellsOffTheEdgeTakeTheValuesTheAngleGives) {
  BuildSineTable();
  std::mt19937 seed(5108);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  constexpr float kTwoPi = 6.2831855f;
  for (int k = 0; k < 300; ++k) {
    const float h = 1.0f + unit(seed) * 75.0f;
    const float aspect = k % 5 == 0 ? unit(seed) * 0.05f : unit(seed);
    const float R = std::max(h * aspect, 1.0f);
    const float core = R > 2.0f ? (R - 2.0f) * (R - 2.0f) : 0.0f;
    const float theta = (1.5f - unit(seed) / 2.0f) * kTwoPi;
    const float cap = seed() % 4 == 0 ? unit(seed) * 65535.0f : 65535.0f;
    const SOvalNib nib = MakeOvalNib(h, R, core, theta, cap, RoundCellValue(cap), seed() % 3 != 0);
    // The pen over the middle of a square of cells 0..side - 1.
    const int side = 2 * (static_cast<int>(h) + 2) + 1;
    const float penColumn = static_cast<float>(side / 2) + unit(seed);
    const float penRow = static_cast<float>(side / 2) + unit(seed);
    std::vector<uint16_t> eights(static_cast<size_t>(side) + 8);
    for (int y = 0; y < side; ++y) {
      const float dy = static_cast<float>(y) - penRow;
      double near = 0.0, far = 0.0;
      const bool reached = OvalNibRowReach(nib, dy, &near, &far);
      if (ProcessorHasAvx2()) OvalNibRowValuesAvx2(nib, penColumn, dy, 0, side, eights.data());
      for (int x = 0; x < side; ++x) {
        const float dx = static_cast<float>(x) - penColumn;
        const int value = OvalNibValueByAngle(nib, dx, dy);
        ASSERT_EQ(OvalNibValue(nib, dx, dy), value) << k << " cell " << x << ", " << y;
        if (ProcessorHasAvx2()) {
          ASSERT_EQ(eights[static_cast<size_t>(x)], value) << k << " " << x << ", " << y;
        }
        // Beyond the row's reach no cell has a value.
        if (!reached || dx < near || dx > far) {
          ASSERT_EQ(value, 0) << k << " " << x << ", " << y;
        }
      }
    }
  }
}

// A round nib's block of rows within one tile, raised in one pass, held
// to its rows raised cell by cell: the cells, the spans changed and given
// a value, and whether any was, over seeded nibs soft and hard, thin and
// wide, rectangles at any column, blocks at tile borders and chords cut
// short by either end of the block or empty. Cells outside the rows'
// chords keep their values, and finding only changes no cell.
TEST(InkPenRowFormsTest, ARoundNibsBlockInOnePassGivesItsRowsRaisedCellByCell) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  constexpr int kTile = 128;
  std::mt19937 seed(6108);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int k = 0; k < 3000; ++k) {
    const float h = 1.0f + unit(seed) * 40.0f;
    const float core = h > 2.0f ? (h - 2.0f) * (h - 2.0f) : 0.0f;
    const float cap = seed() % 4 == 0 ? unit(seed) * 65535.0f : 65535.0f;
    const int width = 1 + static_cast<int>(seed() % 90);
    const int rows = 1 + static_cast<int>(seed() % 90);
    const int left = static_cast<int>(seed() % 400);
    const SRoundNibRow nib{unit(seed) * static_cast<float>(width),
                           0.0f,
                           h * h,
                           std::sqrt(h * h),
                           core,
                           cap,
                           RoundCellValue(cap),
                           seed() % 3 != 0};
    const float penRow = unit(seed) * static_cast<float>(rows);
    // One of the tiles the rectangle crosses, and some of its rows.
    const int firstTile = left / kTile, lastTile = (left + width - 1) / kTile;
    const int tile = firstTile + static_cast<int>(seed() % (lastTile - firstTile + 1));
    const int columnFrom = std::max(tile * kTile - left, 0);
    const int columnTo = std::min((tile + 1) * kTile - left, width);
    const int rowFrom = static_cast<int>(seed() % rows);
    const int rowTo = rowFrom + 1 + static_cast<int>(seed() % (rows - rowFrom));
    const int count = rowTo - rowFrom;
    std::vector<int> chordFrom(count), chordTo(count);
    for (int r = 0; r < count; ++r) {
      chordFrom[r] = static_cast<int>(seed() % (width + 1));
      chordTo[r] = seed() % 5 == 0 ? chordFrom[r] - 1 : static_cast<int>(seed() % (width + 1));
    }
    // The tile's rows of the block, from the eight holding columnFrom on.
    const int base = columnFrom - ((left + columnFrom) & 7);
    const int rowCells = kTile + static_cast<int>(seed() % 3) * 8;
    std::vector<uint16_t> before(static_cast<size_t>(count) * rowCells);
    for (uint16_t& cell : before) {
      const unsigned pick = seed() % 4;
      cell = static_cast<uint16_t>(pick == 0 ? 0 : pick == 1 ? 65535 : seed());
    }
    std::vector<uint16_t> expected = before;
    std::vector<int> litFirst(count, INT_MAX), litLast(count, -1);
    std::vector<int> changedFirst(count, INT_MAX), changedLast(count, -1);
    bool anyLit = false;
    SRoundNibRow row = nib;
    for (int r = 0; r < count; ++r) {
      const float dy = static_cast<float>(rowFrom + r) - penRow;
      row.rowSquare = dy * dy;
      for (int i = std::max(chordFrom[r], columnFrom); i < std::min(chordTo[r], columnTo); ++i) {
        const int value = RoundNibValue(row, i);
        if (value == 0) continue;
        anyLit = true;
        litFirst[r] = std::min(litFirst[r], left + i);
        litLast[r] = std::max(litLast[r], left + i);
        uint16_t& cell = expected[static_cast<size_t>(r) * rowCells + (i - base)];
        if (cell >= value) continue;
        cell = static_cast<uint16_t>(value);
        changedFirst[r] = std::min(changedFirst[r], left + i);
        changedLast[r] = std::max(changedLast[r], left + i);
      }
    }
    const bool findsLit = seed() % 2 == 0;
    std::vector<uint16_t> cells = before;
    std::vector<int> gotLitFirst(count, INT_MAX), gotLitLast(count, -1);
    std::vector<int> gotChangedFirst(count, INT_MAX), gotChangedLast(count, -1);
    SRoundNibBlock block{nib,
                         penRow,
                         left,
                         rowFrom,
                         rowTo,
                         columnFrom,
                         columnTo,
                         chordFrom.data(),
                         chordTo.data(),
                         nullptr,
                         rowCells,
                         findsLit ? gotLitFirst.data() : nullptr,
                         findsLit ? gotLitLast.data() : nullptr,
                         gotChangedFirst.data(),
                         gotChangedLast.data()};
    // Finding only.
    ASSERT_EQ(RaiseRoundNibBlockAvx2(block), anyLit) << k;
    ASSERT_EQ(gotChangedLast, std::vector<int>(count, -1)) << k;
    block.cells = cells.data();
    ASSERT_EQ(RaiseRoundNibBlockAvx2(block), anyLit) << k;
    ASSERT_EQ(cells, expected) << k;
    EXPECT_EQ(gotChangedFirst, changedFirst) << k;
    EXPECT_EQ(gotChangedLast, changedLast) << k;
    if (findsLit) {
      EXPECT_EQ(gotLitFirst, litFirst) << k;
      EXPECT_EQ(gotLitLast, litLast) << k;
    }
  }
}

// A round nib's chords of a band of rows, eight rows at a time, are those
// of each row: seeded nibs thin and wide, pens off the rectangle and on a
// cell's edge, rows the nib misses, and bands of every length, none of
// which writes past the room it has.
TEST(InkPenRowFormsTest, ABandsChordsEightRowsAtATimeAreEachRowsChord) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  constexpr int kUntouched = 0x5EED;
  std::mt19937 seed(3108);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int k = 0; k < 5000; ++k) {
    const float h = seed() % 8 == 0 ? 0.5f * static_cast<float>(seed() % 8) : unit(seed) * 80.0f;
    const int width = 1 + static_cast<int>(seed() % 200);
    const int rows = 1 + static_cast<int>(seed() % 200);
    const float span = static_cast<float>(std::max(width, rows));
    const auto place = [&] {
      return seed() % 6 == 0 ? static_cast<float>(seed() % 200) - 20.0f
                             : (unit(seed) * 1.4f - 0.2f) * span;
    };
    const float ox = place(), oy = place();
    const int firstRow = static_cast<int>(seed() % rows);
    const int endRow = firstRow + static_cast<int>(seed() % (rows - firstRow + 1));
    const int count = endRow - firstRow;
    std::vector<int> from(count + 15, kUntouched), to(count + 15, kUntouched);
    RoundNibChordsAvx2(ox, oy, h * h, width, firstRow, endRow, from.data(), to.data());
    for (int r = 0; r < count; ++r) {
      int expectFrom = 1, expectTo = 0;
      NibRowChord(ox, static_cast<float>(firstRow + r) - oy, h * h, width, &expectFrom, &expectTo);
      ASSERT_EQ(from[r], expectFrom) << k << " row " << r;
      ASSERT_EQ(to[r], expectTo) << k << " row " << r;
    }
    for (int r = count + 7; r < count + 15; ++r) {
      ASSERT_EQ(from[r], kUntouched) << k;
      ASSERT_EQ(to[r], kUntouched) << k;
    }
  }
}

TEST(InkPenRowFormsTest, RaisingEightCellsAtATimeKeepsTheLargerValues) {
  std::mt19937 seed(2108);
  for (int k = 0; k < 3000; ++k) {
    const int count = static_cast<int>(seed() % 70);
    std::vector<uint16_t> cells(count + 1), values(count + 1);
    for (int i = 0; i < count; ++i) {
      cells[i] = static_cast<uint16_t>(seed() % 3 == 0 ? 0 : seed());
      values[i] = static_cast<uint16_t>(seed() % 3 == 0 ? cells[i] : seed());
    }
    const uint16_t one = static_cast<uint16_t>(seed());
    std::vector<uint16_t> byValues = cells, byOne = cells, bySixteen = cells;
    int first = INT_MAX, last = -1, firstOne = INT_MAX, lastOne = -1;
    int firstSixteen = INT_MAX, lastSixteen = -1;
    RaiseCells(byValues.data(), values.data(), count, &first, &last);
    RaiseRun(byOne.data(), count, one, &firstOne, &lastOne);
    if (ProcessorHasAvx2()) {
      RaiseCellsAvx2(bySixteen.data(), values.data(), count, &firstSixteen, &lastSixteen);
      ASSERT_EQ(bySixteen, byValues) << k;
      EXPECT_EQ(firstSixteen, first) << k;
      EXPECT_EQ(lastSixteen, last) << k;
    }
    int expectFirst = INT_MAX, expectLast = -1, expectFirstOne = INT_MAX, expectLastOne = -1;
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(byValues[i], std::max(cells[i], values[i])) << k << " cell " << i;
      ASSERT_EQ(byOne[i], std::max(cells[i], one)) << k << " cell " << i;
      if (values[i] > cells[i]) expectFirst = std::min(expectFirst, i), expectLast = i;
      if (one > cells[i]) expectFirstOne = std::min(expectFirstOne, i), expectLastOne = i;
    }
    EXPECT_EQ(first, expectFirst) << k;
    EXPECT_EQ(last, expectLast) << k;
    EXPECT_EQ(firstOne, expectFirstOne) << k;
    EXPECT_EQ(lastOne, expectLastOne) << k;
  }
}

}  // namespace
