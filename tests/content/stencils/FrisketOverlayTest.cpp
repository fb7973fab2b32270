// The transform overlay on a stencil: the frame it opens with, the frame's
// changes applied back with one undo request, the rebuild when it closes,
// the steps to the next stencil, and its end with a removed stencil.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/base/Result.h"
#include "paint/LayerBackbone.h"
#include "paint/XFormRecord.h"
#include "tests/content/stencils/ManagerTesting.h"
#include "tools/base/XFormOverlayManager.h"

namespace {

using Overlay = CXFormOverlayManager;

// Keeps what the overlay was opened with.
class OverlayBackbone : public CLayerBackbone {
 public:
  tCCmdTarget* GetTransformTarget() override { return target; }
  void SetTransformShown(int, int) override {}
  // As the overlay does: its own target hears the end before it is
  // forgotten.
  void EndTransform(tCCmdTarget* ended, int present) override {
    ++ends;
    presents.push_back(present);
    if (ended != target) return;
    if (callback) callback(target, static_cast<uint32_t>(opened.back()), 0, &last, Overlay::kEnd);
    target = nullptr;
  }
  int BeginTransform(const XFormRecord* record, XFormCallback callback, tCCmdTarget* begun,
                     uint32_t userLow, uint32_t) override {
    target = begun;
    opened.push_back(static_cast<int>(userLow));
    last = *record;
    this->callback = callback;
    return 0;
  }
  int Report(XFormRecord record, int code) {
    return callback(target, static_cast<uint32_t>(opened.back()), 0, &record, code);
  }

  tCCmdTarget* target = nullptr;
  XFormCallback callback = nullptr;
  XFormRecord last;
  std::vector<int> opened;
  std::vector<int> presents;
  int ends = 0;
};

class OverlayTest : public StencilManagerTest {
 public:
  OverlayTest() : StencilManagerTest(600, 400) {}
  void SetUp() override {
    StencilManagerTest::SetUp();
    SetLayerBackbone(&overlay);
  }
  void TearDown() override { SetLayerBackbone(nullptr); }

