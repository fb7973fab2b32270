// Single stickers changed on the canvas: tool drags, the transform
// overlay's callback, and the eraser.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/base/Result.h"
#include "framework/widgets/Widget.h"
#include "paint/LayerXFormState.h"
#include "paint/ToolIds.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/content/stickers/StickerLayerTesting.h"
#include "tests/framework/app/ScriptedKeysApp.h"

namespace {

// The pointer walks through the points given, one per round of a drag,
// the button held until the last.
class WalkingPointerApp : public ScriptedKeysApp {
 public:
  // The path must hold at least one point, as the first becomes the cursor at once. The button is
  // held for as many rounds as there are points.
  void Walk(std::vector<tCPoint> points) {
    path = std::move(points);
    step = 0;
    cursor = path.front();
    buttonHeldRounds = static_cast<int>(path.size());
  }
  // Each tick moves the pointer one point on. After the last point it stays there, so extra ticks
  // do no harm to the drag's end position.
  int RunTickNow() override {
    if (step + 1 < path.size()) cursor = path[++step];
    return 0;
  }
  std::vector<tCPoint> path;
  size_t step = 0;
};

class StickerEditingTest : public StickerLayerTest {
 protected:
  StickerEditingTest() { canvas.widget = &view; }

  platform::headless::HeadlessPlatform headless;
  WalkingPointerApp app;
  CWidget view;
};

// Only the sideways way counts, a thousandth of scale per cell: from x 20 to 120 gives 1 + 100 /
// 1000 = 1.1, and the 10 cells downward change nothing. The second drag goes 5020 cells left,
// which would take off 5.02 and end below zero, so the lower limit applies.
TEST_F(StickerEditingTest, AScaleDragOfAHundredCellsAddsATenth) {
  Add(Params(0, 20, 20));
  app.Walk({{20, 20}, {70, 22}, {120, 30}});
  EXPECT_EQ(layer.DragSticker(tool_id::kScale), kResultHandled);
  EXPECT_NEAR(layer.GetStickerParams(0)->scale, 1.1f, 1e-5f);
  // To the left it shrinks, never below a thousandth.
  app.Walk({{20, 20}, {-5000, 20}});
  EXPECT_EQ(layer.DragSticker(tool_id::kScale), kResultHandled);
  EXPECT_FLOAT_EQ(layer.GetStickerParams(0)->scale, 0.001f);
  EXPECT_EQ(Cells(), FromScratch());
}

// The sticker moves by the pointer's way and does not jump to the pointer: from (18, 21) to (40,
// 41) is (22, 20), which takes it from (20, 20) to (42, 40).
TEST_F(StickerEditingTest, AMoveDragFollowsThePointerAndNothingUnderItPassesTheDragOn) {
  Add(Params(0, 20, 20));
  app.Walk({{18, 21}, {30, 25}, {40, 41}});
  EXPECT_EQ(layer.DragSticker(tool_id::kMove), kResultHandled);
  EXPECT_EQ(layer.GetStickerParams(0)->x, 42.0f);
  EXPECT_EQ(layer.GetStickerParams(0)->y, 40.0f);
  EXPECT_EQ(Cells(), FromScratch());
  EXPECT_TRUE(canvas.recorder.entries.size() == 1);  // the drag writes no undo step
  // The sticker now lies at (42, 40), so a press at (5, 5) misses it. The plain success result,
  // unlike the handled one, tells the caller that the drag was not used.
  app.Walk({{5, 5}, {9, 9}});
  EXPECT_EQ(layer.DragSticker(tool_id::kMove), kResultSuccess);
}

TEST_F(StickerEditingTest, ShiftTurnsInTwentyFourthsOfATurn) {
  Add(Params(3, 30, 30));
  app.shift = 1;
  // Seen from the sticker's centre at (30, 30), the first two walks turn by 45 and 90 degrees,
  // which are whole steps of 15 already. The third ends at about 168.7 degrees, or 11.25 steps, so
  // it needs the rounding. The sticker is not reset between walks.
  const std::vector<std::vector<tCPoint>> walks = {
      {{36, 30}, {35, 35}}, {{36, 30}, {30, 37}}, {{36, 30}, {33, 26}, {25, 31}}};
  for (const auto& walk : walks) {
    app.Walk(walk);
    ASSERT_EQ(layer.DragSticker(tool_id::kRotate), kResultHandled);
    const float turns = layer.GetStickerParams(0)->rotation * 24.0f;
    EXPECT_NEAR(turns, std::nearbyint(turns), 1e-3f);
  }
  // A rotation left at 0 would pass the check for whole steps, so this makes sure that the drags
  // turned the sticker at all.
  EXPECT_NE(layer.GetStickerParams(0)->rotation, 0.0f);
}

// Code 8 steps to the next sticker and code 9 to the one before, both wrapping round at the ends.
// Each call is made for the sticker opened last, so the list of opened indices shows the whole
// path.
TEST_F(StickerEditingTest, TabAndShiftTabStepThroughTheStickersOnTheOverlay) {
  for (int i = 0; i < 3; ++i) Add(Params(i, 10.0f + 15 * i, 20));
  ASSERT_EQ(layer.BeginStickerTransform(0), 0);
  for (int i = 0; i < 3; ++i) {
    XFormRecord record = backbone.lastRecord;
    CStickerLayer::OnStickerTransform(&layer, backbone.opened.back(), 0, &record, 8);
  }
  EXPECT_EQ(backbone.opened, (std::vector<int>{0, 1, 2, 0}));
  backbone.opened = {0};
  for (int i = 0; i < 3; ++i) {
    XFormRecord record = backbone.lastRecord;
    CStickerLayer::OnStickerTransform(&layer, backbone.opened.back(), 0, &record, 9);
  }
  EXPECT_EQ(backbone.opened, (std::vector<int>{0, 2, 1, 0}));
  // Alone on its layer a sticker stays where it is.
  tCRect bounds;
  // The higher index goes first, so that index 1 still means the same sticker in the second call.
  layer.RemoveSticker(2, &bounds, 0);
  layer.RemoveSticker(1, &bounds, 0);
  backbone.opened.clear();
  XFormRecord record = backbone.lastRecord;
  CStickerLayer::OnStickerTransform(&layer, 0, 0, &record, 8);
  EXPECT_TRUE(backbone.opened.empty());
}

// One interaction starts with code 0, reports changes with code 3 and ends with code 10 to cancel
// or code 11 to commit. The undo step is written at the first change and not at the start, so an
// overlay opened and left alone records nothing.
TEST_F(StickerEditingTest, TheOverlayRecordPlacesTheStickerAndCancelDropsItsUndoStep) {
  Add(Params(1, 20, 20));
  canvas.recorder.entries.clear();
  ASSERT_EQ(layer.BeginStickerTransform(0), 0);
  const XFormRecord initial = backbone.lastRecord;
  EXPECT_EQ(initial.flags, 39u);
  EXPECT_EQ(initial.offset.x, 20.0f);
  EXPECT_FLOAT_EQ(initial.bounds.right - initial.bounds.left, 12.0f * 16.0f / 16.0f);
  XFormRecord record = initial;
  ASSERT_EQ(CStickerLayer::OnStickerTransform(&layer, 0, 0, &record, 0), 0);
  EXPECT_TRUE(canvas.recorder.entries.empty());
  for (int step = 1; step <= 3; ++step) {
    record.offset.x = 20.0f + 4 * step;
    // The record turns the opposite way to the sticker: -0.3 in the record becomes 0.3 in its
    // parameters.
    record.rotation = -0.1f * step;
    ASSERT_EQ(CStickerLayer::OnStickerTransform(&layer, 0, 0, &record, 3), 0);
  }
  EXPECT_EQ(canvas.recorder.entries.size(), 1u);  // one step for the interaction
  EXPECT_EQ(layer.GetStickerParams(0)->x, 32.0f);
  EXPECT_NEAR(layer.GetStickerParams(0)->rotation, 0.3f, 1e-6f);
  EXPECT_EQ(Cells(), FromScratch());
  // The cancel is sent with the record as it was at the start, and the sticker has to be back at x
  // 20 with its one undo step dropped.
  record = initial;
  ASSERT_EQ(CStickerLayer::OnStickerTransform(&layer, 0, 0, &record, 10), 0);
  EXPECT_EQ(canvas.recorder.drops, 1);
  EXPECT_EQ(layer.GetStickerParams(0)->x, 20.0f);
  EXPECT_EQ(Cells(), FromScratch());
  // A commit keeps its step.
  ASSERT_EQ(CStickerLayer::OnStickerTransform(&layer, 0, 0, &record, 0), 0);
  // This change arrives only with the commit itself, without a code 3 before it, and must still be
  // recorded.
  record.offset.y = 30.0f;
  ASSERT_EQ(CStickerLayer::OnStickerTransform(&layer, 0, 0, &record, 11), 0);
  EXPECT_EQ(canvas.recorder.drops, 1);
  EXPECT_EQ(canvas.recorder.entries.size(), 2u);
  EXPECT_EQ(CStickerLayer::OnStickerTransform(&layer, 5, 0, &record, 3), kResultBadParameter);
}

// Eight stickers lie in a pile at x 30 to 32 and a ninth far off at (5, 5). The ninth is added
// last and so lies on top, which shows that the eraser passes over stickers out of its reach
// without ending there.
TEST_F(StickerEditingTest, TheEraserBudgetGrowsWithPressure) {
  struct SCase {
    float pressure;
    int removed;
  };
  for (const SCase& c : {SCase{0.0f, 1}, SCase{0.1f, 6}, SCase{1.0f, 8}}) {
    layer.ResetPaint();
    for (int i = 0; i < 8; ++i) Add(Params(i % 4, 30.0f + i % 3, 30));
    Add(Params(0, 5, 5));  // away from the eraser
    tCRect dirty;
    ASSERT_EQ(layer.EraseAt({31, 30}, 3.0f, 0.0f, c.pressure, &dirty), 0);
    EXPECT_EQ(layer.GetStickerCount(), 9 - c.removed) << c.pressure;
    // From the top down: the lowest of the pile stay, the one away stays on top.
    EXPECT_EQ(layer.GetStickerParams(layer.GetStickerCount() - 1)->x, 5.0f) << c.pressure;
    // At full pressure the whole pile is gone and index 0 is the sticker at (5, 5), so there is no
    // lowest one left to check.
    if (c.removed < 8) {
      EXPECT_EQ(layer.GetStickerParams(0)->x, 30.0f) << c.pressure;
    }
    EXPECT_EQ(Cells(), FromScratch()) << c.pressure;
  }
  // A sticker still lies under this point, so the refusal comes from the missing current entry and
  // not from a miss.
  backbone.current = nullptr;
  tCRect dirty;
  EXPECT_EQ(layer.EraseAt({5, 5}, 3.0f, 0.0f, 1.0f, &dirty), kResultBadParameter);
}

// The same transform is applied to a small painted dot and to a sticker with the same centre, and
// both must land in the same place. This ties the sticker's arithmetic to the paint kernel's,
// including the order of flip, scale, turn and offset.
TEST_F(StickerLayerTest, AWholeLayerTransformTakesEveryStickerWhereThePaintKernelTakesACell) {
  struct SCase {
    float angle, scaleX, scaleY, offsetX, offsetY;
    int flipX, flipY;
  };
  const SCase cases[] = {{0.25f, 1.0f, 1.0f, 5.0f, -3.0f, 0, 0}, {0.1f, 1.5f, 0.75f, 0.0f, 4.0f, 0, 0},
                         {0.125f, 1.0f, 1.0f, 6.0f, 2.0f, 1, 0}, {-0.2f, 1.0f, 1.0f, -4.0f, 3.0f, 0, 1},
                         {0.3f, 1.2f, 1.2f, 2.0f, 2.0f, 1, 1}};
  for (const SCase& c : cases) {
    layer.ResetPaint();
    ASSERT_EQ(layer.Resize(kSize, kSize), 0);
    Add(Params(3, 22, 26));
    SLayerXFormState t;
    t.angle = c.angle;
    t.scaleX = c.scaleX;
    t.scaleY = c.scaleY;
    t.offsetX = c.offsetX;
    t.offsetY = c.offsetY;
    t.flipX = c.flipX;
    t.flipY = c.flipY;
    // One painted cell under the sticker's centre, moved by the kernel.
    CPaintCellMap dot(kSize, kSize);
    {
      // The four cells from (21, 25) up to (23, 27) have their common centre at (22, 26), where
      // the sticker was added. The inner block ends the navigator's life before the kernel reads
      // the map.
      const tCRect one{21, 25, 23, 27};
      CPaintCellNav nav(&dot, &one);
      for (int y = 0; y < 2; ++y) {
        nav.Seek(0, y, 1);
        for (int x = 0; x < 2; ++x) nav.NextCell(1)->colour = 0xFFFFFFFFu;
      }
    }
    ASSERT_EQ(dot.TransformInto(t, kSize, kSize, nullptr), 0);
    double sx = 0, sy = 0, weight = 0;
    CPaintCellNav read(&dot);
    for (int y = 0; y < kSize; ++y) {
      read.Seek(0, y, 0);
      for (int x = 0; x < kSize; ++x)
        if (const CPaintCell* cell = read.NextCell(0)) {
          const double a = cell->colour >> 24;
          // The dot's new place is the mean of its cell centres, weighted by alpha because
          // resampling spreads it over partly covered cells. Half a cell is added since cell x
          // reaches from x to x + 1.
          sx += a * (x + 0.5);
          sy += a * (y + 0.5);
          weight += a;
        }
    }
    read.ReleaseTiles();
    // A dot moved off the canvas would leave no weight, and the division below would have no
    // meaning.
    ASSERT_GT(weight, 0.0);
    ASSERT_EQ(layer.TransformPaint(t, kSize, kSize, 0), 0);
    const SStickerParams& p = *layer.GetStickerParams(0);
    EXPECT_NEAR(p.x, sx / weight, 0.75) << c.angle;
    EXPECT_NEAR(p.y, sy / weight, 0.75) << c.angle;
    EXPECT_EQ(p.flipHorizontal, c.flipX);
    EXPECT_EQ(p.flipVertical, c.flipY);
    // A sticker has a single scale and takes the horizontal one: the case with 1.5 and 0.75 ends
    // at 1.5.
    EXPECT_FLOAT_EQ(p.scale, c.scaleX);
    EXPECT_EQ(Cells(), FromScratch()) << c.angle;
  }
}

}  // namespace
