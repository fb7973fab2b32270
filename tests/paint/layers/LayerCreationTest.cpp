/*
 * Checks how the layer stack adds, names, deletes, converts, clears and resizes layers, and what
 * it records for undo on the way. Tests build a stack from a list of kinds, bottom layer first,
 * call one operation and compare the kinds, names, current index and undo records that result. A
 * group lies in the list as an end marker, its members and then its head, so many cases turn on
 * which indices belong to that block. Build names its layers L0, L1 and so on, which lets a test
 * tell which of them survived. Indices shift with each insertion or removal, so later lines in a
 * test refer to the list as the earlier ones left it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/imaging/Image.h"
#include "paint/ResizeRequest.h"
#include "tests/paint/layers/LayerOperationsFixture.h"

namespace {

using LayerCreationTest = LayerOperationsTest;

TEST_F(LayerCreationTest, AddLayerClampsItsIndexAndRecordsFromTheSecondLayerOn) {
  EXPECT_EQ(Stack().AddLayer(1, 1, kPaint, 0, 0), 0);
  EXPECT_TRUE(Records().empty()) << "the first layer has nothing to undo";
  struct SCase {
    int index;
    int kind;
    int chained;
    int landsAt;
    int recordKind;
  };
  // The list grows as 0 0, then 0 0 4, then 0 5 0 4, then 0 5 1 0 4: -3 is taken as 0 and 99 as
  // the end. Record kind 3 stands for a chained addition and 17 for a group head, against 1 for a
  // plain one.
  for (const SCase c : std::vector<SCase>{{-3, kPaint, 0, 0, 1},
                                          {99, kText, 0, 2, 1},
                                          {1, kSticker, 1, 1, 3},
                                          {2, kOpen, 0, 2, 17}}) {
    const size_t before = Records().size();
    EXPECT_EQ(Stack().AddLayer(0, 1, c.kind, c.index, c.chained), 0) << c.index;
    EXPECT_EQ(At(c.landsAt)->GetKind(), c.kind) << c.index;
    ASSERT_EQ(Records().size(), before + 1);
    const SUndoRecordHeader header = Records().back().header;
    EXPECT_EQ(header.kind, c.recordKind);
    EXPECT_EQ(header.value1, c.landsAt);
    EXPECT_EQ(header.value2, c.kind);
  }
  EXPECT_EQ(Kinds(), "0 5 1 0 4");
  EXPECT_EQ(Stack().GetCurrentIndex(), 0) << "only makeCurrent moves the current layer";
}

TEST_F(LayerCreationTest, AnOpenKindMakesAFreshPaintLayerAndIsRecordedAsOpen) {
  Build({kPaint});
  EXPECT_EQ(Stack().AddLayer(1, 1, CLayerBase::kKindUnset, 1, 0), 0);
  EXPECT_EQ(At(1)->GetKind(), kPaint);
  EXPECT_EQ(At(1)->IsFresh(), 1);
  EXPECT_EQ(Stack().GetCurrentIndex(), 1);
  ASSERT_EQ(Records().size(), 1u);
  // The record keeps the requested kind, -1, and not the paint kind the layer ended up with.
  EXPECT_TRUE(SameHeader(Records()[0].header, {1, 1, -1, 0}));
}

TEST_F(LayerCreationTest, GroupHeadsAreAlwaysNamedAndContentLayersOnlyWithAutoName) {
  Build({kPaint});
  Stack().AddLayer(0, 0, kPaint, 1, 0);
  Stack().AddLayer(0, 0, kOpen, 2, 0);
  Stack().AddLayer(0, 0, kClosed, 3, 0);
  Stack().AddLayer(0, 0, kEnd, 0, 0);
  Stack().SetAutoName(1);
  Stack().AddLayer(0, 0, kPaint, 5, 0);
  Stack().AddLayer(0, 0, kText, 6, 0);
  // The end marker was inserted last at 0 and moved the earlier layers up by one. The empty name
  // is the paint layer added before automatic naming was on; a second Group or Layer gets a
  // number.
  EXPECT_EQ(Names(), (std::vector<std::string>{"</Layer group>", "L0", "", "Group", "Group 1",
                                               "Layer", "Layer 1"}));
  EXPECT_EQ(At(3)->GetBlendMode(), 26);
  // Kind 6 is one past the sticker kind 5 and gives 5, as does -1. A good kind with an index
  // outside the stack gives 6. None of these calls adds a layer, so the count stays 7.
  EXPECT_EQ(Stack().CreateLayerOfKind(0, 6), 5);
  EXPECT_EQ(Stack().CreateLayerOfKind(0, -1), 5);
  EXPECT_EQ(Stack().CreateLayerOfKind(99, kPaint), 6);
  EXPECT_EQ(Count(), 7);
}

TEST_F(LayerCreationTest, ANewLayerTakesTheGrainOfTheNearestContentLayerBelow) {
  Build({kPaint, kEnd, kPaint, kOpen});
  CImage8 grain(4, 4);
  Paint(0)->SetGrainImage(&grain);
  Paint(0)->SetGrainDepth(0.25f);
  Paint(0)->SetGrainScale(0.75f);
  Stack().AddLayer(0, 0, kPaint, 1, 0);  // directly above layer 0
  ASSERT_NE(Paint(1)->GetGrainImage(), nullptr);
  EXPECT_NE(Paint(1)->GetGrainImage(), Paint(0)->GetGrainImage()) << "a copy of its own";
  EXPECT_FLOAT_EQ(Paint(1)->GetGrainDepth(), 0.25f);
  EXPECT_FLOAT_EQ(Paint(1)->GetGrainScale(), 0.75f);
  // Above layer 3, whose nearest content layer has no grain: the surface's.
  Stack().AddLayer(0, 0, kPaint, 4, 0);
  // Position 4 is inside the group, above the grainless paint layer now at 3. That nearest layer
  // decides, and the search does not go on down to layer 0, which has a grain.
  EXPECT_EQ(Paint(4)->GetGrainImage(), nullptr);
  EXPECT_FLOAT_EQ(Paint(4)->GetGrainDepth(), Stack().GetDepth());
}

TEST_F(LayerCreationTest, DeletingAGroupRemovesExactlyItsBlock) {
  // 0 paint, 1 end(5), 2 paint, 3 end(4), 4 head, 5 head, 6 paint
  Build({kPaint, kEnd, kPaint, kEnd, kOpen, kOpen, kPaint});
  // The current layer is inside the block about to go, so a new one has to be chosen.
  Stack().SetCurrentIndex(2);
  // The outer head at 5 owns 1 to 5, including the nested group at 3 and 4. The nested end marker
  // must not be mistaken for the outer one, or layers 1 and 2 would stay behind.
  Stack().DeleteLayer(5);
  EXPECT_EQ(Kinds(), "0 0");
  EXPECT_EQ(Names(), (std::vector<std::string>{"L0", "L6"}));
  EXPECT_EQ(Stack().GetCurrentIndex(), 0) << "the lowest content layer below";
}

TEST_F(LayerCreationTest, AGroupWithoutEndMarkerLosesOnlyItsHead) {
  Build({kPaint, kPaint, kOpen, kPaint});
  Stack().SetCurrentIndex(3);
  // With no end marker the extent of the group is unknown, so the layers below the head are kept.
  Stack().DeleteGroup(2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"L0", "L1", "L3"}));
  Stack().DeleteGroup(0);  // no head: nothing
  EXPECT_EQ(Count(), 3);
}

TEST_F(LayerCreationTest, TheCurrentLayerAfterAGroupGoesIsTheNearestContentLayer) {
  struct SCase {
    std::vector<int> kinds;
    int current;
    int head;
    int expected;
  };
  // In the first row 2 to 4 go and layer 0 is chosen, not 1. In the second nothing is left below,
  // and the paint layer of the other group, now at 1, is taken. The third leaves end, paint, head,
  // paint and takes 3, the layer outside the group.
  for (const SCase& c : std::vector<SCase>{
           {{kPaint, kPaint, kEnd, kPaint, kOpen}, 3, 4, 0},
           {{kEnd, kPaint, kOpen, kEnd, kPaint, kOpen}, 1, 2, 1},
           {{kEnd, kPaint, kOpen, kEnd, kPaint, kOpen, kPaint}, 1, 2, 3},
       }) {
    while (Count() > 0) {
      delete At(0);
      Stack().GetLayers().RemoveAt(0, 1);
    }
    for (int kind : c.kinds) {
      CLayerBase* layer = CreateLayerObject(kind);
      layer->Resize(kSize, kSize);
      Stack().GetLayers().Add(layer);
    }
    // The layers were put straight on the list, past AddLayer, so their states have to be
    // refreshed by hand before the group is deleted.
    Stack().RefreshLayerStates();
    Stack().SetCurrentIndex(c.current);
    Stack().DeleteGroup(c.head);
    EXPECT_EQ(Stack().GetCurrentIndex(), c.expected) << Kinds();
  }
}

TEST_F(LayerCreationTest, DeletingALayerMovesTheCurrentIndexDown) {
  Build({kPaint, kPaint, kPaint});
  Stack().SetCurrentIndex(2);
  Stack().DeleteLayer(1);
  // The current layer is still L2; its index went from 2 to 1 because a layer below it was
  // removed.
  EXPECT_EQ(Stack().GetCurrentIndex(), 1);
  // A negative index is taken as 0, so this deletes L0 and the current index follows L2 down once
  // more.
  Stack().DeleteLayer(-4);
  EXPECT_EQ(Names(), std::vector<std::string>{"L2"});
  EXPECT_EQ(Stack().GetCurrentIndex(), 0);
}

TEST_F(LayerCreationTest, SetCurrentLayerLimitsTheIndexAndEndsTextEditing) {
  // With no layers the index stays at -1; once there are some, a negative index becomes 0.
  Stack().SetCurrentLayer(-1);
  EXPECT_EQ(Stack().GetCurrentIndex(), -1);
  Build({kPaint, kText, kPaint});
  Stack().SetCurrentLayer(99);
  EXPECT_EQ(Stack().GetCurrentIndex(), 2);
  Stack().SetCurrentLayer(-7);
  EXPECT_EQ(Stack().GetCurrentIndex(), 0);
  auto* text = dynamic_cast<CTextLayer*>(At(1));
  text->SetEditing(1);
  // Editing ends even though the text layer itself is the one being made current.
  Stack().SetCurrentLayer(1);
  EXPECT_EQ(text->IsEditing(), 0);
}

TEST_F(LayerCreationTest, ChangeLayerKindReplacesOnlyContentLayers) {
  // The result codes differ: 2 for a stack without layers, 6 for an index outside it. The group
  // head and the change to the same kind below give 0 and leave the list as it was.
  EXPECT_EQ(Stack().ChangeLayerKind(0, kText), 2);
  Build({kEnd, kPaint, kOpen});
  EXPECT_EQ(Stack().ChangeLayerKind(5, kText), 6);
  EXPECT_EQ(Stack().ChangeLayerKind(-1, kText), 6);
  EXPECT_EQ(Stack().ChangeLayerKind(2, kText), 0);
  EXPECT_EQ(Stack().ChangeLayerKind(1, kPaint), 0);
  EXPECT_EQ(Kinds(), "3 0 1");
  EXPECT_EQ(Stack().ChangeLayerKind(1, kSticker), 0);
  EXPECT_EQ(Kinds(), "3 5 1");
  EXPECT_EQ(At(1)->GetName().ToNarrow(), "") << "nothing of the old layer is kept";
  // The replacement is a new object, yet it must know its group head at 2 like the layer it
  // replaced.
  EXPECT_EQ(At(1)->GetGroupHeaderIndex(), 2);
}

TEST_F(LayerCreationTest, ConvertingTurnsTextAndStickerLayersIntoPaintWithTheirCells) {
  Build({kText, kPaint, kSticker, kEnd, kText, kOpen, kSticker});
  PaintCell(0, 3, 4);
  At(0)->SetOpacity(0.5f);
  // The head at 5 owns 3 to 5, so the text layer at 4 is converted while the text and sticker
  // layers outside the group wait.
  EXPECT_EQ(Stack().ConvertToPaintLayers(5), 0);
  EXPECT_EQ(Kinds(), "4 0 5 3 0 1 5") << "a group converts its own block only";
  // Called on a layer that is paint already, it converts the rest of the stack: 0, 2 and 6.
  EXPECT_EQ(Stack().ConvertToPaintLayers(1), 0);
  EXPECT_EQ(Kinds(), "0 0 0 3 0 1 0");
  EXPECT_EQ(CellAt(*Paint(0)->GetPaintCellMap(), 3, 4)->colour, 0xFF336699u);
  EXPECT_FLOAT_EQ(At(0)->GetOpacity(), 0.5f);
  EXPECT_EQ(At(0)->GetName().ToNarrow(), "L0");
  // One message for each call, though the second call converted three layers.
  EXPECT_EQ(backdrop.Count(0xFF00102Cu), 2);
}

TEST_F(LayerCreationTest, ClearingRecordsWhatItEmpties) {
  Build({kPaint, kPaint, kText, kEnd, kOpen});
  EXPECT_EQ(Stack().ClearLayer(1), 0);
  EXPECT_TRUE(Records().empty()) << "an empty layer is left alone";
  // An end marker has no content to clear and gives 6, without a record.
  EXPECT_EQ(Stack().ClearLayer(3), 6);
  PaintCell(1, 4, 5);
  EXPECT_EQ(Stack().ClearLayer(1), 0);
  EXPECT_EQ(Paint(1)->IsEmpty(), 1);
  EXPECT_EQ(At(1)->IsFresh(), 1);
  // Clearing paint makes two records, in this order: kind 10 with the layer's index and kind, then
  // kind 0 with the blocks that held paint.
  ASSERT_EQ(RecordKinds(), (std::vector<int>{10, 0}));
  EXPECT_TRUE(SameHeader(Records()[0].header, {10, 1, 0, 0}));
  EXPECT_EQ(Records()[1].header.value1, 1);
  EXPECT_EQ(Records()[1].header.n, 1) << "one block of the 16 x 16 layer";
  Stack().SetCurrentIndex(0);
  // The text layer was never painted but is still replaced by a paint layer, and kind 16 takes the
  // place of the block record. The current index was set to 0 to show that the replacement leaves
  // it alone.
  EXPECT_EQ(Stack().ClearLayer(2), 0);
  EXPECT_EQ(Kinds(), "0 0 0 3 1");
  EXPECT_EQ(Stack().GetCurrentIndex(), 0);
  EXPECT_EQ(RecordKinds(), (std::vector<int>{10, 0, 10, 16}));
  EXPECT_EQ(Records()[2].header.value2, kText);
  // Four clears were asked for, but only the two that changed a layer are announced.
  EXPECT_EQ(backdrop.Count(0xFF001099u), 2);
}

TEST_F(LayerCreationTest, AStickerLayerIsClearedWithItsStickersRecorded) {
  Build({kPaint, kSticker});
  auto* stickers = dynamic_cast<CStickerLayer*>(At(1));
  SStickerParams params;
  params.x = 3.0f;
  stickers->AppendSticker(params);
  stickers->AppendSticker(params);
  EXPECT_EQ(Stack().ClearLayer(1), 0);
  EXPECT_EQ(Kinds(), "0 0");
  ASSERT_EQ(RecordKinds(), (std::vector<int>{10, 28}));
  // Both stickers are counted in the one record of kind 28, although they were appended with the
  // same parameters.
  EXPECT_EQ(Records()[1].header.n, 2);
}

TEST_F(LayerCreationTest, LayerNamesAreMadeUniqueAndCopiesNumbered) {
  Build({kPaint, kPaint, kPaint});
  At(0)->SetName(tCString(u"A"));
  At(1)->SetName(tCString(u"A Copy"));
  At(2)->SetName(tCString(u"a copy 2 "));
  struct SCase {
    const char16_t* base;
    int copy;
    const char* expected;
  };
  // "A" is taken, so it becomes "A 1"; its copy would be "A Copy", also taken, and becomes "A Copy
  // 1". A name that already ends in Copy gets no second one, and a number at its end counts on
  // from 2 to 3. Blanks around the name are dropped, which leaves nothing of the last one.
  for (const SCase c : std::vector<SCase>{{u"A", 0, "A 1"},
                                          {u"A", 1, "A Copy 1"},
                                          {u"A Copy", 1, "A Copy 1"},
                                          {u"A Copy 2", 1, "A Copy 3"},
                                          {u"  B\t", 0, "B"},
                                          {u"Copy", 1, "Copy"},
                                          {u"Two Words", 1, "Two Words Copy"},
                                          {u"   ", 1, ""}}) {
    tCString out;
    EXPECT_EQ(Stack().MakeLayerName(out, tCString(c.base), c.copy).ToNarrow(), c.expected)
        << tCString(c.base).ToNarrow();
  }
}

TEST_F(LayerCreationTest, ResizingTakesEveryLayerAndTheScratchLayerToTheNewSize) {
  Build({kPaint, kEnd, kText, kOpen});
  PaintCell(0, 2, 3);
  SResizeRequest request;
  request.width = 24;
  request.height = 20;
  // Only the horizontal offset is set, so the cell painted at (2, 3) is expected at (6, 3).
  request.offsetX = 4;
  ASSERT_EQ(Stack().ResizeAllLayers(request), 0);
  // Group heads and end markers are resized along with the content layers.
  for (int i = 0; i < Count(); ++i) EXPECT_EQ(At(i)->GetSize(), tCPoint(24, 20)) << i;
  EXPECT_EQ(CellAt(*Paint(0)->GetPaintCellMap(), 6, 3)->colour, 0xFF336699u);
  CLayer* scratch = Stack().GetScratchLayer();
  ASSERT_NE(scratch, nullptr);
  EXPECT_EQ(scratch->GetSize(), tCPoint(24, 20));
  // Painted first, so that the check for emptiness below shows the call's own effect and not a
  // layer that was blank from the start.
  PutCell(*scratch->GetPaintCellMap(), 1, 1, {0xFF000000u, 0, 0, 0});
  ASSERT_EQ(Stack().ResizeScratchLayer(24, 20), 0);
  EXPECT_EQ(Stack().GetScratchLayer(), scratch) << "the same size keeps the layer";
  EXPECT_EQ(scratch->IsEmpty(), 1) << "and empties it";
}

}  // namespace
