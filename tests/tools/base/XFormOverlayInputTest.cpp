/*
 * Checks which keys and wheel turns the overlay claims, what they do to the record and which
 * notices they send. Begin starts from the fixture's record, Key tells whether the key was
 * claimed, and Codes lists the notices sent since.
 */
#include <gtest/gtest.h>

#include "framework/app/KeyCodes.h"
#include "tests/tools/base/XFormOverlayTesting.h"

namespace {

TEST_F(XFormOverlayTest, ArrowsMoveAndFlipKeysMirrorOneStepEach) {
  Begin();
  EXPECT_TRUE(Key(kKeyCodeRight));
  EXPECT_TRUE(Key(kKeyCodeRight));
  EXPECT_TRUE(Key(kKeyCodeUp));
  EXPECT_TRUE(Key('h'));
  EXPECT_EQ(Codes(), (std::vector<int>{6, 6, 6, 6}));
  // The second notice still shows (2, 0) after the later step up, so each must keep the record of
  // its own moment.
  EXPECT_EQ(notices[1].record.offset, tCPointF(2.0f, 0.0f));
  EXPECT_EQ(overlay.GetCurrentRecord().offset, tCPointF(2.0f, -1.0f));
  EXPECT_EQ(overlay.GetCurrentRecord().flipX, 1);
  EXPECT_FALSE(Key('q'));

  // A record that may neither move nor flip takes neither; the flip key is
  // still claimed.
  record.flags = 4;
  Begin();
  EXPECT_FALSE(Key(kKeyCodeLeft));
  EXPECT_TRUE(Key('v'));
  EXPECT_TRUE(notices.empty());
}

TEST_F(XFormOverlayTest, EnterCommitsAndEscapeCancelsToTheRecordItBeganWith) {
  Begin();
  Key(kKeyCodeDown);
  EXPECT_TRUE(Key(13));
  // The step gives 6, the commit 11 and the end of the transform 1, in that order.
  EXPECT_EQ(Codes(), (std::vector<int>{6, 11, 1}));
  EXPECT_EQ(notices[1].record.offset, tCPointF(0.0f, 1.0f));
  EXPECT_EQ(overlay.GetTarget(), nullptr);
  EXPECT_FALSE(Key(13)) << "nothing to commit any more";

  Begin();
  Key(kKeyCodeDown);
  EXPECT_TRUE(Key(kKeyCodeEscape));
  EXPECT_EQ(Codes(), (std::vector<int>{6, 10, 1}));
  EXPECT_EQ(notices[1].record, record);
  // The end after a cancel carries the first record too, not the moved one.
  EXPECT_EQ(notices[2].record, record);
}

TEST_F(XFormOverlayTest, TheWheelOverTheFrameMovesItAndElsewhereGoesOn) {
  // Without side handles, which would cover the small frame's middle.
  record.flags = 0x27;
  Begin();
  EXPECT_EQ(overlay.HitTest({30.0f, 30.0f}), CXFormOverlayManager::kHitInside);
  EXPECT_EQ(overlay.HitTest({30.0f, 60.0f}), CXFormOverlayManager::kHitRing);
  // Nothing is hit 10 pixels beyond a point of the ring, so the ring has an outer limit.
  EXPECT_EQ(overlay.HitTest({30.0f, 70.0f}), CXFormOverlayManager::kHitNothing);
  CWidget* handled = nullptr;
  overlay.OnWheel(&handled, {30.0f, 70.0f}, 0, 3);
  EXPECT_EQ(handled, nullptr);
  overlay.OnWheel(&handled, {30.0f, 30.0f}, 3, -6);
  EXPECT_EQ(handled, &widget);
  EXPECT_EQ(Codes(), std::vector<int>{5});
  // The wheel's 3 and -6 become -1 and 2: a third of the travel, with the sign reversed.
  EXPECT_EQ(overlay.GetCurrentRecord().offset, tCPointF(-1.0f, 2.0f));
}

}  // namespace
