#include <gtest/gtest.h>

#include "framework/imaging/RectHelpers.h"
#include "tests/framework/widgets/XFormTesting.h"

namespace {

// Whatever way a content widget asks for a repaint, the rectangle waits in
// the pane's content dirty region in container pixels; nothing reaches the
// pane's parent until the pane presents, and then only turned.
TEST(TransformContainer, RepaintsOfTheContentWaitInContainerPixels) {
  struct Case {
    const char* name;
    void (*ask)(CWidget& container);
    tCRect dirty;
  };
  const Case cases[] = {
      {"rect", [](CWidget& c) { c.InvalidateRect({5, 5, 15, 15}, 0); }, {5, 5, 15, 15}},
      {"in parent", [](CWidget& c) { c.InvalidateInParent({-10, 20, 30, 40}, 0); },
       {0, 20, 30, 40}},
      {"in frame", [](CWidget& c) { c.InvalidateRectInFrame({90, 50, 120, 70}, 0); },
       {90, 50, 100, 60}},
      {"whole", [](CWidget& c) { c.Invalidate(0); }, {0, 0, 100, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRecordingRoot root{800, 600};
    CXFormWidget* pane = AddPane(&root, 100, 60, {400, 300});
    pane->SetRotation(0.125f, 0, 1, 0);
    pane->Present();
    root.Forget();
    c.ask(pane->GetContainer());
    EXPECT_EQ(pane->GetContentDirtyRegion().GetBounds(), c.dirty);
    EXPECT_TRUE(root.invalidated.empty());
  }
}

TEST(TransformContainer, AMovedChildRepaintsItsOldAndNewPlaceInTheContent) {
  CRecordingRoot root{800, 600};
  CXFormWidget* pane = AddPane(&root, 100, 60, {400, 300});
  pane->SetRotation(0.1f, 0, 1, 0);
  CWidget* child = AddShown<CPanel>(pane, {0, 0, 20, 20});
  pane->Present();
  root.Forget();
  child->SetPosition(40, 30, 0);
  EXPECT_EQ(pane->GetContentDirtyRegion().GetBounds(), tCRect(0, 0, 60, 50));
  EXPECT_TRUE(root.invalidated.empty());
  pane->Present();
  EXPECT_TRUE(RectIsEmptyOrInverted(pane->GetContentDirtyRegion().GetBounds()));
  ASSERT_FALSE(root.invalidated.empty());
  // What reaches the parent lies on the turned pane, around its centre.
  for (const tCRect& rect : root.invalidated) {
    EXPECT_GE(rect.left, 330);
    EXPECT_LE(rect.right, 470);
  }
}

}  // namespace
