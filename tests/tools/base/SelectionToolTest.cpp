#include <gtest/gtest.h>

#include "tools/base/SelectionTool.h"

namespace {

TEST(SelectionToolTest, CombinesCoverageByItsMode) {
  struct Case {
    int mode;
    uint16_t shape, selection, combined;
  };
  const Case cases[] = {
      {0, 100, 200, 100}, {1, 100, 200, 221}, {1, 255, 0, 255},   {2, 100, 200, 100},
      {2, 200, 100, 0},   {2, 100, 100, 0},   {3, 100, 200, 100}, {3, 200, 100, 100},
      {4, 100, 200, 78},  {4, 255, 255, 255}, {5, 100, 200, 0},   {-1, 100, 200, 0},
  };
  CSelectionTool tool;
  EXPECT_EQ(tool.GetToolId(), 4922);
  EXPECT_EQ(tool.GetCombineMode(), 0);
  for (const Case& c : cases) {
    tool.SetCombineMode(c.mode);
    EXPECT_EQ(tool.CombineCoverage(c.shape, c.selection), c.combined)
        << "mode " << c.mode << ": " << c.shape << ", " << c.selection;
  }
}

}  // namespace
