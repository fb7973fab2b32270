// The guard around an interactive view change: nested guards keep the
// canvas's flag up until the outermost ends, a guard without a canvas
// touches nothing, and a reset while guards are open never drives the
// count below zero.
#include <gtest/gtest.h>

#include <memory>

#include "canvas/Canvas.h"
#include "canvas/ViewChangeGuard.h"

namespace {

class ViewChangeGuardTest : public testing::Test {
 protected:
  void SetUp() override { CViewChangeGuard::ResetNesting(); }
  void TearDown() override { CViewChangeGuard::ResetNesting(); }
  CCanvas canvas;
};

TEST_F(ViewChangeGuardTest, TheFlagStaysUpUntilTheOuterGuardEnds) {
  {
    const CViewChangeGuard outer(&canvas);
    {
      const CViewChangeGuard inner(&canvas);
      EXPECT_EQ(CViewChangeGuard::GetNestingCount(), 2);
      EXPECT_EQ(canvas.viewGestureBusy, 1);
    }
    EXPECT_EQ(canvas.viewGestureBusy, 1);
    {
      const CViewChangeGuard none(nullptr);
      EXPECT_EQ(CViewChangeGuard::GetNestingCount(), 1);
    }
    EXPECT_EQ(CViewChangeGuard::GetNestingCount(), 1);
  }
  EXPECT_EQ(canvas.viewGestureBusy, 0);
  EXPECT_EQ(CViewChangeGuard::GetNestingCount(), 0);
}

TEST_F(ViewChangeGuardTest, AResetWhileOpenLeavesTheCountAtZero) {
  auto open = std::make_unique<CViewChangeGuard>(&canvas);
  CViewChangeGuard::ResetNesting();
  canvas.viewGestureBusy = 0;
  open.reset();
  EXPECT_EQ(CViewChangeGuard::GetNestingCount(), 0);
  EXPECT_EQ(canvas.viewGestureBusy, 0);
  {
    const CViewChangeGuard again(&canvas);
    EXPECT_EQ(CViewChangeGuard::GetNestingCount(), 1);
  }
  EXPECT_EQ(CViewChangeGuard::GetNestingCount(), 0);
}

}  // namespace
