/*
 * Checks how a widget's frame is worked out from its two axes and its parent's size, and what a
 * change of the frame sets off. An axis holds a position, a size and mode flags; adding the widget
 * to a parent or changing its position or size turns them into whole pixels. The later tests
 * follow the effects: children laid out again, hooks called, areas invalidated on the recording
 * root, and a present when the last argument asks for one. The root's record and the hook counters
 * add up until a test clears them.
 */
#include <gtest/gtest.h>

#include "framework/base/Result.h"
#include "framework/widgets/Widget.h"
#include "tests/framework/widgets/WidgetTesting.h"

namespace {

using Rects = std::vector<tCRect>;

// Counts the layout hooks; a failure code to answer can be set.
class Hooked : public CPanel {
 public:
  int OnSizeChanged() override {
    ++sizeChanges;
    return sizeFailure;
  }
  int OnLayoutChanged() override {
    ++layoutChanges;
    return 0;
  }
  int sizeChanges = 0;
  int layoutChanges = 0;
  int sizeFailure = 0;
};

// One row of the mode table. The start and end are the expected left and right, or top and bottom,
// in a parent of the given extent.
struct AxisCase {
  const char* what;
  int parentExtent;
  SWidgetAxis axis;
  int keepInParent;
  int start;
  int end;
};

SWidgetAxis Axis(float position, float size) {
  SWidgetAxis axis;
  axis.position = position;
  axis.size = size;
  return axis;
}

// Changes a copy and returns it, so a mode can be set inside the case table.
template <class Change>
SWidgetAxis With(SWidgetAxis axis, Change change) {
  change(axis);
  return axis;
}

}  // namespace

// Half of 301 is 150.5 and becomes 150; centring 100 in 301 starts at 100.5 and becomes 100. Ten
// from the far edge of 400 puts the end at 390. A size taken from the parent is the parent's less
// the given one: 400 - 30 = 370, so 5 to 375, while 20 - 30 is negative and counts as 0. Kept in,
// 10 to 160 does not fit in 100, so it is moved until it ends at 100, starting at -50.
TEST(WidgetLayout, AxesFollowTheirModes) {
  const AxisCase cases[] = {
      {"absolute", 400, Axis(10, 50), 0, 10, 60},
      {"relative position, halves to even", 301,
       With(Axis(0.5f, 10), [](SWidgetAxis& a) { a.positionRelative = 1; }), 0, 150, 160},
      {"centred, halves to even", 301, With(Axis(0, 100), [](SWidgetAxis& a) { a.centred = 1; }), 0,
       100, 200},
      {"from the far edge naming the far edge", 400,
       With(Axis(10, 50), [](SWidgetAxis& a) { a.fromFarEdge = a.namesFarEdge = 1; }), 0, 340, 390},
      {"relative size", 301, With(Axis(0, 0.5f), [](SWidgetAxis& a) { a.sizeRelative = 1; }), 0, 0,
       150},
      {"size from the parent", 400, With(Axis(5, 30), [](SWidgetAxis& a) { a.sizeFromParent = 1; }),
       0, 5, 375},
      {"size from the parent never negative", 20,
       With(Axis(5, 30), [](SWidgetAxis& a) { a.sizeFromParent = 1; }), 0, 5, 5},
      {"kept in from the left", 100, Axis(-30, 150), 1, 0, 150},
      {"kept in from the right", 100, Axis(80, 50), 1, 50, 100},
      {"wider, starting inside, ends at the right edge", 100, Axis(10, 150), 1, -50, 100},
      {"centring is not kept in", 100, With(Axis(0, 150), [](SWidgetAxis& a) { a.centred = 1; }), 1,
       -25, 125},
  };
  for (const AxisCase& c : cases) {
    for (const int axis : {kAxisX, kAxisY}) {
      // The root is square, so the same expected numbers serve both axes.
      CRecordingRoot root(c.parentExtent, c.parentExtent);
      CWidget* widget = new CWidget();
      widget->SetAxis(axis, c.axis);
      widget->SetKeepInParent(c.keepInParent);
      ASSERT_EQ(root.AddChild(widget, 0), kResultSuccess);
      const tCRect& frame = widget->GetFrame();
      EXPECT_EQ(axis == kAxisX ? frame.left : frame.top, c.start) << c.what;
      EXPECT_EQ(axis == kAxisX ? frame.right : frame.bottom, c.end) << c.what;
    }
  }
}

