#include <gtest/gtest.h>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

// A backbone with a canvas whose selection, when set, is the given mask.
class CanvasBackbone : public CLayerBackbone {
 public:
  CanvasBackbone() { SetLayerBackbone(this); }
  ~CanvasBackbone() override { SetLayerBackbone(nullptr); }
  tCCmdTarget* GetTransformTarget() override { return nullptr; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  int HasCanvas() override { return 1; }
  CImage16* GetActiveSelectionMask() override { return selection; }
  CImage16* selection = nullptr;
};

SLayerXFormState TwoRight() {
  SLayerXFormState t;
  t.offsetX = 2.0f;
  return t;
}

// A layer with paint at (1, 1) and (5, 1).
void Paint(CLayer& layer) {
  layer.Resize(8, 4);
  PutCell(*layer.GetPaintCellMap(), 1, 1, CPaintCell{0xFF112233u, 0, 0, 0});
  PutCell(*layer.GetPaintCellMap(), 5, 1, CPaintCell{0xFF445566u, 0, 0, 0});
}

bool PaintAt(CLayer& layer, int x, int y) {
  // A cell without a tile counts as unpainted, so this works even after the transform has dropped
  // tiles.
  const CPaintCell* cell = CellAt(*layer.GetPaintCellMap(), x, y);
  return cell && cell->HoldsPaint();
}

// No backbone is registered here; the call still reports success but leaves the paint alone.
TEST(LayerTransformPaintTest, WithoutCanvasNothingMoves) {
  CLayer layer;
  Paint(layer);
  EXPECT_EQ(layer.TransformPaint(TwoRight(), 8, 4, 0), 0);
  EXPECT_TRUE(PaintAt(layer, 1, 1));
  EXPECT_FALSE(PaintAt(layer, 3, 1));
}

TEST(LayerTransformPaintTest, MovesTheSelectedPaintUnlessTheSelectionIsIgnored) {
  CanvasBackbone backbone;
  // Columns 0 to 3 selected.
  CImage16 mask(8, 4);
  // In this mask 0 means selected and 0xFF00 unselected, so everything is first shut out and the
  // left half then opened.
  CImNav16(&mask).Fill(0xFF00);
  const tCRect left{0, 0, 4, 4};
  CImNav16(&mask, &left).Fill(0);
  backbone.selection = &mask;
  struct Case {
    int ignoreSelection;
    bool staysAt5, movesTo7;
  };
  // With the selection, the cell at column 1 moves to 3 and the one at 5 stays. With it ignored,
  // both move, 5 to 7.
  for (const Case& c : {Case{0, true, false}, Case{1, false, true}}) {
    CLayer layer;
    Paint(layer);
    ASSERT_EQ(layer.TransformPaint(TwoRight(), 8, 4, c.ignoreSelection), 0);
    EXPECT_FALSE(PaintAt(layer, 1, 1)) << c.ignoreSelection;
    EXPECT_TRUE(PaintAt(layer, 3, 1)) << c.ignoreSelection;
    EXPECT_EQ(PaintAt(layer, 5, 1), c.staysAt5) << c.ignoreSelection;
    EXPECT_EQ(PaintAt(layer, 7, 1), c.movesTo7) << c.ignoreSelection;
    EXPECT_EQ(layer.GetDirtyRect(), tCRect(0, 0, 8, 4));
  }
  // A selection of another size than the layer is refused; the paint stays.
  CImage16 small(4, 4);
  // The mask is 4 x 4 against a layer of 8 x 4.
  backbone.selection = &small;
  CLayer layer;
  Paint(layer);
  EXPECT_EQ(layer.TransformPaint(TwoRight(), 8, 4, 0), 6);
  EXPECT_TRUE(PaintAt(layer, 1, 1));
}

TEST(LayerTransformPaintTest, TakesTheNewSizeAndDropsEmptyTiles) {
  CanvasBackbone backbone;
  CLayer layer;
  Paint(layer);
  SLayerXFormState away;
  // The offset carries both cells far past the new width of 300, so no tile has anything left to
  // hold.
  away.offsetX = 1000.0f;
  ASSERT_EQ(layer.TransformPaint(away, 300, 200, 0), 0);
  EXPECT_EQ(layer.GetWidth(), 300);
  EXPECT_EQ(layer.GetHeight(), 200);
  EXPECT_EQ(CountTiles(*layer.GetPaintCellMap()), 0);
  EXPECT_EQ(layer.IsEmpty(), 1);
}

}  // namespace
