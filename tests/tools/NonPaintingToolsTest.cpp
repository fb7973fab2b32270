// The sampler and the move, rotate and scale tools: their settings as
// properties and tool blocks, and that a stroke with them paints nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "framework/base/MemFile.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/SampleTool.h"
#include "tools/TransTools.h"

namespace {

// Drives the tools from outside, through property ids, in-memory blocks and whole strokes. Flags
// come back from GetProperty as 0 or 1 whatever nonzero number set them. The id here matches no
// property of these tools: setting it must leave their flags as they were, and reading it gives 0.
constexpr int kOtherId = 1234;

TEST(SampleToolTest, ItsFlagsReadAsPropertiesAndResetToTheirDefaults) {
  CSampleTool sampler;
  EXPECT_EQ(sampler.GetToolId(), 4909);
  EXPECT_EQ(sampler.SupportsPresets(), 1);
  EXPECT_EQ(sampler.GetProperty(CSampleTool::kCurrentLayerOnlyId), 0.0f);
  EXPECT_EQ(sampler.GetProperty(CSampleTool::kWithLightingId), 1.0f);
  EXPECT_EQ(sampler.SetProperty(CSampleTool::kCurrentLayerOnlyId, 0.5f), 0);
  EXPECT_EQ(sampler.SetProperty(CSampleTool::kWithLightingId, 0.0f), 0);
  EXPECT_EQ(sampler.SetProperty(kOtherId, 1.0f), 0);
  EXPECT_EQ(sampler.GetProperty(CSampleTool::kCurrentLayerOnlyId), 1.0f);
  EXPECT_EQ(sampler.GetProperty(CSampleTool::kWithLightingId), 0.0f);
  EXPECT_EQ(sampler.GetProperty(kOtherId), 0.0f);
  sampler.ResetToDefaults();
  EXPECT_EQ(sampler.GetProperty(CSampleTool::kCurrentLayerOnlyId), 0.0f);
  EXPECT_EQ(sampler.GetProperty(CSampleTool::kWithLightingId), 1.0f);
}

TEST(SampleToolTest, ItsBlockHoldsTheTwoFlagsAsRead) {
  CSampleTool sampler;
  tCMemFile block;
  // Two 32-bit integers, 8 bytes: the current-layer flag first, then the lighting flag. The 7
  // reads as 1 through GetProperty but is written back as 7, so the block's number is kept as it
  // came.
  block.WriteInt32(7);
  block.WriteInt32(0);
  // Writing leaves the position at the end, so the block is rewound before it is read.
  block.SeekToStart();
  ASSERT_EQ(sampler.ReadSettings(&block, 8), 0);
  EXPECT_EQ(sampler.GetProperty(CSampleTool::kCurrentLayerOnlyId), 1.0f);
  EXPECT_EQ(sampler.GetProperty(CSampleTool::kWithLightingId), 0.0f);
  tCMemFile written;
  ASSERT_EQ(sampler.WriteSettings(&written), 0);
  written.SeekToStart();
  // Both start at values other than the expected 7 and 0, so a read that stored nothing would
  // show.
  int32_t first = 0, second = -1;
  ASSERT_EQ(written.ReadInt32(&first), 0);
  ASSERT_EQ(written.ReadInt32(&second), 0);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(second, 0);
  // No block reads nothing; a short one fails.
  tCMemFile empty;
  EXPECT_EQ(sampler.ReadSettings(&empty, 0), 0);
  EXPECT_NE(sampler.ReadSettings(&empty, 8), 0);
}

TEST(TransToolTest, EachToolHasItsIdAndPickLayerReadsAsAFlag) {
  const std::unique_ptr<CTransToolBase> tools[] = {std::make_unique<CMoveTool>(),
                                                   std::make_unique<CRotateTool>(),
                                                   std::make_unique<CZoomTool>()};
  // The ids run 4910, 4911, 4912, so the array's order matters.
  int id = 4910;
  for (const auto& tool : tools) {
    EXPECT_EQ(tool->GetToolId(), id++);
    EXPECT_EQ(tool->SupportsPresets(), 0);
    EXPECT_EQ(tool->GetProperty(CTransToolBase::kPickLayerId), 0.0f);
    // Rounding would turn 0.25 into 0; the flag must still read 1.
    tool->SetProperty(CTransToolBase::kPickLayerId, 0.25f);
    tool->SetProperty(kOtherId, 1.0f);
    EXPECT_EQ(tool->GetProperty(CTransToolBase::kPickLayerId), 1.0f);
    EXPECT_EQ(tool->GetProperty(kOtherId), 0.0f);
    tool->ResetToDefaults();
    EXPECT_EQ(tool->GetPickLayer(), 0);

    tCMemFile block;
    // Unlike the sampler's 7, this 5 is reduced to 1 on reading and written back as 1. The reset
    // just before left the flag 0, so the 1 can only come from the block.
    block.WriteInt32(5);
    block.SeekToStart();
    ASSERT_EQ(tool->ReadSettings(&block, 4), 0);
    EXPECT_EQ(tool->GetPickLayer(), 1);
    tCMemFile written;
    ASSERT_EQ(tool->WriteSettings(&written), 0);
    written.SeekToStart();
    int32_t value = 0;
    ASSERT_EQ(written.ReadInt32(&value), 0);
    EXPECT_EQ(value, 1);
  }
}

TEST(NonPaintingToolsTest, AStrokeWithAnyOfThemLeavesEveryCellAsItWas) {
  platform::headless::HeadlessPlatform headless;
  BuildStrokeFalloffTable();
  CSampleTool sampler;
  CMoveTool move;
  CRotateTool rotate;
  CZoomTool zoom;
  for (CToolBase* tool : {static_cast<CToolBase*>(&sampler), static_cast<CToolBase*>(&move),
                          static_cast<CToolBase*>(&rotate), static_cast<CToolBase*>(&zoom)}) {
    // A fresh bed for each tool, so one tool's change can't show up under the next.
    SPaintBed bed(64, 64);
    CPaintCell painted{};
    // Half-opaque paint with some depth, so that paint added or taken away would both change the
    // cell.
    painted.colour = 0x80402010u;
    painted.depth = 40;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) bed.SetCell(x, y, painted);
    CCellCanvas canvas(64, 64);
    tool->SettingsChanged();
    DragStroke(headless, *tool, canvas, bed.target, {5, 5}, {58, 50});
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const CPaintCell cell = bed.Cell(x, y);
        // Compares whole cells, including the members left zero above. The first difference ends
        // the test, so later tools then go unchecked.
        ASSERT_EQ(std::memcmp(&cell, &painted, sizeof painted), 0)
            << tool->GetToolId() << " at " << x << "," << y;
      }
  }
}

}  // namespace
