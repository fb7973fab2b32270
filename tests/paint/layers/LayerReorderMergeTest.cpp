/*
 * Runs the stack's delete, move, duplicate and merge operations on small stacks and checks layer
 * order, undo records and change messages. Index pairs go in as a request and may come back
 * changed, telling where the layers really were or went. Where a record's body holds layer chunks,
 * the expected bytes are taken before the operation, because afterwards those layers are gone or
 * altered. Tests that loop over cases empty the stack with DeleteLayer, which leaves no record of
 * its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/paint/layers/LayerOperationsFixture.h"

namespace {

using LayerReorderTest = LayerOperationsTest;
using LayerMergeTest = LayerOperationsTest;
using NameList = std::vector<std::string>;

// The first is counted in the backdrop log and the second in the backbone log. A refused operation
// sends neither, while a merge that fails after it has started sends both.
constexpr uint32_t kStackChanging = 0xFF001099u;
constexpr uint32_t kStackChanged = 0xFF001001u;

// A sticker layer whose paint cannot be copied out, as when memory runs out.
class CUncopyableSticker : public CLayer {
 public:
  CUncopyableSticker() { SetKind(CLayerBase::kKindSticker); }
  // Nonzero means failure, so turning this layer into paint cannot succeed.
  int CopyTo(CLayer&) override { return 5; }
};

// Answer 0 means deleted and 6 refused. Paint under text may go because the text layer still bears
// paint. An end marker cannot go alone, a group cannot go if it holds the only paint, and neither
// can the sole layer.
TEST_F(LayerReorderTest, DeletingWithUndoRefusesWhatMustStay) {
  struct SCase {
    std::vector<int> kinds;
    int index;
  };
  for (const SCase& c : std::vector<SCase>{{{kPaint, kText}, 0},  // text is paint-bearing
                                           {{kEnd, kPaint, kOpen}, 0},
                                           {{kEnd, kPaint, kOpen}, 2},
                                           {{kPaint}, 0}}) {
    while (Count() > 0) Stack().DeleteLayer(0);
    for (int kind : c.kinds) Stack().AddLayer(0, 0, kind, Count(), 0);
    const std::string before = Kinds();
    // Only the first case has two layers, so the size picks out the one delete that succeeds.
    const int expected = c.kinds.size() == 2 ? 0 : 6;
    EXPECT_EQ(Stack().DeleteLayerWithUndo(c.index), expected) << before;
    if (expected == 6) {
      EXPECT_EQ(Kinds(), before);
    }
  }
  EXPECT_EQ(RecordKinds(), std::vector<int>{4}) << "only the one delete that happened";
}

TEST_F(LayerReorderTest, DeletingWithUndoRecordsTheLayerOrTheWholeBlock) {
  Build({kPaint, kEnd, kPaint, kText, kOpen, kPaint});
  PaintCell(2, 1, 1);
  const SBody layer = SBody().Chunk(At(5));
  // The block is stored from the head at 4 down to the end marker at 1, four chunks in all.
  // Deleting layer 5 first does not shift these indices.
  const SBody block = SBody().Int(1).Int(kOpen).UInt(4).Chunk(At(4)).Chunk(At(3)).Chunk(At(2)).Chunk(At(1));
  EXPECT_EQ(Stack().DeleteLayerWithUndo(5), 0);
  EXPECT_EQ(Stack().DeleteLayerWithUndo(4), 0);
  EXPECT_EQ(Names(), NameList{"L0"});
  const std::vector<SStoredRecord> records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(SameHeader(records[0].header, {4, 5, kPaint, static_cast<int>(layer.bytes.size())}));
  EXPECT_EQ(records[0].body, layer.bytes);
  EXPECT_TRUE(SameHeader(records[1].header, {18, 4, kOpen, static_cast<int>(block.bytes.size())}));
  EXPECT_EQ(records[1].body, block.bytes);
  EXPECT_EQ(backbone.Count(0xFF001001u), 2);
}

// The second index is where the moved layer or group head ends up, not where the block starts.
// Moving head 7 to 5 puts its four layers at 2 to 5. A target above the top is clamped: 40 becomes
// 4 in a stack of five.
TEST_F(LayerReorderTest, AGroupMovesAsOneBlockKeepingItsOrder) {
  struct SCase {
    std::vector<int> kinds;
    SLayerIndexPair pair;
    NameList expected;
  };
  for (const SCase& c : std::vector<SCase>{
           {{kPaint, kPaint, kPaint, kPaint, kEnd, kPaint, kPaint, kOpen},
            {7, 5},
            {"L0", "L1", "</Layer group>", "L5", "L6", "L7", "L2", "L3"}},
           {{kEnd, kPaint, kPaint, kOpen, kPaint, kPaint, kPaint, kPaint},
            {3, 6},
            {"L4", "L5", "L6", "</Layer group>", "L1", "L2", "L3", "L7"}},
           {{kPaint, kEnd, kPaint, kOpen, kPaint}, {3, 40}, {"L0", "L4", "</Layer group>", "L2", "L3"}},
           {{kPaint, kPaint, kPaint}, {0, 3}, {"L1", "L2", "L0"}},
       }) {
    while (Count() > 0) Stack().DeleteLayer(0);
    Build(c.kinds);
    SLayerIndexPair pair = c.pair;
    Stack().MoveLayer(&pair, 1);
    EXPECT_EQ(Names(), c.expected) << c.pair.first << " to " << c.pair.second;
    EXPECT_EQ(pair.second, std::min(c.pair.second, Count() - 1)) << "where it went";
  }
  const SStoredRecord last = Records().back();
  EXPECT_TRUE(SameHeader(last.header, {5, 0, kPaint, 8}));
  // The record keeps the clamped target 2, not the 3 that was asked for.
  EXPECT_EQ(last.body, SBody().Int(0).Int(2).bytes);
  EXPECT_EQ(backbone.Count(0xFF001001u), 0) << "the caller redraws after a move";
}

// Unlike a target that is too high, one that is too low is not clamped. The group holds three
// layers, so head 3 moved to 1 would need its end marker at -1; a head at 2 is the lowest that
// fits.
TEST_F(LayerReorderTest, AMoveBelowTheStackIsRefusedUnrecorded) {
  Build({kPaint, kEnd, kPaint, kOpen, kPaint});
  for (SLayerIndexPair pair : {SLayerIndexPair{4, -1}, SLayerIndexPair{3, 1}}) {
    Stack().MoveLayer(&pair, 1);
    EXPECT_EQ(Names(), (NameList{"L0", "</Layer group>", "L2", "L3", "L4"}));
  }
  EXPECT_TRUE(Records().empty());
  SLayerIndexPair lowest{3, 2};
  Stack().MoveLayer(&lowest, 1);
  EXPECT_EQ(Names(), (NameList{"</Layer group>", "L2", "L3", "L0", "L4"}));
}

TEST_F(LayerReorderTest, RefusedMergesAndMovesAnnounceNoChange) {
  Build({kPaint, kEnd, kPaint, kOpen, kPaint});
  backdrop.messages.clear();
  for (SLayerIndexPair pair : {SLayerIndexPair{4, -1}, SLayerIndexPair{3, 1}})
    Stack().MoveLayer(&pair, 1);
  // A layer with itself, two layers that are not neighbours, and an end marker with its neighbour:
  // all are turned down before anything is announced.
  for (SLayerIndexPair pair : {SLayerIndexPair{2, 2}, SLayerIndexPair{4, 2}, SLayerIndexPair{1, 2}})
    Stack().MergeLayers(&pair, 1);
  EXPECT_EQ(Names(), (NameList{"L0", "</Layer group>", "L2", "L3", "L4"}));
  EXPECT_EQ(backdrop.Count(kStackChanging), 0);
  EXPECT_EQ(backbone.Count(kStackChanged), 0);
}

TEST_F(LayerReorderTest, DuplicatingALayerSelectsANamedCopy) {
  Build({kPaint, kPaint, kText});
  At(1)->SetName(tCString(u" \t"));
  PaintCell(2, 5, 6);
  At(2)->SetOpacity(0.25f);
  SLayerIndexPair pair{2, 3};
  Stack().DuplicateLayer(&pair, 1);
  EXPECT_EQ(Kinds(), "0 0 4 4");
  EXPECT_EQ(At(3)->GetName().ToNarrow(), "L2 Copy");
  EXPECT_FLOAT_EQ(At(3)->GetOpacity(), 0.25f);
  // A text layer's copy is rendered from its text: the cell painted into
  // the empty text's layer does not come along.
  const CPaintCell* copied = CellAt(*Paint(3)->GetPaintCellMap(), 5, 6);
  EXPECT_TRUE(!copied || copied->IsEmpty());
  EXPECT_EQ(Stack().GetCurrentIndex(), 3);
  // The stack has four layers by now, so 99 is clamped to 4, the new top. A name of only white
  // space gives an empty name rather than a lone "Copy".
  SLayerIndexPair blank{1, 99};
  Stack().DuplicateLayer(&blank, 1);
  EXPECT_EQ(blank.second, 4);
  EXPECT_EQ(At(4)->GetName().ToNarrow(), "");
  const std::vector<SStoredRecord> records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(SameHeader(records[0].header, {7, 2, kText, 8}));
  EXPECT_EQ(records[1].body, SBody().Int(1).Int(4).bytes);
}

TEST_F(LayerReorderTest, AGroupCopyLiesAboveItsSourceInTheSameOrder) {
  // 0 paint, 1 end, 2 paint, 3 inner end, 4 inner head, 5 head, 6 paint
  Build({kPaint, kEnd, kPaint, kEnd, kOpen, kClosed, kPaint});
  Stack().SetCurrentIndex(0);
  SLayerIndexPair pair{5, 6};
  Stack().DuplicateLayer(&pair, 1);
  EXPECT_EQ(Kinds(), "0 3 0 3 1 2 3 0 3 1 2 0");
  EXPECT_EQ(Names(), (NameList{"L0", "</Layer group>", "L2", "</Layer group>", "L4", "L5",
                            "</Layer group>", "L2 1", "</Layer group>", "L4 1", "L5 Copy", "L6"}));
  // The copy's five layers start at the requested 6, so the head lies at 10 and that index is
  // written back. Only the head gains "Copy"; named layers inside get a number.
  EXPECT_EQ(pair.second, 10) << "the copy's head";
  EXPECT_EQ(Stack().GetCurrentIndex(), 0) << "a group copy leaves the current layer";
  EXPECT_EQ(At(10)->GetGroupHeaderIndex(), -1);
  // The copied member must point to the copy's head at 10, not to the source's at 5.
  EXPECT_EQ(At(7)->GetGroupHeaderIndex(), 10);
}

// The pair written back must give the same stack when applied again to a fresh one. Head 4 copied
// to 3 fills 1 to 3 and pushes the source to 7. A request for 0 cannot hold three layers, so it is
// reported as 2, and 2 repeats the result.
TEST_F(LayerReorderTest, AGroupCopiedDownwardLandsWhereItsRedoPutsIt) {
  auto run = [&](SLayerIndexPair pair) {
    while (Count() > 0) Stack().DeleteLayer(0);
    Build({kPaint, kPaint, kEnd, kPaint, kOpen});
    Stack().DuplicateLayer(&pair, 0);
    return std::make_pair(pair, Names());
  };
  const auto [recorded, first] = run({4, 3});
  EXPECT_EQ(first, (NameList{"L0", "</Layer group>", "L3 1", "L4 Copy", "L1", "</Layer group>", "L3", "L4"}));
  EXPECT_EQ(recorded.second, 3) << "the copy's head";
  EXPECT_EQ(recorded.first, 7) << "the source moved up by the copy";
  EXPECT_EQ(run({4, recorded.second}).second, first);
  // A target too low for the whole block puts its end marker at 0.
  const auto [low, lowest] = run({4, 0});
  EXPECT_EQ(lowest, (NameList{"</Layer group>", "L3 1", "L4 Copy", "L0", "L1", "</Layer group>", "L3", "L4"}));
  EXPECT_EQ(low.second, 2);
  EXPECT_EQ(run({4, low.second}).second, lowest);
}

TEST_F(LayerMergeTest, OnlyTwoAdjacentLayersMerge) {
  Build({kPaint, kPaint, kPaint, kPaint, kPaint, kPaint});
  PaintCell(2, 0, 0, 0xFF0000FFu);
  PaintCell(3, 1, 0, 0xFF00FF00u);
  for (SLayerIndexPair pair : {SLayerIndexPair{3, 3}, SLayerIndexPair{2, 5}}) {
    Stack().MergeLayers(&pair, 1);
    EXPECT_EQ(Count(), 6);
  }
  EXPECT_TRUE(Records().empty());
  // The indices go upper first but the chunks lower first. The pair comes back in that index order
  // too, though it was given as 2, 3.
  const SBody body = SBody().Int(3).Int(2).Chunk(At(2)).Chunk(At(3));
  SLayerIndexPair pair{2, 3};
  Stack().MergeLayers(&pair, 1);
  EXPECT_EQ(pair.first, 3);
  EXPECT_EQ(pair.second, 2);
  EXPECT_EQ(Names(), (NameList{"L0", "L1", "L2", "L4", "L5"}));
  EXPECT_EQ(CellAt(*Paint(2)->GetPaintCellMap(), 0, 0)->colour, 0xFF0000FFu);
  EXPECT_EQ(CellAt(*Paint(2)->GetPaintCellMap(), 1, 0)->colour, 0xFF00FF00u);
  EXPECT_EQ(Stack().GetCurrentIndex(), 2);
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_TRUE(SameHeader(Records()[0].header, {6, 3, kPaint, static_cast<int>(body.bytes.size())}));
  EXPECT_EQ(Records()[0].body, body.bytes);
}

TEST_F(LayerMergeTest, ATextLayerBecomesPaintBeforeItMerges) {
  Build({kPaint, kText});
  PaintCell(1, 2, 2);
  SLayerIndexPair pair{0, 1};
  Stack().MergeLayers(&pair, 1);
  EXPECT_EQ(Kinds(), "0");
  EXPECT_EQ(CellAt(*Paint(0)->GetPaintCellMap(), 2, 2)->colour, 0xFF336699u);
  ASSERT_EQ(Records().size(), 1u);
  // The record names the upper layer's kind from before its conversion, so it says text although
  // only paint remains.
  EXPECT_EQ(Records()[0].header.value2, kText);
}

TEST_F(LayerMergeTest, AMergeThatFailsLeavesNoUndoRecord) {
  Build({kPaint, kPaint, kEnd, kPaint, kPaint, kOpen});
  // The odd width makes both the pair merge and the group merge fail. The head's half opacity and
  // hidden state differ from each other in kind, so losing either one shows.
  Paint(1)->Resize(kSize + 1, kSize);  // a layer of another size cannot merge
  Paint(3)->Resize(kSize + 1, kSize);
  At(5)->SetOpacity(0.5f);
  At(5)->SetVisible(0);
  SLayerIndexPair pair{1, 0};
  Stack().MergeLayers(&pair, 1);
  Stack().MergeGroup(5, 1);
  EXPECT_EQ(Count(), 6);
  EXPECT_FLOAT_EQ(At(5)->GetOpacity(), 0.5f) << "the head is given its look back";
  EXPECT_EQ(At(5)->IsVisible(), 0);
  EXPECT_TRUE(Records().empty());
  EXPECT_FALSE(undo.CanUndo());
}

TEST_F(LayerMergeTest, AnUpperLayerThatCannotBecomePaintLeavesTheLowerAsItWas) {
  Build({kText});
  auto* upper = new CUncopyableSticker();
  upper->Resize(kSize, kSize);
  Stack().GetLayers().Add(upper);
  Stack().RefreshLayerStates();
  const CLayerBase* lower = At(0);
  backdrop.messages.clear();
  SLayerIndexPair pair{1, 0};
  Stack().MergeLayers(&pair, 1);
  EXPECT_EQ(Kinds(), "4 5");
  // Comparing pointers catches a lower layer that was replaced by a new text layer, which the
  // kinds alone would miss.
  EXPECT_EQ(At(0), lower) << "the text layer itself, not a paint copy";
  EXPECT_EQ(At(1), upper);
  EXPECT_TRUE(Records().empty());
  EXPECT_EQ(backdrop.Count(kStackChanging), 1);
  EXPECT_EQ(backbone.Count(kStackChanged), 1);
}

TEST_F(LayerMergeTest, AGroupMergesIntoOnePaintLayerInItsPlace) {
  Build({kPaint, kEnd, kText, kPaint, kOpen, kPaint});
  PaintCell(2, 0, 0, 0xFF0000FFu);
  PaintCell(3, 1, 0, 0xFF00FF00u);
  At(4)->SetOpacity(0.5f);
  // Here the chunks run from the end marker up to the head, the reverse of the order in a group
  // delete's record.
  const SBody body =
      SBody().Int(4).Int(1).UInt(4).Chunk(At(1)).Chunk(At(2)).Chunk(At(3)).Chunk(At(4));
  Stack().MergeGroup(4, 1);
  EXPECT_EQ(Kinds(), "0 0 0");
  EXPECT_EQ(CellAt(*Paint(1)->GetPaintCellMap(), 0, 0)->colour, 0xFF0000FFu);
  EXPECT_EQ(CellAt(*Paint(1)->GetPaintCellMap(), 1, 0)->colour, 0xFF00FF00u);
  // The head's opacity moves to the merged layer, while the cells above keep their full alpha.
  EXPECT_FLOAT_EQ(At(1)->GetOpacity(), 0.5f);
  EXPECT_EQ(Stack().GetCurrentIndex(), 1);
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_TRUE(SameHeader(Records()[0].header, {13, 4, 0, static_cast<int>(body.bytes.size())}));
  EXPECT_EQ(Records()[0].body, body.bytes);
}

TEST_F(LayerMergeTest, AGroupOfTextOrNothingBecomesANewPaintLayer) {
  Build({kPaint, kEnd, kText, kOpen, kEnd, kClosed});
  PaintCell(2, 1, 1);
  At(3)->SetVisible(0);
  Stack().MergeGroup(3, 0);
  EXPECT_EQ(Kinds(), "0 0 3 2");
  EXPECT_EQ(At(1)->IsVisible(), 0);
  EXPECT_EQ(CellAt(*Paint(1)->GetPaintCellMap(), 1, 1)->colour, 0xFF336699u);
  // The first merge shrank three layers to one, so the empty group's head has dropped from 5 to 3.
  // Merging it still yields a layer, with no paint in it.
  Stack().MergeGroup(3, 0);
  EXPECT_EQ(Kinds(), "0 0 0");
  EXPECT_EQ(Paint(2)->IsEmpty(), 1);
  EXPECT_EQ(Stack().GetCurrentIndex(), 2);
}

// Two layers that share mode 3 keep it; differing modes, or three layers even with the same mode,
// fall back to 0. A single layer has nothing to merge and leaves no record.
TEST_F(LayerMergeTest, MergingAllKeepsACommonModeOfTwoLayersOnly) {
  Build({kPaint});
  Stack().MergeAllLayers(1);
  EXPECT_TRUE(Records().empty());
  struct SCase {
    std::vector<int> modes;
    int expected;
  };
  for (const SCase& c : std::vector<SCase>{{{3, 3}, 3}, {{3, 4}, 0}, {{3, 3, 3}, 0}}) {
    while (Count() > 0) Stack().DeleteLayer(0);
    Build({kPaint});
    for (size_t i = 1; i < c.modes.size(); ++i) Build({kPaint});
    for (size_t i = 0; i < c.modes.size(); ++i) At(static_cast<int>(i))->SetBlendMode(c.modes[i]);
    Stack().MergeAllLayers(1);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(At(0)->GetBlendMode(), c.expected) << c.modes.size();
    EXPECT_EQ(Stack().GetCurrentIndex(), 0);
  }
  const SStoredRecord last = Records().back();
  EXPECT_EQ(last.header.kind, 11);
  // The last case merged three layers, hence the 3. The size is tested first so that an empty body
  // fails the check instead of being read.
  EXPECT_EQ(last.body.size() > 4 && last.body[0] == 3, true) << "the count of layers first";
}

}  // namespace
