/*
 * Checks the live transform from three sides: which screen area a layer under transform covers,
 * what applying it does to cells and state, and how a filter buffer is filled from a layer. The
 * region tests use a 256 x 256 canvas with an adjustable view and pass the transform state in
 * directly. The apply test instead lends the stack a state through a registered backbone, as the
 * renderer would.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/imaging/Region.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "plugins/ChannelRequest.h"
#include "plugins/PSFilterImageBuffer.h"
#include "tests/paint/layers/LayerStackFixture.h"

namespace {

// The renderer's live transform, reached through the backbone, with a
// canvas present.
class LiveTransformBackbone : public CLayerBackbone {
 public:
  // The stack finds the live state through this global registration, so an instance has to exist
  // before ApplyLiveTransform is called and unregisters itself at the end of its scope.
  LiveTransformBackbone() { SetLayerBackbone(this); }
  ~LiveTransformBackbone() override { SetLayerBackbone(nullptr); }
  tCCmdTarget* GetTransformTarget() override { return nullptr; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  int HasCanvas() override { return 1; }
  SLayerXFormState* GetLiveLayerXForm() override { return &live; }
  SLayerXFormState live;
};

// A 256 x 256 canvas whose view shows the part the test sets.
class ViewedCanvas : public FakeLayerCanvas {
 public:
  int GetWidth() const override { return 256; }
  int GetHeight() const override { return 256; }
  tCRectF GetVisibleArea() const override { return visible; }
  // Tests narrow or empty this rectangle; the regions expected below never reach more than one
  // cell beyond it.
  tCRectF visible{0.0f, 0.0f, 256.0f, 256.0f};
};

std::vector<tCRect> Rects(const CRegion& region) {
  std::vector<tCRect> rects;
  for (int i = 0; i < region.GetRectList().GetCount(); ++i)
    rects.push_back(region.GetRectList()[i]);
  return rects;
}

class LayerScreenRegionTest : public LayerStackTest {
 protected:
  LayerScreenRegionTest() { manager.SetCanvas(&viewed); }
  CLayerBase* PushCanvasSized(int kind) {
    // The layers are made by hand because they have to match the 256 cells of this canvas rather
    // than the fixture's kSize.
    CLayerBase* layer = CreateLayerObject(kind);
    layer->Resize(256, 256);
    manager.GetLayers().Add(layer);
    return layer;
  }
  ViewedCanvas viewed;
};

TEST_F(LayerScreenRegionTest, ATileCoversItsCellsGrownByOneAndTheTopCornersByTwo) {
  PushCanvasSized(kPaint);
  // One cell is enough to make its whole tile count: (5, 5) lies in the tile from 0 to 128.
  PutCell(*Paint(0)->GetPaintCellMap(), 5, 5, {0xFF336699u, 100, 0, 0});
  SLayerXFormState state;
  state.targetLayer = 0;
  CRegion region;
  EXPECT_EQ(manager.AddLayerScreenRegion(region, 0, state), 0);
  EXPECT_EQ(Rects(region), (std::vector<tCRect>{{-1, -1, 129, 129}}));

  // Moved by 10 cells and mirrored across the canvas centre.
  state.offsetX = 10.0f;
  state.flipX = 1;
  CRegion moved;
  EXPECT_EQ(manager.AddLayerScreenRegion(moved, 0, state), 0);
  // The mirror acts before the offset: 0..128 becomes 128..256 and then 138..266. Growing by one
  // gives 137 on the left, and the right edge is cut to 257, one past the view. Moving first would
  // have ended at 246.
  EXPECT_EQ(Rects(moved), (std::vector<tCRect>{{137, -1, 257, 129}}));
}

TEST_F(LayerScreenRegionTest, WithoutALayerUnderTransformTheWholeShownPartIsAdded) {
  PushCanvasSized(kPaint);
  // The view is deliberately uneven, so that each edge of the result, one cell further out, can be
  // told from the others.
  viewed.visible = {20.0f, 30.0f, 200.0f, 256.0f};
  SLayerXFormState state;
  CRegion region;
  EXPECT_EQ(manager.AddLayerScreenRegion(region, 0, state), 0);
  EXPECT_EQ(Rects(region), (std::vector<tCRect>{{19, 29, 201, 257}}));
}

TEST_F(LayerScreenRegionTest, NothingIsAddedOutOfViewForEmptyLayersOrGroupEntries) {
  PushCanvasSized(kEnd);
  PushCanvasSized(kPaint);
  PushCanvasSized(kOpen);
  SLayerXFormState state;
  // A target of -1 puts the whole stack under transform, group entries included.
  state.targetLayer = -1;
  CRegion empty;
  EXPECT_EQ(manager.AddLayerScreenRegion(empty, -1, state), 0);
  EXPECT_TRUE(Rects(empty).empty()) << "a layer without tiles covers nothing";

  PutCell(*Paint(1)->GetPaintCellMap(), 200, 200, {0xFF336699u, 100, 0, 0});
  CRegion all;
  EXPECT_EQ(manager.AddLayerScreenRegion(all, -1, state), 0);
  // The cell lies in the tile from 128 to 256. Left and top reach out to 125, while right and
  // bottom stop at 257, one past the view.
  EXPECT_EQ(Rects(all), (std::vector<tCRect>{{125, 125, 257, 257}}));

  // An empty view ends the matter even though the layer now has a tile.
  viewed.visible = {};
  CRegion hidden;
  EXPECT_EQ(manager.AddLayerScreenRegion(hidden, -1, state), 0);
  EXPECT_TRUE(Rects(hidden).empty());
}

TEST_F(LayerScreenRegionTest, AGroupsHeadNamesThePaintOfItsMembers) {
  PushCanvasSized(kPaint);
  PushCanvasSized(kEnd);
  PushCanvasSized(kPaint);
  PushCanvasSized(kOpen);
  manager.RefreshLayerStates();
  // The two cells lie in different tiles, so paint of the layer below the group would show up as a
  // second area near the origin.
  PutCell(*Paint(0)->GetPaintCellMap(), 10, 10, {0xFF336699u, 100, 0, 0});
  PutCell(*Paint(2)->GetPaintCellMap(), 200, 200, {0xFF336699u, 100, 0, 0});
  SLayerXFormState state;
  state.targetLayer = 3;
  CRegion group;
  EXPECT_EQ(manager.AddLayerScreenRegion(group, 3, state), 0);
  EXPECT_EQ(Rects(group), (std::vector<tCRect>{{125, 125, 257, 257}})) << "not the layer below";
}

TEST_F(LayerStackTest, ApplyingTheLiveTransformMovesTheCellsAndResetsTheState) {
  // This local hides the fixture's member of the same name, which is why the message log is read
  // through this->backbone.
  LiveTransformBackbone backbone;
  EXPECT_EQ(manager.ApplyLiveTransform(), 0) << "nothing is under transform";
  EXPECT_TRUE(this->backbone.messages.empty());

  //     0      1       2       3      4
  Build({kPaint, kEnd, kPaint, kOpen, kPaint});
  manager.RefreshLayerStates();
  // The same cell is painted inside and outside the group, so a layer moved by mistake would show
  // at x = 5.
  for (int index : {0, 2, 4}) PaintCell(index, 3, 4);
  backbone.live.targetLayer = 3;
  backbone.live.offsetX = 2.0f;
  EXPECT_EQ(manager.ApplyLiveTransform(), 0);
  EXPECT_EQ(backbone.live.targetLayer, SLayerXFormState::kNoLayer);
  // The group's member moved; the layers outside the group stayed.
  const auto colour = [this](int index, int x) {
    const CPaintCell* cell = CellAt(*Paint(index)->GetPaintCellMap(), x, 4);
    return cell ? cell->colour : 0u;
  };
  EXPECT_EQ(colour(2, 5), 0xFF336699u);
  EXPECT_EQ(colour(2, 3), 0u);
  for (int index : {0, 4}) {
    EXPECT_EQ(colour(index, 3), 0xFF336699u) << index;
    EXPECT_EQ(colour(index, 5), 0u) << index;
  }
  // Both messages go to the fixture's backbone, and their order is part of the check.
  EXPECT_EQ(this->backbone.messages,
            (std::vector<MessageLog::Message>{{0xFF00000Du, 0}, {0xFF001001u, 1}}));
}

// A plane buffer of the layer's size read through the layer stack.
TEST_F(LayerStackTest, AFilterReadsALayerThroughTheStackAndOnlyPaintServesIt) {
  Build({kPaint, kOpen});
  PaintCell(0, 2, 1);
  CPSFilterImageBuffer buffer;
  ASSERT_EQ(buffer.Allocate(kSize, kSize, 1, 1, 2), 0);
  SChannelRequest request;
  request.layerIndex = 0;
  request.buffer = &buffer;
  request.rect = {0, 0, kSize, kSize};
  EXPECT_EQ(manager.ExchangeFilterBuffer(&request, 0), 0);
  EXPECT_EQ(request.served, 1);
  // PaintCell's colour is 0xFF336699, whose red byte is 0x33.
  EXPECT_EQ(*buffer.GetPixelAddress(2, 1), 0x33) << "plane 0 is the red of the cell";

  struct SCase {
    int64_t index;
    int set;
    int selectionMask;
    int expected;
  };
  // A group header, an index past the top and a negative index fail with 6. The last row returns 0
  // without serving the request, so a caller has to look at the served flag as well as the result.
  for (const SCase c : {SCase{1, 0, 0, 6}, {2, 1, 0, 6}, {-1, 1, 0, 6}, {0, 1, 1, 0}}) {
    request.layerIndex = c.index;
    request.selectionMask = c.selectionMask;
    // The successful exchange above left the flag at 1, so it has to be cleared before each case.
    request.served = 0;
    EXPECT_EQ(manager.ExchangeFilterBuffer(&request, c.set), c.expected) << c.index;
    EXPECT_EQ(request.served, 0) << c.index;
  }
}

}  // namespace
