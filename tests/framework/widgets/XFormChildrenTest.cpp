/*
 * Checks that a transform widget stands in for its content: children added, found, counted, hit or
 * deleted through the pane live in the container inside it, and focus given to the pane ends up
 * there too. The fixture's recording root is 800 by 600 and notes presents and invalidated
 * rectangles, so a test that counts them calls Forget after its setup.
 */
#include <gtest/gtest.h>

#include "tests/framework/widgets/XFormTesting.h"

namespace {

class TransformChildren : public ::testing::Test {
 protected:
  CRecordingRoot root{800, 600};
};

// A pane is handled as a plain widget by the code that fills it: every
// child operation reaches the content through the base class.
TEST_F(TransformChildren, ChildOperationsThroughTheBaseReachTheContent) {
  CXFormWidget* pane = AddPane(&root, 100, 60, {400, 300});
  pane->SetName(tCString(u"pane"));
  CWidget* asWidget = pane;
  auto* first = new CWidget();
  first->SetId(11);
  first->SetName(tCString(u"first"));
  ASSERT_EQ(asWidget->AddChild(first, 0), 0);
  CWidget* second = AddShown(asWidget, {10, 10, 30, 30});
  second->SetId(12);

  EXPECT_EQ(first->GetParent(), &pane->GetContainer());
  EXPECT_EQ(asWidget->GetChildCount(), 2);
  EXPECT_EQ(asWidget->GetChildAt(0), second);
  // The newest child takes index 0, so the one added first has moved to 1.
  EXPECT_EQ(asWidget->IndexOfChild(first), 1);
  EXPECT_EQ(asWidget->FindChildById(11), first);
  EXPECT_EQ(asWidget->FindChildByName(tCString(u"first")), first);
  // The pane itself is searched before its content.
  EXPECT_EQ(asWidget->FindChildByName(tCString(u"pane")), pane);
  // One pane and two children make 3; the container between them is not counted.
  EXPECT_EQ(asWidget->CountWidgets(), 3);

  ASSERT_EQ(asWidget->DetachChild(first, 0), 0);
  EXPECT_EQ(first->GetParent(), nullptr);
  EXPECT_EQ(asWidget->GetChildCount(), 1);
  // Detaching hands the widget back to the caller, so the test frees it here, whereas the other
  // child goes with DeleteChildById.
  delete first;
  EXPECT_EQ(asWidget->DeleteChildById(12, 0), 0);
  EXPECT_EQ(asWidget->GetChildCount(), 0);
}

TEST_F(TransformChildren, DeletingAChildAlwaysPresentsThePane) {
  CXFormWidget* pane = AddPane(&root, 100, 60, {400, 300});
  CWidget* child = AddShown(pane, {0, 0, 20, 20});
  root.Forget();
  ASSERT_EQ(pane->DeleteChild(child, 0), 0);
  EXPECT_EQ(pane->GetChildCount(), 0);
  EXPECT_EQ(root.presents, 1);
}

TEST_F(TransformChildren, TheWidgetHitAtAPointIsFoundThroughTheTurn) {
  CXFormWidget* pane = AddPane(&root, 100, 100, {400, 300});
  pane->SetRotation(0.25f, 0, 1, 0);
  CWidget* corner = AddShown(pane, {0, 0, 20, 20});
  // A quarter turn clockwise puts the content's top-left at the top right.
  const tCPoint local = tCPoint(445, 255) - pane->GetTopLeft();
  // The point is (45, -45) from the centre. Undoing the clockwise quarter turn gives (-45, -45),
  // which is content point (5, 5), inside the child.
  EXPECT_EQ(pane->HitWidgetAt(local), corner);
  EXPECT_NE(pane->HitWidgetAt(tCPoint(355, 255) - pane->GetTopLeft()), corner);
}

TEST_F(TransformChildren, FocusTakenByThePaneLeadsIntoTheContent) {
  CRecordingRoot backdrop(800, 600, kWidgetTypeBackdrop);
  CXFormWidget* pane = AddPane(&backdrop, 100, 100, {400, 300});
  CWidget* field = AddShown(pane, {10, 10, 60, 30});
  field->TakeFocus(0);
  EXPECT_EQ(pane->GetFocusChild(), field);
  pane->TakeFocus(0);
  EXPECT_TRUE(pane->GetContainer().HasFocus());
}

}  // namespace