// Centring needs a parent's extent. Without one the layout succeeds and changes nothing, so not
// even the new size of 90 shows in the frame.
TEST(WidgetLayout, WithoutAParentModesKeepTheOldFrame) {
  CWidget widget;
  widget.SetSize(40, 20, 0);
  ASSERT_EQ(widget.GetFrame(), tCRect(0, 0, 40, 20));
  SWidgetAxis centred = widget.GetAxis(kAxisX);
  centred.centred = 1;
  centred.size = 90;
  widget.SetAxis(kAxisX, centred);
  EXPECT_EQ(widget.UpdateLayout(0), kResultSuccess);
  EXPECT_EQ(widget.GetFrame(), tCRect(0, 0, 40, 20));
}

TEST(WidgetLayout, ChildrenFollowTheirParentsSize) {
  CRecordingRoot root(400, 300);
  CWidget* pane = AddShown(&root, {0, 0, 200, 100});
  CWidget* bar = new CWidget();
  SWidgetAxis x = Axis(0, 0.5f);
  x.sizeRelative = 1;
  bar->SetAxis(kAxisX, x);
  SWidgetAxis y = Axis(0, 10);
  // Position 0 from the far edge, naming the far edge, pins the bar's bottom to the pane's bottom
  // whatever the pane's height.
  y.fromFarEdge = y.namesFarEdge = 1;
  bar->SetAxis(kAxisY, y);
  pane->AddChild(bar, 0);
  EXPECT_EQ(bar->GetFrame(), tCRect(0, 90, 100, 100));

  // Nothing is called on the bar itself; resizing the pane has to lay it out again. Its width
  // becomes half of 300 and its top 250 - 10 = 240.
  EXPECT_EQ(pane->SetSize(300, 250, 0), kResultSuccess);
  EXPECT_EQ(bar->GetFrame(), tCRect(0, 240, 150, 250));
  // The stored position is still the distance from the far edge, not the 240 that came out of it.
  EXPECT_EQ(bar->GetFloatPosition().y, 0.0f);
}

TEST(WidgetLayout, MovingByHandEndsCentringButKeepsFarEdges) {
  CRecordingRoot root(300, 300);
  CWidget* centred = new CWidget();
  SWidgetAxis x = Axis(0, 100);
  x.centred = 1;
  centred->SetAxis(kAxisX, x);
  root.AddChild(centred, 0);
  ASSERT_EQ(centred->GetFrame().left, 100);

  EXPECT_EQ(centred->MoveBy(5, 7, 0), kResultSuccess);
  // No height was ever set, so top and bottom are both 7.
  EXPECT_EQ(centred->GetFrame(), tCRect(105, 7, 205, 7));
  EXPECT_FALSE(centred->GetAxis(kAxisX).centred);
  // The parent grows: no recentring any more.
  root.SetSize(500, 300, 0);
  // Were it still centred, the left edge would now be (500 - 100) / 2 = 200.
  centred->UpdateLayout(0);
  EXPECT_EQ(centred->GetFrame().left, 105);

  // Placed from the right edge: the move lands where it says and the widget
  // still follows that edge.
  CWidget* docked = new CWidget();
  SWidgetAxis right = Axis(10, 50);
  right.fromFarEdge = right.namesFarEdge = 1;
  docked->SetAxis(kAxisX, right);
  root.AddChild(docked, 0);
  ASSERT_EQ(docked->GetFrame().left, 440);
  // The root is 500 wide by now, so the widget started at 500 - 10 - 50 = 440. Moving it to 420
  // has to turn the distance from the right edge from 10 into 30, which gives 600 - 30 - 50 = 520
  // after the next resize.
  EXPECT_EQ(docked->MoveBy(-20, 0, 0), kResultSuccess);
  EXPECT_EQ(docked->GetFrame().left, 420);
  root.SetSize(600, 300, 0);
  docked->UpdateLayout(0);
  EXPECT_EQ(docked->GetFrame().left, 520);
}