  OverlayBackbone overlay;
};

TEST_F(OverlayTest, TheOverlayOpensOnTheStencilsPlacement) {
  CFrisketWidget* stencil = Add(SolidMask(64, 32), 0, CFrisketWidget::kModeStencil, {300, 200});
  ASSERT_NE(stencil, nullptr);
  stencil->SetAspect(4.0f, 0);
  stencil->SetScale(1.5f, 0, 0);
  stencil->SetPinOffset({5, -3}, 1);
  EXPECT_EQ(manager.BeginOverlayTransform(-1), kResultBadParameter);
  EXPECT_EQ(manager.BeginOverlayTransform(1), kResultBadParameter);
  ASSERT_EQ(manager.BeginOverlayTransform(0), 0);
  const XFormRecord& r = overlay.last;
  EXPECT_EQ(r.flags, 47u);
  EXPECT_FLOAT_EQ(r.scaleX, 3.0f);
  EXPECT_FLOAT_EQ(r.scaleY, 0.75f);
  const tCRect& mask = stencil->GetMaskRect();
  EXPECT_FLOAT_EQ(r.bounds.right - r.bounds.left, static_cast<float>(mask.right - mask.left));
  EXPECT_FLOAT_EQ(r.bounds.Centre().x, 300.0f);
  EXPECT_EQ(r.offset, stencil->position);
  EXPECT_EQ(r.pivot, tCPointF(5, -3));
}

// A move and a turn from the frame reach the stencil; the undo request goes
// out once, at the first change code, and the protection follows at the
// end.
TEST_F(OverlayTest, TheFramesChangesReachTheStencilAndTheEndRebuildsTheProtection) {
  CFrisketWidget* stencil = Add(SolidMask(40, 40), 0, CFrisketWidget::kModeStencil, {300, 200});
  ASSERT_NE(stencil, nullptr);
  ASSERT_EQ(manager.BeginOverlayTransform(0), 0);
  XFormRecord r = overlay.last;
  backbone.messages.clear();
  ASSERT_EQ(overlay.Report(r, Overlay::kBegin), 0);
  ASSERT_EQ(overlay.Report(r, Overlay::kDragBegin), 0);
  r.offset = r.offset + tCPointF{50, 0};
  ASSERT_EQ(overlay.Report(r, Overlay::kDragStep), 0);
  r.rotation = 0.125f;
  r.scaleX = r.scaleY = 2.0f;
  ASSERT_EQ(overlay.Report(r, Overlay::kDragStep), 0);
  ASSERT_EQ(overlay.Report(r, Overlay::kDragEnd), 0);
  EXPECT_EQ(backbone.Count(CTN3FrisketManager::kMessageWillChange), 1);
  EXPECT_EQ(stencil->position, tCPointF(50, 0));
  EXPECT_FLOAT_EQ(stencil->rotation, 0.125f);
  EXPECT_FLOAT_EQ(stencil->scale, 2.0f);
  EXPECT_FLOAT_EQ(stencil->aspect, 1.0f);
  EXPECT_EQ(Low(350, 200), 0) << "no rebuild before the overlay closes";
  ASSERT_EQ(overlay.Report(r, Overlay::kEnd), 0);
  EXPECT_EQ(Low(350, 200), 255);
  EXPECT_EQ(Low(250, 200), 0) << "the old place is free again";
}

TEST_F(OverlayTest, NextAndPreviousStepThroughTheStencilsAndARemovalEndsTheOverlay) {
  CFrisketWidget* first = Add(SolidMask(40, 40), 0, CFrisketWidget::kModeStencil, {200, 200});
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(manager.BeginOverlayTransform(0), 0);
  EXPECT_EQ(overlay.Report(overlay.last, Overlay::kNextObject), 0);
  EXPECT_EQ(overlay.opened.size(), 1u) << "one stencil: nothing to move on to";
  CFrisketWidget* second = Add(SolidMask(40, 40), 0, CFrisketWidget::kModeStencil, {400, 200});
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(overlay.Report(overlay.last, Overlay::kNextObject), 0);
  EXPECT_EQ(overlay.opened.back(), 1);
  EXPECT_EQ(overlay.Report(overlay.last, Overlay::kNextObject), 0);
  EXPECT_EQ(overlay.opened.back(), 0);
  EXPECT_EQ(overlay.Report(overlay.last, Overlay::kPreviousObject), 0);
  EXPECT_EQ(overlay.opened.back(), 1);

  // The overlay is on the second; it goes with it, and a late report for
  // its index changes nothing.
  delete second;
  EXPECT_EQ(overlay.ends, 1);
  EXPECT_EQ(overlay.presents, std::vector<int>{1}) << "the frame's area is drawn again at once";
  EXPECT_EQ(overlay.target, nullptr);
  XFormRecord late = overlay.last;
  late.offset = late.offset + tCPointF{30, 0};
  EXPECT_EQ(manager.OnOverlayTransform(0, late, Overlay::kDragStep), 0);
  EXPECT_EQ(first->position, tCPointF(-100, 0));
  EXPECT_EQ(manager.OnOverlayTransform(3, late, Overlay::kDragStep), kResultBadParameter);
}

// Showing or hiding any stencil closes the overlay's frame and keeps what
// the frame did; without a transform of the manager's nothing ends.
TEST_F(OverlayTest, ShowingOrHidingAStencilEndsTheManagersTransformWithARedraw) {
  CFrisketWidget* moved = Add(SolidMask(40, 40), 0, CFrisketWidget::kModeStencil, {300, 200});
  CFrisketWidget* other = Add(SolidMask(40, 40), 0, CFrisketWidget::kModeStencil, {100, 100});
  ASSERT_TRUE(moved && other);
  other->SetShown(0, 0, 0);
  EXPECT_EQ(overlay.ends, 0) << "no transform open";
  other->SetShown(1, 0, 0);

  ASSERT_EQ(manager.BeginOverlayTransform(0), 0);
  ASSERT_EQ(overlay.Report(overlay.last, Overlay::kBegin), 0);
  overlay.last.offset = overlay.last.offset + tCPointF{50, 0};
  ASSERT_EQ(overlay.Report(overlay.last, Overlay::kDragStep), 0);
  other->SetShown(0, 0, 0);
  EXPECT_EQ(overlay.presents, std::vector<int>{1});
  EXPECT_EQ(overlay.target, nullptr);
  EXPECT_EQ(moved->position, tCPointF(50, 0));
  EXPECT_EQ(Low(350, 200), 255) << "the moved stencil protects its new place";
  EXPECT_EQ(Low(100, 100), 0) << "the hidden one protects nothing";
  other->SetShown(1, 0, 0);
  EXPECT_EQ(overlay.ends, 1);
}

}  // namespace
