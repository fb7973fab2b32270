// The painter's check through the backbone alone: its messages set up the
// painting, pick the tool, its colour and size, and a pen dragged over the
// canvas widget paints with the current tool.
#include "tests/app/BackbonePainterTesting.h"

namespace {

constexpr PixelARGB kRed = 0xFFFF0000u;
constexpr int kRow = 300;

class BackbonePainterCheck : public BackbonePainterTest {
 protected:
  // A pen drag along the row of the painting, from one cell to another.
  void Drag(float from, float to) {
    std::vector<tCPointF> cells;
    for (float x = from; x <= to; x += 3.0f) cells.push_back({x, static_cast<float>(kRow)});
    DragThrough(cells, 0.8f, 0.8f);
  }
  // How many cells of the column across the stroke hold paint.
  int PaintedAcross(int x) {
    int painted = 0;
    for (int y = kRow - 60; y <= kRow + 60; ++y) painted += Cell(x, y).depth > 0 ? 1 : 0;
    return painted;
  }
  int Modified() {
    int32_t flag = -1;
    backbone.QueryBackbone(CDWKBackbone::kMessageModifiedFlag, nullptr, PayloadOf(&flag));
    return flag;
  }
};

TEST_F(BackbonePainterCheck, ADragPaintsTheColourWithDepthAndASmallerSizeANarrowerLine) {
  NewPainting(800, 600);
  ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessagePickTool, nullptr, 4900), 0);
  ASSERT_EQ(backbone.SendToBackbone(0xF1000002u, nullptr, kRed), 0);
  EXPECT_EQ(Modified(), 0);

  Drag(100.0f, 400.0f);
  const CPaintCell painted = Cell(250, kRow);
  EXPECT_GT(painted.depth, 0);
  const PixelARGB colour = painted.colour;
  EXPECT_GT((colour >> 16) & 0xFF, 0xC0u) << std::hex << colour;
  EXPECT_LT((colour >> 8) & 0xFF, 0x40u) << std::hex << colour;
  EXPECT_LT(colour & 0xFF, 0x40u) << std::hex << colour;
  EXPECT_EQ(Cell(250, kRow + 150).depth, 0);
  // The stroke's end reached the backbone, which passed it on and marked
  // the painting changed.
  EXPECT_EQ(watch.strokeEnds, 1);
  EXPECT_EQ(Modified(), 1);
  const int wide = PaintedAcross(250);

  float smaller = 0.1f;
  ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessageToolSize, nullptr, PayloadOf(&smaller)),
            0);
  NewPainting(800, 600);
  EXPECT_EQ(Cell(250, kRow).depth, 0) << "the new painting is empty";
  EXPECT_EQ(Modified(), 0);
  Drag(100.0f, 400.0f);
  const int narrow = PaintedAcross(250);
  EXPECT_GT(narrow, 0);
  EXPECT_LT(narrow, wide);
}

}  // namespace
