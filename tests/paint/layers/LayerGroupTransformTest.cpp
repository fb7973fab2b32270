/*
 * Checks how the layer stack hands a transform to the renderer and how it carries out the
 * renderer's live one. The tests build a stack, paint single cells and refresh the layer states,
 * so that group members know their header before a transform starts. A fake backbone registers
 * itself globally, keeps what BeginTransform receives, and lends the live state that
 * ApplyLiveTransform reads and resets.
 */
#include <gtest/gtest.h>

#include <vector>

#include "paint/LayerBackbone.h"
#include "paint/LayerTransformCallback.h"
#include "paint/LayerXFormState.h"
#include "paint/layers/TextLayerAccess.h"
#include "paint/textlayer/TextLayer.h"
#include "tests/paint/layers/LayerStackFixture.h"

namespace {

// The overlay as the stack starts it, and the renderer's live state.
class StartingBackbone : public CLayerBackbone {
 public:
  // The registration is global, so the destructor has to clear it again, or the pointer would
  // outlive the fixture that holds this object.
  StartingBackbone() { SetLayerBackbone(this); }
  ~StartingBackbone() override { SetLayerBackbone(nullptr); }
  tCCmdTarget* GetTransformTarget() override { return target; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  SLayerXFormState* GetLiveLayerXForm() override { return &live; }
  int HasCanvas() override { return 1; }
  tCPoint GetCanvasSize() override { return {16, 16}; }
  int BeginTransform(const XFormRecord* given, XFormCallback callback, tCCmdTarget* begun,
                     uint32_t low, uint32_t high) override {
    // The record is copied because the tests read it after the call has returned, when the given
    // pointer may no longer be valid.
    record = *given;
    began = callback;
    target = begun;
    userLow = low;
    userHigh = high;
    ++starts;
    return 0;
  }

  SLayerXFormState live;
  XFormRecord record;
  XFormCallback began = nullptr;
  tCCmdTarget* target = nullptr;
  uint32_t userLow = 0;
  uint32_t userHigh = 0;
  int starts = 0;
};

class LayerGroupTransform : public LayerStackTest {
 protected:
  bool Painted(int index, int x, int y) {
    CPaintCell* cell = CellAt(*Paint(index)->GetPaintCellMap(), x, y);
    return cell && !cell->IsEmpty();
  }
  StartingBackbone overlay;
};

TEST_F(LayerGroupTransform, AllLayersAreFramedRoundThePaintOfEveryOne) {
  Build({kPaint, kPaint, kPaint});
  PaintCell(0, 2, 3);
  PaintCell(1, 9, 5);
  PaintCell(2, 4, 12);
  manager.RefreshLayerStates();
  // A leftover offset is planted so that the zero offset checked below shows that starting a
  // transform discards it.
  overlay.live.offsetX = 7.0f;
  EXPECT_EQ(manager.BeginLayerTransform(-1), 0);
  ASSERT_EQ(overlay.starts, 1);
  EXPECT_EQ(overlay.target, &manager);
  EXPECT_EQ(overlay.began, &LayerTransformCallback);
  EXPECT_EQ(overlay.userLow, 0xFFFFFFFFu);
  // The target index travels as 64 bits in two halves: -1 fills both with ones, while index 4
  // gives low 4 and high 0.
  EXPECT_EQ(overlay.userHigh, 0xFFFFFFFFu) << "-1 sign-extended";
  EXPECT_EQ(overlay.record.flags, 0x2Fu);
  // Right and bottom are exclusive: painted columns run from 2 to 9 and rows from 3 to 12, hence
  // 10 and 13.
  EXPECT_EQ(overlay.record.bounds, tCRectF(2.0f, 3.0f, 10.0f, 13.0f));
  EXPECT_EQ(overlay.record.offset, tCPointF()) << "the live state starts afresh";
  EXPECT_EQ(backdrop.Count(0xFF001099u), 1);
}

TEST_F(LayerGroupTransform, AGroupIsFramedRoundItsOwnMembersOnly) {
  //     0       1      2       3      4
  Build({kPaint, kEnd, kPaint, kPaint, kOpen});
  PaintCell(0, 1, 1);
  PaintCell(2, 5, 6);
  PaintCell(3, 8, 4);
  manager.RefreshLayerStates();
  ASSERT_EQ(At(1)->GetGroupHeaderIndex(), 4);
  EXPECT_EQ(manager.BeginLayerTransform(4), 0);
  ASSERT_EQ(overlay.starts, 1);
  EXPECT_EQ(overlay.userLow, 4u);
  EXPECT_EQ(overlay.userHigh, 0u);
  // Cells (5, 6) and (8, 4) give this box; the cell at (1, 1) lies below the end marker and would
  // have pulled the left and top edges to 1.
  EXPECT_EQ(overlay.record.bounds, tCRectF(5.0f, 4.0f, 9.0f, 7.0f));
}

TEST_F(LayerGroupTransform, AGroupWithoutPaintStartsNothing) {
  Build({kEnd, kPaint, kOpen});
  manager.RefreshLayerStates();
  // The result is 0 as for a real start, so the start count and the missing announcement have to
  // tell the two apart.
  EXPECT_EQ(manager.BeginLayerTransform(2), 0);
  EXPECT_EQ(overlay.starts, 0);
  EXPECT_EQ(backdrop.Count(0xFF001099u), 0);
}

TEST_F(LayerGroupTransform, ApplyingMovesThePaintLayersAndATextLayersBoxAlike) {
  // The whole stack, and a group of the same three layers.
  for (const int target : {-1, 4}) {
    const int built = manager.GetLayers().GetCount();
    // The layers are deleted while the array still holds their pointers; after RemoveAt they could
    // no longer be reached.
    for (int i = 0; i < built; ++i) delete At(i);
    manager.GetLayers().RemoveAt(0, built);
    if (target == -1)
      Build({kPaint, kText, kPaint});
    else
      Build({kEnd, kPaint, kText, kPaint, kOpen});
    // In the group case index 0 is the end marker, so the three content layers sit one higher and
    // the header stands at 4.
    const int first = target == -1 ? 0 : 1;
    PaintCell(first, 2, 3);
    PaintCell(first + 2, 4, 4);
    auto* text = dynamic_cast<CTextLayer*>(At(first + 1));
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->SetPlacement({3.0f, 2.0f}, 0.0f), 0);
    manager.RefreshLayerStates();
    overlay.live.Reset();
    overlay.live.targetLayer = target;
    overlay.live.offsetX = 5.0f;
    EXPECT_EQ(manager.ApplyLiveTransform(), 0);
    // An offset of 5 takes x from 2 to 7, from 4 to 9 and, for the text box, from 3 to 8; y stays.
    EXPECT_TRUE(Painted(first, 7, 3)) << target;
    EXPECT_FALSE(Painted(first, 2, 3)) << target;
    EXPECT_TRUE(Painted(first + 2, 9, 4)) << target;
    EXPECT_EQ(text->GetTextPlacement().x, 8.0f) << target;
    EXPECT_EQ(text->GetTextPlacement().y, 2.0f) << target;
    EXPECT_EQ(overlay.live.targetLayer, SLayerXFormState::kNoLayer);
  }
}

TEST_F(LayerGroupTransform, ATextBeingEditedStopsTakingTheKeysAsTheStackIsTransformed) {
  Build({kPaint, kText});
  PaintCell(0, 2, 3);
  manager.RefreshLayerStates();
  manager.SetCurrentIndex(1);
  auto* text = dynamic_cast<CTextLayerAccess*>(At(1));
  ASSERT_NE(text, nullptr);
  text->SetEditing(1);
  EXPECT_EQ(manager.BeginLayerTransform(-1), 0);
  EXPECT_EQ(overlay.starts, 1);
  EXPECT_EQ(text->IsEditing(), 0);
}

}  // namespace
