/*
 * Edits a layer stack, then walks the undo history and checks that undo brings back the stack as
 * it was and redo the stack after the edit. A typical test calls Build, takes a Look, makes the
 * edit, takes a second Look, and then calls Replay(1) to undo and Replay(0) to redo, comparing
 * looks and the history position. Parameterised suites run that cycle over tables of edits, layer
 * properties and confirmed transforms. Further tests cover chained records, level files, the last
 * remaining layer, text being edited, and records whose bytes are damaged or written by hand.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "paint/LayerRecordKind.h"
#include "paint/LayerRecordTags.h"
#include "paint/CanvasInfo.h"
#include "paint/layers/LayerMessages.h"
#include "paint/layers/TextLayerAccess.h"
#include "paint/undo/UndoRecordBody.h"
#include "tests/paint/undo/ReplayTesting.h"

namespace {

constexpr int kPaint = CLayerBase::kKindPaint;
constexpr int kOpen = CLayerBase::kKindGroupOpen;
constexpr int kEnd = CLayerBase::kKindGroupEnd;
constexpr int kText = CLayerBase::kKindText;
// Ties the two halves of the adjustment case together: Adjust records itself under this code, and
// the handler the test installs answers the same code by running Adjust again.
constexpr uint32_t kAdjustMessage = 0xFF0010E0u;

// One recorded edit of [0 paint, 1 paint, 2 end, 3 paint, 4 text, 5 open
// header, 6 paint] and the record kind it writes.
class ReplayKindTest;

// The name becomes the test's suffix, kind is what the written record's header must hold, and edit
// runs once on the seven-layer stack. Each edit must leave exactly one record, so a case made of
// several calls may let just one of them record.
struct SEditCase {
  const char* name;
  int kind;
  std::function<void(ReplayKindTest&)> edit;
};

// The using-declarations make inherited members public here, because the edits in the case table
// are lambdas outside the class and reach the fixture through a reference.
class ReplayKindTest : public ReplayTest, public ::testing::WithParamInterface<SEditCase> {
 public:
  using ReplayTest::Put;
  using ReplayTest::Shift;
  using UndoTest::Stack;
  using UndoTest::undo;
  CLayerArray& Layers() { return Stack().GetLayers(); }
  // Runs a stack operation that takes an array of index pairs on an array of one. The pair is a
  // local, so its address is good for the duration of the call.
  void Pair(void (CLayerManager::*operation)(SLayerIndexPair*, int), int first, int second) {
    SLayerIndexPair pair{first, second};
    (Stack().*operation)(&pair, 1);
  }
  // Records first and transforms afterwards in each branch, because the record has to capture the
  // layers as they were. The kind chooses between layer 1, the group under the header at 5, and
  // the whole stack; a kind that matches neither of the first two falls through to the whole
  // stack.
  void Transformed(int kind, const SLayerXFormState& transform) {
    uint8_t block[32];
    TransformBlock(transform, block);
    if (kind == undo_kind::kStickerLayerTransform) {
      undo.RecordLayerTransform(1, block, nullptr);
      TransformPaintLayer(1, transform, 1);
    } else if (kind == undo_kind::kGroupTransform) {
      undo.RecordGroupTransform(Layers(), 5, block, nullptr);
      // Walks the group from its open header at 5 down to its end marker at 2, so the text at 4
      // and the paint at 3 are covered as well. With a nonzero mode a layer is converted before it
      // is moved, so the text is transformed as paint.
      for (int i = 5; i >= 2; --i) {
        if (transform.mode) Stack().ConvertToPaintLayer(i);
        TransformPaintLayer(i, transform, 0);
      }
    } else {
      undo.RecordAllLayersTransform(Layers(), block, nullptr);
      // The conversion comes before the loop for the same reason as in the group branch: the text
      // must already be paint when it is moved.
      if (transform.mode) Stack().ConvertToPaintLayers(-1);
      for (int i = 0; i < Stack().GetLayerCount(); ++i) TransformPaintLayer(i, transform, 0);
    }
  }
  // The transform prompt's answer that turns text and stickers into paint.
  static SLayerXFormState Rasterising(SLayerXFormState transform) {
    // The state was passed by value, so the caller's copy keeps its mode. Transformed tests the
    // mode for nonzero.
    transform.mode = 1;
    return transform;
  }
  // The adjustment command: moves one cell of layer 1 to the place it is
  // given, recording itself first as the adjustment dialogs do.
  int Adjust(const int32_t* place) {
    // The record is made before the cell is written, since undo must bring back the layer without
    // it. The size 8 is the two int32 values of place, so the pointer must lead to at least that
    // many. On redo the same call runs again from inside the replay, where it must not add a
    // second record.
    undo.RecordLayerAdjustment(1, Stack().GetLayer(1), kAdjustMessage, place, 8);
    Put(1, place[0], place[1], 0xFFABCDEFu);
    return kResultHandled;
  }
};

TEST_P(ReplayKindTest, UndoShowsTheStackBeforeTheEditAndRedoAfterIt) {
  Build({kPaint, kPaint, kEnd, kPaint, kText, kOpen, kPaint});
  // Redo of an adjustment sends the recorded message with a pointer to its parameters, and this
  // handler applies it. It answers other codes with 0.
  onMessage = [this](uint32_t code, int64_t payload) {
    return code == kAdjustMessage ? Adjust(PointerOf<int32_t>(payload)) : 0;
  };
  const auto before = Look();
  GetParam().edit(*this);
  const auto after = Look();
  // An edit without visible effect would let the undo and redo comparisons below pass without
  // proving anything.
  ASSERT_NE(before, after);
  const auto records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].header.kind, GetParam().kind);
  // With a single record in the history, undo must land on 0 and redo on this position.
  const int64_t end = undo.GetPosition();

  // The second round shows that a redo leaves the record and the stack fit to be undone again.
  for (int round = 0; round < 2; ++round) {
    // Each Replay call must notify exactly once, so an undo and a redo together raise the count by
    // two.
    const int heard = Notifications();
    undo.Replay(1);
    EXPECT_EQ(Look(), before) << "undo " << round;
    EXPECT_EQ(undo.GetPosition(), 0);
    EXPECT_EQ(undo.CanUndo(), 0);
    undo.Replay(0);
    EXPECT_EQ(Look(), after) << "redo " << round;
    EXPECT_EQ(undo.GetPosition(), end);
    EXPECT_EQ(undo.CanRedo(), 0);
    EXPECT_EQ(Notifications(), heard + 2);
  }
  // Nothing the replay did, the re-run adjustment included, was recorded.
  EXPECT_EQ(Records().size(), 1u);
}

// The expected kinds are plain numbers, so renumbering a kind constant makes a case fail instead
// of quietly changing what is written to the history. Layer indices refer to the stack built in
// the test body.
INSTANTIATE_TEST_SUITE_P(
    StreamedKinds, ReplayKindTest,
    ::testing::Values(
        SEditCase{"AddLayer", 1, [](ReplayKindTest& t) { t.Stack().AddLayer(1, 1, kPaint, 1, 0); }},
        SEditCase{"AddUntypedLayer", 1,
                  [](ReplayKindTest& t) { t.Stack().AddLayer(1, 1, CLayerBase::kKindUnset, 3, 0); }},
        SEditCase{"InsertWithContent", 2,
                  [](ReplayKindTest& t) {
                    // Here the order is the reverse of a transform: the layer is created and
                    // painted before it is recorded, because the record carries the content that
                    // redo must bring back.
                    t.Stack().CreateLayerOfKind(1, kPaint);
                    t.Put(1, 9, 9, 0xFF0000FFu);
                    t.undo.RecordLayerInserted(t.Stack().GetLayer(1), 1);
                  }},
        SEditCase{"DeletePaint", 4, [](ReplayKindTest& t) { t.Stack().DeleteLayerWithUndo(1); }},
        SEditCase{"DeleteText", 4, [](ReplayKindTest& t) { t.Stack().DeleteLayerWithUndo(4); }},
        SEditCase{"MoveLayer", 5,
                  [](ReplayKindTest& t) {
                    t.Pair(&CLayerManager::MoveLayer, 0, 1);
                  }},
        SEditCase{"MoveGroup", 5,
                  [](ReplayKindTest& t) {
                    // Naming the header at 5 moves the group, and the move must still come out as
                    // one record.
                    t.Pair(&CLayerManager::MoveLayer, 5, 6);
                  }},
        SEditCase{"MergePair", 6,
                  [](ReplayKindTest& t) {
                    t.Pair(&CLayerManager::MergeLayers, 1, 0);
                  }},
        SEditCase{"DuplicateLayer", 7,
                  [](ReplayKindTest& t) {
                    t.Pair(&CLayerManager::DuplicateLayer, 0, 1);
                  }},
        SEditCase{"DuplicateGroup", 7,
                  [](ReplayKindTest& t) {
                    t.Pair(&CLayerManager::DuplicateLayer, 5, 6);
                  }},
        SEditCase{"TransformLayer", 8,
                  [](ReplayKindTest& t) {
                    t.Transformed(8, ReplayKindTest::Shift(5, 3));
                  }},
        SEditCase{"MergeAll", 11, [](ReplayKindTest& t) { t.Stack().MergeAllLayers(1); }},
        SEditCase{"MergeGroup", 13, [](ReplayKindTest& t) { t.Stack().MergeGroup(5, 1); }},
        SEditCase{"TransformGroup", 14,
                  [](ReplayKindTest& t) {
                    t.Transformed(14, ReplayKindTest::Shift(-2, 4));
                  }},
        SEditCase{"TransformAll", 15,
                  [](ReplayKindTest& t) {
                    t.Transformed(15, ReplayKindTest::Shift(7, 0));
                  }},
        SEditCase{"TransformGroupRasterised", 14,
                  [](ReplayKindTest& t) {
                    t.Transformed(14, ReplayKindTest::Rasterising(ReplayKindTest::Shift(3, 1)));
                  }},
        SEditCase{"TransformAllRasterised", 15,
                  [](ReplayKindTest& t) {
                    t.Transformed(15, ReplayKindTest::Rasterising(ReplayKindTest::Shift(1, 6)));
                  }},
        SEditCase{"AddGroup", 17,
                  [](ReplayKindTest& t) {
                    // The end marker goes in at 1 and the header above it at 2, matching the order
                    // of the built stack, where the end at 2 lies below the header at 5. The two
                    // calls together must leave one record.
                    t.Stack().AddLayer(0, 0, kEnd, 1, 0);
                    t.Stack().AddLayer(0, 1, kOpen, 2, 0);
                  }},
        // Every layer of the group comes back at one index, yet in order.
        SEditCase{"DeleteGroup", 18, [](ReplayKindTest& t) { t.Stack().DeleteLayerWithUndo(5); }},
        SEditCase{"Adjust", 23,
                  [](ReplayKindTest& t) {
                    // This array is gone once the lambda returns, so the later redo can work only
                    // from the eight bytes kept in the record.
                    const int32_t place[2] = {20, 21};
                    t.Adjust(place);
                  }},
        SEditCase{"Rasterise", 24,
                  [](ReplayKindTest& t) {
                    // Recorded while layer 4 is still text; after the conversion there would be no
                    // text left for undo to bring back.
                    t.undo.RecordLayerRasterize(4);
                    t.Stack().ConvertToPaintLayer(4);
                    t.Stack().RefreshLayerStates();
                  }}),
    [](const ::testing::TestParamInfo<SEditCase>& info) { return std::string(info.param.name); });

// A property of a layer of [0 paint, 1 paint, 2 end, 3 paint, 4 text,
// 5 open header, 6 paint] set by the stack's message, as the layer pane
// sends it.
struct SPropertyCase {
  const char* name;
  // Decides in Send how the other fields are packed into the message.
  uint32_t code;
  int index;
  // Sent as the value's number; for the paper settings it becomes the grain scale, and its
  // negative the grain depth, so 0.8 gives 0.8 and -0.8.
  float number;
  // Ignored for the name and paper messages, which carry a pointer instead.
  int integer;
};

class PropertyStepTest : public ReplayTest, public ::testing::WithParamInterface<SPropertyCase> {
 protected:
  // Every layer's property record, which holds all a step may change.
  std::vector<std::vector<uint8_t>> Records16() {
    std::vector<std::vector<uint8_t>> records;
    for (int i = 0; i < Stack().GetLayerCount(); ++i)
      records.push_back(SBody().Properties(Stack().GetLayer(i)).bytes);
    return records;
  }
  // Paper settings travel as a CCanvasInfo pointer with the index beside it, while the other
  // messages take the address of an SLayerValueArg that holds the index itself. A failed ASSERT
  // here leaves just this function, not the test that called it.
  void Send(const SPropertyCase& c) {
    if (c.code == layer_message::kPaperSettings) {
      CCanvasInfo info;
      info.grainScale = c.number;
      info.grainDepth = -c.number;
      ASSERT_EQ(Stack().OnMessage(c.code, reinterpret_cast<tCCmdTarget*>(&info), c.index, 1), 0);
      return;
    }
    // The name and the argument are locals passed by address, so they must live until OnMessage
    // returns.
    tCString name(u"Renamed");
    SLayerValueArg arg;
    arg.index = c.index;
    arg.number = c.number;
    if (c.code == layer_message::kLayerName)
      arg.pointer = &name;
    else
      arg.integer = c.integer;
    ASSERT_EQ(Stack().OnMessage(c.code, nullptr, PayloadOf(&arg), 1), 0);
  }
};

TEST_P(PropertyStepTest, UndoGivesThePropertiesBackAndRedoTheChange) {
  Build({kPaint, kPaint, kEnd, kPaint, kText, kOpen, kPaint});
  // Looks are paired with the raw property bytes, so a step must restore both what Look reports
  // and the stored properties.
  const auto before = std::make_pair(Look(), Records16());
  Send(GetParam());
  // A visibility step is kept pending until the next step, or the undo.
  undo.FlushPendingLayerSnapshot();
  const auto after = std::make_pair(Look(), Records16());
  ASSERT_NE(before, after);
  const auto records = Records();
  ASSERT_EQ(records.size(), 1u);
  // Whatever property was changed, the step is stored as the same kind of record, a layer
  // snapshot.
  EXPECT_EQ(records[0].header.kind, undo_kind::kLayerSnapshot);
  const int64_t end = undo.GetPosition();

  for (int round = 0; round < 2; ++round) {
    undo.Replay(1);
    EXPECT_EQ(std::make_pair(Look(), Records16()), before) << "undo " << round;
    EXPECT_EQ(undo.GetPosition(), 0);
    undo.Replay(0);
    EXPECT_EQ(std::make_pair(Look(), Records16()), after) << "redo " << round;
    EXPECT_EQ(undo.GetPosition(), end);
    EXPECT_EQ(undo.CanRedo(), 0);
  }
  EXPECT_EQ(Records().size(), 1u);
}

// Hidden and Solo send the same message and are told apart by the number, 0 and -1. The blend mode
// value 3000000176 is too large for an int, so the cast wraps it to -1294967120.
INSTANTIATE_TEST_SUITE_P(
    LayerSnapshots, PropertyStepTest,
    ::testing::Values(
        SPropertyCase{"Opacity", layer_message::kOpacity, 1, 0.25f, 0},
        SPropertyCase{"GroupOpacity", layer_message::kOpacity, 5, 0.1f, 0},
        SPropertyCase{"BlendMode", layer_message::kBlendMode, 3, 0, static_cast<int>(3000000176u)},
        SPropertyCase{"Hidden", layer_message::kVisibility, 1, 0.0f, 0},
        SPropertyCase{"Solo", layer_message::kVisibility, 0, -1.0f, 0},
        SPropertyCase{"Lock", layer_message::kTransparencyLock, 6, 1.0f, 0},
        SPropertyCase{"RenameText", layer_message::kLayerName, 4, 0, 0},
        SPropertyCase{"RenamePaint", layer_message::kLayerName, 0, 0, 0},
        SPropertyCase{"Paper", layer_message::kPaperSettings, 3, 0.8f, 0}),
    [](const ::testing::TestParamInfo<SPropertyCase>& info) { return std::string(info.param.name); });

// The renderer's live transform, which confirming the overlay bakes into
// the layers.
class LiveTransformBackbone : public CanvasLayerBackbone {
 public:
  // Hands out the address of the member itself, so what the test writes into live is what a caller
  // of this method reads.
  SLayerXFormState* GetLiveLayerXForm() override { return &live; }
  SLayerXFormState live;
};

// The open group at 5 of [0 paint, 1 paint, 2 end, 3 paint, 4 text,
// 5 open header, 6 paint], or the whole stack (-1), moved and confirmed.
class StackTransformStepTest : public ReplayTest, public ::testing::WithParamInterface<int> {
 protected:
  // Returns (-1, -1) when layer 4 is no longer text, so a lost text layer shows up as a failed
  // comparison and not as a null dereference. Neither placement the test expects, (3, 2) or (8,
  // -1), equals that value.
  tCPointF TextPlacement() {
    auto* text = dynamic_cast<CTextLayer*>(Stack().GetLayer(4));
    return text ? text->GetTextPlacement() : tCPointF{-1.0f, -1.0f};
  }
  LiveTransformBackbone liveBackbone;
};

TEST_P(StackTransformStepTest, RedoMovesATextBoxAsTheTransformDid) {
  Build({kPaint, kPaint, kEnd, kPaint, kText, kOpen, kPaint});
  auto* text = dynamic_cast<CTextLayer*>(Stack().GetLayer(4));
  ASSERT_NE(text, nullptr);
  // Set before the first look is taken, so the placement (3, 2) belongs to the state that undo
  // must return to.
  ASSERT_EQ(text->SetPlacement({3.0f, 2.0f}, 0.0f), 0);
  const auto before = std::make_pair(Look(), TextPlacement());
  // Either the header at 5 or -1. The text at 4 lies between the group's end at 2 and its header
  // at 5, so it has to move in both cases.
  liveBackbone.live.targetLayer = GetParam();
  liveBackbone.live.offsetX = 5.0f;
  liveBackbone.live.offsetY = -3.0f;
  ASSERT_EQ(Stack().OnMessage(layer_message::kEndTransform, nullptr, 1, 1), 0);
  const auto after = std::make_pair(Look(), TextPlacement());
  // The placement (3, 2) moved by (5, -3) gives (8, -1).
  ASSERT_EQ(after.second, tCPointF(8.0f, -1.0f));
  ASSERT_NE(after.first, before.first) << "the paint did not move";

  for (int round = 0; round < 2; ++round) {
    undo.Replay(1);
    EXPECT_EQ(std::make_pair(Look(), TextPlacement()), before) << "undo " << round;
    undo.Replay(0);
    EXPECT_EQ(std::make_pair(Look(), TextPlacement()), after) << "redo " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(GroupAndStack, StackTransformStepTest, ::testing::Values(5, -1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param < 0 ? "WholeStack" : "Group");
                         });

// A layer of another kind since its snapshot is replaced by a fresh layer
// of the recorded kind; one still of that kind, though marked for a kind
// to come, keeps its paint, and the redo gives the change again.
TEST_F(ReplayTest, ASnapshotGoesToALayerOfItsKind) {
  Build({kPaint, kPaint});
  // This is the mark for a kind to come; the layer's actual kind is still paint, so the undo below
  // must keep its cells.
  Stack().GetLayer(1)->SetFresh(1);
  const auto before = Look();
  SLayerValueArg rename;
  tCString name(u"Changed");
  rename.index = 1;
  rename.pointer = &name;
  ASSERT_EQ(Stack().OnMessage(layer_message::kLayerName, nullptr, PayloadOf(&rename), 1), 0);
  const auto after = Look();
  undo.Replay(1);
  EXPECT_EQ(Look(), before);
  undo.Replay(0);
  EXPECT_EQ(Look(), after);

  // The kind is changed without a record, so the next undo still takes the rename's snapshot but
  // meets a text layer where the snapshot describes paint.
  Stack().ChangeLayerKind(1, kText);
  undo.Replay(1);
  ASSERT_EQ(Stack().GetLayerCount(), 2);
  EXPECT_EQ(Stack().GetLayer(1)->GetKind(), kPaint);
  EXPECT_EQ(Stack().GetLayer(1)->GetName().ToNarrow(), "L1");
  // Just layer 0 is compared in full, because the fresh layer put in at 1 does not carry the old
  // paint.
  EXPECT_EQ(Look()[0], before[0]);
}

// The two records in two level files: the chain is found across them.
TEST_F(ReplayTest, ChainedAddAndTheRecordAfterItAreOneStep) {
  Build({kPaint, kPaint});
  // With this size each of the two records below ends up in a level file of its own.
  undo.SetLevelSize(1);
  const auto before = Look();
  // The last argument, 1, makes this a chained add, tied to the record that follows it.
  Stack().AddLayer(1, 1, kPaint, 2, 1);
  SLayerIndexPair pair{2, 0};
  Stack().MoveLayer(&pair, 1);
  const auto after = Look();
  const int64_t end = undo.GetPosition();
  ASSERT_EQ(undo.GetLevelCount(), 2);
  EXPECT_EQ(Records(0)[0].header.kind, undo_kind::kLayerAddedChained);

  // One call must take back the move in level 1 and then the add in level 0.
  undo.Replay(1);
  EXPECT_EQ(Look(), before);
  EXPECT_EQ(undo.GetPosition(), 0);
  EXPECT_EQ(undo.GetCurrentLevel(), 0);
  undo.Replay(0);
  EXPECT_EQ(Look(), after);
  EXPECT_EQ(undo.GetPosition(), end);
  EXPECT_EQ(undo.GetCurrentLevel(), 1);
}

TEST_F(ReplayTest, ConversionForAToolIsUndoneWithTheRecordAfterIt) {
  Build({kPaint, kPaint});
  Stack().GetLayer(1)->SetFresh(1);
  const auto before = Look();
  // The conversion is recorded while the layer is still paint, and the snapshot after the change
  // is the record it is tied to. That is why the single undo below gets back to position 0.
  undo.RecordLayerConversion(1, kText);
  Stack().ChangeLayerKind(1, kText);
  Stack().RecordLayerSnapshot(1);
  const int64_t end = undo.GetPosition();

  undo.Replay(1);
  EXPECT_EQ(undo.GetPosition(), 0);
  ASSERT_EQ(Stack().GetLayerCount(), 2);
  EXPECT_EQ(Stack().GetLayer(1)->GetKind(), kPaint);
  EXPECT_EQ(Stack().GetLayer(1)->IsFresh(), 1);
  // Layer 1 is checked by its kind and mark above; the full look is compared for the untouched
  // layer alone.
  EXPECT_EQ(Look().front(), before.front());

  undo.Replay(0);
  EXPECT_EQ(undo.GetPosition(), end);
  EXPECT_EQ(Stack().GetLayer(1)->GetKind(), kText);
  EXPECT_EQ(Stack().GetLayer(1)->IsFresh(), 0);
}

TEST_F(ReplayTest, ClearedLayerIsOneStepWithItsContentRecord) {
  Build({kPaint, kPaint});
  Stack().ClearLayer(1);
  const auto records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].header.kind, undo_kind::kLayerCleared);
  const int64_t end = undo.GetPosition();

  // Two records were written, yet one call must reach the start of the history.
  undo.Replay(1);
  EXPECT_EQ(undo.GetPosition(), 0);
  // Redo takes the content record first, then leaves a paint layer with
  // the pending-kind mark.
  undo.Replay(0);
  EXPECT_EQ(undo.GetPosition(), end);
  EXPECT_EQ(Stack().GetLayer(1)->GetKind(), kPaint);
  EXPECT_EQ(Stack().GetLayer(1)->IsFresh(), 1);
}

TEST_F(ReplayTest, AChainTakesOnlyTheRecordItIsTiedTo) {
  Build({kPaint, kPaint});
  Stack().AddLayer(0, 1, kPaint, 2, 1);
  // The history now grows as chained add, chained add, move. The second add is tied to the move,
  // but the first add is followed by another chained add and must stay a step of its own.
  const int64_t afterFirst = undo.GetPosition();
  Stack().AddLayer(0, 1, kPaint, 3, 1);
  SLayerIndexPair pair{3, 0};
  Stack().MoveLayer(&pair, 1);

  // Takes back the move and the second add and stops there: the stack went from two layers to four
  // and returns to three.
  undo.Replay(1);
  EXPECT_EQ(undo.GetPosition(), afterFirst);
  EXPECT_EQ(Stack().GetLayerCount(), 3);
}

TEST_F(ReplayTest, TheOnlyLayerIsKeptByUndoAndOnlySelectedByRedo) {
  Build({kPaint});
  const auto before = Look();
  // Records an add that never took place, so undoing it would mean removing the one layer there
  // is.
  undo.RecordLayerAdd(0, kPaint);
  ASSERT_EQ(Records().size(), 1u);

  undo.Replay(1);
  EXPECT_EQ(Look(), before);
  EXPECT_EQ(undo.IsLastLayerKept(), 1);
  // Since undo kept the layer, a redo that really added one would leave two. It selects the kept
  // layer and clears the flag instead.
  undo.Replay(0);
  EXPECT_EQ(Look(), before);
  EXPECT_EQ(Stack().GetCurrentIndex(), 0);
  EXPECT_EQ(undo.IsLastLayerKept(), 0);
}

TEST_F(ReplayTest, RedoOfADeleteKeepsTheLastLayer) {
  Build({kPaint, kPaint});
  Stack().DeleteLayerWithUndo(1);
  undo.Replay(1);
  ASSERT_EQ(Stack().GetLayerCount(), 2);
  // Removed without a record, so the redo of the delete finds a single layer and must not take it
  // away.
  Stack().DeleteLayer(0);

  undo.Replay(0);
  ASSERT_EQ(Stack().GetLayerCount(), 1);
  EXPECT_EQ(undo.IsLastLayerKept(), 1);
  // The undo that follows only selects the layer it kept.
  undo.Replay(1);
  EXPECT_EQ(Stack().GetLayerCount(), 1);
  EXPECT_EQ(undo.IsLastLayerKept(), 0);
}

TEST_F(ReplayTest, UndoAndRedoCrossLevelFiles) {
  Build({kPaint, kPaint, kPaint});
  undo.SetLevelSize(1);
  // Entry n is the look after n moves, with the unchanged stack at 0.
  std::vector<std::vector<std::string>> looks{Look()};
  for (int to : {2, 1, 2}) {
    SLayerIndexPair pair{0, to};
    Stack().MoveLayer(&pair, 1);
    looks.push_back(Look());
  }
  ASSERT_EQ(undo.GetLevelCount(), 3);

  for (int step = 3; step > 0; --step) {
    undo.Replay(1);
    EXPECT_EQ(Look(), looks[step - 1]) << step;
    // Undoing a step stops at the start of that step's own level file and does not step back into
    // the one before, so undoing step 3 leaves level 2 current.
    EXPECT_EQ(undo.GetCurrentLevel(), step - 1);
  }
  EXPECT_EQ(undo.CanUndo(), 0);
  for (int step = 1; step <= 3; ++step) {
    undo.Replay(0);
    EXPECT_EQ(Look(), looks[step]) << step;
    EXPECT_EQ(undo.GetCurrentLevel(), step - 1);
  }
  EXPECT_EQ(undo.CanRedo(), 0);
}

TEST_F(ReplayTest, ADamagedSizeEmptiesTheLevel) {
  Build({kPaint, kPaint, kPaint});
  for (int to : {2, 1}) {
    SLayerIndexPair pair{0, to};
    Stack().MoveLayer(&pair, 1);
  }
  const auto look = Look();
  {
    // Opened for both reading and writing, because opening for output alone would empty the file.
    // The enclosing block closes it, and so writes the change out, before the replay reads the
    // level.
    std::fstream file(NarrowPath(undo.GetLevelName(0)), std::ios::in | std::ios::out | std::ios::binary);
    // A record ends with its size in four bytes, which is how undo finds its start. Writing
    // 1048576 there points far before the beginning of this small file.
    file.seekp(undo.GetPosition() - 4);
    const int32_t huge = 1 << 20;
    file.write(reinterpret_cast<const char*>(&huge), 4);
  }
  const int heard = Notifications();
  undo.Replay(1);
  EXPECT_EQ(Look(), look);
  EXPECT_EQ(undo.GetLevelEnd(0), 0);
  EXPECT_EQ(undo.GetPosition(), 0);
  EXPECT_EQ(undo.CanUndo(), 0);
  EXPECT_EQ(undo.CanRedo(), 0);
  // The level is emptied without a notification, unlike a normal step.
  EXPECT_EQ(Notifications(), heard);
}

TEST_F(ReplayTest, UnknownKindsOnlyAnnounce) {
  Build({kPaint, kPaint});
  // The history accepts kinds it cannot replay. Each one is still a step: the position moves back
  // over it and one notification goes out, while the stack stays the same.
  for (int kind : {31, -1}) {
    ASSERT_NE(undo.BeginRecord(kind, 0, 0), nullptr);
    undo.EndRecord();
  }
  const auto look = Look();
  const int heard = Notifications();
  undo.Replay(1);
  undo.Replay(1);
  EXPECT_EQ(Look(), look);
  EXPECT_EQ(undo.GetPosition(), 0);
  EXPECT_EQ(Notifications(), heard + 2);
}

// A kind 6 record whose first chunk holds no layer record of a known kind:
// it is passed over, the lower layer kept and the upper one read.
TEST_F(ReplayTest, AMergeChunkOfNoKnownKindKeepsTheLayer) {
  Build({kPaint, kPaint});
  const auto kept = Look()[0];
  tCStream* stream = undo.BeginRecord(undo_kind::kLayersMerged, 1, kPaint);
  ASSERT_NE(stream, nullptr);
  stream->WriteInt32(1);
  stream->WriteInt32(0);
  // A chunk is a tag, a 64-bit length and then that many bytes. The 12 here counts the four-byte
  // tag and the eight-byte value that follow, so the chunk is well formed and only its content is
  // unknown.
  stream->WriteUInt32(kUndoLayerChunkTag);
  stream->WriteInt64(12);
  stream->WriteUInt32(0x12345678u);
  stream->WriteInt64(0);
  undo.WriteLayerChunk(Stack().GetLayer(1), stream, nullptr);
  undo.EndRecord();
  const auto upper = Look()[1];
  // Leaves the stack as a merge would, with one layer, so that undo has to bring the upper one
  // back from the second chunk.
  Stack().DeleteLayer(1);

  undo.Replay(1);
  ASSERT_EQ(Stack().GetLayerCount(), 2);
  EXPECT_EQ(Look()[0], kept);
  EXPECT_EQ(Look()[1], upper);
}

// Counts and chunk lengths beyond the record's end apply nothing of them,
// and the history stays walkable.
TEST_F(ReplayTest, BodiesThatClaimMoreThanTheRecordHolds) {
  Build({kPaint, kPaint});
  tCStream* stream = undo.BeginRecord(undo_kind::kLayerDeleted, 1, kPaint);
  stream->WriteUInt32(kUndoLayerChunkTag);
  // Claims 4000 bytes where four follow.
  stream->WriteInt64(4000);
  stream->WriteInt32(0);
  undo.EndRecord();
  stream = undo.BeginRecord(undo_kind::kAllMerged, 0, 0);
  // Announces 1000 entries and holds none.
  stream->WriteUInt32(1000);
  undo.EndRecord();
  SLayerIndexPair pair{0, 1};
  Stack().MoveLayer(&pair, 1);

  // Undo runs from the newest record back: first the genuine move, then the merge, which must
  // change nothing, then the delete.
  undo.Replay(1);
  const auto unmoved = Look();
  undo.Replay(1);
  EXPECT_EQ(Look(), unmoved);
  undo.Replay(1);
  ASSERT_EQ(Stack().GetLayerCount(), 3);
  // The deleted layer returns at index 1, but with no readable content its cells hash the same as
  // those of no layer at all.
  EXPECT_EQ(HashLayerCells(Stack().GetLayer(1)), HashLayerCells(nullptr));
  EXPECT_EQ(undo.GetPosition(), 0);
  // Redo of the merge recomputes it from the stack and needs no body.
  for (int step = 0; step < 3; ++step) undo.Replay(0);
  // Redoing the delete takes three layers to two, the merge leaves one, and the move changes
  // nothing in that count.
  EXPECT_EQ(Stack().GetLayerCount(), 1);
  EXPECT_EQ(undo.CanRedo(), 0);
}

// A text layer whose text is being edited, counting the exchanges.
class EditedText : public CLayer, public CTextLayerAccess {
 public:
  // Setting the kind makes the stack treat this plain layer as text.
  EditedText() { m_kind = kKindText; }
  int IsEditing() const override { return editing; }
  void EndEditing() override { editing = 0; }
  int CanPasteText() override { return 0; }
  // Only counts, so the test can tell how often undo turned to the text instead of the records.
  void SwapWithSnapshot() override { ++swaps; }
  void SetEditing(int on) override { editing = on; }
  void RedrawSelectedLines(int) override {}
  int PasteText() override { return 0; }
  int CopyText() override { return 0; }
  int CutText() override { return 0; }
  int editing = 1;
  int swaps = 0;
};

TEST_F(ReplayTest, WhileTextIsEditedUndoSwapsTheTextAndLeavesTheRecords) {
  Build({kPaint});
  auto* text = new EditedText();
  text->Resize(64, 64);
  Stack().GetLayers().Add(text);
  Stack().RefreshLayerStates();
  Stack().SetCurrentIndex(1);
  // Puts a record into the history that could be undone, and moves the text to index 0, where it
  // is then selected.
  SLayerIndexPair pair{0, 1};
  Stack().MoveLayer(&pair, 1);
  Stack().SetCurrentIndex(0);
  // Raised again so that the replay meets an edit in progress, whatever the stack calls above did
  // to the flag.
  text->editing = 1;
  const int64_t end = undo.GetPosition();
  undo.Replay(1);
  undo.Replay(1);
  EXPECT_EQ(text->swaps, 2);
  // The move is still there to be undone, yet the position has not changed.
  EXPECT_EQ(undo.GetPosition(), end);
}

TEST(SniffLayerRecordKindTest, TellsTheKindByTheFirstTagAndStaysPut) {
  const struct {
    uint32_t tag;
    int kind;
  } cases[] = {{0xFF003086u, 0}, {0xFF003301u, 2}, {0xFF003302u, 0}, {0xFF003380u, 4},
               {0xFF003481u, 0}, {0xFF003C80u, 5}, {0xFF003087u, -1}};
  for (const auto& c : cases) {
    tCMemFile stream;
    // Four bytes in front of the chunk, so that its start is not position 0. The chunk tag is then
    // at 4, the length at 8 and the layer record's own tag at 16.
    stream.WriteUInt32(7);
    stream.WriteUInt32(kUndoLayerChunkTag);
    stream.WriteInt64(12);
    stream.WriteUInt32(c.tag);
    stream.SetPosition(4);
    // With 1 the function starts at a chunk header and must look past it; with 0, as below, it
    // starts at the layer record's tag.
    EXPECT_EQ(SniffLayerRecordKind(&stream, 1), c.kind) << std::hex << c.tag;
    EXPECT_EQ(stream.GetPosition(), 4);
    stream.SetPosition(16);
    EXPECT_EQ(SniffLayerRecordKind(&stream, 0), c.kind) << std::hex << c.tag;
  }
  tCMemFile other;
  // The last tag gives kind 0 in the table above, but the chunk does not begin with the layer
  // chunk tag, so no kind may be reported.
  other.WriteUInt32(30);
  other.WriteInt64(4);
  other.WriteUInt32(0xFF003086u);
  other.SetPosition(0);
  EXPECT_EQ(SniffLayerRecordKind(&other, 1), -1);
  EXPECT_EQ(other.GetPosition(), 0);
}

TEST_F(ReplayTest, ALayerChunkMustEndWithItsRecord) {
  Build({kPaint});
  tCMemFile chunk;
  ASSERT_EQ(undo.WriteLayerChunk(Stack().GetLayer(0), &chunk, nullptr), 0);
  const int64_t size = chunk.GetDataSize();
  CLayer reader;
  reader.Resize(64, 64);
  {
    chunk.SetPosition(0);
    CUndoRecordBody body(&chunk, size);
    EXPECT_EQ(undo.ReadLayerChunk(&reader, body, nullptr), 0);
    EXPECT_EQ(HashLayerCells(&reader), HashLayerCells(Stack().GetLayer(0)));
  }
  {
    // The body ends one byte before the chunk does.
    chunk.SetPosition(0);
    CUndoRecordBody body(&chunk, size - 1);
    EXPECT_EQ(undo.ReadLayerChunk(&reader, body, nullptr), kResultReadWriteFailed);
    // The chunk header takes 4 + 8 = 12 bytes, so the length was read and refused before any of
    // the layer record was touched.
    EXPECT_EQ(chunk.GetPosition(), 12);
  }
  {
    // The record stops one byte before the chunk's end.
    chunk.SetPosition(4);
    // Overwrites the length at offset 4. The true value is size - 12, so this claims one byte
    // more, and the zero byte appended below makes the claim fit the body. What fails is that the
    // layer record stops before the claimed end.
    chunk.WriteInt64(size - 12 + 1);
    chunk.SetPosition(size);
    chunk.WriteUInt8(0);
    chunk.SetPosition(0);
    CUndoRecordBody body(&chunk, size + 1);
    EXPECT_NE(undo.ReadLayerChunk(&reader, body, nullptr), 0);
  }
  {
    chunk.SetPosition(0);
    // Replaces the chunk tag alone. The length still fits the body, which is one byte longer since
    // the previous step, so the refusal comes from the tag.
    chunk.WriteUInt32(30);
    chunk.SetPosition(0);
    CUndoRecordBody body(&chunk, size + 1);
    EXPECT_EQ(undo.ReadLayerChunk(&reader, body, nullptr), kResultReadWriteFailed);
  }
}

}  // namespace

// The adjustment dialogs' apply messages carry exactly their own record:
// a body from a damaged file with another size is refused both ways, and
// no record reaches the dialogs; the right sizes are sent on.
TEST_F(ReplayTest, AnAdjustmentRecordOfAnotherSizeIsRefused) {
  constexpr uint32_t kApplyColour = 0xFF0010F0u;
  constexpr uint32_t kApplyBlur = 0xFF0010F2u;
  struct SSizeCase {
    uint32_t message;
    int32_t size;
    bool sent;
  };
  // The right size depends on the message: 32 for kApplyColour and 12 for kApplyBlur. Each message
  // is also tried with the other's size, and 33 and 0 cover one byte too many and an empty body.
  const SSizeCase cases[] = {{kApplyColour, 32, true}, {kApplyColour, 12, false},
                             {kApplyColour, 33, false}, {kApplyBlur, 12, true},
                             {kApplyBlur, 32, false},  {kApplyBlur, 0, false}};
  for (const SSizeCase& c : cases) {
    SCOPED_TRACE(c.size);
    Build({kPaint, kPaint});
    std::vector<uint32_t> sent;
    // Captures a vector local to this round, which is why the handler is taken off again at the
    // end of the loop body.
    onMessage = [&sent](uint32_t code, int64_t) {
      sent.push_back(code);
      return 0;
    };
    // Forty bytes cover the largest size in the table, 33, so recording never reads past the
    // array.
    const uint8_t record[40] = {};
    Put(1, 3, 3, 0xFF102030u);
    const auto before = Look();
    undo.RecordLayerAdjustment(1, Stack().GetLayer(1), c.message, record, c.size);
    // Plays the part of the adjustment's result: undo of a sound record must turn this cell back
    // to the colour set before recording.
    Put(1, 3, 3, 0xFF405060u);
    undo.Replay(1);
    EXPECT_EQ(Look() == before, c.sent) << "undo restores only a sound record";
    undo.Replay(0);
    // Redo passes the message on once for a sound record and not at all for a refused one.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), c.message), c.sent ? 1 : 0);
    onMessage = nullptr;
  }
}
