/*
 * Checks how a panel that moves by blit splits the work between copying pixels on the backdrop and
 * repainting. Each test starts with a clean dirty region, moves the panel or blits rectangles,
 * then compares the backdrop's queued scroll copies and its dirty region with worked-out
 * rectangles. The copies are compared in order, because a later copy reads what an earlier one has
 * written. The dirty region is compared by area, however it is cut into rectangles.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/imaging/Region.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/PointerCapture.h"
#include "tests/framework/imaging/RectPrinter.h"
#include "tests/framework/widgets/WidgetTesting.h"

namespace {

// One queued copy as a source rectangle and the distance it moves; the defaulted comparison lets
// whole lists be compared at once.
struct SCopy {
  tCRect source;
  tCPoint offset;
  bool operator==(const SCopy&) const = default;
};

// GoogleTest finds this through the namespace of its argument, so it has to stay beside SCopy.
void PrintTo(const SCopy& copy, std::ostream* out) {
  *out << copy.source.left << "," << copy.source.top << "," << copy.source.right << "," << copy.source.bottom
       << " by " << copy.offset.x << "," << copy.offset.y;
}

std::vector<SCopy> Copies(const CBackdrop& backdrop) {
  std::vector<SCopy> copies;
  const tCArray<ScrollCopy>& list = backdrop.GetScrollCopies();
  for (int i = 0; i < list.GetCount(); ++i)
    copies.push_back({{list[i].left, list[i].top, list[i].right, list[i].bottom}, {list[i].dx, list[i].dy}});
  return copies;
}

// The dirty region as one region, to compare with what should be repainted.
bool DirtyIs(const CBackdrop& backdrop, std::vector<tCRect> expected) {
  // Two regions are equal when neither has anything left after the other is taken away.
  CRegion want;
  for (const tCRect& rect : expected) want.AddRect(rect);
  CRegion have;
  have.AddRegion(backdrop.GetDirtyRegion());
  CRegion extra;
  extra.AddRegion(have);
  // This has to come before the next line, which cuts down the wanted region that is needed whole
  // here.
  extra.SubtractRegion(want);
  want.SubtractRegion(have);
  return extra.GetRectList().GetCount() == 0 && want.GetRectList().GetCount() == 0;
}

class BlitMove : public ::testing::Test {
 protected:
  // Adding the panel dirties the backdrop, so the region is cleared last and a test sees just its
  // own move.
  void SetUp() override {
    backdrop.SetSize(200, 100, 0);
    panel = AddShown<CPanel>(&backdrop, {20, 20, 70, 50});
    panel->SetMoveByBlit(1);
    backdrop.ClearDirty();
  }
  CBackdrop backdrop;
  CPanel* panel = nullptr;
};

}  // namespace

TEST_F(BlitMove, AMoveCopiesTheFrameAndRepaintsTheUncoveredStrip) {
  ASSERT_EQ(panel->SetPosition(30, 20, 0), 0);
  // The frame moves 10 to the right, which uncovers the columns from 20 to 30.
  EXPECT_EQ(Copies(backdrop), (std::vector<SCopy>{{{20, 20, 70, 50}, {10, 0}}}));
  EXPECT_TRUE(DirtyIs(backdrop, {{20, 20, 30, 50}}));
}

TEST_F(BlitMove, WhatEndsUnderASiblingInFrontIsRepainted) {
  AddShown<CPanel>(&backdrop, {40, 0, 60, 100});
  backdrop.ClearDirty();
  ASSERT_EQ(panel->SetPosition(30, 20, 0), 0);
  // Only what is visible both before and after is copied.
  EXPECT_EQ(Copies(backdrop).size(), 2u);
  // The sibling covers columns 40 to 60. Columns 20 to 30 can be copied to 30 to 40, and 60 to 70
  // to 70 to 80. The rest of the new place, 40 to 70, has no visible source or ends under the
  // sibling.
  EXPECT_TRUE(DirtyIs(backdrop, {{20, 20, 30, 50}, {40, 20, 70, 50}}));
}

TEST_F(BlitMove, AMoveOutOfTheParentCopiesNothing) {
  // The backdrop is 200 wide, so nothing of the panel shows at 500 and just its old place needs
  // paint.
  ASSERT_EQ(panel->SetPosition(500, 20, 0), 0);
  EXPECT_TRUE(Copies(backdrop).empty());
  EXPECT_TRUE(DirtyIs(backdrop, {{20, 20, 70, 50}}));
}

TEST_F(BlitMove, ASourceIsCopiedBeforeADestinationCoversIt) {
  CRegion region;
  region.AddRect({0, 0, 10, 10});
  region.AddRect({10, 20, 20, 30});
  ASSERT_EQ(region.GetRectList().GetCount(), 2);
  // The first rectangle's destination covers the second.
  ASSERT_EQ(panel->BlitRects(region, {10, 20}), 0);
  // Moved by 10, 20 the first rectangle lands on 10,20 to 20,30, exactly the second one's source.
  // The second is therefore copied first, or its pixels would be lost.
  EXPECT_EQ(Copies(backdrop), (std::vector<SCopy>{{{10, 20, 20, 30}, {10, 20}}, {{0, 0, 10, 10}, {10, 20}}}));
}

TEST_F(BlitMove, WithoutTheFlagTheWholeOfBothPlacesIsRepainted) {
  panel->SetMoveByBlit(0);
  ASSERT_EQ(panel->SetPosition(30, 20, 0), 0);
  EXPECT_TRUE(Copies(backdrop).empty());
  // Columns 20 to 70 and 30 to 80 together make 20 to 80.
  EXPECT_TRUE(DirtyIs(backdrop, {{20, 20, 80, 50}}));
}

TEST_F(BlitMove, DraggingAPanelCopiesItAlongAndRepaintsTheStrips) {
  // The panel follows the pointer: the point it was grabbed at stays under it.
  static tCPoint grab;
  // The handler takes no captures, so the grabbed point is kept in a static variable between its
  // calls.
  panel->SetDragHandler(
      [](intptr_t, CWidget* widget, CWidget** handled, tCPoint point, int phase) {
        *handled = widget;
        if (phase == kPhaseBegin) grab = point;
        // The points are relative to the panel. It is grabbed at 5, 5; once it stands at 30, 20
        // the pointer at 35, 28 is at 5, 8, a move of 0, 3 and not of 10, 3.
        if (phase == kPhaseContinue) return widget->MoveBy(point.x - grab.x, point.y - grab.y, 0);
        return 0;
      },
      0);
  CWidget* handled = nullptr;
  ASSERT_EQ(backdrop.DispatchLeftDown(&handled, {25, 25}), 0);
  ASSERT_EQ(GetActiveDragWidget(), panel);
  // Cleared after the press, so that what follows comes from the two moves.
  backdrop.ClearDirty();
  handled = nullptr;
  ASSERT_EQ(backdrop.DispatchMouseMove(&handled, {35, 25}), 0);
  EXPECT_EQ(panel->GetFrame(), (tCRect{30, 20, 80, 50}));
  handled = nullptr;
  ASSERT_EQ(backdrop.DispatchMouseMove(&handled, {35, 28}), 0);
  EXPECT_EQ(Copies(backdrop), (std::vector<SCopy>{{{20, 20, 70, 50}, {10, 0}}, {{30, 20, 80, 50}, {0, 3}}}));
  // The second move, 3 down, uncovers the rows from 20 to 23 of the frame at 30, 20.
  EXPECT_TRUE(DirtyIs(backdrop, {{20, 20, 30, 50}, {30, 20, 80, 23}}));
  handled = nullptr;
  ASSERT_EQ(backdrop.DispatchLeftUp(&handled, {35, 28}), 0);
  EXPECT_EQ(GetActiveDragWidget(), nullptr);
}
