/*
 * Checks that a guard gives back what it took just once: a second release must neither take the
 * mouse capture from a later owner nor lower the suspension count again.
 */
#include <gtest/gtest.h>

#include "canvas/InputGuards.h"
#include "canvas/PressAndHoldGuard.h"

namespace {

TEST(InputGuards, TheCaptureGoesWithTheGuardAndASecondReleaseLeavesAnotherAlone) {
  {
    tCCaptureGuard guard;
    guard.Capture(7);
    EXPECT_EQ(platform::GetCapture(), 7u);
    guard.Release();
    EXPECT_EQ(platform::GetCapture(), 0u);
    // Someone else captures; the spent guard does not take it away.
    platform::SetCapture(9);
    guard.Release();
    EXPECT_EQ(platform::GetCapture(), 9u);
  }
  EXPECT_EQ(platform::GetCapture(), 9u);
  platform::ReleaseCapture();
  {
    tCCaptureGuard guard;
    guard.Capture(7);
  }
  EXPECT_EQ(platform::GetCapture(), 0u) << "the scope's end releases it";
}

TEST(InputGuards, ReleasingAPressAndHoldGuardTwiceCountsOnce) {
  PressAndHoldGuard outer(1);
  PressAndHoldGuard inner(1);
  inner.Release();
  // The two guards make the count 2. This repeated release must leave it at 1, because the outer
  // guard still holds its suspension.
  inner.Release();
  EXPECT_EQ(PressAndHoldGuard::GetSuspensionCount(), 1);
  outer.Release();
  EXPECT_EQ(PressAndHoldGuard::GetSuspensionCount(), 0);
}

}  // namespace
