#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "tests/tools/base/FillTesting.h"
#include "tools/base/TransitCells.h"

namespace {

// A pass's rows handed over at once leave the canvas's spans, rows and
// columns as ending them one by one does: rows that did not change are
// left out, spans the canvas already had only widen, and columns beyond the
// canvas are cut to it.
TEST(DirtyRowsTest, RowsAddedAtOnceMarkWhatEndingEachRowMarks) {
  constexpr int kWidth = 40, kHeight = 12, kTop = 3;
  const std::vector<int> first{5, INT_MAX, -4, 30, 12, 7};
  const std::vector<int> last{9, -1, 2, 45, 11, 7};
  const auto prepared = [] {
    CCellCanvas canvas(kWidth, kHeight);
    canvas.first[kTop] = 7;
    canvas.last[kTop] = 8;
    canvas.first[kTop + 3] = 20;
    canvas.last[kTop + 3] = 35;
    return canvas;
  };

  CCellCanvas rowByRow = prepared();
  CDirtyRows ended;
  for (size_t i = 0; i < first.size(); ++i) {
    if (last[i] < first[i]) continue;
    ended.Widen(first[i]);
    ended.Widen(last[i]);
    ended.EndRow(&rowByRow, kTop + static_cast<int>(i));
  }
  ended.Finish(&rowByRow);

  CCellCanvas atOnce = prepared();
  CDirtyRows added;
  added.AddRows(&atOnce, kTop, first.data(), last.data(), static_cast<int>(first.size()));
  added.Finish(&atOnce);

  EXPECT_EQ(atOnce.first, rowByRow.first);
  EXPECT_EQ(atOnce.last, rowByRow.last);
  EXPECT_EQ(atOnce.rowFirst, rowByRow.rowFirst);
  EXPECT_EQ(atOnce.rowLast, rowByRow.rowLast);
  EXPECT_EQ(atOnce.columnFirst, rowByRow.columnFirst);
  EXPECT_EQ(atOnce.columnLast, rowByRow.columnLast);
  // The rows run from the first that changed to the last.
  EXPECT_EQ(atOnce.rowFirst, kTop);
  EXPECT_EQ(atOnce.rowLast, kTop + 5);
  EXPECT_EQ(atOnce.first[kTop + 1], INT_MAX);
  EXPECT_EQ(atOnce.columnFirst, 0);
  EXPECT_EQ(atOnce.columnLast, kWidth - 1);
}

// Seeded passes of every length, four rows at a time and the rest one by
// one, held to ending each row: unchanged rows among changed ones, at
// either end and all of them, spans the canvas had, rows that reach its
// last row, and rows past it that did not change.
TEST(DirtyRowsTest, SeededPassesAddedAtOnceMarkWhatEndingEachRowMarks) {
  constexpr int kWidth = 64, kHeight = 48;
  std::mt19937 seed(2026);
  for (int k = 0; k < 4000; ++k) {
    const int count = static_cast<int>(seed() % 41);
    const int top = static_cast<int>(seed() % (kHeight + 1));
    std::vector<int> first(count), last(count);
    for (int i = 0; i < count; ++i) {
      // Rows past the canvas changed nothing: a pass never marks them.
      const unsigned kind = top + i >= kHeight ? 0 : seed() % 5;
      const int a = static_cast<int>(seed() % (kWidth + 20)) - 10;
      const int b = static_cast<int>(seed() % (kWidth + 20)) - 10;
      if (kind == 0) {
        first[i] = INT_MAX, last[i] = -1;
      } else if (kind == 1) {
        first[i] = std::max(a, b) + 1, last[i] = std::min(a, b);
      } else {
        first[i] = std::min(a, b), last[i] = std::max(a, b);
      }
    }
    CCellCanvas prepared(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
      if (seed() % 3 != 0) continue;
      prepared.first[y] = static_cast<int>(seed() % kWidth);
      prepared.last[y] = prepared.first[y] + static_cast<int>(seed() % 8);
    }

    CCellCanvas rowByRow = prepared;
    CDirtyRows ended;
    for (int i = 0; i < count; ++i) {
      if (last[i] < first[i]) continue;
      ended.Widen(first[i]);
      ended.Widen(last[i]);
      ended.EndRow(&rowByRow, top + i);
    }
    ended.Finish(&rowByRow);

    CCellCanvas atOnce = prepared;
    CDirtyRows added;
    added.AddRows(&atOnce, top, first.data(), last.data(), count);
    added.Finish(&atOnce);

    ASSERT_EQ(atOnce.first, rowByRow.first) << k;
    ASSERT_EQ(atOnce.last, rowByRow.last) << k;
    ASSERT_EQ(atOnce.rowFirst, rowByRow.rowFirst) << k;
    ASSERT_EQ(atOnce.rowLast, rowByRow.rowLast) << k;
    ASSERT_EQ(atOnce.columnFirst, rowByRow.columnFirst) << k;
    ASSERT_EQ(atOnce.columnLast, rowByRow.columnLast) << k;
  }
}

}  // namespace
