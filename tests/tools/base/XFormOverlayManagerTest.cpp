/*
 * Checks the defaults of a transform record and the life of a transform from begin through hiding
 * and showing to its end. No widget or canvas is attached, so only the overlay's own state is
 * looked at. The last test connects the overlay to real layers through a backbone, by which a
 * layer's destructor finds out that it is the target and ends the transform.
 */
#include <gtest/gtest.h>

#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "tools/base/XFormOverlayManager.h"

namespace {

// Does nothing, but it has to be passed because the overlay will not be shown again without a
// callback.
int IgnoreCallback(tCCmdTarget*, uint32_t, uint32_t, XFormRecord*, int) { return 0; }

// Several fields are set away from their defaults, so Reset has something to undo.
XFormRecord TurnedRecord() {
  XFormRecord record;
  record.flags = 0x2F;
  record.bounds = {0.0f, 0.0f, 40.0f, 30.0f};
  record.rotation = 0.25f;
  record.offset = {10.0f, 0.0f};
  record.flipY = 1;
  return record;
}

TEST(XFormRecordTest, ResetAllowsMovingRotatingAndScalingOnly) {
  XFormRecord record = TurnedRecord();
  EXPECT_NE(record, XFormRecord());
  record.Reset();
  EXPECT_EQ(record, XFormRecord());
  EXPECT_EQ(record.flags, 7u);
  EXPECT_EQ(record.scaleX, 1.0f);
  EXPECT_EQ(record.scaleY, 1.0f);
  EXPECT_EQ(record.bounds, tCRectF());
}

TEST(XFormOverlayManagerTest, BeginTransformRecordsTheTargetAndItsRecord) {
  CXFormOverlayManager overlay;
  EXPECT_EQ(overlay.GetTarget(), nullptr);
  EXPECT_FALSE(overlay.IsShown());
  tCCmdTarget target;
  const XFormRecord record = TurnedRecord();
  // The second user value has all its 32 bits set and must come back whole.
  EXPECT_EQ(overlay.BeginTransform(&record, IgnoreCallback, &target, 3, 0xFFFFFFFFu), 0);
  EXPECT_EQ(overlay.GetTarget(), &target);
  EXPECT_EQ(overlay.GetCallback(), &IgnoreCallback);
  EXPECT_EQ(overlay.GetUserLow(), 3u);
  EXPECT_EQ(overlay.GetUserHigh(), 0xFFFFFFFFu);
  EXPECT_EQ(overlay.GetInitialRecord(), record);
  EXPECT_EQ(overlay.GetCurrentRecord(), record);
  EXPECT_TRUE(overlay.IsShown());
}

TEST(XFormOverlayManagerTest, HidingKeepsTheTargetAndEndingForgetsOnlyTheCurrentOne) {
  CXFormOverlayManager overlay;
  tCCmdTarget target;
  tCCmdTarget other;
  // A null record stands for a default one.
  overlay.BeginTransform(nullptr, IgnoreCallback, &target, 0, 0);
  EXPECT_EQ(overlay.GetCurrentRecord(), XFormRecord());
  overlay.SetShown(0, 1);
  EXPECT_FALSE(overlay.IsShown());
  overlay.SetShown(1, 1);
  EXPECT_TRUE(overlay.IsShown());

  // Ending for another target still hides the overlay, but the transform itself goes on, so it has
  // to be shown again below.
  overlay.EndTransform(&other, 1);
  EXPECT_FALSE(overlay.IsShown());
  EXPECT_EQ(overlay.GetTarget(), &target);
  overlay.SetShown(1, 0);
  overlay.EndTransform(&target, 1);
  EXPECT_FALSE(overlay.IsShown());
  EXPECT_EQ(overlay.GetTarget(), nullptr);
}

TEST(XFormOverlayManagerTest, ShowingNeedsACallback) {
  CXFormOverlayManager overlay;
  tCCmdTarget target;
  overlay.BeginTransform(nullptr, nullptr, &target, 0, 0);
  // Hidden first, so the check afterwards depends on the second call alone.
  overlay.SetShown(0, 0);
  overlay.SetShown(1, 0);
  EXPECT_FALSE(overlay.IsShown());
}

// The backbone's side of the layers' view of its transform overlay.
class OverlayBackbone : public CLayerBackbone {
 public:
  // Registers itself for all layers until it is destroyed. It must be declared after the overlay,
  // which it refers to, so that it goes first.
  explicit OverlayBackbone(CXFormOverlayManager& overlay) : m_overlay(overlay) {
    SetLayerBackbone(this);
  }
  ~OverlayBackbone() override { SetLayerBackbone(nullptr); }

  tCCmdTarget* GetTransformTarget() override { return m_overlay.GetTarget(); }
  void SetTransformShown(int shown, int present) override { m_overlay.SetShown(shown, present); }
  void EndTransform(tCCmdTarget* target, int present) override {
    m_overlay.EndTransform(target, present);
  }
  // Hands out the address of live, so what a layer's destructor clears there can be read by the
  // test.
  SLayerXFormState* GetLiveLayerXForm() override { return &live; }
  SLayerXFormState live;

 private:
  CXFormOverlayManager& m_overlay;
};

TEST(XFormOverlayManagerTest, ALayerDestroyedWhileTransformedEndsTheTransform) {
  CXFormOverlayManager overlay;
  OverlayBackbone backbone(overlay);
  auto* layer = new CLayer;
  auto* other = new CLayer;
  overlay.BeginTransform(nullptr, IgnoreCallback, layer, 0, 0);
  // A pending transform on layer 0, moved by 5, for the destructor to clear.
  backbone.live.targetLayer = 0;
  backbone.live.offsetX = 5.0f;
  // This layer is not the target, so its end leaves both the overlay and the pending transform
  // alone.
  delete other;
  EXPECT_EQ(overlay.GetTarget(), layer);
  EXPECT_TRUE(overlay.IsShown());
  EXPECT_EQ(backbone.live.targetLayer, 0);
  delete layer;
  EXPECT_EQ(overlay.GetTarget(), nullptr);
  EXPECT_FALSE(overlay.IsShown());
  // Its pending transform goes with it, so that the end the overlay
  // announces applies nothing to the layer that takes its place.
  EXPECT_EQ(backbone.live.targetLayer, SLayerXFormState::kNoLayer);
  EXPECT_EQ(backbone.live.offsetX, 0.0f);
}

}  // namespace
