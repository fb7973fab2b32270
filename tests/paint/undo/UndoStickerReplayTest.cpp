/*
 * Replays sticker undo records against a fake sticker layer and checks the calls the replay makes,
 * their order and the stickers left. The fake logs its changing calls and its renders into gCalls,
 * which outlives a single test and is cleared when a later replay is to be judged alone. The tests
 * write records into the undo manager by hand and change the sticker array directly, so their own
 * edits never show in the log. Replay(1) undoes one record and Replay(0) redoes one.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "framework/base/Array.h"
#include "framework/imaging/Region.h"
#include "paint/Layer.h"
#include "paint/layers/LayerCreators.h"
#include "paint/layers/StickerLayerAccess.h"
#include "paint/layers/StickerParams.h"
#include "tests/paint/undo/UndoTesting.h"

namespace {

// The calls a sticker layer was given, in order.
std::vector<std::string> gCalls;

// The x value identifies a sticker and scale follows from it, so Params(20) has scale 2. Checking
// both shows that the whole parameter set travelled, not x alone.
SStickerParams Params(float x) {
  SStickerParams params;
  params.x = x;
  params.scale = x / 10.0f;
  return params;
}

// A sticker layer whose stickers are their parameters alone.
class FakeStickerLayer : public CLayer, public CStickerLayerAccess {
 public:
  FakeStickerLayer() { SetKind(kKindSticker); }
  int GetStickerCount() const override { return stickers.GetCount(); }
  // Null outside the array marks a sticker as missing, as index 9 does among six stickers.
  const SStickerParams* GetStickerParams(int index) const override {
    return index >= 0 && index < stickers.GetCount() ? &stickers[index] : nullptr;
  }
  int BeginStickerTransform(int) override { return 6; }
  // Logs the index as asked for, before clamping, so the log shows what the replay wanted. The
  // area is one cell wide at that index: 0, 2 and 4 give three rectangles that do not touch and so
  // stay countable.
  int InsertSticker(const SStickerParams& params, int index, tCRect* area, int) override {
    gCalls.push_back("insert " + std::to_string(index));
    *area = {index, 0, index + 1, 1};
    return stickers.InsertAt(std::clamp(index, 0, stickers.GetCount()), params);
  }
  int RemoveSticker(int index, tCRect* area, int) override {
    gCalls.push_back("remove " + std::to_string(index));
    *area = {index, 0, index + 1, 1};
    if (index >= 0 && index < stickers.GetCount()) stickers.RemoveAt(index, 1);
    return 0;
  }
  // The index must name an existing sticker, since it is used unchecked. The area lies in row 1,
  // apart from the row 0 areas of insert and remove.
  int SetStickerParams(const SStickerParams& params, int index, CRegion* changed, int) override {
    gCalls.push_back("set " + std::to_string(index));
    stickers[index] = params;
    return changed->AddRect({index, 1, index + 1, 2});
  }
  // The target is the place the sticker ends up in: moving 2 to 5 among 0 1 2 3 4 5 gives 0 1 3 4
  // 5 2.
  int MoveSticker(int from, int to) override {
    gCalls.push_back("move " + std::to_string(from) + " " + std::to_string(to));
    stickers.Move(from, to);
    return 0;
  }
  // Logs the number of rectangles, which shows whether the replay gathered its changes into one
  // render.
  int RenderRegion(const CRegion& region, tCProgress*) override {
    gCalls.push_back("render " + std::to_string(region.GetRectList().GetCount()));
    return 0;
  }
  std::vector<float> Xs() const {
    std::vector<float> xs;
    for (int i = 0; i < stickers.GetCount(); ++i) xs.push_back(stickers[i].x);
    return xs;
  }

  tCArray<SStickerParams> stickers;
};

// [0 paint, 1 sticker layer with six stickers at x 0 to 5].
class UndoStickerReplayTest : public UndoTest {
 protected:
  // The creator has to be registered before the loop, because CreateLayerObject makes the sticker
  // layer through it. The log is emptied last, as it may still hold calls from an earlier test.
  UndoStickerReplayTest() : UndoTest(32, 32) {
    RegisterLayerCreator(CLayerBase::kKindSticker,
                         []() -> CLayerBase* { return new (std::nothrow) FakeStickerLayer(); });
    for (int kind : {CLayerBase::kKindPaint, CLayerBase::kKindSticker}) {
      CLayerBase* layer = CreateLayerObject(kind);
      layer->Resize(32, 32);
      Stack().GetLayers().Add(layer);
    }
    Stack().RefreshLayerStates();
    for (int i = 0; i < 6; ++i) Stickers().stickers.Add(Params(static_cast<float>(i)));
    gCalls.clear();
  }
  FakeStickerLayer& Stickers() { return *dynamic_cast<FakeStickerLayer*>(Stack().GetLayer(1)); }
};

TEST_F(UndoStickerReplayTest, RemovalsAreUndoneLastFirstAndRedoneFirstFirst) {
  // Going from the highest index down keeps the lower ones valid, so each recorded index is also
  // the sticker's original place.
  for (int index : {4, 2, 0}) Stickers().stickers.RemoveAt(index, 1);
  // The three removals as one record, as an eraser stroke keeps them.
  undo.BeginBufferedRecord(undo_kind::kStickersRemoved, 1, 0);
  undo.AddBufferedEntry(4, Params(4));
  undo.AddBufferedEntry(2, Params(2));
  undo.AddBufferedEntry(0, Params(0));
  undo.FlushBufferedRecord();
  // Undo walks the entries backwards. From 1 3 5, inserting at 0, 2 and 4 gives 0 1 3 5, then 0 1
  // 2 3 5, then 0 1 2 3 4 5; in the recorded order, index 4 would lie past the end of the three
  // stickers left.
  undo.Replay(1);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"insert 0", "insert 2", "insert 4", "render 3"}));
  gCalls.clear();
  undo.Replay(0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"remove 4", "remove 2", "remove 0", "render 3"}));
  EXPECT_EQ(Stickers().Xs(), (std::vector<float>{1, 3, 5}));
}

TEST_F(UndoStickerReplayTest, AMovedStickerGoesBackWithItsParametersAndForwardAgain) {
  // Sticker 2 was changed and moved to 5.
  undo.RecordStickerReorder(1, 2, 5, Stickers().stickers[2]);
  // The change comes after the record, which must take the parameters sticker 2 had before it.
  Stickers().stickers.Move(2, 5);
  Stickers().stickers[5] = Params(20);
  undo.Replay(1);
  // The parameters are set where the sticker lies now, and only then is it moved. Redo mirrors
  // this from place 2.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"set 5", "move 5 2", "render 1"}));
  EXPECT_EQ(Stickers().Xs(), (std::vector<float>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Stickers().stickers[2].scale, 0.2f);
  gCalls.clear();
  undo.Replay(0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"set 2", "move 2 5", "render 1"}));
  EXPECT_EQ(Stickers().Xs(), (std::vector<float>{0, 1, 3, 4, 5, 20}));
  EXPECT_EQ(Stickers().stickers[5].scale, 2.0f);
  // The record keeps the parameters it replaced, for the next undo.
  EXPECT_EQ(undo.GetPosition(), undo.GetLevelEnd(0));
  undo.Replay(1);
  EXPECT_EQ(Stickers().stickers[2].x, 2.0f);
}

// With equal places there is nothing to reorder, so undo and redo only swap x 30 and x 3 at index
// 3.
TEST_F(UndoStickerReplayTest, AMoveToItsOwnPlaceOnlyExchangesTheParameters) {
  undo.RecordStickerReorder(1, 3, 3, Stickers().stickers[3]);
  Stickers().stickers[3] = Params(30);
  undo.Replay(1);
  EXPECT_EQ(Stickers().Xs(), (std::vector<float>{0, 1, 2, 3, 4, 5}));
  undo.Replay(0);
  EXPECT_EQ(Stickers().Xs(), (std::vector<float>{0, 1, 2, 30, 4, 5}));
}

TEST_F(UndoStickerReplayTest, ChangedParametersAreExchangedAndMissingStickersPassedOver) {
  undo.BeginBufferedRecord(undo_kind::kStickersChanged, 1, 0);
  undo.AddBufferedEntry(1, Stickers().stickers[1]);
  undo.AddBufferedEntry(9, Params(9));
  undo.FlushBufferedRecord();
  Stickers().stickers[1] = Params(11);
  undo.Replay(1);
  // Entry 9 has no sticker, so it leaves neither a set call nor a rectangle, and entry 1 is still
  // applied.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"set 1", "render 1"}));
  EXPECT_EQ(Stickers().stickers[1].x, 1.0f);
  undo.Replay(0);
  // The test never recorded 11, so redo can only have it from what undo wrote back into the
  // record.
  EXPECT_EQ(Stickers().stickers[1].x, 11.0f);
}

// The first pass finds a paint layer at 0, the second the sticker layer the first pass left there.
// The new layer has no stickers, yet the fake still logs the removal and reports an area, hence
// one render.
TEST_F(UndoStickerReplayTest, ALayerOfAnotherKindOrAwaitingItsKindBecomesAStickerLayer) {
  for (const bool pending : {false, true}) {
    SCOPED_TRACE(pending);
    undo.RecordStickerAdded(0, 0, Params(7));
    // The second time layer 0 is a sticker layer still waiting for its kind.
    if (pending) Stack().GetLayer(0)->SetFresh(1);
    // Marked by name: the new layer may take the freed one's address.
    Stack().GetLayer(0)->SetName(tCString(u"replaced"));
    // Cleared after the layer is prepared, so that only messages from the replay are counted.
    backdrop.messages.clear();
    gCalls.clear();
    undo.Replay(1);
    EXPECT_FALSE(Stack().GetLayer(0)->GetName() == tCString(u"replaced"));
    ASSERT_NE(dynamic_cast<FakeStickerLayer*>(Stack().GetLayer(0)), nullptr);
    EXPECT_EQ(Stack().GetLayer(0)->IsFresh(), 0);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"remove 0", "render 1"}));
    EXPECT_EQ(backdrop.Count(0xFF001001u), 1);
  }
}

// Layer 5 does not exist in the stack of two. Its record makes no calls but still uses up one
// replay step each way, so the record for layer 1 behind it stays within reach of redo.
TEST_F(UndoStickerReplayTest, ARecordWithoutItsLayerIsPassedOverBothWays) {
  undo.RecordStickerAdded(5, 0, Params(7));
  undo.RecordStickerAdded(1, 0, Params(8));
  undo.Replay(1);
  undo.Replay(1);
  EXPECT_EQ(undo.CanUndo(), 0);
  gCalls.clear();
  undo.Replay(0);
  EXPECT_EQ(gCalls, std::vector<std::string>{});
  EXPECT_EQ(undo.CanRedo(), 1);
  undo.Replay(0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"insert 0", "render 1"}));
  EXPECT_EQ(undo.CanRedo(), 0);
}

}  // namespace
