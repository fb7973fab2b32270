/*
 * Draws small widget trees into a 200 x 200 image and compares what the widgets and effects were
 * asked to paint with the expected calls. A test builds its tree with AddShown, connects widgets
 * to the shared log through DrawsInto, draws, and reads the log in order; a logging effect gets
 * the log in its constructor instead. A logged call holds who painted, the rectangle in the
 * widget's own coordinates and the opacity. The invalidation tests read the rectangles collected
 * by the recording root, which are in root coordinates, and call Forget first to drop those left
 * by the setup.
 */
#include <gtest/gtest.h>

#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RectHelpers.h"
#include "tests/framework/widgets/DrawTesting.h"
#include "tests/framework/widgets/WidgetTesting.h"

namespace {

using Calls = std::vector<DrawLog::Call>;

// The pixels of disjoint rectangles.
int AreaOf(const std::vector<tCRect>& rects) {
  // Right and bottom are exclusive, so {60, 60, 70, 80} counts 10 x 20 = 200. Pixels shared by two
  // rectangles count twice, so an overlap raises the total.
  int area = 0;
  for (const tCRect& r : rects) area += (r.right - r.left) * (r.bottom - r.top);
  return area;
}

// googletest builds a new fixture for each test, so no calls carry over from one test to another.
// Within a test the log keeps growing until it is cleared.
class WidgetDrawing : public ::testing::Test {
 protected:
  CRecordingRoot root{200, 200};
  CImage target{200, 200};
  DrawLog log;
};

TEST_F(WidgetDrawing, AHiddenParentDrawsNoneOfItsVisibleChildren) {
  CWidget* parent = AddShown(&root, {10, 10, 60, 60});
  CWidget* child = AddShown(parent, {0, 0, 20, 20});
  DrawsInto(parent, log);
  DrawsInto(child, log);
  // Only the parent is hidden; the child keeps its own visible flag, so an empty log shows that
  // the walk stops at the parent.
  parent->SetVisible(0, 0);
  ASSERT_EQ(root.Draw({0, 0, 200, 200}, &target, 255), 0);
  EXPECT_TRUE(log.calls.empty());
  EXPECT_EQ(target.GetOrigin(), tCPoint(0, 0));
}

TEST_F(WidgetDrawing, ChildrenAndTheirEffectsAreClippedToTheParentsFrame) {
  CWidget* parent = AddShown(&root, {10, 10, 50, 50});
  // The child starts 5 pixels above and left of its parent, so the parent's 0 .. 40 becomes 5 ..
  // 45 in the child's coordinates. Child and shadow both reach beyond that on every side, so the
  // clipping decides all four edges.
  CWidget* child = AddShown<CPanel>(parent, {-5, -5, 95, 95});
  auto* shadow = new CLoggingEffect(log, {-20, -20, 120, 120});
  ASSERT_EQ(child->SetUnderEffect(shadow, 0, 0), 0);
  DrawsInto(child, log);
  ASSERT_EQ(root.Draw({0, 0, 200, 200}, &target, 255), 0);
  // The parent's 40 x 40 frame, in the child's coordinates.
  EXPECT_EQ(log.calls, (Calls{{shadow, {5, 5, 45, 45}, 255}, {child, {5, 5, 45, 45}, 255}}));
}

TEST_F(WidgetDrawing, EffectsPaintBeyondTheFrameWithinTheDrawnArea) {
  CWidget* widget = AddShown<CPanel>(&root, {20, 20, 60, 60});
  // In root coordinates the glow covers 10 .. 70 on both axes and the frame 20 .. 60. Asking up to
  // x = 65 therefore gives the glow a right edge of 65 - 20 = 45, and asking from 62 gives it a
  // left edge of 42, already past the frame.
  auto* glow = new CLoggingEffect(log, {-10, -10, 50, 50});
  ASSERT_EQ(widget->SetUnderEffect(glow, 0, 0), 0);
  DrawsInto(widget, log);
  const struct {
    tCRect asked;
    Calls expected;
  } cases[] = {
      // The content keeps to the frame, the effect to the drawn area.
      {{0, 0, 65, 200}, {{glow, {-10, -10, 45, 50}, 255}, {widget, {0, 0, 40, 40}, 255}}},
      // Beside the frame only the effect has something to paint.
      {{62, 0, 200, 200}, {{glow, {42, -10, 50, 50}, 255}}},
      // Beyond the drawn area nothing is asked for.
      {{70, 0, 200, 200}, {}},
  };
  for (const auto& c : cases) {
    log.calls.clear();
    ASSERT_EQ(root.Draw(c.asked, &target, 255), 0);
    EXPECT_EQ(log.calls, c.expected) << ::testing::PrintToString(c.asked);
  }
}

TEST_F(WidgetDrawing, OpacityReachesTheChildrenOnlyWhenPropagated) {
  CWidget* parent = AddShown(&root, {0, 0, 50, 50});
  CWidget* child = AddShown(parent, {0, 0, 10, 10});
  DrawsInto(parent, log);
  DrawsInto(child, log);
  parent->SetOpacity(128, 0);
  const struct {
    int propagate;
    int childOpacity;
  } cases[] = {{1, 128}, {0, 255}};
  for (const auto& c : cases) {
    log.calls.clear();
    // With 1 the child starts from the parent's resulting 128, with 0 from the 255 given to Draw.
    // The parent itself is drawn at 128 either way.
    parent->SetPropagateOpacity(c.propagate, 0);
    ASSERT_EQ(root.Draw({0, 0, 200, 200}, &target, 255), 0);
    // (255 x 129) >> 8 for the parent, (128 x 256) >> 8 for its child.
    EXPECT_EQ(log.Of(parent), (Calls{{parent, {0, 0, 50, 50}, 128}})) << c.propagate;
    EXPECT_EQ(log.Of(child), (Calls{{child, {0, 0, 10, 10}, c.childOpacity}})) << c.propagate;
  }
}

TEST_F(WidgetDrawing, EffectsDrawInTheirGroupsAroundTheContentAndTheChildren) {
  CWidget* widget = AddShown<CPanel>(&root, {20, 20, 60, 60});
  CWidget* child = AddShown(widget, {0, 0, 5, 5});
  DrawsInto(widget, log);
  DrawsInto(child, log);
  auto* under = new CLoggingEffect(log, {0, 0, 40, 40});
  auto* content = new CLoggingEffect(log, {0, 0, 40, 40});
  auto* over = new CLoggingEffect(log, {0, 0, 40, 40});
  // The effects are set in the reverse of their drawing order and at different indexes, so the
  // expected order can only come from the groups.
  ASSERT_EQ(widget->SetOverEffect(over, 3, 0), 0);
  ASSERT_EQ(widget->SetContentEffect(content, 1, 0), 0);
  ASSERT_EQ(widget->SetUnderEffect(under, 0, 0), 0);
  under->SetOpacity(128, 0);
  ASSERT_EQ(widget->Draw({0, 0, 200, 200}, &target, 255), 0);
  std::vector<const void*> order;
  for (const auto& call : log.calls) order.push_back(call.who);
  EXPECT_EQ(order, (std::vector<const void*>{under, widget, content, child, over}));
  EXPECT_EQ(log.calls[0].opacity, 128);  // ((255 + 1) x 128) >> 8
  EXPECT_EQ(under->GetGroup(), kEffectGroupUnder);
  EXPECT_EQ(over->GetWidget(), widget);
  EXPECT_EQ(widget->FindEffect(kEffectKindBase), under);
  // The child has no effect of its own, so the search goes on to its parent. It does not go down
  // the tree: the root finds nothing although its child has effects.
  EXPECT_EQ(child->FindEffect(kEffectKindBase), under);
  EXPECT_EQ(root.FindEffect(kEffectKindBase), nullptr);
}

TEST_F(WidgetDrawing, EffectSlotsRefuseIndexesOutsideZeroToThree) {
  CWidget* widget = AddShown<CPanel>(&root, {0, 0, 10, 10});
  // This effect lives on the stack, so a refusing setter must leave it with the caller; a widget
  // that kept it would hold a pointer to an object it must not delete.
  CLoggingEffect refused(log, {0, 0, 10, 10});
  for (const int index : {-1, 4, 6}) {
    EXPECT_EQ(widget->SetUnderEffect(&refused, index, 0), kResultBadParameter) << index;
    EXPECT_EQ(widget->SetContentEffect(&refused, index, 0), kResultBadParameter) << index;
    EXPECT_EQ(widget->SetOverEffect(&refused, index, 0), kResultBadParameter) << index;
    EXPECT_EQ(widget->GetUnderEffect(index), nullptr) << index;
    EXPECT_EQ(widget->GetContentEffect(index), nullptr) << index;
    EXPECT_EQ(widget->GetOverEffect(index), nullptr) << index;
    // Nothing is returned here to compare; the call must simply leave the widget without effects,
    // which is checked after the loop.
    widget->RemoveOverEffect(index);
  }
  EXPECT_EQ(refused.GetWidget(), nullptr);
  EXPECT_FALSE(widget->HasEffects());
}

TEST_F(WidgetDrawing, EffectMarginsWidenTheDrawnAreaUntilRecomputed) {
  CWidget* widget = AddShown<CPanel>(&root, {30, 40, 80, 70});
  // The frame is 50 x 30 and the effect reaches 10 pixels past it on each side, so the drawn area
  // grows from {30, 40, 80, 70} to {20, 30, 90, 80}.
  ASSERT_EQ(widget->SetUnderEffect(new CLoggingEffect(log, {-10, -10, 60, 40}), 0, 0), 0);
  EXPECT_EQ(widget->GetDrawnArea(), tCRect(20, 30, 90, 80));
  // Removing an effect does not shrink the margins. The wider area stays until UpdateEffectMargins
  // is called, so code that depends on a tight area has to make that call.
  widget->RemoveUnderEffect(0);
  EXPECT_EQ(widget->GetDrawnArea(), tCRect(20, 30, 90, 80));
  widget->UpdateEffectMargins();
  EXPECT_EQ(widget->GetDrawnArea(), tCRect(30, 40, 80, 70));
}

TEST_F(WidgetDrawing, AFailingEffectUpdateIsReturnedByTheSetter) {
  CWidget* widget = AddShown<CPanel>(&root, {0, 0, 10, 10});
  // The last constructor argument is the result the effect's update gives. The setter passes it on
  // but keeps the effect in slot 2, so an error from a setter does not mean that the slot is
  // empty.
  EXPECT_EQ(widget->SetOverEffect(new CLoggingEffect(log, {0, 0, 10, 10}, kResultOutOfMemory), 2, 0),
            kResultOutOfMemory);
  EXPECT_NE(widget->GetOverEffect(2), nullptr);
  EXPECT_EQ(widget->ReapplyEffects(), kResultOutOfMemory);
}

TEST_F(WidgetDrawing, ExcludedRectanglesAreCutOutOfTheEffect) {
  CWidget* widget = AddShown<CPanel>(&root, {0, 0, 40, 40});
  auto* effect = new CLoggingEffect(log, {0, 0, 40, 40});
  ASSERT_EQ(widget->SetUnderEffect(effect, 0, 0), 0);
  // The pixels painted, each piece once.
  const auto painted = [&] {
    // The log is cleared on each use, so every call of painted() draws again and returns just the
    // pieces of that one pass.
    log.calls.clear();
    EXPECT_EQ(widget->DrawUnderEffects({0, 0, 40, 40}, &target, 255), 0);
    std::vector<tCRect> rects;
    for (const auto& call : log.calls) rects.push_back(call.rect);
    return rects;
  };

  ASSERT_EQ(effect->ExcludeRect({0, 0, 40, 40}, 0), 0);
  EXPECT_TRUE(painted().empty());
  root.Forget();
  // Including the rectangle again makes the root repaint it, even with 0 as the last argument. The
  // widget sits at the root's origin, so the rectangle is the same in both coordinate systems.
  ASSERT_EQ(effect->IncludeRect({0, 0, 40, 40}, 0), 0);
  EXPECT_EQ(root.invalidated, (std::vector<tCRect>{{0, 0, 40, 40}}));
  EXPECT_EQ(painted(), (std::vector<tCRect>{{0, 0, 40, 40}}));

  // A hole in the middle leaves the ring around it, in disjoint pieces.
  ASSERT_EQ(effect->ExcludeRect({10, 10, 30, 30}, 0), 0);
  // 1600 - 400 = 1200 pixels. The area alone would also fit a hole in the wrong place, so the next
  // line checks that no piece touches the excluded square.
  EXPECT_EQ(AreaOf(painted()), 40 * 40 - 20 * 20);
  for (const tCRect& piece : painted()) EXPECT_FALSE(RectsOverlap(piece, {10, 10, 30, 30}));
  // The pre-draw pass hands the whole part over and paints nothing.
  log.calls.clear();
  EXPECT_EQ(widget->PreDraw({0, 0, 200, 200}, &target, 255), 0);
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(WidgetDrawing, APlainContainerInvalidatesOnlyWhatItsChildrenCover) {
  CWidget* container = AddShown(&root, {10, 10, 110, 110});
  AddShown<CPanel>(container, {0, 0, 20, 20});
  CWidget* plain = AddShown(container, {40, 40, 90, 90});
  // The plain widget starts at 50, 50 in the root, which puts this panel at {60, 60, 70, 80}. The
  // plain widget adds no rectangle of its own, and the child added last is reported first.
  AddShown<CPanel>(plain, {10, 10, 20, 30});
  root.Forget();
  container->InvalidateDrawnArea(0);
  EXPECT_EQ(root.invalidated, (std::vector<tCRect>{{60, 60, 70, 80}, {10, 10, 30, 30}}));

  // An opaque area of the container is repainted whole; the rest of it
  // still only where children are.
  ASSERT_EQ(container->AddOpaqueArea({80, 0, 100, 10}), 0);
  root.Forget();
  // The rectangle is in the container's coordinates. The opaque strip {80, 0, 100, 10} becomes
  // {90, 10, 110, 20} in the root and comes first in the list.
  container->InvalidateRectInFrame({0, 0, 100, 100}, 1);
  ASSERT_FALSE(root.invalidated.empty());
  EXPECT_EQ(root.invalidated[0], tCRect(90, 10, 110, 20));
  // The opaque strip is 20 x 10, the nested panel 10 x 20 and the first panel 20 x 20.
  EXPECT_EQ(AreaOf(root.invalidated), 200 + 200 + 400);
  CRegion shown;
  for (const tCRect& rect : root.invalidated) shown.AddRect(rect);
  EXPECT_EQ(shown.GetBounds(), tCRect(10, 10, 110, 80));
  EXPECT_EQ(root.presents, 1);
}

TEST_F(WidgetDrawing, RenderFromRootDrawsAnOpaqueHalfThroughRenderAndTheRestByDrawing) {
  CWidget* widgetRoot = new CWidget();
  widgetRoot->SetSize(100, 50, 0);
  widgetRoot->SetVisible(1, 0);
  CWidget* behind = AddShown(widgetRoot, {0, 0, 100, 50});
  CWidget* opaque = AddShown(widgetRoot, {0, 0, 50, 50});
  opaque->SetOpaque(1);
  DrawsInto(widgetRoot, log);
  DrawsInto(opaque, log);
  DrawsInto(behind, log);
  // The 128 reaches the widget behind as (128 x 256) >> 8 = 128, but not the opaque one, which is
  // rendered on its own before the rest.
  widgetRoot->SetOpacity(128, 0);
  ASSERT_EQ(CWidget::RenderFromRoot({0, 0, 100, 50}, widgetRoot, &target), 0);
  // The opaque widget at full opacity; what lies behind it only beside it.
  EXPECT_EQ(log.calls, (Calls{{opaque, {0, 0, 50, 50}, 255},
                              {widgetRoot, {50, 0, 100, 50}, 128},
                              {behind, {50, 0, 100, 50}, 128}}));
  // This tree does not hang under the fixture's root, so the test has to delete it.
  delete widgetRoot;
}

TEST_F(WidgetDrawing, DrawingStopsAtTheFirstErrorAndRestoresTheOrigin) {
  CWidget* widget = AddShown(&root, {30, 30, 60, 60});
  // The handler fails without logging. Draw must hand its 24 back unchanged, and the widget's
  // offset of 30, 30 would show in the origin if the error path left without restoring it.
  widget->SetDrawHandler([](intptr_t, CWidget*, const tCRect&, CImage*, int) { return 24; }, 0);
  CWidget* sibling = AddShown(&root, {0, 0, 10, 10});
  DrawsInto(sibling, log);
  EXPECT_EQ(root.Draw({0, 0, 200, 200}, &target, 255), 24);
  EXPECT_EQ(target.GetOrigin(), tCPoint(0, 0));
  // Children draw from the back: the failing one came first.
  EXPECT_TRUE(log.calls.empty());
}

}  // namespace