// The distance counts from the far edge but names the near one, because namesFarEdge is not set:
// the left edge is a quarter of 200 away from the right, at 150. SetX makes the position absolute
// and keeps the edge it counts from, so 200 - 30 = 170. SetWidth ends only the relative size.
TEST(WidgetLayout, SettersClearOnlyTheirOwnModes) {
  CRecordingRoot root(200, 200);
  CWidget* widget = new CWidget();
  SWidgetAxis x = Axis(0.25f, 0.5f);
  x.positionRelative = x.sizeRelative = x.fromFarEdge = 1;
  widget->SetAxis(kAxisX, x);
  root.AddChild(widget, 0);
  ASSERT_EQ(widget->GetFrame().left, 150);  // 200 - 50

  widget->SetX(30, 0);
  EXPECT_EQ(widget->GetFrame().left, 170);  // still from the right edge
  EXPECT_TRUE(widget->GetAxis(kAxisX).sizeRelative);
  widget->SetWidth(40, 0);
  EXPECT_FALSE(widget->GetAxis(kAxisX).sizeRelative);
  EXPECT_EQ(widget->GetFrame(), tCRect(170, 0, 210, 0));
  EXPECT_EQ(widget->GetFloatPosition().x, 30.0f);
}

TEST(WidgetLayout, AResizeRepaintsAndCallsTheHooksOnlyWhenTheSizeChanged) {
  CRecordingRoot root(400, 300);
  Hooked* widget = AddShown<Hooked>(&root, {10, 10, 60, 40});
  // Being added and shown may have run the hooks already, so the counting starts here.
  widget->sizeChanges = widget->layoutChanges = 0;
  root.Forget();

  // The same size again still repaints the widget once and presents, as the last argument asks,
  // but neither hook runs.
  EXPECT_EQ(widget->SetSize(50, 30, 1), kResultSuccess);
  EXPECT_EQ(widget->sizeChanges, 0);
  EXPECT_EQ(widget->layoutChanges, 0);
  EXPECT_EQ(root.invalidated, Rects({{10, 10, 60, 40}}));
  EXPECT_EQ(root.presents, 1);

  root.Forget();
  EXPECT_EQ(widget->SetSize(60, 30, 0), kResultSuccess);
  EXPECT_EQ(widget->sizeChanges, 1);
  EXPECT_EQ(widget->layoutChanges, 1);
  // The old and the new area, then the drawn area once more.
  EXPECT_EQ(root.invalidated, Rects({{10, 10, 60, 40}, {10, 10, 70, 40}, {10, 10, 70, 40}}));

  // A move alone repaints both places without a size change.
  root.Forget();
  EXPECT_EQ(widget->MoveBy(100, 0, 0), kResultSuccess);
  EXPECT_EQ(widget->sizeChanges, 1);
  EXPECT_EQ(widget->layoutChanges, 2);
  EXPECT_EQ(root.invalidated, Rects({{10, 10, 70, 40}, {110, 10, 170, 40}}));
  EXPECT_EQ(widget->GetDrawnArea(), tCRect(110, 10, 170, 40));
}

// The new frame is in place before the hook runs. A failure is returned to the caller and the
// frame is not put back.
TEST(WidgetLayout, AFailingHookIsPassedUpWithTheNewFrame) {
  CRecordingRoot root;
  Hooked* widget = AddShown<Hooked>(&root, {0, 0, 10, 10});
  widget->sizeFailure = kResultOutOfMemory;
  EXPECT_EQ(widget->SetSize(20, 20, 0), kResultOutOfMemory);
  EXPECT_EQ(widget->GetFrame(), tCRect(0, 0, 20, 20));
}

// A hidden widget has no area to invalidate, yet its frame moves and the present asked for still
// happens.
TEST(WidgetLayout, HiddenWidgetsMoveWithoutRepainting) {
  CRecordingRoot root;
  CPanel* widget = AddShown<CPanel>(&root, {0, 0, 10, 10});
  widget->SetVisible(0, 0);
  root.Forget();
  widget->SetPosition(50, 50, 1);
  EXPECT_TRUE(root.invalidated.empty());
  EXPECT_EQ(root.presents, 1);
  EXPECT_EQ(widget->GetFrame(), tCRect(50, 50, 60, 60));
}
