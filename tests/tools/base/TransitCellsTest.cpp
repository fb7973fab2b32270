#include <gtest/gtest.h>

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

}  // namespace
