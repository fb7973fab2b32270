/*
 * Checks what a widget keeps about itself: default values, visibility, opacity, focus and the
 * conversion of coordinates. Repaints are observed at the root, where CRecordingRoot stores the
 * invalidated rectangles and counts presents instead of drawing. Building a tree can cause
 * repaints too, so the repaint tests call Forget before the step they measure. Focus is kept as a
 * path of focus children from the root down to the focused widget.
 */
#include <gtest/gtest.h>

#include "framework/widgets/Widget.h"
#include "tests/framework/widgets/WidgetTesting.h"

namespace {

using Rects = std::vector<tCRect>;

}  // namespace

// A widget starts hidden and not hit-testable, which is why AddShown turns both on for the other
// tests.
TEST(WidgetState, ANewWidgetHasTheDocumentedDefaults) {
  CWidget widget;
  EXPECT_EQ(widget.GetTypeCode(), 0x77646774);
  EXPECT_TRUE(widget.IsPlain());
  EXPECT_FALSE(widget.IsVisible());
  EXPECT_TRUE(widget.IsActive());
  EXPECT_TRUE(widget.IsFocusable());
  EXPECT_EQ(widget.GetOpacity(), 255);
  EXPECT_EQ(widget.IsHitTestable(), 0);
  EXPECT_TRUE(widget.GetPropagateOpacity());
  EXPECT_EQ(widget.GetEventMask(), kEventNotification);
  EXPECT_EQ(widget.GetId(), 0);
  EXPECT_TRUE(widget.GetName().IsEmpty());
  EXPECT_EQ(widget.GetFrame(), tCRect());
}

TEST(WidgetState, VisibilityRepaintsWhileTheWidgetStillShows) {
  CRecordingRoot root;
  CPanel* panel = AddShown<CPanel>(&root, {10, 20, 30, 40});
  root.Forget();

  // The area still holds the old picture, so hiding must invalidate the frame just as showing
  // does.
  panel->SetVisible(0, 0);
  EXPECT_EQ(root.invalidated, Rects({{10, 20, 30, 40}}));
  EXPECT_EQ(root.presents, 0);

  root.Forget();
  panel->SetVisible(0, 1);  // no change: presents only
  EXPECT_TRUE(root.invalidated.empty());
  EXPECT_EQ(root.presents, 1);

  root.Forget();
  panel->SetVisible(1, 0);
  EXPECT_EQ(root.invalidated, Rects({{10, 20, 30, 40}}));
}

TEST(WidgetState, OpacityRepaintsOnlyAVisibleChange) {
  CRecordingRoot root;
  CPanel* panel = AddShown<CPanel>(&root, {0, 0, 10, 10});
  root.Forget();
  panel->SetOpacity(255, 0);
  EXPECT_TRUE(root.invalidated.empty());
  panel->SetOpacity(128, 1);
  EXPECT_EQ(root.invalidated.size(), 1u);
  EXPECT_EQ(root.presents, 1);
  EXPECT_EQ(panel->GetOpacity(), 128);
  // Values above 255 are clamped, so 300 is stored as 255.
  panel->SetOpacity(300, 0);
  EXPECT_EQ(panel->GetOpacity(), 255);

  root.Forget();
  panel->SetVisible(0, 0);
  // Hiding the panel has itself invalidated the root; clearing that leaves only what SetOpacity
  // does. The value is stored while hidden, without a repaint.
  root.Forget();
  panel->SetOpacity(10, 0);
  EXPECT_TRUE(root.invalidated.empty());
  EXPECT_EQ(panel->GetOpacity(), 10);
}

TEST(WidgetFocus, TakingFocusRecordsThePathUpToTheRoot) {
  CRecordingRoot root(400, 300, kWidgetTypeBackdrop);
  CWidget* pane = AddShown(&root, {0, 0, 200, 200});
  CWidget* field = AddShown(pane, {0, 0, 50, 20});
  CWidget* other = AddShown(pane, {0, 50, 50, 70});

  // The path runs from root to pane to field, and its last widget names itself. Once pane's link
  // points to other, field is off the path and has lost the focus.
  field->TakeFocus(0);
  EXPECT_EQ(root.GetFocusChild(), pane);
  EXPECT_EQ(pane->GetFocusChild(), field);
  EXPECT_EQ(field->GetFocusChild(), field);
  EXPECT_TRUE(field->HasFocus());
  EXPECT_TRUE(pane->HasFocus());
  EXPECT_FALSE(other->HasFocus());

  other->TakeFocus(1);
  EXPECT_EQ(pane->GetFocusChild(), other);
  EXPECT_FALSE(field->HasFocus());
  EXPECT_TRUE(other->HasFocus());
}

TEST(WidgetFocus, HiddenOrInactiveWidgetsLeaveThePathAlone) {
  CRecordingRoot root(400, 300, kWidgetTypeBackdrop);
  CWidget* pane = AddShown(&root, {0, 0, 200, 200});
  CWidget* field = AddShown(pane, {0, 0, 50, 20});
  CWidget* hidden = AddShown(pane, {0, 50, 50, 70});
  CWidget* inactive = AddShown(pane, {0, 80, 50, 90});
  hidden->SetVisible(0, 0);
  inactive->SetActive(0);
  field->TakeFocus(0);

  hidden->TakeFocus(0);
  inactive->TakeFocus(0);
  EXPECT_EQ(pane->GetFocusChild(), field);
  EXPECT_EQ(hidden->GetFocusChild(), nullptr);
  EXPECT_EQ(inactive->GetFocusChild(), nullptr);

  // Without a backdrop at the top nothing has the focus.
  CRecordingRoot plain;
  CWidget* lonely = AddShown(&plain, {0, 0, 5, 5});
  // The path is recorded under a plain root as well; HasFocus still answers false.
  lonely->TakeFocus(0);
  EXPECT_EQ(plain.GetFocusChild(), lonely);
  EXPECT_FALSE(lonely->HasFocus());
}

TEST(WidgetCoordinates, ConversionsAddAndSubtractEachFramePosition) {
  CRecordingRoot root;
  CWidget* pane = AddShown(&root, {100, 50, 300, 250});
  CWidget* button = AddShown(pane, {10, 20, 60, 40});

  tCPoint point(5, 6);
  button->PointToParent(point);
  EXPECT_EQ(point, tCPoint(15, 26));
  button->PointFromParent(point);
  EXPECT_EQ(point, tCPoint(5, 6));

  tCPoint rootPoint(115, 76);
  // The frames add up to 100 + 10 = 110 and 50 + 20 = 70, so 115, 76 at the root is 5, 6 in the
  // button. The root stands at the origin, and window and root coordinates agree here.
  button->RootToLocalPoint(rootPoint);
  EXPECT_EQ(rootPoint, tCPoint(5, 6));
  button->LocalToWindowPoint(rootPoint);
  EXPECT_EQ(rootPoint, tCPoint(115, 76));
  button->WindowToLocalPoint(rootPoint);
  button->LocalToRootPoint(rootPoint);
  EXPECT_EQ(rootPoint, tCPoint(115, 76));

  tCRect rect(0, 0, 50, 20);
  button->LocalToRootRect(rect);
  EXPECT_EQ(rect, tCRect(110, 70, 160, 90));
  button->RootToLocalRect(rect);
  EXPECT_EQ(rect, tCRect(0, 0, 50, 20));
  button->LocalToWindowRect(rect);
  button->WindowToLocalRect(rect);
  EXPECT_EQ(rect, tCRect(0, 0, 50, 20));
  EXPECT_EQ(button->GetTopLeft(), tCPoint(10, 20));
}
