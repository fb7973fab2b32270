// A sticker layer's cells against a from-scratch composite of its stickers,
// and the list operations, messages and whole-layer changes that keep them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/base/Result.h"
#include "framework/imaging/Region.h"
#include "paint/LayerXFormState.h"
#include "paint/ResizeRequest.h"
#include "paint/layers/LayerScriptRecorder.h"
#include "tests/content/stickers/StickerLayerTesting.h"

namespace {

// The steps share one layer and run in order, so the indices in a step count on the stickers the
// former ones left. After each step the cells must equal a composite made from the list alone,
// which exposes a step that paints too little or leaves old pixels behind.
TEST_F(StickerLayerTest, CellsEqualAFromScratchCompositeAfterEveryOperation) {
  struct SStep {
    const char* name;
    std::function<void()> run;
  };
  const std::vector<SStep> steps = {
      {"first on an empty layer", [&] { Add(Params(0, 20, 20)); }},
      {"an overlapping one on top", [&] { Add(Params(1, 26, 24)); }},
      {"a half transparent one over both", [&] { Add(Params(2, 23, 22)); }},
      {"one partly off the layer", [&] { Add(Params(3, 60, 2)); }},
      {"one wholly off the layer", [&] { Add(Params(0, -100, 30)); }},
      {"inserted at the bottom and the area rebuilt",
       [&] {
         // A sticker put in below others can't simply be painted over them, so InsertSticker
         // reports the area and the caller rebuilds it.
         tCRect dirty;
         ASSERT_EQ(layer.InsertSticker(Params(3, 24, 24), 0, &dirty, 0), 0);
         CRegion region(dirty);
         ASSERT_EQ(layer.RecompositeRegion(region, nullptr), 0);
       }},
      {"the lower of two overlapping removed",
       [&] {
         tCRect bounds;
         ASSERT_EQ(layer.RemoveSticker(1, &bounds, 1), 0);
         CRegion region(bounds);
         ASSERT_EQ(layer.RecompositeRegion(region, nullptr), 0);
       }},
      {"new parameters for one",
       [&] {
         // The region has to cover the old place as well as the new one, (26, 24) and (33, 24);
         // otherwise the rebuild would leave the old picture behind.
         CRegion region;
         SStickerParams p = *layer.GetStickerParams(1);
         p.x += 7;
         p.rotation = 0.125f;
         p.scale = 1.5f;
         ASSERT_EQ(layer.ReplaceStickerParams(p, 1, &region, 1), 0);
         ASSERT_EQ(layer.RecompositeRegion(region, nullptr), 0);
       }},
      {"moved to the top by reference",
       [&] {
         SStickerRef ref;
         ref.layerIndex = 0;
         ref.stickerIndex = 0;
         // With a last argument of 0 the message fills the reference from the sticker, with 1 it
         // applies it. Reading first matters: the fields not changed below are written back as
         // they were.
         ASSERT_EQ(layer.OnMessage(CStickerLayer::kMessageStickerRef, nullptr, PayloadOf(&ref), 0), 0);
         ref.newIndex = 10000000;
         ref.x -= 3;
         ASSERT_EQ(layer.OnMessage(CStickerLayer::kMessageStickerRef, nullptr, PayloadOf(&ref), 1), 0);
         EXPECT_EQ(ref.stickerIndex, layer.GetStickerCount() - 1);
       }},
      {"deleted by message",
       [&] {
         SStickerRef ref;
         ref.layerIndex = 0;
         ref.stickerIndex = 1;
         ASSERT_EQ(layer.OnMessage(CStickerLayer::kMessageDeleteSticker, nullptr, PayloadOf(&ref), 1), 0);
       }},
      {"dragged with the transform record",
       [&] {
         XFormRecord record;
         const SStickerParams& p = *layer.GetStickerParams(0);
         record.offset = {p.x + 5, p.y - 4};
         record.scaleX = record.scaleY = 0.75f;
         record.rotation = -0.3f;
         record.flipX = 1;
         ASSERT_EQ(layer.TransformSticker(0, record), 0);
       }},
      {"everything rebuilt", [&] { ASSERT_EQ(layer.RecompositeAll(nullptr), 0); }},
  };
  for (const SStep& step : steps) {
    step.run();
    EXPECT_EQ(Cells(), FromScratch()) << step.name;
  }
}

TEST_F(StickerLayerTest, TheParallelCompositeGivesTheCellsOfTheSerialOne) {
  const CThreadingScope threading(1, 4);
  Add(Params(3, 30, 30, 40.0f));
  Add(Params(2, 34, 28, 40.0f));
  // Makes sure the work was split at all; without it equal cells could come from a serial run and
  // prove nothing.
  EXPECT_GT(layer.GetBandJobCount(), 1);
  EXPECT_EQ(Cells(), FromScratch());
}

TEST_F(StickerLayerTest, ElevenRowsAreCompositedOnTheCallingThreadTwelveInBands) {
  const CThreadingScope threading(1, 4);
  layer.AppendSticker(Params(3, 30, 30, 40.0f));
  // Appending only puts the sticker in the list. Rendering has to come first here, as the bounds
  // are read from the sticker next.
  ASSERT_EQ(layer.GetSticker(0)->Render(1), 0);
  const tCRect bounds = layer.GetSticker(0)->bounds;
  tCRect dirty;
  ASSERT_EQ(layer.CompositeSticker(0, {0, bounds.top, kSize, bounds.top + 11}, &dirty), 0);
  EXPECT_EQ(layer.GetBandJobCount(), 0);
  EXPECT_EQ(dirty.bottom - dirty.top, 11);
  // The next 12 rows are one more than before and are split: 12 / 8 + 1 = 2, raised to the least
  // band of 4, gives 12 / 4 = 3 jobs.
  ASSERT_EQ(layer.CompositeSticker(0, {0, bounds.top + 11, kSize, bounds.top + 23}, &dirty), 0);
  // Nine jobs for four workers: bands of max(4, 12 / 8 + 1) rows.
  EXPECT_EQ(layer.GetBandJobCount(), 3);
  EXPECT_EQ(dirty.bottom - dirty.top, 12);
}

TEST(StickerCellBlend, SourcePixelsOverCells) {
  struct SCase {
    const char* name;
    PixelARGB cell;
    PixelARGB source;
    PixelARGB expected;
  };
  // Over an empty cell the source is copied whole, as there is no colour to mix with. Half white
  // over opaque black gives 0xAA where mixing the stored values would give 0x80. Half over half
  // adds alpha as 0x80 + 0x80 * 127 / 255, about 0xC0.
  const SCase cases[] = {
      {"transparent source leaves the cell", 0xFF102030u, 0x00FFFFFFu, 0xFF102030u},
      {"opaque source replaces", 0x80102030u, 0xFFA0B0C0u, 0xFFA0B0C0u},
      {"half over an empty cell copies the pixel", 0x00000000u, 0x80FF0000u, 0x80FF0000u},
      {"half over opaque mixes in linear light", 0xFF000000u, 0x80FFFFFFu, 0xFFAAAAAAu},
      {"same colour over opaque changes nothing", 0xFF336699u, 0x40336699u, 0xFF336699u},
      {"same colour over half only gains alpha", 0x80336699u, 0x80336699u, 0xC0336699u},
  };
  for (const SCase& c : cases)
    EXPECT_EQ(sticker_blend::Over(c.cell, c.source), c.expected) << c.name;
}

TEST_F(StickerLayerTest, HitTestFindsTheTopmostVisibleStickerOrNone) {
  EXPECT_EQ(layer.FindStickerAt({20, 20}), -1);
  EXPECT_EQ(layer.HitTest({20, 20}), CLayerBase::kNothingHit);
  Add(Params(0, 20, 20));
  Add(Params(1, 24, 20));
  // Point 17 lies only in the sticker at 20; point 22 lies in both, and the later one in the list
  // wins.
  EXPECT_EQ(layer.FindStickerAt({17, 20}), 0);
  EXPECT_EQ(layer.FindStickerAt({22, 20}), 1);
  EXPECT_EQ(layer.FindStickerAt({50, 50}), -1);
  // The stack's pick opens the overlay on the sticker under the point.
  EXPECT_EQ(layer.HitTest({22, 20}), 0);
  EXPECT_EQ(backbone.opened, std::vector<int>{1});
}

TEST_F(StickerLayerTest, OutOfRangeIndicesChangeNothing) {
  Add(Params(0, 20, 20));
  const std::vector<PixelARGB> before = Cells();
  CRegion region;
  // One past the end, and a negative index by message.
  EXPECT_EQ(layer.ReplaceStickerParams(Params(1, 40, 40), 1, &region, 1), 0);
  SStickerRef ref;
  ref.layerIndex = 0;
  ref.stickerIndex = -1;
  EXPECT_EQ(layer.OnMessage(CStickerLayer::kMessageDeleteSticker, nullptr, PayloadOf(&ref), 1), 0);
  tCRect dirty;
  EXPECT_EQ(layer.InsertSticker(Params(0, 5, 5), 3, &dirty, 1), 0);
  EXPECT_EQ(layer.InsertSticker(Params(9, 5, 5), 1, &dirty, 1), 0);  // the sheet lacks it
  EXPECT_EQ(layer.CompositeSticker(4, {0, 0, kSize, kSize}, &dirty), kResultBadParameter);
  EXPECT_EQ(layer.EraseFootprint(-1, 1), kResultBadParameter);
  EXPECT_EQ(layer.GetStickerCount(), 1);
  EXPECT_EQ(region.GetRectList().GetCount(), 0);
  EXPECT_EQ(Cells(), before);
}

// The sticker events a recording script is handed.
class StickerScriptLog : public CLayerScriptRecorder {
 public:
  // Only deletions are kept, as pairs of layer and sticker index. The answer follows the public
  // flag, so a test can pause the script.
  int IsRecording() const override { return recording; }
  void RecordLayerName(int, tCString) override {}
  void RecordPaperChange(int, const CCanvasInfo*, int) override {}
  void RecordLayerXForm(int, SLayerXFormState) override {}
  void RecordStickerDelete(int layer, int sticker) override { deleted.push_back({layer, sticker}); }
  void RecordStickerXForm(int, const XFormRecord&) override {}
  void MarkDroppableEventEnd() override {}
  int DropLastEvent() override { return 0; }
  int recording = 1;
  std::vector<std::pair<int, int>> deleted;
};

TEST_F(StickerLayerTest, ADeletionByMessageIsRecordedWhileAScriptRecords) {
  StickerScriptLog script;
  // The backbone is handed a pointer to this local object, so it is set back to null before the
  // test ends.
  backbone.script = &script;
  for (int i = 0; i < 3; ++i) Add(Params(i, 10.0f + 15.0f * i, 20));
  SStickerRef ref;
  ref.layerIndex = 0;
  ref.stickerIndex = 1;
  EXPECT_EQ(layer.OnMessage(CStickerLayer::kMessageDeleteSticker, nullptr, PayloadOf(&ref), 1), 0);
  script.recording = 0;
  EXPECT_EQ(layer.OnMessage(CStickerLayer::kMessageDeleteSticker, nullptr, PayloadOf(&ref), 1), 0);
  EXPECT_EQ(layer.GetStickerCount(), 1);
  EXPECT_EQ(script.deleted, (std::vector<std::pair<int, int>>{{0, 1}})) << "nothing while paused";
  backbone.script = nullptr;
}

TEST_F(StickerLayerTest, AStickerThatWasNeverDrawnCanStillBeRemoved) {
  // Appending, unlike Add, leaves the sticker undrawn, so removal has to cope without an image.
  // Both ways of removing are tried: the message and the direct call.
  layer.AppendSticker(Params(0, 20, 20));
  SStickerRef ref;
  ref.layerIndex = 0;
  ref.stickerIndex = 0;
  EXPECT_EQ(layer.OnMessage(CStickerLayer::kMessageDeleteSticker, nullptr, PayloadOf(&ref), 1), 0);
  EXPECT_EQ(layer.GetStickerCount(), 0);
  layer.AppendSticker(Params(1, 20, 20));
  tCRect bounds;
  EXPECT_EQ(layer.RemoveSticker(0, &bounds, 0), 0);
  EXPECT_EQ(layer.GetStickerCount(), 0);
}

TEST_F(StickerLayerTest, UndoStepsAreRecordedForAddRemoveChangeAndMove) {
  Add(Params(0, 20, 20));
  Add(Params(1, 30, 30));
  tCRect bounds;
  ASSERT_EQ(layer.RemoveSticker(0, &bounds, 1), 0);
  CRegion region;
  ASSERT_EQ(layer.ReplaceStickerParams(Params(2, 10, 10), 0, &region, 1), 0);
  Add(Params(3, 40, 40));
  SStickerRef ref;
  ref.layerIndex = 0;
  ref.stickerIndex = 1;
  // Filled from the sticker first, so that applying it changes only the index.
  layer.ExchangeStickerRef(&ref, 0);
  ref.newIndex = -1;
  ASSERT_EQ(layer.ExchangeStickerRef(&ref, 1), 0);
  std::vector<std::pair<int, int>> kinds;
  for (const auto& entry : canvas.recorder.entries) kinds.push_back({entry.kind, entry.sticker});
  // Kind and sticker index in the order of the calls: 27 for an addition, 28 a removal, 29 new
  // parameters, 30 a move. The third addition has index 1, because one of the first two was
  // removed by then.
  const std::vector<std::pair<int, int>> expected = {{27, 0}, {27, 1}, {28, 0}, {29, 0}, {27, 1}, {30, 1}};
  EXPECT_EQ(kinds, expected);
}

TEST_F(StickerLayerTest, ReferencesAreReadAndAppliedOnlyOnTheirOwnLayer) {
  Add(Params(0, 20, 20));
  Add(Params(1, 30, 30));
  SStickerRef ref;
  // The layer's own index is 0, so a reference to layer 3 stays unfilled and its sheet null.
  ref.layerIndex = 3;
  ref.stickerIndex = 1;
  layer.OnMessage(CStickerLayer::kMessageStickerRef, nullptr, PayloadOf(&ref), 0);
  EXPECT_EQ(ref.sheet, nullptr);
  ref.layerIndex = 0;
  layer.OnMessage(CStickerLayer::kMessageStickerRef, nullptr, PayloadOf(&ref), 0);
  EXPECT_EQ(ref.sheet, &sheet);
  EXPECT_EQ(ref.x, 30.0f);
  EXPECT_EQ(ref.newIndex, 1);
  EXPECT_EQ(ref.sheetStickerIndex, 1);
  ref.opacity = 0.5f;
  ref.newIndex = 0;
  layer.OnMessage(CStickerLayer::kMessageStickerRef, nullptr, PayloadOf(&ref), 1);
  EXPECT_EQ(layer.GetStickerParams(0)->stickerIndex, 1);
  EXPECT_EQ(layer.GetStickerParams(0)->opacity, 0.5f);
  EXPECT_EQ(Cells(), FromScratch());
  EXPECT_GE(backboneLog.Count(CStickerLayer::kMessageLayerChanged), 1);
}

TEST_F(StickerLayerTest, ASheetWithFewerStickersTakesOverTheOnesItHas) {
  Add(Params(0, 20, 20));
  Add(Params(3, 30, 30));
  Add(Params(1, 40, 40));
  CStickerSheet smaller;
  // Only stickers 0 and 1 exist here, so the layer's sticker with index 3 has nothing to turn into
  // and is dropped; the other two close up in their order.
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(smaller.SetStickerPlane(i, 0, MakeFilled(12, 12, 0xFF00FF00u)), 0);
  SStickerSheetSwap swap{&sheet, &smaller};
  // The swap also puts the new sheet in the table: the test never adds it, yet Resolve finds it
  // below.
  EXPECT_EQ(layer.OnMessage(CStickerLayer::kMessageReplaceSheet, nullptr, PayloadOf(&swap), 1), 0);
  ASSERT_EQ(layer.GetStickerCount(), 2);
  EXPECT_EQ(layer.GetStickerParams(0)->stickerIndex, 0);
  EXPECT_EQ(layer.GetStickerParams(1)->stickerIndex, 1);
  EXPECT_EQ(table.Resolve(layer.GetStickerParams(0)->sheet), &smaller);
  ASSERT_EQ(layer.RecompositeAll(nullptr), 0);
  EXPECT_EQ(CellAt(40, 40), 0xFF00FF00u);
  // The sheet is a local and ends before the table, so the table must let go of it first.
  table.Remove(&smaller);
}

TEST_F(StickerLayerTest, ResizingMovesOrScalesTheStickers) {
  struct SCase {
    const char* name;
    SResizeRequest request;
    int count;
    float x0;
    float scale0;
  };
  // With an offset of -20 the sticker at 10 lands at -10 and goes, while the one at 50 lands at 30
  // and becomes the first. Scaling from 64 to 128 doubles position and scale: 10 becomes 20, 1
  // becomes 2.
  const SCase cases[] = {
      {"placed at an offset: the one pushed out goes", {32, 64, 0, 0, 0, -20, 0}, 1, 0.0f, 1.0f},
      {"scaled: all stay, twice as large", {128, 128, 0, 0, 1, 0, 0}, 2, 20.0f, 2.0f},
  };
  for (const SCase& c : cases) {
    layer.ResetPaint();
    ASSERT_EQ(layer.Resize(kSize, kSize), 0);
    Add(Params(0, 10, 20));
    Add(Params(1, 50, 20));
    ASSERT_EQ(layer.ResizePoint(c.request), 0) << c.name;
    ASSERT_EQ(layer.GetStickerCount(), c.count) << c.name;
    EXPECT_EQ(layer.GetStickerParams(0)->scale, c.scale0) << c.name;
    EXPECT_EQ(layer.GetStickerParams(0)->x, c.count == 2 ? c.x0 : 30.0f) << c.name;
    EXPECT_EQ(layer.GetWidth(), c.request.width) << c.name;
  }
}

TEST_F(StickerLayerTest, ScalingALayerWithoutSizeMovesNothing) {
  layer.AppendSticker(Params(0, 10, 20));
  // With the old width and height 0 there is no factor to scale by (64 / 0), so position and scale
  // are left alone.
  ASSERT_EQ(layer.Resize(0, 0), 0);
  SResizeRequest request;
  request.width = request.height = 64;
  request.resample = 1;
  ASSERT_EQ(layer.ResizePoint(request), 0);
  EXPECT_EQ(layer.GetStickerParams(0)->x, 10.0f);
  EXPECT_EQ(layer.GetStickerParams(0)->scale, 1.0f);
}

TEST_F(StickerLayerTest, APreviewShowsItsOnlyStickerFittedAndCentred) {
  ASSERT_EQ(layer.ResizePreview(20, 20), 0);
  // A wide sticker: 32 x 8 fitted into 20 x 20 is 20 x 5 on rows 7 to 11.
  ASSERT_EQ(sheet.SetStickerPlane(4, 0, MakeFilled(32, 8, 0xFF2040F0u)), 0);
  Add(Params(4, 32, 32, 32.0f));
  ASSERT_EQ(layer.RenderPreview({0, 0, 20, 20}, kSize, kSize, nullptr, nullptr), 0);
  CImage* preview = layer.GetPreviewImage();
  // Rows 0 and 4 lie above the fitted sticker, which starts at (20 - 5) / 2 = 7, and stay
  // transparent, as no checkerboard is drawn behind a single sticker.
  EXPECT_EQ(PixelAt(preview, 10, 0), 0u);
  EXPECT_EQ(PixelAt(preview, 10, 9), 0xFF2040F0u);
  EXPECT_EQ(PixelAt(preview, 10, 4), 0u);
  // With two the layer's cells are shown, over the checkerboard.
  Add(Params(0, 5, 5));
  ASSERT_EQ(layer.RenderPreview({0, 0, 20, 20}, kSize, kSize, nullptr, nullptr), 0);
  EXPECT_NE(PixelAt(preview, 10, 0), 0u);
}

TEST_F(StickerLayerTest, ACopyHoldsTheSameStickersAndCells) {
  Add(Params(0, 20, 20));
  Add(Params(2, 24, 22));
  CStickerLayer copy;
  ASSERT_EQ(copy.CopyFrom(layer), 0);
  ASSERT_EQ(copy.GetStickerCount(), 2);
  EXPECT_EQ(copy.GetStickerParams(1)->x, 24.0f);
  CLayer paint;
  // A plain layer has no sticker list to copy, so it is refused rather than treated as an empty
  // one.
  EXPECT_EQ(copy.CopyFrom(paint), kResultBadParameter);
}

}  // namespace
