// Deleting what is selected in a layer, by the clear and cut messages as
// the Edit commands send them, and undoing it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paint/layers/LayerClipboard.h"
#include "tests/paint/layers/LayerClipboardFixture.h"
#include "tests/paint/undo/StackLook.h"

namespace {

using namespace layer_message;

using LayerClearSelectedTest = LayerClipboardTest;

TEST_F(LayerClearSelectedTest, AFeatheredSelectionFadesThePaintByItsAmountAndUndoBringsItBack) {
  Build({kPaint, kPaint});
  PaintAll(1);
  Stack().SetCurrentIndex(1);
  // Columns 0-3 fully selected, 4-7 half, 8-15 not at all.
  Select([](int x, int) { return x < 4 ? 0 : x < 8 ? 128 : 255; });
  const uint64_t before = HashLayerCells(At(1));
  EXPECT_EQ(Send(kClearSelected, 1), 0);

  EXPECT_TRUE(IsZero(Cell(1, 2, 5)));
  const CPaintCell half = Cell(1, 5, 5);
  EXPECT_NEAR(half.colour >> 24, 0x80, 2);
  EXPECT_NEAR(half.depth, 500, 8);
  const CPaintCell outside = Cell(1, 12, 5);
  EXPECT_EQ(std::memcmp(&outside, &kPainted, sizeof kPainted), 0);
  // One record of paint blocks for the layer, none for anything else.
  ASSERT_EQ(RecordKinds(), std::vector<int>{0});
  EXPECT_EQ(Records()[0].header.value1, 1);
  EXPECT_EQ(backbone.Count(kClearLayer), 0);

  undo.Replay(1);
  EXPECT_EQ(HashLayerCells(At(1)), before);
}

TEST_F(LayerClearSelectedTest, TransparentCellsAndMissingTilesAreLeftAlone) {
  Build({kPaint});
  PaintCell(0, 3, 3);
  PutCell(*Paint(0)->GetPaintCellMap(), 6, 6, {0x00FFFFFFu, 9, 0, 0});
  Select([](int, int) { return 0; });
  EXPECT_EQ(Send(kClearSelected, 0), 0);
  // The painted cell went; the transparent one was not touched, so the
  // tile holding it stays, and only the painted cell's block was kept.
  EXPECT_TRUE(IsZero(Cell(0, 3, 3)));
  EXPECT_EQ(Cell(0, 6, 6).depth, 9);
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_EQ(Records()[0].header.n, 1);

  // A layer without tiles gets none, and no step to undo.
  Build({kPaint});
  Stack().SetCurrentIndex(1);
  EXPECT_EQ(Send(kClearSelected, 1), 0);
  EXPECT_EQ(Paint(1)->GetPaintCellMap()->GetTile(0, 1), nullptr);
  EXPECT_EQ(Records().size(), 1u);
}

TEST_F(LayerClearSelectedTest, WithoutASelectionTheWholeLayerIsCleared) {
  Build({kPaint});
  PaintAll(0);
  EXPECT_EQ(Stack().ClearSelectedArea(0), 0);
  EXPECT_EQ(backbone.Count(kClearLayer), 1);
  EXPECT_TRUE(At(0)->IsEmpty());
  // The clear command itself does nothing without a selection.
  PaintAll(0);
  backbone.messages.clear();
  EXPECT_EQ(Send(kClearSelected, 0), 0);
  EXPECT_EQ(backbone.Count(kClearLayer), 0);
  EXPECT_FALSE(At(0)->IsEmpty());
}

TEST_F(LayerClearSelectedTest, TextAndStickerLayersStayAsTheyAre) {
  Build({kPaint, kText, kSticker});
  PaintCell(1, 4, 4);
  PaintCell(2, 4, 4);
  Select([](int, int) { return 0; });
  const std::vector<std::string> look = LookOfStack(Stack());
  EXPECT_EQ(Send(kClearSelected, 1), 0);
  EXPECT_EQ(Stack().ClearSelectedArea(2), 0);
  EXPECT_EQ(LookOfStack(Stack()), look);
  EXPECT_TRUE(Records().empty());
}

TEST_F(LayerClearSelectedTest, CutIsCopyThenClearAndOneUndoBringsThePaintBack) {
  Build({kPaint});
  PaintAll(0);
  Select([](int x, int y) { return x >= 4 && x < 10 && y >= 2 && y < 8 ? 0 : 255; });
  const uint64_t before = HashLayerCells(At(0));
  EXPECT_EQ(Send(kCut, 0), 0);
  const auto formats = clipboard.GetFormats();
  EXPECT_EQ(formats.count(kLayerClipboardFormat), 1u);
  EXPECT_EQ(formats.count(platform::kClipboardPng), 1u);
  EXPECT_EQ(formats.count(platform::kClipboardTiff), 1u);
  EXPECT_TRUE(IsZero(Cell(0, 5, 3)));
  EXPECT_FALSE(IsZero(Cell(0, 3, 3)));
  EXPECT_EQ(RecordKinds(), std::vector<int>{0});
  undo.Replay(1);
  EXPECT_EQ(HashLayerCells(At(0)), before);

  // A clipboard that cannot be opened stops the cut before anything is cleared.
  clipboard.SetRefusesOpen(true);
  EXPECT_EQ(Send(kCut, 0), kResultCreateFailed);
  EXPECT_EQ(HashLayerCells(At(0)), before);
  clipboard.SetRefusesOpen(false);
}

}  // namespace
