/*
 * Checks CSelectionTool's coverage arithmetic, its handling of bad settings and its nib size.
 * Settings reach the tool both as a record in a memory stream and as single properties, and the
 * getters show what it kept.
 */
#include <gtest/gtest.h>

#include <limits>

#include "framework/base/MemFile.h"
#include "tools/base/SelectionTool.h"

namespace {

TEST(SelectionToolTest, CombinesCoverageByItsMode) {
  struct Case {
    int mode;
    uint16_t shape, selection, combined;
  };
  // The expected values fit shape alone for mode 0, then a + b - ab/255 (300 - 78.4 gives 221),
  // selection minus shape held at 0, the smaller of the two, and ab/255 (78.4 gives 78). Modes 5
  // and -1 give 0, so they do not act as their nearest valid mode.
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

namespace {

// The tool's block of a settings record: kind, mode, feather, tolerance,
// three flags, strength and hardness.
struct SSelectionBlock {
  int32_t kind, mode;
  float feather, tolerance;
  int32_t antiAlias, layerOnly, timedStepsOff;
  float strength, hardness;
};

// Writes the fields in the order ReadSettings takes them, and returns its result, 0 on success.
int ReadBlock(CSelectionTool& tool, const SSelectionBlock& block) {
  tCMemFile stream;
  stream.WriteInt32(block.kind);
  stream.WriteInt32(block.mode);
  stream.WriteFloat(block.feather);
  stream.WriteFloat(block.tolerance);
  stream.WriteInt32(block.antiAlias);
  stream.WriteInt32(block.layerOnly);
  stream.WriteInt32(block.timedStepsOff);
  stream.WriteFloat(block.strength);
  stream.WriteFloat(block.hardness);
  // Writing leaves the position at the end, so the stream is rewound before the tool reads it.
  stream.SeekToStart();
  return tool.ReadSettings(&stream, static_cast<int>(stream.GetLength()));
}

TEST(SelectionToolTest, SettingsOutOfRangeOrNoNumberAreClampedOrTakeTheirDefault) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  CSelectionTool tool;
  // Infinities and out-of-range numbers go to the nearest limit, as kind 9 becomes 5, while NaN
  // takes a default of the field's own: 0 for feather, 0.5 for hardness. Nonzero flags, even -1,
  // read back as 1.
  ASSERT_EQ(ReadBlock(tool, {9, -3, nan, inf, 7, -1, 2, -inf, nan}), 0);
  EXPECT_EQ(tool.GetShapeKind(), 5);
  EXPECT_EQ(tool.GetCombineMode(), 0);
  EXPECT_EQ(tool.GetFeather(), 0.0f);
  EXPECT_EQ(tool.GetTolerance(), 1.0f);
  EXPECT_EQ(tool.GetProperty(CSelectionTool::kAntiAliasId), 1.0f);
  EXPECT_EQ(tool.GetProperty(CSelectionTool::kCurrentLayerOnlyId), 1.0f);
  EXPECT_EQ(tool.SuppressesTimedSteps(), 1);
  EXPECT_EQ(tool.GetProperty(CSelectionTool::kStrengthId), 0.0f);
  EXPECT_EQ(tool.GetHardness(), 0.5f);

  // A script's values go the same way.
  tool.SetProperty(CSelectionTool::kToleranceId, nan);
  EXPECT_EQ(tool.GetTolerance(), 0.1f);
  tool.SetProperty(CSelectionTool::kHardnessId, -2.0f);
  EXPECT_EQ(tool.GetHardness(), 0.0f);
  tool.SetProperty(CSelectionTool::kFeatherId, 0.02f);
  EXPECT_FLOAT_EQ(tool.GetFeather(), 0.02f);
  tool.SetProperty(CSelectionTool::kKindId, nan);
  EXPECT_EQ(tool.GetShapeKind(), 0);
}

TEST(SelectionToolTest, TheBrushsNibGrowsWithTheSizeAndTheShapesHaveNone) {
  CSelectionTool tool;
  EXPECT_FLOAT_EQ(tool.GetNibSize(1.0f), 0.1f);
  tool.SetShapeKind(CSelectionTool::kPaintedShape);
  tool.SetSize(0.01f);
  // The painted shape's nib is linear in size, 3.225 at 0.01 and 75 at 1; passing 0 below still
  // gives the full 75.
  EXPECT_FLOAT_EQ(tool.GetNibSize(1.0f), 2.5f + 72.5f * 0.01f);
  tool.SetSize(1.0f);
  EXPECT_FLOAT_EQ(tool.GetNibSize(0.0f), 75.0f);
}

}  // namespace
